/*
 * Gives the decoders their checks on declared sizes, their file access and the packed DIB they
 * fill. CreateCodecDib lays out the block and writes its header; CodecDibColors and CodecDibBits
 * then find the table and the pixels from that header alone. PackIndexRow writes indexes into such
 * rows and IndexesBelow reads them back with the same bit order.
 */
#include "platform/codecs/CodecSupport.h"

#include "platform/files/Files.h"

#include <sys/stat.h>

#include <cstring>

namespace platform {

int CheckCodecSize(std::int64_t width, std::int64_t height)
{
    // Limiting each side first keeps the product below within 10^16, which fits in 64 bits.
    if (width <= 0 || height <= 0 || width > kMaxCodecPixels || height > kMaxCodecPixels)
        return CODEC_BAD_DATA;
    return width * height <= kMaxCodecPixels ? CODEC_OK : CODEC_BAD_DATA;
}

// At ratio 64, for example, 1,000 stored bytes can account for at most 64,000 samples.
int CheckStoredSize(std::uint64_t sampleBytes, std::uint64_t storedBytes, std::uint64_t ratio)
{
    // Both sides stay far below overflow: samples are limited by the pixel limit, stored bytes by memory.
    return sampleBytes <= storedBytes * ratio ? CODEC_OK : CODEC_BAD_DATA;
}

std::uint64_t CodecFileSize(std::FILE* file)
{
    struct stat info
    {
    };
    // A result of 0 makes CheckStoredSize refuse any picture that has samples.
    if (!file || fstat(fileno(file), &info) != 0 || info.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

int ReadCodecFile(const std::string& path, std::string& bytes)
{
    return ReadWholeFile(path, bytes) ? CODEC_OK : CODEC_READ_ERROR;
}

int OpenCodecFile(const std::string& path, CodecFile& file, unsigned char* head, std::size_t count,
                  std::size_t* got)
{
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file)
        return CODEC_READ_ERROR;
    *got = std::fread(head, 1, count, file.get());
    // A file shorter than count is no error: *got is then smaller, and ferror tells a real read
    // failure from the end of the file.
    if (std::ferror(file.get()) || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return CODEC_READ_ERROR;
    return CODEC_OK;
}

int CreateCodecDib(LONG width, LONG height, WORD bitCount, DWORD colours, GlobalBlock& out)
{
    if (const int size = CheckCodecSize(width, height); size != CODEC_OK)
        return size;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        return CODEC_BAD_DATA;
    // 2, 16 or 256 entries; 24-bit pixels hold their colours themselves and have no table.
    const DWORD fullTable = bitCount == 24 ? 0 : DWORD{1} << bitCount;
    if (colours > fullTable)
        return CODEC_BAD_DATA;
    const std::uint64_t bytes =
        sizeof(BITMAPINFOHEADER) + std::uint64_t{colours} * sizeof(RGBQUAD) +
        std::uint64_t{DibRowBytes(width, bitCount)} * static_cast<std::uint64_t>(height);
    GlobalBlock block(GlobalAlloc(static_cast<std::size_t>(bytes)));
    if (!block)
        return CODEC_NO_MEMORY;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    header.biSizeImage = DibRowBytes(width, bitCount) * static_cast<DWORD>(height);
    // Zero stands for a full table, and CodecDibBits relies on that reading.
    header.biClrUsed = colours < fullTable ? colours : 0;
    GlobalLockGuard lock(block.get());
    if (!lock)
        return CODEC_NO_MEMORY;
    // The header is all that is written here; the caller fills in the colour table.
    std::memcpy(lock.data(), &header, sizeof header);
    out = std::move(block);
    return CODEC_OK;
}

RGBQUAD* CodecDibColors(void* packedDib)
{
    return reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(packedDib) + sizeof(BITMAPINFOHEADER));
}

BYTE* CodecDibBits(void* packedDib)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(packedDib);
    DWORD colours = header->biClrUsed;
    // An 8-bit DIB with 0 here has 256 entries, so its pixels start at 40 + 1024 = 1064 bytes.
    if (colours == 0 && header->biBitCount <= 8)
        colours = DWORD{1} << header->biBitCount;
    return static_cast<BYTE*>(packedDib) + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
}

void FillGreyTable(RGBQUAD* colors)
{
    for (int i = 0; i < 256; ++i)
        colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}

void PackIndexRow(const BYTE* indexes, int width, int bitCount, BYTE* row)
{
    if (bitCount == 8) {
        std::memcpy(row, indexes, static_cast<std::size_t>(width));
        return;
    }
    const int perByte = 8 / bitCount;
    const unsigned valueMask = (1u << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        // With 4 bits, pixel 0 gets shift 4 and pixel 1 shift 0; with 1 bit, pixel 0 gets shift 7.
        const int shift = 8 - bitCount * (x % perByte + 1);
        // The value is ORed in, so below 8 bits the row must be zeroed beforehand.
        row[x / perByte] = static_cast<BYTE>(row[x / perByte] | ((indexes[x] & valueMask) << shift));
    }
}

bool IndexesBelow(const BYTE* bits, int width, int height, int bitCount, unsigned count)
{
    // An index of this depth cannot reach count, so the pixels need not be read.
    if (count >= (1u << bitCount))
        return true;
    const DWORD stride = DibRowBytes(width, static_cast<WORD>(bitCount));
    const int perByte = 8 / bitCount;
    const unsigned valueMask = (1u << bitCount) - 1;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits + std::size_t{stride} * static_cast<std::size_t>(y);
        // Stopping at width leaves the padding bits out of the test.
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bitCount * (x % perByte + 1);
            if (((row[x / perByte] >> shift) & valueMask) >= count)
                return false;
        }
    }
    return true;
}

} // namespace platform
