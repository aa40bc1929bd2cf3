#include "image/DIB.h"

#include "image/DibView.h"
#include "image/RowBands.h"
#include "image/ShownPixels.h"
#include "records/ImageEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using platform::GlobalBlock;

namespace {

// Damaged records may ask for more than the effect page allows; beyond these the blur would run for
// hours, the bleed's offsets overflow and the zoom blur take minutes.
constexpr int kMaxBlurLevel = 10;
constexpr int kMaxBleedLevel = 10;
constexpr double kMaxZoomFactor = 1.0;

std::uint32_t RealClock()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

CDIB::BleedClock g_bleedClock = &RealClock;

BYTE ClampByte(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// Truncated toward zero, then clamped; a damaged strength may make any value.
BYTE ClampByte(double v)
{
    return v >= 255.0 ? BYTE{255} : v < 1.0 ? BYTE{0} : static_cast<BYTE>(v);
}

// Writes every row of a new block from the unchanged picture (or the effect source set for it) and swaps
// it in; false leaves the image. A fill that takes a third argument is given the pixels drawn by the
// image's mask, null when every pixel is.
template <class Fn> bool ReplacePixels(CDIB& dib, Fn&& fill)
{
    const CDIB* from = std::exchange(dib.m_effectSource, nullptr);
    if (dib.m_bitCount != 24)
        return false;
    GlobalBlock block;
    {
        const DibView source(from ? from->m_hDib : dib.m_hDib, DibView::Bits24);
        if (!source)
            return false;
        block = DibView::Allocate(*source.header(), nullptr);
        const DibView target(block.get(), DibView::Bits24);
        if (!target)
            return false;
        std::memcpy(target.header(), source.header(), source.pixelOffset());
        if constexpr (std::is_invocable_v<Fn&, const DibView&, const DibView&, const ShownPixels*>) {
            const ShownPixels shown(dib, source.width(), source.height());
            fill(source, target, shown ? &shown : nullptr);
        } else {
            fill(source, target);
        }
    }
    platform::GlobalFree(dib.m_hDib);
    dib.m_hDib = block.release();
    dib.ClearCache();
    return true;
}

// Every row of the picture in bands on the threads: fn(first, last) writes the rows first..last - 1.
template <class Fn> void InBands(const DibView& view, Fn&& fn)
{
    rowbands::ForEachBand(view.height(), std::int64_t{view.width()} * view.height(), fn);
}

// The first and last rows and the end pixels of every row copied; fn(x, above, row, below, out) writes
// each inner pixel, above being the stored row y + 1 and below y - 1.
template <class Fn> void InnerPixels(const DibView& source, const DibView& target, Fn&& fn)
{
    const int width = source.width();
    const int height = source.height();
    InBands(source, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            const BYTE* row = source.row(r);
            BYTE* out = target.row(r);
            std::memcpy(out, row, 3 * static_cast<std::size_t>(width));
            if (r == 0 || r == height - 1 || width < 3)
                continue;
            const BYTE* above = source.row(r + 1);
            const BYTE* below = source.row(r - 1);
            for (int x = 1; x < width - 1; ++x) {
                const int i = 3 * x;
                fn(i, above + i, row + i, below + i, out + i);
            }
        }
    });
}

// Runs a tone table over a 24-bit picture only.
void ApplyTable24(CDIB& dib, const std::array<BYTE, 768>& table)
{
    if (dib.m_bitCount == 24)
        dib.ApplyTable(table.data());
}

std::array<BYTE, 768> SameTable(const std::array<BYTE, 256>& plane)
{
    std::array<BYTE, 768> table{};
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = table[256 + i] = table[512 + i] = plane[i];
    return table;
}

// Per-channel statistics of one (a + 1) x (a + 1) block.
struct BlockStats
{
    int sum[3];
    int spread;
};

// The same over the pixels drawn alone; a block of none has count 0.
struct ShownBlockStats : BlockStats
{
    int count;
};

template <bool Shown> using StatsOf = std::conditional_t<Shown, ShownBlockStats, BlockStats>;

