/*
 * Changes a picture's levels and colours: contrast, brightness, gamma and fade through one lookup
 * table, a tint by lightness, a mosaic and a soft blur, as well as a separate faded copy. A tone
 * change first counts the picture's lightness levels, takes their median as the pivot for
 * contrast, and turns the settings into a table that serves both the pixels and single colours.
 * ApplyToneSteps runs the sequence for a stored effect: transparent colours, tone, blur, tint. The
 * order matters, because the table depends on the pixels as they are when it is built. Pixel loops
 * for tint, mosaic and blur run in bands of rows.
 */
#include "image/DIB.h"

#include "image/ColorSpace.h"
#include "image/DibView.h"
#include "image/RowBands.h"
#include "image/ShownPixels.h"
#include "platform/geometry/Geometry.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"
#include "render/RenderServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using platform::GlobalBlock;
using platform::HGLOBAL;
using platform::MulDiv;

namespace {

// Pivot used when no histogram was taken. In MakeFaded it also selects the lightening branch,
// since 128 is not above 128.
constexpr int kNoMedian = 128;

BYTE ClampByte(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// Mean of the largest and smallest channel, rounded down, so the channel order does not matter:
// 10, 200, 30 gives 210 >> 1 = 105. CountLightnessSteps must give the same value, because one row
// is split between the two.
int PixelLightness(const BYTE* p)
{
    const int largest = std::max({p[0], p[1], p[2]});
    const int smallest = std::min({p[0], p[1], p[2]});
    return (largest + smallest) >> 1;
}

using LevelCounts = std::array<std::array<int, 256>, 4>;

// Five pixels a step in one register: the largest and the smallest of each byte and the two after it,
// so that every third lane holds a pixel's, and their mean rounded down without leaving a byte. A step
// reads three bytes past its pixels, so the steps stop while two pixels are left. Returns the pixels
// counted.
int CountLightnessSteps(const BYTE* p, int width, LevelCounts& counts)
{
    int x = 0;
#if defined(__SSE2__)
    // SSE2 has no shift for bytes. The halving shifts 16-bit lanes, which moves the low bit of
    // each upper byte into bit 7 of the lower one; this mask clears it.
    const __m128i low7 = _mm_set1_epi8(0x7F);
    alignas(16) BYTE levels[16];
    // The third load ends at byte 17 from p, the end of the sixth pixel, so six must remain
    // although a step counts five. A row of 11 takes two steps and leaves one pixel to the caller;
    // a row of 10 takes one and leaves five.
    for (; x + 6 <= width; x += 5, p += 15) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
        const __m128i largest = _mm_max_epu8(_mm_max_epu8(a, b), c);
        const __m128i smallest = _mm_min_epu8(_mm_min_epu8(a, b), c);
        // (l + s) >> 1 as (l & s) + ((l ^ s) >> 1).
        const __m128i odd = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(largest, smallest), 1), low7);
        // For 250 and 100 the plain sum 350 would overflow a byte; here it is 96 + (158 >> 1) = 96
        // + 79 = 175, the same as 350 >> 1.
        _mm_store_si128(reinterpret_cast<__m128i*>(levels), _mm_add_epi8(_mm_and_si128(largest, smallest), odd));
        // Lanes 0, 3, 6, 9 and 12 start a pixel; the lanes between mix bytes of two neighbours and
        // are ignored. The fifth pixel shares table 0 with the first, the one furthest from it.
        ++counts[0][levels[0]];
        ++counts[1][levels[3]];
        ++counts[2][levels[6]];
        ++counts[3][levels[9]];
        ++counts[0][levels[12]];
    }
#else
    (void)p;
    (void)width;
    (void)counts;
#endif
    return x;
}

