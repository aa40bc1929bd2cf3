#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The raw records of a text part: character style, text mode and frame. They are copied, compared
// and stored byte for byte, so the layout below, padding included, is the stored format.

static_assert(std::endian::native == std::endian::little, "stored records are little-endian bytes");

// The face fill and the shadow fill of a character style.
struct TEXT_FILL
{
    WORD kind{}; // 1 colour, 2 pattern, 3 gradation, 4 image
    std::uint8_t pad0[2]{};
    std::int32_t hatchKind{}; // 1 vertical, 2 backward diagonal, 3 forward diagonal, 4 cross,
                              // 5 diagonal cross, other values horizontal
    COLORREF color{};         // fill colour; the pattern's lines
    COLORREF backColor{};     // the pattern's background
    std::int32_t gradShape{};
    std::int32_t gradResolution{};
    double gradAngle{}; // degrees
    double gradOffsetX{};
    double gradOffsetY{};
    WORD gradExParam[5]{};
    WORD gradColorNum{};    // 2..8 colour stops
    WORD gradColorPos[8]{}; // 0..100
    COLORREF gradColorTbl[8]{};
    WORD gradRepeatCount{};
    std::uint8_t pad1[2]{};
    // The part keeps its image items beside the record; a stored record holds only 0 or 1 here,
    // never a pointer, so the bytes mean "an image item follows" for kind 4.
    std::uint32_t imageItem{};
    std::uint8_t pad2[4]{};
};
static_assert(std::is_standard_layout_v<TEXT_FILL> && std::is_trivially_copyable_v<TEXT_FILL>);
static_assert(sizeof(TEXT_FILL) == 120);
static_assert(offsetof(TEXT_FILL, kind) == 0);
static_assert(offsetof(TEXT_FILL, pad0) == 2);
static_assert(offsetof(TEXT_FILL, hatchKind) == 4);
static_assert(offsetof(TEXT_FILL, color) == 8);
static_assert(offsetof(TEXT_FILL, backColor) == 12);
static_assert(offsetof(TEXT_FILL, gradShape) == 16);
static_assert(offsetof(TEXT_FILL, gradResolution) == 20);
static_assert(offsetof(TEXT_FILL, gradAngle) == 24);
static_assert(offsetof(TEXT_FILL, gradOffsetX) == 32);
static_assert(offsetof(TEXT_FILL, gradOffsetY) == 40);
static_assert(offsetof(TEXT_FILL, gradExParam) == 48);
static_assert(offsetof(TEXT_FILL, gradColorNum) == 58);
static_assert(offsetof(TEXT_FILL, gradColorPos) == 60);
static_assert(offsetof(TEXT_FILL, gradColorTbl) == 76);
static_assert(offsetof(TEXT_FILL, gradRepeatCount) == 108);
static_assert(offsetof(TEXT_FILL, pad1) == 110);
static_assert(offsetof(TEXT_FILL, imageItem) == 112);
static_assert(offsetof(TEXT_FILL, pad2) == 116);

// One outline ring around the glyphs.
struct TEXT_OUTLINE_RING
{
    std::int16_t width{}; // per mille of the size
    std::uint8_t pad0[2]{};
    COLORREF color{};
};
static_assert(std::is_standard_layout_v<TEXT_OUTLINE_RING> &&
              std::is_trivially_copyable_v<TEXT_OUTLINE_RING>);
static_assert(sizeof(TEXT_OUTLINE_RING) == 8);
static_assert(offsetof(TEXT_OUTLINE_RING, width) == 0);
static_assert(offsetof(TEXT_OUTLINE_RING, pad0) == 2);
static_assert(offsetof(TEXT_OUTLINE_RING, color) == 4);

inline constexpr std::size_t kTextFaceNameSize = 32; // 31 bytes and the terminator
inline constexpr int kTextOutlineRingCount = 10;