// Statistics of the blocks whose top-left pixel lies on stored row y, for every column x with
// x + a inside the picture; with shown pixels, of those drawn.
template <bool Shown>
void BlockRow(const DibView& view, const ShownPixels* shown, int y, int a, std::vector<StatsOf<Shown>>& out,
              std::vector<int>& column)
{
    // Per column: min, max and sum of the a + 1 rows y..y+a, per channel, and how many are drawn.
    constexpr std::size_t kColumn = Shown ? 10 : 9;
    const int width = view.width();
    for (int x = 0; x < width; ++x) {
        int* c = &column[static_cast<std::size_t>(x) * kColumn];
        for (int ch = 0; ch < 3; ++ch) {
            c[ch] = 255;
            c[3 + ch] = 0;
            c[6 + ch] = 0;
        }
        if constexpr (Shown)
            c[9] = 0;
        for (int r = y; r <= y + a; ++r) {
            if constexpr (Shown) {
                if (shown->row(r)[x] == 0)
                    continue;
                ++c[9];
            }
            const BYTE* p = view.row(r) + 3 * static_cast<std::size_t>(x);
            for (int ch = 0; ch < 3; ++ch) {
                c[ch] = std::min<int>(c[ch], p[ch]);
                c[3 + ch] = std::max<int>(c[3 + ch], p[ch]);
                c[6 + ch] += p[ch];
            }
        }
    }
    for (int x = 0; x + a < width; ++x) {
        StatsOf<Shown>& s = out[static_cast<std::size_t>(x)];
        int lo[3] = {255, 255, 255};
        int hi[3] = {0, 0, 0};
        s.sum[0] = s.sum[1] = s.sum[2] = 0;
        if constexpr (Shown)
            s.count = 0;
        for (int i = x; i <= x + a; ++i) {
            const int* c = &column[static_cast<std::size_t>(i) * kColumn];
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], c[ch]);
                hi[ch] = std::max(hi[ch], c[3 + ch]);
                s.sum[ch] += c[6 + ch];
            }
            if constexpr (Shown)
                s.count += c[9];
        }
        s.spread = (hi[0] - lo[0]) + (hi[1] - lo[1]) + (hi[2] - lo[2]);
    }
}

// The Kuwahara filter of radius a for the stored rows first..last - 1. Every window is the block of side
// a + 1 whose top-left pixel is one of (x - a, y - a), (x, y - a), (x, y) and (x - a, y); block rows are
// kept for the last a + 1 stored rows, those above the first row made before it. With shown pixels a
// window is the pixels of it drawn, and one of none is not taken.
template <bool Shown>
void KuwaharaRows(const DibView& source, const DibView& target, const ShownPixels* shown, int a, int first,
                  int last)
{
    using Stats = StatsOf<Shown>;
    constexpr std::size_t kColumn = Shown ? 10 : 9;
    const int width = source.width();
    const int height = source.height();
    const int ring = a + 1;
    const int area = (a + 1) * (a + 1);
    std::vector<std::vector<Stats>> blocks(static_cast<std::size_t>(ring),
                                           std::vector<Stats>(static_cast<std::size_t>(width)));
    std::vector<int> column(static_cast<std::size_t>(width) * kColumn);
    for (int y = std::max(0, first - a); y < first; ++y) {
        if (y + a < height)
            BlockRow<Shown>(source, shown, y, a, blocks[static_cast<std::size_t>(y % ring)], column);
    }
    for (int y = first; y < last; ++y) {
        if (y + a < height)
            BlockRow<Shown>(source, shown, y, a, blocks[static_cast<std::size_t>(y % ring)], column);
        const BYTE* in = source.row(y);
        BYTE* out = target.row(y);
        const bool upOk = y - a >= 0;
        const bool downOk = y + a < height;
        const std::vector<Stats>& upRow = blocks[static_cast<std::size_t>(((y - a) % ring + ring) % ring)];
        const std::vector<Stats>& downRow = blocks[static_cast<std::size_t>(y % ring)];
        for (int x = 0; x < width; ++x) {
            const bool leftOk = x - a >= 0;
            const bool rightOk = x + a < width;
            const Stats* windows[4] = {
                upOk && leftOk ? &upRow[static_cast<std::size_t>(x - a)] : nullptr,
                upOk && rightOk ? &upRow[static_cast<std::size_t>(x)] : nullptr,
                downOk && rightOk ? &downRow[static_cast<std::size_t>(x)] : nullptr,
                downOk && leftOk ? &downRow[static_cast<std::size_t>(x - a)] : nullptr,
            };
            const Stats* chosen = nullptr;
            for (const Stats* w : windows) {
                if constexpr (Shown) {
                    if (w && w->count == 0)
                        continue;
                }
                if (w && (!chosen || w->spread < chosen->spread))
                    chosen = w;
            }
            int divisor = area;
            if constexpr (Shown) {
                if (chosen)
                    divisor = chosen->count;
            }
            for (int ch = 0; ch < 3; ++ch)
                out[3 * x + ch] = chosen ? static_cast<BYTE>(chosen->sum[ch] / divisor) : in[3 * x + ch];
        }
    }
}

