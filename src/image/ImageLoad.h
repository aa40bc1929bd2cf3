#pragma once

#include "image/DIB.h"

#include <memory>
#include <optional>
#include <string>

// The extension key of a path: its last four bytes (the whole path when shorter), upper-cased. ".jpg" and
// ".Jpg" give ".JPG"; ".jpeg" gives ".PEG".
std::string ImageExtensionKey(const std::string& path);

// Decodes a ".JPG", ".PNG", ".TIF" or ".GIF" file (by the extension key) into a packed DIB, with a PNG's
// transparency block or a GIF's transparent index; the codec's result, or none for any other key.
std::optional<int> LoadCodecImage(const std::string& key, const std::string& path, platform::HGLOBAL* dib,
                                  platform::HGLOBAL* transparency, int* transparentIndex);

// Turns an image file into a raster image, choosing the decoder by the extension key alone: ".PCD"
// (resolution 3, 24-bit), ".JPG", ".PNG", ".TIF", ".GIF", anything else the BMP reader. ".WMF" and ".EMF"
// give none without touching the file. A PNG's transparency or a GIF's transparent index becomes the image's
// 8-bit mask. Every failure gives none; nothing allocated for a failed load stays behind.
std::unique_ptr<CDIB> LoadDibFromFile(const std::string& path);

// What the user is told of a chosen picture file that does not load: the file's name and whether it is
// missing or cannot be read.
std::string UnreadableImageText(const std::string& path);
