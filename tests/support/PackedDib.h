#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <cstring>
#include <string>

// 24-bit packed DIBs (the header, then bottom-up rows without a colour table) that tests and
// benchmarks make for themselves.
namespace packeddib {

// width x height pixels; bgr(x, row, pixel) writes the blue, green and red bytes of pixel x of stored
// row row (row 0 is the bottom one). Row padding stays zero.
template <typename F> std::string Make24(int width, int height, F&& bgr)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    const int rowBytes = (24 * width + 31) / 32 * 4;
    header.biSizeImage = static_cast<DWORD>(rowBytes * height);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.resize(bytes.size() + header.biSizeImage);
    auto* bits = reinterpret_cast<unsigned char*>(bytes.data() + sizeof header);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            bgr(x, row, bits + static_cast<std::size_t>(row) * rowBytes + 3 * static_cast<std::size_t>(x));
    return bytes;
}

// The bytes in a global memory block of their own, owned by the caller.
inline platform::HGLOBAL ToGlobal(const std::string& bytes)
{
    platform::GlobalBlock block = platform::GlobalBlock::allocate(bytes.size());
    std::memcpy(platform::GlobalLock(block.get()), bytes.data(), bytes.size());
    platform::GlobalUnlock(block.get());
    return block.release();
}

} // namespace packeddib
