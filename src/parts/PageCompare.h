#pragma once

#include <vector>

class CKxImageItem;
class CKxPartsContainer;

// Whether two pages would be saved as the same bytes: their parts, in order, and their backgrounds.
// The selection does not count. Pictures are compared where they lie: one that both pages share is
// the same without a look at its pixels. A page that cannot be written counts as different.
bool PagesStoreAlike(CKxPartsContainer& a, CKxPartsContainer& b);

// While PagesStoreAlike writes a page on this thread, the list each picture appends itself to,
// writing its place there instead of its bytes; null otherwise.
std::vector<const CKxImageItem*>* HeldPictures();
