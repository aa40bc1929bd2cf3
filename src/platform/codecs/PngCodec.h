#pragma once

#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <string>

namespace platform {

// Decodes a PNG file into a packed DIB (1, 4 or 8 bits for palette and grey pictures, else 24 bits; 16-bit
// samples reduced to 8) and, when the picture carries transparency, a TRANSPARENCY_INFO block: colour
// key (RGB + tRNS), palette index (grey up to 8 bits + tRNS), alpha per palette index (palette + tRNS) or
// alpha plane (alpha channel, or 16-bit samples + tRNS), bottom row first. On CODEC_OK both handles
// belong to the caller (*transparency may be null); on failure neither is set. Result: CodecResult.
int LoadPNG(const std::string& path, HGLOBAL* dib, HGLOBAL* transparency);
// The same from PNG bytes in memory.
int LoadPNGFromMemory(const void* data, std::size_t size, HGLOBAL* dib, HGLOBAL* transparency);

} // namespace platform
