#include "platform/gdi/SmoothRows.h"

#include <algorithm>

namespace platform::raster {

namespace {

QRect Visible(const RowSource& source, const QRect& src)
{
    return src & QRect(0, 0, source.Width(), source.Height());
}

} // namespace

SmoothRows::SmoothRows(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorX,
                       bool mirrorY, const QRect& area)
    : m_source(source), m_area(area),
      m_columns(area.left() - dst.left(), area.width(), dst.width(), src.left(), src.width(), mirrorX,
                Visible(source, src).left(), Visible(source, src).right()),
      m_rows(area.top() - dst.top(), area.height(), dst.height(), src.top(), src.height(), mirrorY,
             Visible(source, src).top(), Visible(source, src).bottom())
{
    for (int c = m_columns.Lowest(); c <= m_columns.Highest(); ++c)
        m_decodeColumns.push_back(c);
    m_decoded.resize(m_decodeColumns.size());
}

// A source row filtered along the row; kept while the next destination rows still blend it.
const SmoothRows::Filtered* SmoothRows::Horizontal(int row)
{
    for (const Filtered& f : m_cache) {
        if (f.row == row)
            return &f;
    }
    if (!m_source.DecodeRow(row, m_decodeColumns.data(), static_cast<int>(m_decodeColumns.size()),
                            m_decoded.data()))
        return nullptr;
    Filtered f{row, std::vector<std::uint32_t>(4 * static_cast<std::size_t>(m_area.width()))};
    for (int i = 0; i < m_area.width(); ++i) {
        std::uint32_t sum[4] = {};
        for (const StretchTaps::Tap* t = m_columns.Begin(i); t != m_columns.End(i); ++t) {
            const std::uint32_t p = m_decoded[t->index - m_columns.Lowest()];
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += ((p >> (8 * ch)) & 0xFFu) * t->weight;
        }
        for (int ch = 0; ch < 4; ++ch)
            f.channels[4 * i + ch] = (sum[ch] + 128) >> 8;
    }
    m_cache.push_back(std::move(f));
    return &m_cache.back();
}

bool SmoothRows::Row(int y, std::uint32_t* out)
{
    const int r = y - m_area.top();
    // Rows no longer blended leave the cache before the new ones come in.
    std::erase_if(m_cache, [&](const Filtered& f) {
        return std::none_of(m_rows.Begin(r), m_rows.End(r),
                            [&](const StretchTaps::Tap& t) { return t.index == f.row; });
    });
    m_cache.reserve(m_cache.size() + static_cast<std::size_t>(m_rows.End(r) - m_rows.Begin(r)));
    std::vector<const Filtered*> rows;
    for (const StretchTaps::Tap* t = m_rows.Begin(r); t != m_rows.End(r); ++t) {
        const Filtered* f = Horizontal(t->index);
        if (!f)
            return false;
        rows.push_back(f);
    }
    for (int i = 0; i < m_area.width(); ++i) {
        std::uint64_t sum[4] = {};
        std::size_t k = 0;
        for (const StretchTaps::Tap* t = m_rows.Begin(r); t != m_rows.End(r); ++t, ++k) {
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += std::uint64_t(rows[k]->channels[4 * i + ch]) * t->weight;
        }
        std::uint32_t p = 0;
        for (int ch = 0; ch < 4; ++ch)
            p |= std::min<std::uint32_t>(255, static_cast<std::uint32_t>((sum[ch] + (1u << 23)) >> 24))
                 << (8 * ch);
        out[i] = p;
    }
    return true;
}

} // namespace platform::raster
