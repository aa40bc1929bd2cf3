#pragma once

#include "platform/gdi/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The records of the library text part. The stored ones keep their byte layout exactly: they are
// written and read raw.

// Capacities of the working buffer.
constexpr int KXTEXT_MAX_BYTES = 8192;
constexpr int KXTEXT_MAX_STYLES = 256;
constexpr int KXTEXT_MAX_LINES = 512;
// A layout never keeps more lines than this.
constexpr int KXTEXT_MAX_LAID_LINES = KXTEXT_MAX_LINES - 1;

// Status of the attribute operations: done, or the style table is full.
constexpr int KXTEXT_STATUS_OK = 1;
constexpr int KXTEXT_STATUS_STYLES_FULL = 101;

// Decoration bits of KXTEXT_STYLE::decoration.
constexpr WORD KXTEXT_BOLD = 0x0001;
constexpr WORD KXTEXT_ITALIC = 0x0002;
constexpr WORD KXTEXT_UNDERLINE = 0x0004;

// A line's spacing mode when it carries its own character spacing.
constexpr WORD KXTEXT_OWN_SPACING = 5;

struct KXTEXT_PARAGRAPH
{
    std::int32_t direction;      // 1 horizontal, 0 vertical
    std::int32_t alignment;      // 0 start, 1 centre, 2 end, 3 justify
    std::int32_t crossAlignment; // 0 far edge, 1 centre, 2 near edge
    std::int16_t charSpacing;    // percent of the mean advance of two neighbours
    std::int16_t lineSpacing;    // percent of the mean thickness of two neighbouring lines
};
static_assert(sizeof(KXTEXT_PARAGRAPH) == 16);
static_assert(offsetof(KXTEXT_PARAGRAPH, alignment) == 4);
static_assert(offsetof(KXTEXT_PARAGRAPH, crossAlignment) == 8);
static_assert(offsetof(KXTEXT_PARAGRAPH, charSpacing) == 12);
static_assert(offsetof(KXTEXT_PARAGRAPH, lineSpacing) == 14);

struct KXTEXT_GRADATION
{
    WORD on; // non-zero: the glyph shapes of the whole text are filled with the gradation
    std::uint8_t unused2[2];
    std::int32_t kind; // 1, 2 or 3
    double angle;      // degrees
    double centerX;    // percent of the box
    double centerY;
    std::int32_t param32; // go to offsets 120, 124 and 128 of the fill record
    std::int32_t param36;
    WORD param40;
    std::uint8_t unused42[2];
    std::int32_t stopCount;
    std::int32_t stopPositions[8];
    COLORREF stopColors[8];
    std::uint8_t unused112[8];
};
static_assert(sizeof(KXTEXT_GRADATION) == 120);
static_assert(offsetof(KXTEXT_GRADATION, kind) == 4);
static_assert(offsetof(KXTEXT_GRADATION, angle) == 8);
static_assert(offsetof(KXTEXT_GRADATION, centerX) == 16);
static_assert(offsetof(KXTEXT_GRADATION, centerY) == 24);
static_assert(offsetof(KXTEXT_GRADATION, param32) == 32);
static_assert(offsetof(KXTEXT_GRADATION, param36) == 36);
static_assert(offsetof(KXTEXT_GRADATION, param40) == 40);
static_assert(offsetof(KXTEXT_GRADATION, stopCount) == 44);
static_assert(offsetof(KXTEXT_GRADATION, stopPositions) == 48);
static_assert(offsetof(KXTEXT_GRADATION, stopColors) == 80);
static_assert(offsetof(KXTEXT_GRADATION, unused112) == 112);

