#pragma once

#include "platform/gdi/DibSource.h"
#include "platform/gdi/StretchTaps.h"

#include <QRect>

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

private:
    struct Filtered
    {
        int row;
        std::vector<std::uint32_t> channels; // four per pixel, in 1/256
    };

    const Filtered* Horizontal(int row);

    const RowSource& m_source;
    QRect m_area;
    StretchTaps m_columns;
    StretchTaps m_rows;
    std::vector<int> m_decodeColumns;
    std::vector<std::uint32_t> m_decoded;
    std::vector<Filtered> m_cache;
};

} // namespace platform::raster
