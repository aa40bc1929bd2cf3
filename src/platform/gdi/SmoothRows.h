#pragma once

#include "platform/gdi/DibSource.h"

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::raster {

// Destination rows of a stretch that smooths (HALFTONE): each pixel blends the source pixels its
// StretchTaps name on both axes, taken from the visible part of the source rectangle.
class SmoothRows
{
public:
    // area: the destination pixels drawn, inside dst; src: the source rectangle counted from the top,
    // overlapping the source's pixels.
    SmoothRows(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorX, bool mirrorY,
               const QRect& area);

    // Writes the area's pixels of destination row y; false when a source row is not available.
    bool Row(int y, std::uint32_t* out);
    // Whether the rows are best asked for from the bottom up: the source rows are then read in the
    // order they are stored in.
    bool Upward() const { return m_upward; }

private:
    // The source rows a destination row blends, their weights from `weights` on.
    struct Rows
    {
        int top;
        int count;
        std::size_t weights;
    };
    // The source columns a destination pixel blends, two at a time from `first` on (counted from
    // m_firstColumn); each pair's weights four times over, from `weights` on.
    struct Columns
    {
        int first;
        int pairs;
        std::size_t weights;
    };

    void MergeRows(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorY);
    void MergeColumns(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorX);

    const RowSource& m_source;
    QRect m_area;
    bool m_upward;
    std::vector<Rows> m_rows;
    std::vector<std::int16_t> m_rowWeights;
    int m_firstColumn = 0;
    int m_columnCount = 0;
    std::vector<Columns> m_columns;
    std::vector<std::int16_t> m_columnWeights;
    std::vector<std::uint16_t> m_line; // the rows blended: up to four numbers a column, and room to spare
};

} // namespace platform::raster
