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

// The most bytes of samples one stored byte can give with each compression. A damaged header may
// declare a picture far larger than its data could ever fill; comparing before allocating refuses it.
inline constexpr std::uint64_t kStoredRatio = 1;
inline constexpr std::uint64_t kPackBitsRatio = 64;    // two bytes repeat one byte 128 times
inline constexpr std::uint64_t kDeflateRatio = 1032;   // zlib's own bound
inline constexpr std::uint64_t kLzwRatio = 2048;       // 12-bit codes, each one byte longer than the last
inline constexpr std::uint64_t kJpegRatio = 4096;      // a block of 64 samples in a few bits, with margin
inline constexpr std::uint64_t kAnyCodingRatio = 8192; // fax codings: a blank row in a bit or two

// CODEC_OK when storedBytes could give sampleBytes at ratio, else CODEC_BAD_DATA.
int CheckStoredSize(std::uint64_t sampleBytes, std::uint64_t storedBytes, std::uint64_t ratio);
// The size of an open file; 0 when it cannot be told.
std::uint64_t CodecFileSize(std::FILE* file);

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
