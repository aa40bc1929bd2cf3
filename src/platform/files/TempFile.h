#pragma once

#include <string>

// The system temporary folder: $TMPDIR when set and not empty, else /tmp; no trailing slash.
std::string TempFolder();

// Creates a new, empty file named "~Kx" + four hexadecimal digits + ".tmp" in the system temporary
// folder ($TMPDIR, else /tmp), readable by the user only, and gives its full path. False when no file
// can be made there. The caller deletes the file.
bool MakeTempFileName(std::string& out);

// The same in a given folder, trying the numbers from start upwards (wrapping after FFFF) until one is
// free; false once all 65,536 names are taken or the folder refuses the file.
bool MakeTempFileNameIn(const std::string& folder, unsigned start, std::string& out);
