#include "platform/gdi/SmoothRows.h"

#include "platform/gdi/StretchTaps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::raster {

namespace {

// Blended columns weigh levels in 1/kLevelOne by weights in 1/kWeightOne: this shift, rounded, gives
// levels.
constexpr int kToLevels = 21;
constexpr std::int32_t kRounding = 1 << (kToLevels - 1);
static_assert(RowSource::kWeightOne * RowSource::kLevelOne == 1 << kToLevels);

QRect Visible(const RowSource& source, const QRect& src)
{
    return src & QRect(0, 0, source.Width(), source.Height());
}

// Gives `take` the source pixels one destination pixel blends, from the lowest up, with their weights
// in 1/kWeightOne. The taps run up without gaps; those kept inside the picture repeat its edge pixel,
// and are taken together. Rounded by the running total, the weights add up to exactly one, so that a
// flat picture stays flat.
template <typename Take>
void MergeTaps(const StretchTaps::Tap* begin, const StretchTaps::Tap* end, Take&& take)
{
    std::uint64_t total = 0;
    std::int64_t given = 0;
    for (const StretchTaps::Tap* t = begin; t != end; ++t) {
        total += t->weight;
        if (t + 1 != end && t[1].index == t->index)
            continue;
        const auto upTo = static_cast<std::int64_t>((total * RowSource::kWeightOne + StretchTaps::kOne / 2) /
                                                    StretchTaps::kOne);
        take(t->index, static_cast<std::int16_t>(upTo - given));
        given = upTo;
    }
}

// A destination pixel from its columns of the blended rows, each column `kStride` numbers: blue,
// green, red and maybe one more. The weights come as in SmoothRows::Columns.
template <int kStride>
std::uint32_t BlendColumns(const std::uint16_t* line, const std::int16_t* weights, int pairs)
{
#if defined(__SSE2__)
    // Two columns a step: their channels interleaved, one multiply-add weighs both.
    __m128i sum = _mm_set1_epi32(kRounding);
    for (int p = 0; p < pairs; ++p) {
        const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 2 * kStride * p));
        const __m128i channels = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 2 * kStride));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * p));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(channels, w));
    }
    const __m128i levels = _mm_srai_epi32(sum, kToLevels);
    const __m128i words = _mm_packs_epi32(levels, levels);
    return 0xFF000000u |
           (static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) & 0xFFFFFFu);
#else
    std::int32_t sum[3] = {kRounding, kRounding, kRounding};
    for (int c = 0; c < 2 * pairs; ++c) {
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += line[kStride * c + ch] * weights[8 * (c / 2) + c % 2];
    }
    return 0xFF000000u | static_cast<std::uint32_t>(sum[0] >> kToLevels) |
           static_cast<std::uint32_t>(sum[1] >> kToLevels) << 8 |
           static_cast<std::uint32_t>(sum[2] >> kToLevels) << 16;
#endif
}

} // namespace

SmoothRows::SmoothRows(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorX,
                       bool mirrorY, const QRect& area)
    : m_source(source), m_area(area), m_upward(source.BottomUp() != mirrorY)
{
    MergeRows(source, dst, src, mirrorY);
    MergeColumns(source, dst, src, mirrorX);
    m_line.resize(4 * (static_cast<std::size_t>(m_columnCount) + 2));
}

void SmoothRows::MergeRows(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorY)
{
    const QRect visible = Visible(source, src);
    const StretchTaps taps(m_area.top() - dst.top(), m_area.height(), dst.height(), src.top(), src.height(),
                           mirrorY, visible.top(), visible.bottom());
    m_rows.reserve(static_cast<std::size_t>(m_area.height()));
    for (int r = 0; r < m_area.height(); ++r) {
        Rows rows{0, 0, m_rowWeights.size()};
        MergeTaps(taps.Begin(r), taps.End(r), [&](int index, std::int16_t w) {
            if (rows.count++ == 0)
                rows.top = index;
            m_rowWeights.push_back(w);
        });
        m_rows.push_back(rows);
    }
}

void SmoothRows::MergeColumns(const RowSource& source, const QRect& dst, const QRect& src, bool mirrorX)
{
    const QRect visible = Visible(source, src);
    const StretchTaps taps(m_area.left() - dst.left(), m_area.width(), dst.width(), src.left(), src.width(),
                           mirrorX, visible.left(), visible.right());
    m_firstColumn = taps.Lowest();
    m_columnCount = taps.Highest() - taps.Lowest() + 1;
    m_columns.reserve(static_cast<std::size_t>(m_area.width()));
    for (int i = 0; i < m_area.width(); ++i) {
        Columns columns{0, 0, m_columnWeights.size()};
        int count = 0;
        MergeTaps(taps.Begin(i), taps.End(i), [&](int index, std::int16_t w) {
            if (count % 2 == 0)
                m_columnWeights.resize(m_columnWeights.size() + 8);
            if (count == 0)
                columns.first = index - m_firstColumn;
            for (std::size_t lane = 0; lane < 4; ++lane)
                m_columnWeights[columns.weights + 8 * static_cast<std::size_t>(count / 2) + 2 * lane +
                                count % 2] = w;
            ++count;
        });
        columns.pairs = (count + 1) / 2;
        m_columns.push_back(columns);
    }
}

bool SmoothRows::Row(int y, std::uint32_t* out)
{
    const Rows& rows = m_rows[static_cast<std::size_t>(y - m_area.top())];
    const int stride = m_source.BlendRows(rows.top, rows.count, &m_rowWeights[rows.weights], m_firstColumn,
                                          m_columnCount, m_line.data());
    if (stride == 0)
        return false;
    for (int i = 0; i < m_area.width(); ++i) {
        const Columns& c = m_columns[static_cast<std::size_t>(i)];
        const std::uint16_t* line =
            &m_line[static_cast<std::size_t>(stride) * static_cast<std::size_t>(c.first)];
        const std::int16_t* weights = &m_columnWeights[c.weights];
        out[i] =
            stride == 3 ? BlendColumns<3>(line, weights, c.pairs) : BlendColumns<4>(line, weights, c.pairs);
    }
    return true;
}

} // namespace platform::raster
