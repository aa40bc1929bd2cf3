#pragma once

#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <string>

namespace platform {

// Decodes the first picture of a GIF file into a packed DIB of 1, 4 or 8 bits with the picture's colour
// table. *transparentIndex receives the transparent colour index of the picture's control block (as
// stored, even when it lies beyond the colour table) and is left as it is when there is none (callers
// preset -1). On CODEC_OK *dib belongs to the caller; on failure nothing is set. Result: CodecResult.
int LoadGIF(const std::string& path, HGLOBAL* dib, int* transparentIndex);
// The same from GIF bytes in memory.
int LoadGIFFromMemory(const void* data, std::size_t size, HGLOBAL* dib, int* transparentIndex);

} // namespace platform
