#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The shared style records of lines, line ends, fills and figure shapes. Their memory layout,
// padding included, is itself a stored format: registry values and part records copy them as raw
// bytes. Their archive forms (the Write/Read functions below) differ from that layout.

namespace platform {
class Archive;
}

static_assert(std::endian::native == std::endian::little, "stored records are little-endian bytes");
static_assert(sizeof(DPoint) == 16 && alignof(DPoint) == 8);

struct LINE_STYLE
{
    std::int32_t kind{}; // 0 none, 1 solid, 2 dot, 3 dash, 4 dash-dot, 5 dash-dot-dot
    std::uint8_t pad0[4]{};
    double width{};   // document units
    COLORREF color{}; // 0xFFFFFFFF: no line colour
    std::uint8_t pad1[4]{};
};
static_assert(std::is_standard_layout_v<LINE_STYLE> && std::is_trivially_copyable_v<LINE_STYLE>);
static_assert(sizeof(LINE_STYLE) == 24);
static_assert(offsetof(LINE_STYLE, kind) == 0);
static_assert(offsetof(LINE_STYLE, pad0) == 4);
static_assert(offsetof(LINE_STYLE, width) == 8);
static_assert(offsetof(LINE_STYLE, color) == 16);
static_assert(offsetof(LINE_STYLE, pad1) == 20);

struct ARROW_STYLE
{
    std::int32_t headKind{};   // 0 open two strokes, 1 triangle, 2 four-point head, 3 circle
    std::int32_t ends{};       // bit 0 at the start point, bit 1 at the end point
    std::int32_t angleMode{};  // 0..3 for 15, 30, 45, 60 degrees, 4 custom
    std::int32_t angle{};      // head angle in degrees
    std::int32_t lengthMode{}; // 0..2 one to three times the line width (at least 5), 3 custom
    std::uint8_t pad0[4]{};
    double length{}; // custom length in document units
};
static_assert(std::is_standard_layout_v<ARROW_STYLE> && std::is_trivially_copyable_v<ARROW_STYLE>);
static_assert(sizeof(ARROW_STYLE) == 32);
static_assert(offsetof(ARROW_STYLE, headKind) == 0);
static_assert(offsetof(ARROW_STYLE, ends) == 4);
static_assert(offsetof(ARROW_STYLE, angleMode) == 8);
static_assert(offsetof(ARROW_STYLE, angle) == 12);
static_assert(offsetof(ARROW_STYLE, lengthMode) == 16);
static_assert(offsetof(ARROW_STYLE, pad0) == 20);
static_assert(offsetof(ARROW_STYLE, length) == 24);

struct FILL_STYLE
{
    std::int32_t kind{};      // 0 none, 1 solid, 2 hatch, 3 gradient, 4 image
    std::int32_t hatchKind{}; // 0..5
    COLORREF color{};
    COLORREF hatchColor{};
    // The gradient block: the drawing context takes these fields over as one piece.
    std::int32_t gradientKind{}; // 0..13; 0 and anything outside 1..13 draw the linear gradient
    std::int32_t gradientResolution{};
    double gradientAngle{};          // degrees
    DPoint gradientCenter{};         // percent of the filled area
    std::int32_t stopCount{};        // 2..8
    std::int32_t stopPositions[8]{}; // 0..100
    COLORREF stopColors[8]{};
    std::int32_t repeatCount{};
    // [0] gradient flags (0x100 and 0x200 mirror the gradient), [1] and [2] gradient parameters,
    // [3] and [4] stored but not used by the drawing.
    WORD gradientExParam[5]{};
    std::uint8_t pad0[6]{};
};
static_assert(std::is_standard_layout_v<FILL_STYLE> && std::is_trivially_copyable_v<FILL_STYLE>);
static_assert(sizeof(FILL_STYLE) == 136);
static_assert(offsetof(FILL_STYLE, kind) == 0);
static_assert(offsetof(FILL_STYLE, hatchKind) == 4);
static_assert(offsetof(FILL_STYLE, color) == 8);
static_assert(offsetof(FILL_STYLE, hatchColor) == 12);
static_assert(offsetof(FILL_STYLE, gradientKind) == 16);
static_assert(offsetof(FILL_STYLE, gradientResolution) == 20);
static_assert(offsetof(FILL_STYLE, gradientAngle) == 24);
static_assert(offsetof(FILL_STYLE, gradientCenter) == 32);
static_assert(offsetof(FILL_STYLE, stopCount) == 48);
static_assert(offsetof(FILL_STYLE, stopPositions) == 52);
static_assert(offsetof(FILL_STYLE, stopColors) == 84);
static_assert(offsetof(FILL_STYLE, repeatCount) == 116);
static_assert(offsetof(FILL_STYLE, gradientExParam) == 120);
static_assert(sizeof(FILL_STYLE::gradientExParam) == 10);
static_assert(offsetof(FILL_STYLE, pad0) == 130);

