#pragma once

// The file version of the document being loaded (512 for current files). Nested readers that depend on
// it read it here; the document sets it from the file header and back to kCurrentLoadVersion after
// loading or for a new document.
constexpr int kCurrentLoadVersion = 512;

int GetLoadVersion();
void SetLoadVersion(int version);
