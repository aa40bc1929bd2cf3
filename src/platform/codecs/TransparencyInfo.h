#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The transparency block that the PNG decoder hands over beside an image, in its own movable block: a
// 32-bit kind followed by the kind's data. CDIBEX2::MakeMask turns it into an 8-bit mask; the decoder's
// caller frees it.
//
//   kind 0  colour key, 32 bits 0x00RRGGBB (low byte blue)        24-bit images
//   kind 1  palette index, 32 bits                               8-bit images
//   kind 2  alpha per palette index, 256 bytes                   1-, 4- and 8-bit images
//   kind 3  alpha plane, width x height bytes, rows exactly      24-bit images
//           width bytes long, bottom row first like the image
enum TransparencyKind : std::int32_t
{
    TRANSPARENCY_COLOR_KEY = 0,
    TRANSPARENCY_PALETTE_INDEX = 1,
    TRANSPARENCY_ALPHA_TABLE = 2,
    TRANSPARENCY_ALPHA_PLANE = 3,
};

struct TRANSPARENCY_INFO
{
    std::int32_t kind = TRANSPARENCY_COLOR_KEY;
    // The kind's data follows (see TransparencyData).
};

static_assert(sizeof(TRANSPARENCY_INFO) == 4);

inline constexpr std::size_t kTransparencyHeaderSize = sizeof(TRANSPARENCY_INFO);
inline constexpr std::size_t kTransparencyAlphaTableSize = 256;

// The data bytes after the kind in a locked block.
inline BYTE* TransparencyData(void* locked)
{
    return static_cast<BYTE*>(locked) + kTransparencyHeaderSize;
}
inline const BYTE* TransparencyData(const void* locked)
{
    return static_cast<const BYTE*>(locked) + kTransparencyHeaderSize;
}

// A new block of the kind with dataBytes zero bytes of data; null when memory runs out.
inline platform::HGLOBAL CreateTransparencyInfo(std::int32_t kind, std::size_t dataBytes)
{
    platform::GlobalBlock block = platform::GlobalBlock::allocate(kTransparencyHeaderSize + dataBytes);
    if (!block)
        return nullptr;
    platform::GlobalLockGuard lock(block.get());
    if (!lock)
        return nullptr;
    std::memcpy(lock.data(), &kind, sizeof(kind));
    return block.release();
}

// Kind 0: pixels of exactly this colour are transparent.
inline platform::HGLOBAL CreateColorKeyInfo(BYTE red, BYTE green, BYTE blue)
{
    platform::HGLOBAL h = CreateTransparencyInfo(TRANSPARENCY_COLOR_KEY, 4);
    if (platform::GlobalLockGuard lock{h}) {
        const DWORD key = (DWORD{red} << 16) | (DWORD{green} << 8) | DWORD{blue};
        std::memcpy(TransparencyData(lock.data()), &key, sizeof(key));
    }
    return h;
}

// Kind 1: pixels of this palette index are transparent.
inline platform::HGLOBAL CreatePaletteIndexInfo(DWORD index)
{
    platform::HGLOBAL h = CreateTransparencyInfo(TRANSPARENCY_PALETTE_INDEX, 4);
    if (platform::GlobalLockGuard lock{h})
        std::memcpy(TransparencyData(lock.data()), &index, sizeof(index));
    return h;
}

// Kind 2: alpha of the first count palette indexes (at most 256); the others stay opaque (255).
inline platform::HGLOBAL CreateAlphaTableInfo(const BYTE* alpha, std::size_t count)
{
    platform::HGLOBAL h = CreateTransparencyInfo(TRANSPARENCY_ALPHA_TABLE, kTransparencyAlphaTableSize);
    if (platform::GlobalLockGuard lock{h}) {
        BYTE* table = TransparencyData(lock.data());
        std::memset(table, 255, kTransparencyAlphaTableSize);
        if (alpha && count > 0)
            std::memcpy(table, alpha,
                        count < kTransparencyAlphaTableSize ? count : kTransparencyAlphaTableSize);
    }
    return h;
}

// Kind 3: a zeroed alpha plane of width x height bytes for the caller to fill, bottom row first; null
// for a non-positive size.
inline platform::HGLOBAL CreateAlphaPlaneInfo(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return CreateTransparencyInfo(TRANSPARENCY_ALPHA_PLANE,
                                  static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}
