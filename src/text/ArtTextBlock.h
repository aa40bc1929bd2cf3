#pragma once

#include "platform/gdi/WinTypes.h"

#include <cstddef>
#include <cstdint>

// The art text part's block, stored raw: its style, text and measured glyphs. Packed, little-endian.
#pragma pack(push, 1)
struct ART_STYLE
{
    char faceName[32]; // CP932, NUL-terminated
    WORD size;         // tenths of a point
    BYTE styleBits;    // 1 bold, 2 italic, 4 underline
    BYTE reserved;
    WORD lineKind;  // 1 solid outline
    WORD lineWidth; // logical units
    COLORREF lineColor;
    WORD fillKind;      // 1 solid, 2 hatch, 3 gradient
    WORD hatchKind;     // 0..5
    COLORREF fillColor; // also behind a hatch
    COLORREF hatchColor;
    BYTE gradient[120]; // the gradient part of FILL_STYLE; its angle stored with the opposite sign
};

struct ART_TEXT_BLOCK
{
    WORD reserved0;
    WORD shapeKind;
    BYTE upright;
    BYTE reserved1;
    std::int32_t threeD;
    BYTE reserved2[28];
    ART_STYLE style;
    std::int32_t extentX;
    std::int32_t extentY;
    WORD textLength;
    WORD charCount; // a double-byte character counts once
    char text[64];  // CP932, NUL-terminated
    std::int16_t advances[64];
    std::int32_t descents[64];
    BYTE direction; // 1 horizontal
    BYTE reserved3;
};
#pragma pack(pop)

static_assert(sizeof(ART_STYLE) == 176);
static_assert(offsetof(ART_STYLE, faceName) == 0x26 - 0x26);
static_assert(offsetof(ART_STYLE, size) == 0x46 - 0x26);
static_assert(offsetof(ART_STYLE, styleBits) == 0x48 - 0x26);
static_assert(offsetof(ART_STYLE, reserved) == 0x49 - 0x26);
static_assert(offsetof(ART_STYLE, lineKind) == 0x4A - 0x26);
static_assert(offsetof(ART_STYLE, lineWidth) == 0x4C - 0x26);
static_assert(offsetof(ART_STYLE, lineColor) == 0x4E - 0x26);
static_assert(offsetof(ART_STYLE, fillKind) == 0x52 - 0x26);
static_assert(offsetof(ART_STYLE, hatchKind) == 0x54 - 0x26);
static_assert(offsetof(ART_STYLE, fillColor) == 0x56 - 0x26);
static_assert(offsetof(ART_STYLE, hatchColor) == 0x5A - 0x26);
static_assert(offsetof(ART_STYLE, gradient) == 0x5E - 0x26);

static_assert(sizeof(ART_TEXT_BLOCK) == 676);
static_assert(offsetof(ART_TEXT_BLOCK, reserved0) == 0x00);
static_assert(offsetof(ART_TEXT_BLOCK, shapeKind) == 0x02);
static_assert(offsetof(ART_TEXT_BLOCK, upright) == 0x04);
static_assert(offsetof(ART_TEXT_BLOCK, reserved1) == 0x05);
static_assert(offsetof(ART_TEXT_BLOCK, threeD) == 0x06);
static_assert(offsetof(ART_TEXT_BLOCK, reserved2) == 0x0A);
static_assert(offsetof(ART_TEXT_BLOCK, style) == 0x26);
static_assert(offsetof(ART_TEXT_BLOCK, extentX) == 0xD6);
static_assert(offsetof(ART_TEXT_BLOCK, extentY) == 0xDA);
static_assert(offsetof(ART_TEXT_BLOCK, textLength) == 0xDE);
static_assert(offsetof(ART_TEXT_BLOCK, charCount) == 0xE0);
static_assert(offsetof(ART_TEXT_BLOCK, text) == 0xE2);
static_assert(offsetof(ART_TEXT_BLOCK, advances) == 0x122);
static_assert(offsetof(ART_TEXT_BLOCK, descents) == 0x1A2);
static_assert(offsetof(ART_TEXT_BLOCK, direction) == 0x2A2);
static_assert(offsetof(ART_TEXT_BLOCK, reserved3) == 0x2A3);
