#pragma once

#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <string>

namespace platform {

// Decodes a JPEG file into a packed DIB: 8 bits with a grey colour table for grey pictures, else 24 bits
// (CMYK converted). A file that ends early is refused. On CODEC_OK *dib belongs to the caller; on failure
// it is not set. Result: CodecResult.
int LoadJPEG(const std::string& path, HGLOBAL* dib);
// The same from JPEG bytes in memory.
int LoadJPEGFromMemory(const void* data, std::size_t size, HGLOBAL* dib);

// Writes a packed DIB of 1, 4, 8, 24 or 32 bits as a baseline JPEG of the given quality (1..100); the
// density comes from the DIB's pixels per metre when set. The file appears only once it is complete.
// The two last arguments are unused and kept for the callers. The block stays the caller's.
int SaveJPEG(const std::string& path, HGLOBAL dib, int quality, int reserved1, int reserved2);

} // namespace platform