struct KXTEXT_STYLE
{
    char faceName[32];
    std::int32_t sizeUnit; // 0 1/720 inch, 1 1/254 inch, else the part's own unit
    WORD size;
    std::uint8_t unused38[2];
    std::int32_t shapeMode; // 0 normal, 1 width percent, 2 height percent, 3 explicit width
    WORD widthPercent;
    WORD heightPercent;
    WORD explicitWidth;
    WORD decoration;
    std::int32_t slantKind; // 1: outlines are sheared by the slant angle
    double slantAngle;      // degrees; its eight bytes reach the face fill at 64
    std::int32_t faceFill;  // 0 none, 1 solid, 2 hatch
    std::int32_t faceHatch;
    COLORREF faceColor;
    COLORREF faceHatchBack;
    std::int32_t reserved80;
    WORD outlineOn;
    std::uint8_t unused86[2];
    std::int32_t reserved88;
    std::uint8_t unused92[4];
    WORD outlineWidth; // 1/254 inch
    std::uint8_t unused98[2];
    COLORREF outlineColor;
    WORD shadowOn;
    std::int16_t shadowX; // percent of the character's thickness
    std::int16_t shadowY;
    std::uint8_t unused110[2];
    std::int32_t shadowFill;
    std::int32_t shadowHatch;
    COLORREF shadowColor;
    COLORREF shadowHatchBack;
    std::int32_t reserved128;
    std::uint8_t unused132[4];
};
static_assert(sizeof(KXTEXT_STYLE) == 136 && std::is_trivially_copyable_v<KXTEXT_STYLE>);
static_assert(offsetof(KXTEXT_STYLE, sizeUnit) == 32);
static_assert(offsetof(KXTEXT_STYLE, size) == 36);
static_assert(offsetof(KXTEXT_STYLE, shapeMode) == 40);
static_assert(offsetof(KXTEXT_STYLE, widthPercent) == 44);
static_assert(offsetof(KXTEXT_STYLE, heightPercent) == 46);
static_assert(offsetof(KXTEXT_STYLE, explicitWidth) == 48);
static_assert(offsetof(KXTEXT_STYLE, decoration) == 50);
static_assert(offsetof(KXTEXT_STYLE, slantKind) == 52);
static_assert(offsetof(KXTEXT_STYLE, slantAngle) == 56);
static_assert(offsetof(KXTEXT_STYLE, faceFill) == 64);
static_assert(offsetof(KXTEXT_STYLE, faceHatch) == 68);
static_assert(offsetof(KXTEXT_STYLE, faceColor) == 72);
static_assert(offsetof(KXTEXT_STYLE, faceHatchBack) == 76);
static_assert(offsetof(KXTEXT_STYLE, reserved80) == 80);
static_assert(offsetof(KXTEXT_STYLE, outlineOn) == 84);
static_assert(offsetof(KXTEXT_STYLE, reserved88) == 88);
static_assert(offsetof(KXTEXT_STYLE, outlineWidth) == 96);
static_assert(offsetof(KXTEXT_STYLE, outlineColor) == 100);
static_assert(offsetof(KXTEXT_STYLE, shadowOn) == 104);
static_assert(offsetof(KXTEXT_STYLE, shadowX) == 106);
static_assert(offsetof(KXTEXT_STYLE, shadowY) == 108);
static_assert(offsetof(KXTEXT_STYLE, shadowFill) == 112);
static_assert(offsetof(KXTEXT_STYLE, shadowHatch) == 116);
static_assert(offsetof(KXTEXT_STYLE, shadowColor) == 120);
static_assert(offsetof(KXTEXT_STYLE, shadowHatchBack) == 124);
static_assert(offsetof(KXTEXT_STYLE, reserved128) == 128);

struct KXTEXT_LINE
{
    double along;     // offset along the writing direction (alignment)
    double across;    // from the frame's near edge to the line's near edge
    double thickness; // largest character of the line
    double length;    // along, spacing included
    WORD first;       // first text byte
    WORD count;       // text bytes, the closing line feed included
    WORD spacingMode; // KXTEXT_OWN_SPACING or 0
    std::uint8_t unused38[2];
    double spacing; // the line's own character spacing, percent
};
static_assert(sizeof(KXTEXT_LINE) == 48 && std::is_trivially_copyable_v<KXTEXT_LINE>);
static_assert(offsetof(KXTEXT_LINE, across) == 8);
static_assert(offsetof(KXTEXT_LINE, thickness) == 16);
static_assert(offsetof(KXTEXT_LINE, length) == 24);
static_assert(offsetof(KXTEXT_LINE, first) == 32);
static_assert(offsetof(KXTEXT_LINE, count) == 34);
static_assert(offsetof(KXTEXT_LINE, spacingMode) == 36);
static_assert(offsetof(KXTEXT_LINE, spacing) == 40);

// The stored block: WORD n, s, r, then n text bytes, n attribute bytes, s styles, r lines, n advances
// and n positions, packed without padding.
constexpr std::size_t KXTEXT_BLOCK_HEADER = 6;
constexpr std::size_t KxTextBlockSize(std::size_t n, std::size_t s, std::size_t r)
{
    return KXTEXT_BLOCK_HEADER + 18 * n + sizeof(KXTEXT_STYLE) * s + sizeof(KXTEXT_LINE) * r;
}

// The working form: every array at a fixed place whatever the counts. The positions hold one more
// entry than the text: the place after the text, which a full text also needs.
struct KXTEXT_BUFFER
{
    WORD textCount;
    WORD styleCount;
    WORD lineCount;
    unsigned char text[KXTEXT_MAX_BYTES];
    unsigned char attributes[KXTEXT_MAX_BYTES];
    std::uint8_t unused[2];
    KXTEXT_STYLE styles[KXTEXT_MAX_STYLES];
    KXTEXT_LINE lines[KXTEXT_MAX_LINES];
    double advances[KXTEXT_MAX_BYTES];
    double positions[KXTEXT_MAX_BYTES + 1];
};
static_assert(offsetof(KXTEXT_BUFFER, text) == 6);
static_assert(offsetof(KXTEXT_BUFFER, attributes) == 6 + KXTEXT_MAX_BYTES);
static_assert(offsetof(KXTEXT_BUFFER, styles) == 16392);
static_assert(offsetof(KXTEXT_BUFFER, lines) == 51208);
static_assert(offsetof(KXTEXT_BUFFER, advances) == 75784);
static_assert(offsetof(KXTEXT_BUFFER, positions) == 141320);

// One entry of a style change list: the change kind and its new value (its type by kind).
struct KXTEXT_CHANGE
{
    int kind;
    const void* value;
};
