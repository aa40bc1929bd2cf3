#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// What the image decoders share: the result codes, the size limit, the file read and the packed DIB they
// decode into (40-byte header, colour table, bottom-up rows padded to 4 bytes, in a movable block).
namespace platform {

enum CodecResult : int
{
    CODEC_OK = 0,
    CODEC_NO_MEMORY = 1,
    CODEC_WRONG_KIND = 2,
    CODEC_BAD_DATA = 3,
    CODEC_READ_ERROR = 4,
    CODEC_WRITE_ERROR = 5,
};

// A picture larger than this is refused before anything of its size is allocated.
inline constexpr std::int64_t kMaxCodecPixels = 100'000'000;

// CODEC_OK when width and height are positive and their product within the limit, else CODEC_BAD_DATA.
int CheckCodecSize(std::int64_t width, std::int64_t height);

// Reads a whole image file; CODEC_READ_ERROR when it cannot be opened or read.
int ReadCodecFile(const std::string& path, std::string& bytes);

struct CodecFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CodecFile = std::unique_ptr<std::FILE, CodecFileCloser>;

// Opens an image file for reading, reads up to count bytes of its start into head (*got tells how many)
// and goes back to the start. CODEC_READ_ERROR when it cannot be opened or read.
int OpenCodecFile(const std::string& path, CodecFile& file, unsigned char* head, std::size_t count,
                  std::size_t* got);

// A packed DIB of the given size and depth (1, 4, 8 or 24 bits) with `colours` colour-table entries and
// zeroed pixels, in out. The colour-used field holds `colours` when it is below the depth's full table,
// else 0. CODEC_BAD_DATA for a size outside the limit, CODEC_NO_MEMORY when the block cannot be had.
int CreateCodecDib(LONG width, LONG height, WORD bitCount, DWORD colours, GlobalBlock& out);

// The colour table and the first pixel byte of a packed DIB made by CreateCodecDib.
RGBQUAD* CodecDibColors(void* packedDib);
BYTE* CodecDibBits(void* packedDib);

// Fills the first 256 colour-table entries with the grey ramp.
void FillGreyTable(RGBQUAD* colors);

// Packs one row of 8-bit indexes into a DIB row of 1, 4 or 8 bits (high bits first).
void PackIndexRow(const BYTE* indexes, int width, int bitCount, BYTE* row);

// True when every pixel index of the bottom-up rows (1, 4 or 8 bits) is below count.
bool IndexesBelow(const BYTE* bits, int width, int height, int bitCount, unsigned count);

} // namespace platform