// The lowest of 16 levels holding the largest count, and that count in most.
int FirstModeLevel(const std::uint8_t* counts, int& most)
{
#if defined(__SSE2__)
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(counts));
    // The largest count spread to every byte: halves, then words of 32 and 16 bits, then bytes.
    __m128i m = _mm_max_epu8(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_epu8(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_max_epu8(
        m, _mm_shufflelo_epi16(_mm_shufflehi_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_max_epu8(m, _mm_or_si128(_mm_slli_epi16(m, 8), _mm_srli_epi16(m, 8)));
    most = _mm_cvtsi128_si32(m) & 0xFF;
    return __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, m))));
#else
    int best = 0;
    for (int level = 1; level < 16; ++level) {
        if (counts[level] > counts[best])
            best = level;
    }
    most = counts[best];
    return best;
#endif
}

// The generator's state after steps further draws: the step s -> s * 214013 + 2531011 composed with
// itself by squaring, so that a band of rows starts where the single pass would be.
std::uint32_t AdvanceBleedState(std::uint32_t state, std::uint64_t steps)
{
    std::uint32_t multiplier = 214013u;
    std::uint32_t increment = 2531011u;
    while (steps != 0) {
        if (steps & 1)
            state = state * multiplier + increment;
        increment = increment * multiplier + increment;
        multiplier *= multiplier;
        steps >>= 1;
    }
    return state;
}

// Oil paint for the stored rows first..last - 1; with shown pixels only those drawn are counted.
template <bool Shown>
void OilPaintRows(const DibView& source, const DibView& target, const ShownPixels* shown, int first, int last)
{
    const int width = source.width();
    const int height = source.height();
    for (int y = first; y < last; ++y) {
        const int top = std::max(0, y - 2);
        const int bottom = std::min(height - 1, y + 2);
        const BYTE* rows[5] = {};
        [[maybe_unused]] const BYTE* alphas[5] = {};
        const int rowCount = bottom - top + 1;
        for (int r = 0; r < rowCount; ++r) {
            rows[r] = source.row(top + r);
            if constexpr (Shown)
                alphas[r] = shown->row(top + r);
        }
        // Counts of the 16 levels per channel over the window, moved along the row a column at a
        // time; a 5 x 5 window counts at most 25.
        alignas(16) std::uint8_t counts[3][16] = {};
        auto add = [&](int x) {
            for (int r = 0; r < rowCount; ++r) {
                if constexpr (Shown) {
                    if (alphas[r][x] == 0)
                        continue;
                }
                const BYTE* p = rows[r] + 3 * static_cast<std::size_t>(x);
                ++counts[0][p[0] >> 4];
                ++counts[1][p[1] >> 4];
                ++counts[2][p[2] >> 4];
            }
        };
        auto remove = [&](int x) {
            for (int r = 0; r < rowCount; ++r) {
                if constexpr (Shown) {
                    if (alphas[r][x] == 0)
                        continue;
                }
                const BYTE* p = rows[r] + 3 * static_cast<std::size_t>(x);
                --counts[0][p[0] >> 4];
                --counts[1][p[1] >> 4];
                --counts[2][p[2] >> 4];
            }
        };
        for (int x = 0; x <= std::min(width - 1, 2); ++x)
            add(x);
        const BYTE* in = source.row(y);
        BYTE* out = target.row(y);
        for (int x = 0; x < width; ++x) {
            if (x > 0) {
                if (x + 2 < width)
                    add(x + 2);
                if (x - 3 >= 0)
                    remove(x - 3);
            }
            for (int ch = 0; ch < 3; ++ch) {
                int most = 0;
                const int best = FirstModeLevel(counts[ch], most);
                // A level seen once is no level: the channel keeps its value.
                out[3 * x + ch] = most >= 2 ? static_cast<BYTE>(best * 16) : in[3 * x + ch];
            }
        }
    }
}

