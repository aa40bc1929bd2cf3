#pragma once

#include "platform/memory/GlobalMemory.h"

#include <string>

namespace platform {

// Decodes the first picture of a TIFF file into a 24-bit packed DIB (every photometric kind libtiff can
// turn into RGB). On CODEC_OK *dib belongs to the caller; on failure it is not set. Result: CodecResult.
int LoadTIFF(const std::string& path, HGLOBAL* dib);

} // namespace platform