// Lightness of every 24-bit pixel, counted. Four counts side by side: neighbours of one level then do
// not wait on each other's increments.
void CountLightness(const DibView& view, int histogram[256])
{
    // make_unique zeroes the counts, and the one set gathers all rows before it is summed.
    auto counts = std::make_unique<LevelCounts>();
    const int width = view.width();
    for (int r = 0; r < view.height(); ++r) {
        const BYTE* p = view.row(r);
        const int done = CountLightnessSteps(p, width, *counts);
        // The steps advanced their own copy of the pointer, so it is moved here past the pixels
        // already counted.
        p += 3 * static_cast<std::size_t>(done);
        for (int x = done; x < width; ++x, p += 3)
            ++(*counts)[0][static_cast<std::size_t>(PixelLightness(p))];
    }
    // Adds to what the caller's array holds, so the caller must zero it first.
    for (std::size_t level = 0; level < 256; ++level)
        histogram[level] += (*counts)[0][level] + (*counts)[1][level] + (*counts)[2][level] + (*counts)[3][level];
}

// The colour of each lightness for a tint.
std::array<RGBQUAD, 256> ColorizeTable(BYTE red, BYTE green, BYTE blue)
{
    // Only the tint's hue and saturation are kept; its own lightness is dropped, and the table
    // index supplies that instead.
    const Hls tint = RgbToHls(red / 255.0, green / 255.0, blue / 255.0);
    std::array<RGBQUAD, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const Rgb c = HlsToRgb(tint.hue, tint.saturation, i / 255.0);
        table[static_cast<std::size_t>(i)] =
            RGBQUAD{static_cast<BYTE>(c.blue * 255 + 0.5), static_cast<BYTE>(c.green * 255 + 0.5),
                    static_cast<BYTE>(c.red * 255 + 0.5), 0};
    }
    return table;
}

// The weights of one axis of the soft blur and their 2-D factor.
std::array<double, 7> BlurAxis(double variance)
{
    std::array<double, 7> w{};
    for (int d = -3; d <= 3; ++d)
        w[static_cast<std::size_t>(d + 3)] = std::exp(-(d * d) / (2 * variance));
    return w;
}

// Declared ahead because SoftBlur calls it before the definition further down.
GlobalBlock BlurInto(HGLOBAL picture, double variance);

} // namespace

