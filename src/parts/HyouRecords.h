#pragma once

#include "platform/geometry/Geometry.h"
#include "records/StyleRecords.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The table's stored records. They are written and read as raw bytes, so their layout is a file
// format: every offset is fixed below.

// Markers of a value that differs between the items a record describes; given back, they leave each
// item's own value.
inline constexpr std::int32_t kHyouMixedKind = 0xFFFF;
inline constexpr double kHyouMixedWidth = -1.0;
inline constexpr COLORREF kHyouMixedColor = 0xFFFFFFFF;

inline constexpr int kHyouMaxCount = 64;

// Row and column counts with the frame, rule and fill settings of a whole table.
struct HYOU_INFO
{
    std::int32_t rows{};
    std::int32_t columns{};
    std::int32_t cellCount{};
    std::int32_t reserved{};
    LINE_STYLE frame{};
    LINE_STYLE rule{};
    FILL_STYLE fill{};
};
static_assert(std::is_standard_layout_v<HYOU_INFO> && std::is_trivially_copyable_v<HYOU_INFO>);
static_assert(sizeof(HYOU_INFO) == 200);
static_assert(offsetof(HYOU_INFO, rows) == 0);
static_assert(offsetof(HYOU_INFO, columns) == 4);
static_assert(offsetof(HYOU_INFO, cellCount) == 8);
static_assert(offsetof(HYOU_INFO, reserved) == 12);
static_assert(offsetof(HYOU_INFO, frame) == 16);
static_assert(offsetof(HYOU_INFO, rule) == 40);
static_assert(offsetof(HYOU_INFO, fill) == 64);

// One rule: its end points in the table's upright frame and as placed on the page.
struct HYOU_RULE
{
    DPoint start{};
    DPoint end{};
    DPoint placedStart{};
    DPoint placedEnd{};
};
static_assert(std::is_standard_layout_v<HYOU_RULE> && std::is_trivially_copyable_v<HYOU_RULE>);
static_assert(sizeof(HYOU_RULE) == 64);
static_assert(offsetof(HYOU_RULE, start) == 0);
static_assert(offsetof(HYOU_RULE, end) == 16);
static_assert(offsetof(HYOU_RULE, placedStart) == 32);
static_assert(offsetof(HYOU_RULE, placedEnd) == 48);

// One cell: merge group (0 none, else 1 to 4096 shared by a merged block), fill and four borders.
struct HYOU_CELL
{
    std::int32_t group{};
    std::int32_t reserved{};
    FILL_STYLE fill{};
    LINE_STYLE top{};
    LINE_STYLE right{};
    LINE_STYLE bottom{};
    LINE_STYLE left{};
};
static_assert(std::is_standard_layout_v<HYOU_CELL> && std::is_trivially_copyable_v<HYOU_CELL>);
static_assert(sizeof(HYOU_CELL) == 240);
static_assert(offsetof(HYOU_CELL, group) == 0);
static_assert(offsetof(HYOU_CELL, reserved) == 4);
static_assert(offsetof(HYOU_CELL, fill) == 8);
static_assert(offsetof(HYOU_CELL, top) == 144);
static_assert(offsetof(HYOU_CELL, right) == 168);
static_assert(offsetof(HYOU_CELL, bottom) == 192);
static_assert(offsetof(HYOU_CELL, left) == 216);
