#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// The layout records of a paper form. Lengths are in the form's length unit (0.1 mm once the form
// has been converted for a document); positions are measured from the top-left corner of the sheet,
// those of decoration areas from the top-left corner of their label (or of a plain sheet).

static_assert(std::endian::native == std::endian::little, "stored records are little-endian bytes");

// One decoration area. Its memory layout is the raw 40-byte form that Fixed and Free records store.
struct FORMDATA_DECO
{
    std::int32_t kind{}; // a label shape code, read by the document's label drawing
    std::uint8_t pad0[4]{};
    double x1{};
    double y1{};
    double x2{};
    double y2{};
};
static_assert(std::is_standard_layout_v<FORMDATA_DECO> && std::is_trivially_copyable_v<FORMDATA_DECO>);
static_assert(sizeof(FORMDATA_DECO) == 40);
static_assert(offsetof(FORMDATA_DECO, kind) == 0);
static_assert(offsetof(FORMDATA_DECO, pad0) == 4);
static_assert(offsetof(FORMDATA_DECO, x1) == 8);
static_assert(offsetof(FORMDATA_DECO, y1) == 16);
static_assert(offsetof(FORMDATA_DECO, x2) == 24);
static_assert(offsetof(FORMDATA_DECO, y2) == 32);

// The 64-byte hole block of Fixed and Free records, stored and copied as it is.
struct FORMDATA_HOLE
{
    double diameter{}; // of a circular hole at the centre of each label; 0: no hole
    std::uint8_t reserved[56]{};
};
static_assert(std::is_standard_layout_v<FORMDATA_HOLE> && std::is_trivially_copyable_v<FORMDATA_HOLE>);
static_assert(sizeof(FORMDATA_HOLE) == 64);
static_assert(offsetof(FORMDATA_HOLE, diameter) == 0);
static_assert(offsetof(FORMDATA_HOLE, reserved) == 8);

// Shape codes of labels: 0 and 4 an ellipse, 6 a diagonal line, 7 a rounded rectangle, 8 the label
// rectangle cut by the circle of its longer side, anything else a rectangle. A plain sheet counts as 5.
constexpr std::int32_t FORMSHAPE_PLAIN_SHEET = 5;

// One grid block of equal labels: every column position with every row position.
struct FORMDATA_FIXED
{
    std::int32_t shape{};
    double width{};              // label width
    double height{};             // label height
    std::vector<double> horzPos; // left edge of each column, in order
    std::vector<double> vertPos; // top edge of each row, in order
    std::vector<FORMDATA_DECO> decos;
    std::int32_t reserved{};
    std::uint32_t bleed{}; // outset on all four sides, in hundredths of the length unit
    FORMDATA_HOLE hole{};
};

// One label at its own position.
struct FORMDATA_FREE
{
    std::int32_t shape{};
    double width{};
    double height{};
    double x{}; // left edge
    double y{}; // top edge
    std::vector<FORMDATA_DECO> decos;
    std::uint32_t bleed{}; // as in FORMDATA_FIXED
    FORMDATA_HOLE hole{};
};