// The bleed for the stored rows first..last - 1, each pixel from one nearby. With shown pixels a pixel
// whose source is not drawn keeps its own colour, as one whose source lies outside the picture does.
template <bool Shown>
void BleedRows(const DibView& source, const DibView& target, const ShownPixels* shown, std::uint32_t seed,
               double k, int first, int last)
{
    const int width = source.width();
    const int height = source.height();
    // Two draws per pixel in stored order.
    std::uint32_t state = AdvanceBleedState(seed, 2 * std::uint64_t{static_cast<unsigned>(width)} *
                                                      static_cast<unsigned>(first));
    auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    for (int y = first; y < last; ++y) {
        BYTE* out = target.row(y);
        for (int x = 0; x < width; ++x, out += 3) {
            const int r1 = draw();
            const int r2 = draw();
            const int dx = static_cast<int>((r1 * 2.01 / 32767 - 1) * k);
            const int dy = static_cast<int>((r2 * 2.01 / 32767 - 1) * k);
            int sx = x + dx;
            int sy = y + dy;
            if (sx < 0 || sx >= width)
                sx = x;
            if (sy < 0 || sy >= height)
                sy = y;
            if constexpr (Shown) {
                if (shown->row(sy)[sx] == 0) {
                    sx = x;
                    sy = y;
                }
            }
            const BYTE* p = source.row(sy) + 3 * static_cast<std::size_t>(sx);
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    }
}

} // namespace

void CDIB::SetBleedClock(BleedClock clock)
{
    g_bleedClock = clock ? clock : &RealClock;
}

void CDIB::Pale()
{
    const DibView view(m_hDib, DibView::Bits24);
    if (!view)
        return;
    InBands(view, [&view](int first, int last) {
        for (int r = first; r < last; ++r) {
            BYTE* p = view.row(r);
            BYTE* const end = p + 3 * static_cast<std::size_t>(view.width());
            for (; p != end; p += 3) {
                const int l = (p[0] + p[1] + p[2]) / 3;
                p[0] = static_cast<BYTE>((p[0] + l) >> 1);
                p[1] = static_cast<BYTE>((p[1] + l) >> 1);
                p[2] = static_cast<BYTE>((p[2] + l) >> 1);
            }
        }
    });
    ClearCache();
}

void CDIB::OilPaint()
{
    ReplacePixels(*this, [](const DibView& source, const DibView& target, const ShownPixels* shown) {
        InBands(source, [&](int first, int last) {
            if (shown)
                OilPaintRows<true>(source, target, shown, first, last);
            else
                OilPaintRows<false>(source, target, nullptr, first, last);
        });
    });
}

void CDIB::Kuwahara(int a)
{
    if (a < 0)
        return;
    ReplacePixels(*this, [a](const DibView& source, const DibView& target, const ShownPixels* shown) {
        InBands(source, [&](int first, int last) {
            if (shown)
                KuwaharaRows<true>(source, target, shown, a, first, last);
            else
                KuwaharaRows<false>(source, target, nullptr, a, first, last);
        });
    });
}

void CDIB::Watercolor()
{
    if (m_bitCount != 24)
        return;
    Kuwahara(3);
    Bleed(2);
}