struct TEXT_STYLE
{
    char faceName[kTextFaceNameSize]{}; // CP932, NUL-terminated
    WORD size{};                        // tenths of a point
    WORD decoration{};                  // 1 bold, 2 italic, 4 underline
    std::int32_t glyphShape{};          // 0 standard, 1 condensed, 2 flattened
    WORD condensedRatio{};              // percent of the glyph width
    WORD flattenedRatio{};              // percent of the glyph height
    std::uint8_t pad0[4]{};
    TEXT_FILL faceFill{};
    WORD shadowOn{};
    std::int16_t shadowOffsetX{}; // percent of the size
    std::int16_t shadowOffsetY{};
    std::uint8_t pad1[2]{};
    TEXT_FILL shadowFill{};
    WORD outline{};          // single outline: 0 none
    WORD outlineWidthType{}; // 1..5 preset x 10 per mille of the size, 6 custom
    WORD outlineWidth{};     // custom width in per mille of the size
    std::uint8_t pad2[2]{};
    COLORREF outlineColor{};
    WORD ringFlags{}; // bit 0 rings drawn, bit 1 stroked as one path, bit 15 only during a drawing pass
    WORD ringCount{}; // 1..10
    WORD ringJoin{};  // 1 miter, 2 bevel, other values round
    WORD ringReserved{};
    TEXT_OUTLINE_RING rings[kTextOutlineRingCount]{}; // innermost first
    std::uint8_t pad3[4]{};
};
static_assert(std::is_standard_layout_v<TEXT_STYLE> && std::is_trivially_copyable_v<TEXT_STYLE>);
static_assert(sizeof(TEXT_STYLE) == 400);
static_assert(offsetof(TEXT_STYLE, faceName) == 0);
static_assert(offsetof(TEXT_STYLE, size) == 32);
static_assert(offsetof(TEXT_STYLE, decoration) == 34);
static_assert(offsetof(TEXT_STYLE, glyphShape) == 36);
static_assert(offsetof(TEXT_STYLE, condensedRatio) == 40);
static_assert(offsetof(TEXT_STYLE, flattenedRatio) == 42);
static_assert(offsetof(TEXT_STYLE, pad0) == 44);
static_assert(offsetof(TEXT_STYLE, faceFill) == 48);
static_assert(offsetof(TEXT_STYLE, faceFill) + offsetof(TEXT_FILL, imageItem) == 160);
static_assert(offsetof(TEXT_STYLE, shadowOn) == 168);
static_assert(offsetof(TEXT_STYLE, shadowOffsetX) == 170);
static_assert(offsetof(TEXT_STYLE, shadowOffsetY) == 172);
static_assert(offsetof(TEXT_STYLE, pad1) == 174);
static_assert(offsetof(TEXT_STYLE, shadowFill) == 176);
static_assert(offsetof(TEXT_STYLE, shadowFill) + offsetof(TEXT_FILL, imageItem) == 288);
static_assert(offsetof(TEXT_STYLE, outline) == 296);
static_assert(offsetof(TEXT_STYLE, outlineWidthType) == 298);
static_assert(offsetof(TEXT_STYLE, outlineWidth) == 300);
static_assert(offsetof(TEXT_STYLE, pad2) == 302);
static_assert(offsetof(TEXT_STYLE, outlineColor) == 304);
static_assert(offsetof(TEXT_STYLE, ringFlags) == 308);
static_assert(offsetof(TEXT_STYLE, ringCount) == 310);
static_assert(offsetof(TEXT_STYLE, ringJoin) == 312);
static_assert(offsetof(TEXT_STYLE, ringReserved) == 314);
static_assert(offsetof(TEXT_STYLE, rings) == 316);
static_assert(offsetof(TEXT_STYLE, pad3) == 396);

inline constexpr int kTextDeformPointCount = 16;

struct TEXT_LAYOUT
{
    WORD textMode{}; // 0 plain, 1 arc text, 2 per-character deformation, 3 block deformation
    std::uint8_t pad0[6]{};
    std::int16_t deformPattern{}; // -1 none
    WORD presetFlag{};
    std::uint8_t pad1[4]{};
    // Four cubic Bezier curves of four points each (target top, target bottom, source top, source
    // bottom), in document units from the frame's top-left corner.
    DPoint deformPoints[kTextDeformPointCount]{};
    WORD deformAmount{};
    std::uint8_t pad2[6]{};
    std::int32_t arcBulge{}; // 1: apex below the chord (horizontal) or left of it (vertical)
    std::uint8_t pad3[4]{};
    double arcCenterX{}; // offset from the frame's left edge
    double arcCenterY{}; // offset from the frame's top edge
};
static_assert(std::is_standard_layout_v<TEXT_LAYOUT> && std::is_trivially_copyable_v<TEXT_LAYOUT>);
static_assert(sizeof(TEXT_LAYOUT) == 304);
static_assert(offsetof(TEXT_LAYOUT, textMode) == 0);
static_assert(offsetof(TEXT_LAYOUT, pad0) == 2);
static_assert(offsetof(TEXT_LAYOUT, deformPattern) == 8);
static_assert(offsetof(TEXT_LAYOUT, presetFlag) == 10);
static_assert(offsetof(TEXT_LAYOUT, pad1) == 12);
static_assert(offsetof(TEXT_LAYOUT, deformPoints) == 16);
static_assert(offsetof(TEXT_LAYOUT, deformAmount) == 272);
static_assert(offsetof(TEXT_LAYOUT, pad2) == 274);
static_assert(offsetof(TEXT_LAYOUT, arcBulge) == 280);
static_assert(offsetof(TEXT_LAYOUT, pad3) == 284);
static_assert(offsetof(TEXT_LAYOUT, arcCenterX) == 288);
static_assert(offsetof(TEXT_LAYOUT, arcCenterY) == 296);

struct TEXT_FRAME
{
    std::int32_t direction{};   // 1 horizontal, 0 vertical
    std::int32_t alignment{};   // 0 left (top), 1 centre, 2 right (bottom), 3 justified
    std::int16_t charSpacing{}; // percent; negative narrows
    std::int16_t lineSpacing{}; // percent
    WORD autoSize{};            // 1: the frame follows the text
    WORD toFullWidth{};         // convert half-width characters to full width
    WORD keepMinus{};           // with toFullWidth: keep the minus sign half-width
    WORD kanjiNumerals{};       // convert full-width digits to kanji numerals
};
static_assert(std::is_standard_layout_v<TEXT_FRAME> && std::is_trivially_copyable_v<TEXT_FRAME>);
static_assert(sizeof(TEXT_FRAME) == 20);
static_assert(offsetof(TEXT_FRAME, direction) == 0);
static_assert(offsetof(TEXT_FRAME, alignment) == 4);
static_assert(offsetof(TEXT_FRAME, charSpacing) == 8);
static_assert(offsetof(TEXT_FRAME, lineSpacing) == 10);
static_assert(offsetof(TEXT_FRAME, autoSize) == 12);
static_assert(offsetof(TEXT_FRAME, toFullWidth) == 14);
static_assert(offsetof(TEXT_FRAME, keepMinus) == 16);
static_assert(offsetof(TEXT_FRAME, kanjiNumerals) == 18);
