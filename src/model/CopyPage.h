#pragma once

class CKxPartsContainer;

// target becomes a deep copy of source for undo snapshots: the owner document, the parts in z-order
// (clones sharing their image items), the selection as the clones of the selected parts (front-most
// first), the background, and the part being edited in place as its clone in the part list. Parts
// whose clone cannot be made are skipped. Nothing happens when either is null or both are the same.
void CopyPage(CKxPartsContainer* target, const CKxPartsContainer* source);