// Fills in the number of pixels at each lightness. A depth other than 8 or 24 bits puts all pixels
// at level 0 and still returns true; on false the histogram is all zeros.
bool CDIB::GetHistogram(int histogram[256]) const
{
    std::fill(histogram, histogram + 256, 0);
    const DibView view(m_hDib, DibView::Any);
    if (!view)
        return false;
    if (view.bitCount() == 24) {
        CountLightness(view, histogram);
        return true;
    }
    if (view.bitCount() != 8) {
        histogram[0] += view.width() * view.height();
        return true;
    }
    const auto palette = view.palette();
    // Each palette entry's lightness is worked out once, so the pixel loop needs only two lookups.
    std::array<int, 256> level{};
    for (std::size_t i = 0; i < 256; ++i)
        level[i] = Lightness(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
    for (int r = 0; r < view.height(); ++r) {
        const BYTE* p = view.row(r);
        for (int x = 0; x < view.width(); ++x)
            ++histogram[level[p[x]]];
    }
    return true;
}

// The first level at which the running count exceeds the threshold. With 30 pixels at level 10, 30
// at level 20 and a threshold of 30, the sum at 10 is not above 30, so the result is 20. Levels
// 254 and 255 are not summed: an empty or all-white histogram gives 254.
int CDIB::MedianLevel(const int histogram[256], std::int64_t threshold)
{
    std::int64_t sum = 0;
    for (int level = 0; level < 254; ++level) {
        sum += histogram[level];
        if (sum > threshold)
            return level;
    }
    return 254;
}

// Builds three consecutive 256-entry tables with equal contents, applying contrast, brightness,
// gamma and fade in that order. The result depends on the picture's current pixels when contrast
// is not zero. Returns null when memory runs out.
std::unique_ptr<BYTE[]> CDIB::MakeToneTable(int contrast, int brightness, double gamma, int fadeOn,
                                            int fadePct) const
{
    std::unique_ptr<BYTE[]> table(new (std::nothrow) BYTE[768]);
    if (!table)
        return nullptr;
    contrast = std::clamp(contrast, -100, 100);
    brightness = std::clamp(brightness, -100, 100);
    // A damaged record may hold no number at all; it then counts as no gamma.
    gamma = std::isnan(gamma) ? 1.0 : std::clamp(gamma, 0.01, 5.0);

    int median = kNoMedian;
    if (contrast != 0) {
        int histogram[256];
        if (GetHistogram(histogram))
            median = MedianLevel(histogram, static_cast<std::int64_t>(m_width) * m_height / 2);
    }
    // Contrast moves both ends towards the median. With median 128 and contrast 50, x0 is 64 and
    // x1 is 255 - 64 = 191: a positive contrast stretches 64..191 over 0..255, a negative one
    // squeezes 0..255 into 64..191.
    const int x0 = MulDiv(median, std::abs(contrast), 100);
    const int x1 = 255 - MulDiv(255 - median, std::abs(contrast), 100);
    const int fadeLevel = MulDiv(255, fadePct, 100);
    for (int i = 0; i < 256; ++i) {
        int c = i;
        // At contrast 100 both ends meet at the median, and the division by x1 - x0 would be by
        // zero; the picture then splits into black below the median and white from it upwards.
        if (contrast > 0)
            c = x0 == x1 ? (i < x0 ? 0 : 255) : MulDiv(255, i - x0, x1 - x0);
        else if (contrast < 0)
            c = x0 + MulDiv(x1 - x0, i, 255);
        c = std::clamp(c, 0, 255);
        // Held at zero because pow of a negative base with a fractional exponent is not a number.
        const double s = std::max(0.0, (brightness + c) / 255.0);
        // Bright levels at a small gamma go far past white; they saturate there.
        int v = std::min(RoundToInt(std::pow(s, 1.0 / gamma) * 255), 255);
        // Fading lifts black to fadeLevel and leaves white in place: at 40 percent fadeLevel is
        // 102, so 0 becomes 102 and 255 stays 255. fadePct has no range check here; ClampByte
        // keeps the entries within a byte.
        if (fadeOn)
            v = fadeLevel + MulDiv(255 - fadeLevel, v, 255);
        table[i] = table[256 + i] = table[512 + i] = ClampByte(v);
    }
    return table;
}

void CDIB::AdjustTone(int contrast, int brightness, double gamma, int fadeOn, int fadePct)
{
    if (m_bitCount != 8 && m_bitCount != 24)
        return;
    const std::unique_ptr<BYTE[]> table = MakeToneTable(contrast, brightness, gamma, fadeOn, fadePct);
    if (table)
        ApplyTable(table.get());
}

// Gives one colour the change AdjustTone would give the pixels, provided it runs before AdjustTone
// has altered them. Without a table the colour comes back unchanged but for its high byte, which
// RGB would leave at zero as well.
COLORREF CDIB::AdjustColor(int contrast, int brightness, double gamma, int fadeOn, COLORREF colour,
                           int fadePct) const
{
    const std::unique_ptr<BYTE[]> table = MakeToneTable(contrast, brightness, gamma, fadeOn, fadePct);
    if (!table)
        return colour & 0x00FFFFFF;
    return RGB(table[GetRValue(colour)], table[256 + GetGValue(colour)], table[512 + GetBValue(colour)]);
}

// Returns a new block and leaves hDib as it was; the caller owns the result. Null when the source
// is not a usable 24-bit picture or no copy could be made.
HGLOBAL CDIB::MakeFaded(HGLOBAL hDib, int percent, bool autoMode)
{
    const DibView source(hDib, DibView::Bits24);
    if (!source)
        return nullptr;
    GlobalBlock block = DibView::Allocate(*source.header(), nullptr);
    const DibView copy(block.get(), DibView::Bits24);
    if (!copy)
        return nullptr;
    std::memcpy(copy.header(), source.header(), source.pixelOffset());
    for (int r = 0; r < source.height(); ++r)
        std::memcpy(copy.row(r), source.row(r), source.rowBytes());

    std::array<BYTE, 256> table{};
    int median = kNoMedian;
    if (autoMode) {
        int histogram[256]{};
        CountLightness(copy, histogram);
        // Pure white is left out of the total, so a white background does not decide how light the
        // subject is. If nothing else is there the threshold is 0 and the median 254, which counts
        // as light.
        const std::int64_t pixels = static_cast<std::int64_t>(copy.width()) * copy.height() - histogram[255];
        // MulDiv(pixels, 50, 100), rounded half up.
        median = MedianLevel(histogram, (pixels * 50 + 50) / 100);
    }
    // A light picture is darkened, any other lightened. At 60 percent top is 255 - 102 = 153, so
    // levels shrink into 0..153; the other branch sets level to 153 and maps them into 153..255.
    if (autoMode && median > 128) {
        const int top = 255 - MulDiv(255, 100 - percent, 100);
        for (int v = 0; v < 256; ++v)
            table[static_cast<std::size_t>(v)] = ClampByte(MulDiv(top, v, 255));
    } else {
        const int level = MulDiv(255, percent, 100);
        for (int v = 0; v < 256; ++v)
            table[static_cast<std::size_t>(v)] = ClampByte(level + MulDiv(255 - level, v, 255));
    }
    MapPixels24(copy, table.data(), table.data(), table.data());
    return block.release();
}

// Replaces each colour by the tint at that colour's lightness. An 8-bit picture has only its
// colour table rewritten, its pixel indices staying as they are; a 24-bit one is rewritten in
// place, pixel by pixel.
bool CDIB::Colorize(BYTE red, BYTE green, BYTE blue)
{
    const DibView view(m_hDib, DibView::Bits8 | DibView::Bits24);
    if (!view)
        return false;
    const std::array<RGBQUAD, 256> table = ColorizeTable(red, green, blue);
    if (view.bitCount() == 8) {
        RGBQUAD* colors = view.colors();
        for (int i = 0; i < view.numColors(); ++i) {
            const RGBQUAD c = table[static_cast<std::size_t>(
                Lightness(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue))];
            colors[i] = RGBQUAD{c.rgbBlue, c.rgbGreen, c.rgbRed, colors[i].rgbReserved};
        }
    } else {
        const int width = view.width();
        rowbands::ForEachBand(view.height(), std::int64_t{width} * view.height(), [&](int first, int last) {
            for (int r = first; r < last; ++r) {
                BYTE* p = view.row(r);
                BYTE* const end = p + 3 * static_cast<std::size_t>(width);
                for (; p != end; p += 3) {
                    const RGBQUAD& c = table[static_cast<std::size_t>(PixelLightness(p))];
                    p[0] = c.rgbBlue;
                    p[1] = c.rgbGreen;
                    p[2] = c.rgbRed;
                }
            }
        });
    }
    // The cached turned or flipped copy was made from the old colours, and GetTransformed would go
    // on returning it.
    ClearCache();
    return true;
}

// The same arithmetic as one entry of ColorizeTable, for a single colour without building the
// table.
COLORREF CDIB::ColorizePixel(BYTE red, BYTE green, BYTE blue, COLORREF colour)
{
    const Hls tint = RgbToHls(red / 255.0, green / 255.0, blue / 255.0);
    const int level = Lightness(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    const Rgb c = HlsToRgb(tint.hue, tint.saturation, level / 255.0);
    return RGB(static_cast<BYTE>(c.red * 255 + 0.5), static_cast<BYTE>(c.green * 255 + 0.5),
               static_cast<BYTE>(c.blue * 255 + 0.5));
}

namespace {

// The blocks of n x n pixels whose top row is top, each filled with its mean. With shown pixels the
// mean is that of the pixels drawn, and a block with none stays as it was: its colour is never seen.
template <bool Shown> void MosaicBlockRow(const DibView& view, const ShownPixels* shown, int top, int n)
{
    const int width = view.width();
    // Blocks at the bottom and right edges are cut to the picture and average only their own
    // pixels: at width 100 and n 32 the last block starts at 96 and has 4 columns.
    const int rows = std::min(n, view.height() - top);
    for (int left = 0; left < width; left += n) {
        const int cols = std::min(n, width - left);
        // Large enough for the biggest block MosaicBlocks allows: 32 * 32 * 255 = 261120.
        unsigned sum[3] = {0, 0, 0};
        unsigned count = 0;
        for (int r = top; r < top + rows; ++r) {
            const BYTE* p = view.row(r) + 3 * static_cast<std::size_t>(left);
            if constexpr (Shown) {
                const BYTE* alpha = shown->row(r) + left;
                for (int i = 0; i < cols; ++i, p += 3) {
                    // Any non-zero alpha counts as one full pixel; the mean is not weighted by it.
                    // The fill below still covers the hidden pixels of the block.
                    if (alpha[i] == 0)
                        continue;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    ++count;
                }
            } else {
                for (int i = 0; i < cols; ++i, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
        }
        if constexpr (Shown) {
            if (count == 0)
                continue;
        } else {
            count = static_cast<unsigned>(rows * cols);
        }
        const BYTE mean[3] = {static_cast<BYTE>(sum[0] / count), static_cast<BYTE>(sum[1] / count),
                              static_cast<BYTE>(sum[2] / count)};
        for (int r = top; r < top + rows; ++r) {
            BYTE* p = view.row(r) + 3 * static_cast<std::size_t>(left);
            for (int i = 0; i < cols; ++i, p += 3) {
                p[0] = mean[0];
                p[1] = mean[1];
                p[2] = mean[2];
            }
        }
    }
}

} // namespace

bool CDIB::MosaicBlocks(int n)
{
    if (n <= 1)
        return false;
    n = std::min(n, 32);
    const DibView view(m_hDib, DibView::Bits24);
    if (!view)
        return false;
    const int width = view.width();
    const int height = view.height();
    // Rounded up so that a partial last row of blocks is included: height 100 with n 32 gives 131
    // / 32 = 4.
    const int blockRows = (height + n - 1) / n;
    const ShownPixels shown(*this, width, height);
    // Bands are counted in rows of blocks, not of pixels, so no block is split between two bands
    // and no two bands write the same pixels.
    rowbands::ForEachBand(blockRows, std::int64_t{width} * height, [&](int firstBlock, int lastBlock) {
        for (int block = firstBlock; block < lastBlock; ++block) {
            if (shown)
                MosaicBlockRow<true>(view, &shown, block * n, n);
            else
                MosaicBlockRow<false>(view, nullptr, block * n, n);
        }
    });
    ClearCache();
    return true;
}

// False only means that the picture is not 24-bit. A variance too small to matter, or a blur that
// could not be made, returns true with the picture unchanged.
bool CDIB::SoftBlur(double variance)
{
    if (m_bitCount != 24)
        return false;
    // Written as a negated comparison so that a variance that is not a number is caught too.
    if (!(variance >= 0.01))
        return true;
    variance = std::min(variance, 20.0);
    GlobalBlock block = BlurInto(m_hDib, variance);
    if (!block)
        return true;
    // The old block is freed only once the blurred one exists, so a failure above leaves m_hDib
    // valid.
    platform::GlobalFree(m_hDib);
    m_hDib = block.release();
    ClearCache();
    return true;
}

namespace {

// The soft blur of a 24-bit picture into a new block; empty when memory runs out.
GlobalBlock BlurInto(HGLOBAL picture, double variance)
{
    const DibView source(picture, DibView::Bits24);
    if (!source)
        return {};
    GlobalBlock block = DibView::Allocate(*source.header(), nullptr);
    const DibView target(block.get(), DibView::Bits24);
    if (!target)
        return {};
    GetRenderServices().BeginWaitCursor();
    std::memcpy(target.header(), source.header(), source.pixelOffset());
    // The kernel is the product of one weight per axis, and so is the sum of the weights inside the
    // picture, so the blur runs as a horizontal and a vertical pass over doubles.
    const std::array<double, 7> w = BlurAxis(variance);
    const int width = source.width();
    const int height = source.height();
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // For each column, the sum of the horizontal weights that fall inside the picture. At x = 0
    // only d = 0..3 count, so edges are averaged over fewer pixels instead of darkening.
    std::vector<double> rowWeight(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        double sum = 0;
        for (int d = std::max(-3, -x); d <= std::min(3, width - 1 - x); ++d)
            sum += w[static_cast<std::size_t>(d + 3)];
        rowWeight[static_cast<std::size_t>(x)] = sum;
    }
    // Horizontal sums of the seven rows around the one being written, kept in a ring of each band.
    rowbands::ForEachBand(height, std::int64_t{width} * height, [&](int first, int last) {
        std::vector<double> ring(stride * 7);
        std::vector<double> sums(stride);
        // Stores row r's horizontal sums in slot r % 7, not yet divided by their weights; the
        // division is done once, after the vertical pass.
        auto across = [&](int r) {
            const BYTE* row = source.row(r);
            double* out = &ring[static_cast<std::size_t>(r % 7) * stride];
            for (int x = 0; x < width; ++x, out += 3) {
                double b = 0, g = 0, red = 0;
                const int from = std::max(-3, -x);
                const int to = std::min(3, width - 1 - x);
                const BYTE* p = row + 3 * static_cast<std::ptrdiff_t>(x + from);
                for (int d = from; d <= to; ++d, p += 3) {
                    const double k = w[static_cast<std::size_t>(d + 3)];
                    b += k * p[0];
                    g += k * p[1];
                    red += k * p[2];
                }
                out[0] = b;
                out[1] = g;
                out[2] = red;
            }
        };
        // Loads the rows before the loop's own r + 3. A band starting at 10 loads 7 to 12 into
        // slots 0 to 5, reading its neighbours' rows from source, which no band writes.
        for (int r = std::max(0, first - 3); r < std::min(first + 3, height); ++r)
            across(r);
        for (int r = first; r < last; ++r) {
            // Row r + 3 takes the slot of r - 4, which is no longer needed: at r = 11, row 14
            // replaces row 7 in slot 0 while rows 8 to 13 stay.
            if (r + 3 < height)
                across(r + 3);
            const int from = std::max(-3, -r);
            const int to = std::min(3, height - 1 - r);
            double columnWeight = 0;
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int d = from; d <= to; ++d) {
                columnWeight += w[static_cast<std::size_t>(d + 3)];
                const double k = w[static_cast<std::size_t>(d + 3)];
                const double* p = &ring[static_cast<std::size_t>((r + d) % 7) * stride];
                for (std::size_t i = 0; i < stride; ++i)
                    sums[i] += k * p[i];
            }
            BYTE* out = target.row(r);
            for (int x = 0; x < width; ++x) {
                // Dividing by the weights actually used makes each result a weighted mean of
                // bytes, so with the rounding 0.5 it still fits a byte.
                const double total = columnWeight * rowWeight[static_cast<std::size_t>(x)];
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] =
                        static_cast<BYTE>(sums[3 * static_cast<std::size_t>(x) + c] / total + 0.5);
            }
        }
    });
    GetRenderServices().EndWaitCursor();
    return block;
}

} // namespace

namespace {

// The soft blur's variance for a stored blur level.
double BlurVariance(int level)
{
    if (level < 50)
        return 0.5;
    return level < 75 ? 1.0 : 5.0;
}

} // namespace

// Alters the picture by the stored effect and returns in applied the same effect, with its
// transparent colours changed to match the new pixels.
void CDIB::ApplyToneSteps(const IMAGE_EFFECT& effect, IMAGE_EFFECT& applied)
{
    applied = effect;
    const BYTE tint[3] = {static_cast<BYTE>(GetRValue(effect.tintColor)),
                          static_cast<BYTE>(GetGValue(effect.tintColor)),
                          static_cast<BYTE>(GetBValue(effect.tintColor))};
    // Must come before AdjustTone: AdjustColor builds its table from the picture's median, and
    // after the tone step that median would differ from the one used on the pixels.
    if (effect.transparentOn) {
        for (COLORREF& c : applied.transparentColors) {
            if (c == kNoTransparentColor)
                continue;
            c = AdjustColor(effect.contrast, effect.brightness, effect.gamma, effect.fadeOn, c,
                            effect.fadePct);
            if (effect.colorizeMode)
                c = ColorizePixel(tint[0], tint[1], tint[2], c);
        }
    }
    AdjustTone(effect.contrast, effect.brightness, effect.gamma, effect.fadeOn, effect.fadePct);
    if (effect.blurLevel > 0)
        SoftBlur(BlurVariance(effect.blurLevel));
    if (effect.colorizeMode)
        Colorize(tint[0], tint[1], tint[2]);
}
