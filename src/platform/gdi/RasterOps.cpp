/*
 * Answers which pixels of a row a clip leaves visible, and builds regions from rows of runs.
 * PixelClip stores the rectangles of the clipped region and finds those of a row by binary search.
 * RegionBuilder collects the runs of a row, merges them once another row begins, and stretches the
 * current band while rows repeat. Rows should arrive from top to bottom, and Finish must be called
 * to write out the last row and band.
 */
#include "platform/gdi/RasterOps.h"

namespace platform::raster {

PixelClip::PixelClip(const QRect& bounds, const QRegion* clip) : m_bounds(bounds)
{
    // No region means no clipping, whereas an empty region sets m_clipped and hides everything.
    if (!clip)
        return;
    m_clipped = true;
    const QRegion visible = *clip & bounds;
    m_bounds = visible.boundingRect();
    m_rects.assign(visible.begin(), visible.end());
}

std::vector<QRect>::const_iterator PixelClip::FirstRectOfRow(int y) const
{
    // The rectangles of a region come in bands sorted from top to bottom, so their bottoms never
    // decrease.
    return std::partition_point(m_rects.begin(), m_rects.end(),
                                [y](const QRect& r) { return r.bottom() < y; });
}

bool PixelClip::Contains(int x, int y) const
{
    if (!m_bounds.contains(x, y))
        return false;
    if (!m_clipped)
        return true;
    for (auto it = FirstRectOfRow(y); it != m_rects.end() && it->top() <= y; ++it) {
        if (it->bottom() >= y && x >= it->left() && x <= it->right())
            return true;
    }
    return false;
}

void RegionBuilder::AddRun(int y, int x0, int x1)
{
    // x1 is exclusive; an empty run does not even start a row.
    if (x0 >= x1)
        return;
    if (!m_haveRow || y != m_row) {
        FlushRow();
        m_row = y;
        m_haveRow = true;
    }
    m_runs.emplace_back(x0, x1);
}

void RegionBuilder::FlushRow()
{
    if (!m_haveRow)
        return;
    m_haveRow = false;
    std::sort(m_runs.begin(), m_runs.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& run : m_runs) {
        // Touching runs merge too: [0, 5) and [5, 8) become [0, 8).
        if (!merged.empty() && run.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    m_runs.clear();
    if (merged.empty())
        return;
    // A skipped row ends the band even when the runs are equal.
    if (!m_bandRuns.empty() && m_row == m_bandBottom + 1 && merged == m_bandRuns) {
        m_bandBottom = m_row;
        return;
    }
    // QRect corners are inclusive, so the run [2, 5) covers columns 2 to 4.
    for (const auto& run : m_bandRuns)
        m_rects.emplace_back(QPoint(run.first, m_bandTop), QPoint(run.second - 1, m_bandBottom));
    m_bandRuns = std::move(merged);
    m_bandTop = m_bandBottom = m_row;
}

QRegion RegionBuilder::Finish()
{
    FlushRow();
    // FlushRow writes a band only when a different one follows, so the last is written here.
    for (const auto& run : m_bandRuns)
        m_rects.emplace_back(QPoint(run.first, m_bandTop), QPoint(run.second - 1, m_bandBottom));
    m_bandRuns.clear();
    QRegion region;
    if (!m_rects.empty())
        region.setRects(m_rects.data(), static_cast<int>(m_rects.size()));
    m_rects.clear();
    return region;
}

} // namespace platform::raster