struct SHAPE_STYLE
{
    DPoint roundness{}; // corner roundness of rounded rectangles, x and y
    DPoint arcStart{};  // second shape point (arc start direction of figures)
    DPoint arcEnd{};    // third shape point (arc end direction of figures)
    std::int32_t vertexCount{};
    std::int32_t starFlag{};
    double starRatio{};
};
static_assert(std::is_standard_layout_v<SHAPE_STYLE> && std::is_trivially_copyable_v<SHAPE_STYLE>);
static_assert(sizeof(SHAPE_STYLE) == 64);
static_assert(offsetof(SHAPE_STYLE, roundness) == 0);
static_assert(offsetof(SHAPE_STYLE, arcStart) == 16);
static_assert(offsetof(SHAPE_STYLE, arcEnd) == 32);
static_assert(offsetof(SHAPE_STYLE, vertexCount) == 48);
static_assert(offsetof(SHAPE_STYLE, starFlag) == 52);
static_assert(offsetof(SHAPE_STYLE, starRatio) == 56);

// The photo part's trimming record: four ints whose meaning belongs to the photo part.
struct TRIMMING_RECORD
{
    std::int32_t values[4]{};
};
static_assert(std::is_standard_layout_v<TRIMMING_RECORD> && std::is_trivially_copyable_v<TRIMMING_RECORD>);
static_assert(sizeof(TRIMMING_RECORD) == 16);
static_assert(offsetof(TRIMMING_RECORD, values) == 0);

// Bytes of each record's archive form.
inline constexpr std::size_t kLineStyleArchiveSize = 16;
inline constexpr std::size_t kArrowStyleArchiveSize = 24;
inline constexpr std::size_t kFillStyleArchiveSize = 130;
inline constexpr std::size_t kShapeStyleArchiveSize = 64;
inline constexpr std::size_t kTrimmingRecordArchiveSize = 16;

// Writers need a storing archive, readers a loading one; the archive throws otherwise, and a read
// past the end throws EndOfFile. A failed read may leave the record partly filled.
void WriteLineStyle(platform::Archive& ar, const LINE_STYLE& style);
void ReadLineStyle(platform::Archive& ar, LINE_STYLE& style);

// The angle mode is not stored: the reader derives it from the angle after mending the angle.
void WriteArrowStyle(platform::Archive& ar, const ARROW_STYLE& style);
void ReadArrowStyle(platform::Archive& ar, ARROW_STYLE& style);

void WriteFillStyle(platform::Archive& ar, const FILL_STYLE& style);
void ReadFillStyle(platform::Archive& ar, FILL_STYLE& style);

void WriteShapeStyle(platform::Archive& ar, const SHAPE_STYLE& style);
void ReadShapeStyle(platform::Archive& ar, SHAPE_STYLE& style);

void WriteTrimmingRecord(platform::Archive& ar, const TRIMMING_RECORD& record);
void ReadTrimmingRecord(platform::Archive& ar, TRIMMING_RECORD& record);

void WriteIntPair(platform::Archive& ar, std::int32_t first, std::int32_t second);
void ReadIntPair(platform::Archive& ar, std::int32_t& first, std::int32_t& second);