void CDIB::Blur(int level)
{
    if (level < 1)
        return;
    const int k = std::min(level, kMaxBlurLevel);
    const int n = 3 * k;
    std::vector<double> w(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        w[static_cast<std::size_t>(i)] = std::exp(static_cast<double>(-((i * i) / (2 * k * k))));
    // Weights from the far left of a window to its far right.
    std::vector<double> taps(2 * static_cast<std::size_t>(n) + 1);
    for (int i = -n; i <= n; ++i)
        taps[static_cast<std::size_t>(i + n)] = w[static_cast<std::size_t>(std::abs(i))];
    ReplacePixels(*this, [&](const DibView& source, const DibView& target) {
        const int width = source.width();
        const int height = source.height();
        // Horizontal pass into a scratch copy, then the vertical pass from it into the new block; the
        // second starts when every row of the first is done.
        std::vector<BYTE> scratch(static_cast<std::size_t>(width) * height * 3);
        const std::size_t stride = static_cast<std::size_t>(width) * 3;
        InBands(source, [&](int first, int last) {
            for (int r = first; r < last; ++r) {
                const BYTE* row = source.row(r);
                BYTE* out = &scratch[static_cast<std::size_t>(r) * stride];
                for (int x = 0; x < width; ++x) {
                    const int from = std::max(-n, -x);
                    const int to = std::min(n, width - 1 - x);
                    double b = 0, g = 0, red = 0, sum = 0;
                    const BYTE* p = row + 3 * static_cast<std::ptrdiff_t>(x + from);
                    const double* t = &taps[static_cast<std::size_t>(from + n)];
                    for (int i = from; i <= to; ++i, p += 3, ++t) {
                        b += *t * p[0];
                        g += *t * p[1];
                        red += *t * p[2];
                        sum += *t;
                    }
                    out[3 * x] = ClampByte(b / sum);
                    out[3 * x + 1] = ClampByte(g / sum);
                    out[3 * x + 2] = ClampByte(red / sum);
                }
            }
        });
        InBands(source, [&](int first, int last) {
            std::vector<double> acc(stride);
            for (int r = first; r < last; ++r) {
                const int from = std::max(-n, -r);
                const int to = std::min(n, height - 1 - r);
                std::fill(acc.begin(), acc.end(), 0.0);
                double sum = 0;
                for (int i = from; i <= to; ++i) {
                    const double t = taps[static_cast<std::size_t>(i + n)];
                    const BYTE* p = &scratch[static_cast<std::size_t>(r + i) * stride];
                    for (std::size_t j = 0; j < stride; ++j)
                        acc[j] += t * p[j];
                    sum += t;
                }
                BYTE* out = target.row(r);
                for (std::size_t j = 0; j < stride; ++j)
                    out[j] = ClampByte(acc[j] / sum);
            }
        });
    });
}

void CDIB::Bleed(int level)
{
    const std::uint32_t seed = g_bleedClock();
    const double k = std::clamp(level, -kMaxBleedLevel, kMaxBleedLevel);
    ReplacePixels(*this, [&](const DibView& source, const DibView& target, const ShownPixels* shown) {
        InBands(source, [&](int first, int last) {
            if (shown)
                BleedRows<true>(source, target, shown, seed, k, first, last);
            else
                BleedRows<false>(source, target, nullptr, seed, k, first, last);
        });
    });
}

void CDIB::ColorBlend(COLORREF colour, int strength)
{
    const double f = std::clamp(strength, 0, 100) / 100.0;
    const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    std::array<BYTE, 768> table{};
    for (int plane = 0; plane < 3; ++plane) {
        for (int v = 0; v < 256; ++v)
            table[static_cast<std::size_t>(plane * 256 + v)] =
                static_cast<BYTE>((1 - f) * channels[plane] + f * v);
    }
    ApplyTable24(*this, table);
}

void CDIB::Lens(COLORREF colour, int strength, int radius)
{
    const DibView view(m_hDib, DibView::Bits24);
    if (!view)
        return;
    const double f = strength / 100.0;
    // Tint per channel in stored order: blue, green, red.
    const int channels[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    std::array<std::array<BYTE, 256>, 3> tint{};
    for (int ch = 0; ch < 3; ++ch) {
        for (int v = 0; v < 256; ++v)
            tint[static_cast<std::size_t>(ch)][static_cast<std::size_t>(v)] =
                ClampByte(v * (channels[ch] * (1 - f) / 255 + f));
    }
    const double cx = view.width() * 0.5;
    const double cy = view.height() * 0.5;
    const double r = radius;
    InBands(view, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            BYTE* p = view.row(y);
            const double dy = y - cy;
            for (int x = 0; x < view.width(); ++x, p += 3) {
                const double dx = x - cx;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (radius <= 0 || d > r) {
                    for (int ch = 0; ch < 3; ++ch)
                        p[ch] = tint[static_cast<std::size_t>(ch)][p[ch]];
                    continue;
                }
                const double g = std::pow(d / r, 5);
                for (int ch = 0; ch < 3; ++ch)
                    p[ch] = ClampByte(p[ch] * (1 - g) + tint[static_cast<std::size_t>(ch)][p[ch]] * g);
            }
        }
    });
    ClearCache();
}

