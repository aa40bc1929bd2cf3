#pragma once

#include "image/DIB.h"

#include <memory>
#include <string>

// The extension key of a path: its last four bytes (the whole path when shorter), upper-cased. ".jpg" and
// ".Jpg" give ".JPG"; ".jpeg" gives ".PEG".
std::string ImageExtensionKey(const std::string& path);

// Turns an image file into a raster image, choosing the decoder by the extension key alone: ".PCD"
// (resolution 3, 24-bit), ".JPG", ".PNG", ".TIF", ".GIF", anything else the BMP reader. ".WMF" and ".EMF"
// give none without touching the file. A PNG's transparency or a GIF's transparent index becomes the image's
// 8-bit mask. Every failure gives none; nothing allocated for a failed load stays behind.
std::unique_ptr<CDIB> LoadDibFromFile(const std::string& path);
