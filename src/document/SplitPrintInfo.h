#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Tiled printing of the current print job: one page enlarged over up to 4 x 4 sheets of paper. The
// application holds one record; the print option sheet fills it and the print roads move the current
// tile while the job prints.
struct SPLIT_PRINT_INFO
{
    std::int32_t enabled{};
    std::int32_t tileColumn{}; // the tile being printed, -1 none
    std::int32_t tileRow{};
    std::int32_t columns{}; // 1 to 4
    std::int32_t rows{};    // 1 to 4
    std::int32_t frame{};   // draw tile frames
    std::int32_t cropMarks{};
    std::int32_t overlap{};       // tiles overlap by the margins
    std::int32_t selection[16]{}; // non-zero prints the tile; column c, row r is entry r + 4 c
    std::int32_t marginX{};       // document units, set with each offset
    std::int32_t marginY{};
    std::int32_t overlapLengthX{}; // the margin in the tile's logical units, set with each offset
    std::int32_t overlapLengthY{};

    static constexpr int kMaxTiles = 4;

    bool IsSelected(int column, int row) const
    {
        return column >= 0 && column < kMaxTiles && row >= 0 && row < kMaxTiles &&
               selection[row + kMaxTiles * column] != 0;
    }
    bool HasCurrentTile() const { return tileColumn >= 0 && tileRow >= 0; }
};
static_assert(std::is_standard_layout_v<SPLIT_PRINT_INFO> && std::is_trivially_copyable_v<SPLIT_PRINT_INFO>);
static_assert(sizeof(SPLIT_PRINT_INFO) == 112);
static_assert(offsetof(SPLIT_PRINT_INFO, selection) == 32);
static_assert(offsetof(SPLIT_PRINT_INFO, marginX) == 96);
static_assert(offsetof(SPLIT_PRINT_INFO, overlapLengthY) == 108);

// The printer's printable area as the application read it from the printer, in document units.
struct PrinterMetrics
{
    int offsetX = 0; // physical offset of the printable area
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};