void CDIB::ZoomBlur(double factor)
{
    factor = std::min(factor, kMaxZoomFactor);
    ReplacePixels(*this, [factor](const DibView& source, const DibView& target) {
        const int width = source.width();
        const int height = source.height();
        const double cx = width * 0.5;
        const double cy = height * 0.5;
        InBands(source, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                BYTE* out = target.row(y);
                for (int x = 0; x < width; ++x, out += 3) {
                    const double dx = x - cx;
                    const double dy = y - cy;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    const int n = static_cast<int>(std::clamp(d * factor * 0.1, -1.0, 1.0e9));
                    const BYTE* own = source.row(y) + 3 * static_cast<std::size_t>(x);
                    int sum[3] = {own[0], own[1], own[2]};
                    int count = 1;
                    if (n > 1) {
                        const double theta = std::atan2(dy, dx);
                        const double c = std::cos(theta);
                        const double s = std::sin(theta);
                        for (int k = 1; k < n; ++k) {
                            const int sx = static_cast<int>(cx + (d - k) * c);
                            const int sy = static_cast<int>(cy + (d - k) * s);
                            if (sx < 0 || sx >= width || sy < 0 || sy >= height)
                                break;
                            const BYTE* p = source.row(sy) + 3 * static_cast<std::size_t>(sx);
                            sum[0] += p[0];
                            sum[1] += p[1];
                            sum[2] += p[2];
                            ++count;
                        }
                    }
                    out[0] = static_cast<BYTE>(sum[0] / count);
                    out[1] = static_cast<BYTE>(sum[1] / count);
                    out[2] = static_cast<BYTE>(sum[2] / count);
                }
            }
        });
    });
}

void CDIB::Emboss()
{
    ReplacePixels(*this, [](const DibView& source, const DibView& target) {
        InnerPixels(source, target, [](int, const BYTE* above, const BYTE* p, const BYTE* below, BYTE* out) {
            (void)above;
            // x + 1 on the stored row below.
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = ClampByte(p[ch] - below[3 + ch] + 127);
        });
    });
}

void CDIB::MosaicFilter(int block)
{
    MosaicBlocks(block);
}

void CDIB::Negative()
{
    std::array<BYTE, 256> plane{};
    for (int v = 0; v < 256; ++v)
        plane[static_cast<std::size_t>(v)] = static_cast<BYTE>(255 - v);
    const std::array<BYTE, 768> table = SameTable(plane);
    ApplyTable(table.data());
}

void CDIB::Posterize(int levels)
{
    const int n = std::clamp(levels, 2, 128);
    std::array<BYTE, 256> plane{};
    for (int v = 0; v < 256; ++v)
        plane[static_cast<std::size_t>(v)] =
            static_cast<BYTE>((255.0 / (n - 1)) * std::floor(v / (256.0 / n)));
    ApplyTable24(*this, SameTable(plane));
}

void CDIB::FrostedGlass(int level, int strength)
{
    if (m_bitCount != 24)
        return;
    Blur(level);
    ColorBlend(RGB(244, 244, 244), strength);
}

void CDIB::Sharpen()
{
    ReplacePixels(*this, [](const DibView& source, const DibView& target) {
        InnerPixels(source, target, [](int, const BYTE* above, const BYTE* p, const BYTE* below, BYTE* out) {
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = ClampByte(5 * p[ch] - p[ch - 3] - p[ch + 3] - below[ch] - above[ch]);
        });
    });
}

void CDIB::Laplacian8()
{
    ReplacePixels(*this, [](const DibView& source, const DibView& target) {
        InnerPixels(source, target, [](int, const BYTE* above, const BYTE* p, const BYTE* below, BYTE* out) {
            for (int ch = 0; ch < 3; ++ch) {
                const int around = above[ch - 3] + above[ch] + above[ch + 3] + p[ch - 3] + p[ch + 3] +
                                   below[ch - 3] + below[ch] + below[ch + 3];
                out[ch] = ClampByte(8 * p[ch] - around + 255);
            }
        });
    });
}

void CDIB::DetectEdges()
{
    ReplacePixels(*this, [](const DibView& source, const DibView& target) {
        InnerPixels(source, target, [](int, const BYTE* above, const BYTE* p, const BYTE* below, BYTE* out) {
            for (int ch = 0; ch < 3; ++ch) {
                const int v = (above[ch - 3] + 2 * above[ch] + above[ch + 3]) -
                              (below[ch - 3] + 2 * below[ch] + below[ch + 3]);
                const int h = (below[ch + 3] + 2 * p[ch + 3] + above[ch + 3]) -
                              (below[ch - 3] + 2 * p[ch - 3] + above[ch - 3]);
                out[ch] = ClampByte(std::sqrt(static_cast<double>(h * h + v * v)));
            }
        });
    });
}

void CDIB::Outline()
{
    if (m_bitCount != 24)
        return;
    const std::unique_ptr<CDIB> edges = Clone();
    if (!edges)
        return;
    edges->Colorize(0, 0, 0);
    edges->Laplacian8();
    Colorize(0, 0, 0);
    DetectEdges();
    Negative();
    {
        const DibView view(m_hDib, DibView::Bits24);
        const DibView other(edges->m_hDib, DibView::Bits24);
        if (!view || !other || other.width() != view.width() || other.height() != view.height())
            return;
        const std::size_t bytes = 3 * static_cast<std::size_t>(view.width());
        InBands(view, [&](int first, int last) {
            for (int r = first; r < last; ++r) {
                BYTE* p = view.row(r);
                const BYTE* q = other.row(r);
                for (std::size_t i = 0; i < bytes; ++i)
                    p[i] = ClampByte(255 - std::sqrt(static_cast<double>(p[i] * q[i])));
            }
        });
    }
    Negative();
}

void CDIB::Solarize()
{
    std::array<BYTE, 256> plane{};
    for (int v = 0; v < 128; ++v) {
        const auto t = static_cast<BYTE>(v * 255 / 127.0 + 0.5);
        plane[static_cast<std::size_t>(v)] = t;
        plane[static_cast<std::size_t>(255 - v)] = t;
    }
    ApplyTable24(*this, SameTable(plane));
}

void CDIB::ApplySpecialEffect(const IMAGE_EFFECT& e)
{
    switch (e.effectKind) {
    case 1:
        Pale();
        break;
    case 2:
        OilPaint();
        break;
    case 3:
        Watercolor();
        break;
    case 4:
        Blur(e.effectParam);
        break;
    case 5:
        Bleed(e.effectParam);
        break;
    case 6:
        ColorBlend(e.effectColor, e.effectStrength);
        break;
    case 7:
        Lens(e.effectColor, e.effectStrength,
             static_cast<int>(std::clamp<std::int64_t>(
                 std::int64_t{std::min(m_width, m_height)} * e.effectParam / 200, INT32_MIN, INT32_MAX)));
        break;
    case 8:
        ZoomBlur(e.effectParam / 100.0);
        break;
    case 9:
        Emboss();
        break;
    case 10:
        MosaicFilter(e.effectBlock);
        break;
    case 11:
        Negative();
        break;
    case 12:
        Posterize(e.effectParam);
        break;
    case 13:
        FrostedGlass(e.effectParam, e.effectStrength);
        break;
    case 14:
        Sharpen();
        break;
    case 15:
        Outline();
        break;
    case 16:
        Solarize();
        break;
    default:
        break;
    }
}

namespace {

// The kinds whose first change of pixels writes a new block from the old one.
bool FirstStepWritesNewBlock(int kind)
{
    switch (kind) {
    case 2:  // oil paint
    case 3:  // watercolour: Kuwahara first
    case 4:  // blur
    case 5:  // bleed
    case 8:  // zoom blur
    case 9:  // emboss
    case 13: // frosted glass: blur first
    case 14: // sharpen
        return true;
    default:
        return false;
    }
}

} // namespace

bool CDIB::CopyWithSpecialEffect(const CDIB& source, const IMAGE_EFFECT& e)
{
    if (&source != this && source.m_hDib && FirstStepWritesNewBlock(e.effectKind)) {
        Free();
        m_imageSize = source.m_imageSize;
        m_width = source.m_width;
        m_height = source.m_height;
        m_bitCount = source.m_bitCount;
        m_noMask = source.m_noMask;
        // The mask first: the filters read it to take colour from drawn pixels only, the second step of
        // an effect from this image.
        if (source.m_mask.handle && source.m_mask.size > 0) {
            m_mask = DuplicateMask(source.m_mask);
            if (!m_mask.handle) {
                Free();
                return false;
            }
        }
        m_effectSource = &source;
        ApplySpecialEffect(e);
        m_effectSource = nullptr;
        if (m_hDib)
            return true;
        // A filter that declined (another depth, a level of nothing) wrote nothing, nor did the steps
        // after it on the empty image: the whole effect again, on a copy.
    }
    if (!Copy(source))
        return false;
    ApplySpecialEffect(e);
    return true;
}
