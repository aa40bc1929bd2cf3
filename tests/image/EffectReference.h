/*
 * Implements each image operation as a free function that changes a Pixels buffer in place. Point
 * operations such as Negative or Pale rewrite a pixel from its own values, while most
 * neighbourhood operations first copy the picture and read only the copy, so pixels already
 * written never feed later ones. AdjustTone takes one median from the untouched picture and then
 * runs every byte through Tone. Colorize goes through Lightness, ToHls and HlsValue; Emboss,
 * Sharpen, Laplacian and Sobel share the Inner walker; Outline chains several operations.
 * Truncation, rounding and clamping are part of each result, since a byte-exact comparison depends
 * on them.
 */
#pragma once

// Plain per-pixel versions of the tone, colour and effect operations, written straight from their
// formulas without tables or running sums, over a 24-bit picture in stored row order (row 0 is the
// bottom row; pixels blue, green, red). The tests compare the image code with them byte for byte and
// the benchmark times them beside it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace effectref {

struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes; // width x height x 3, no padding

    // No bounds check here, so callers test x and y first. The cast makes the offset arithmetic
    // run in size_t rather than int.
    std::uint8_t& at(int x, int y, int c) { return bytes[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
    std::uint8_t at(int x, int y, int c) const
    {
        return bytes[(static_cast<std::size_t>(y) * width + x) * 3 + c];
    }
};

// A picture with smooth gradients, hard edges and grain, like a photograph.
inline Pixels PhotoLike(int width, int height, std::uint32_t seed = 12345)
{
    Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top byte of the state gives grain from -16 to 15. One draw serves the three
            // channels of a pixel, so the grain changes brightness and not colour, and the same
            // seed gives the same picture.
            const int grain = static_cast<int>((state >> 24) & 31) - 16;
            // A disc centred a third across and halfway up, with a quarter of the height as
            // radius; its rim supplies the hard edge.
            const bool inside = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) <
                                (height / 4) * (height / 4);
            // Blue ramps across and green ramps up the rows; red is 230 in the disc and elsewhere
            // a diagonal sawtooth from 40 to 103. The max with 1 avoids dividing by zero when the
            // picture is one pixel wide or high.
            const int base[3] = {x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                                 inside ? 230 : 40 + (x + y) % 64};
            for (int c = 0; c < 3; ++c)
                p.at(x, y, c) = static_cast<std::uint8_t>(std::clamp(base[c] + grain, 0, 255));
        }
    return p;
}

inline int Clamp(int v)
{
    return std::clamp(v, 0, 255);
}

inline int ClampD(double v)
{
    return v >= 255.0 ? 255 : v < 0 ? 0 : static_cast<int>(v);
}

// Computes a * b / c rounded to nearest with halves away from zero: 5 * 1 / 2 gives 3 and -5 * 1 /
// 2 gives -3. It works on magnitudes and puts the sign back last, because adding d / 2 to a
// negative product would round the wrong way. A zero divisor returns -1.
inline int MulDiv(long long a, long long b, long long c)
{
    if (c == 0)
        return -1;
    const long long p = a * b;
    const long long d = c < 0 ? -c : c;
    const long long m = ((p < 0 ? -p : p) + d / 2) / d;
    return static_cast<int>(((p < 0) != (c < 0)) ? -m : m);
}

inline int Lightness(int r, int g, int b)
{
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// Builds a histogram of lightness and returns the first level whose running count exceeds
// threshold. With four pixels at 10, 20, 30, 40 and threshold 2, the count reaches 2 at 20 and 3
// at 30, so the answer is 30. The scan ends at 253, so the result is at most 254, which an empty
// picture also gets.
inline int Median(const Pixels& p, long long threshold)
{
    std::vector<long long> h(256);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            ++h[static_cast<std::size_t>(Lightness(p.at(x, y, 2), p.at(x, y, 1), p.at(x, y, 0)))];
    long long sum = 0;
    for (int i = 0; i < 254; ++i) {
        sum += h[static_cast<std::size_t>(i)];
        if (sum > threshold)
            return i;
    }
    return 254;
}

// The tone curve of one level; median is the picture's, used only with a contrast.
inline int Tone(int i, int contrast, int brightness, double gamma, bool fadeOn, int fadePct, int median)
{
    contrast = std::clamp(contrast, -100, 100);
    brightness = std::clamp(brightness, -100, 100);
    gamma = std::clamp(gamma, 0.01, 5.0);
    int c = i;
    if (contrast > 0) {
        // Positive contrast stretches the range x0 to x1 over 0 to 255. With median 128 and
        // contrast 50, x0 is 64 and x1 is 255 - 64 = 191, so levels below 64 go black and above
        // 191 go white after the clamp.
        const int x0 = MulDiv(median, contrast, 100);
        const int x1 = 255 - MulDiv(255 - median, contrast, 100);
        // At contrast 100 both ends meet at the median and the slope would divide by zero, so the
        // curve becomes a step there.
        c = x0 == x1 ? (i < x0 ? 0 : 255) : MulDiv(255, i - x0, x1 - x0);
    } else if (contrast < 0) {
        // Negative contrast squeezes the output instead: median 128 and contrast -50 map 0 to 64
        // and 255 to 191, and -100 flattens every level to the median.
        const int y0 = MulDiv(median, -contrast, 100);
        const int y1 = 255 - MulDiv(255 - median, -contrast, 100);
        c = y0 + MulDiv(y1 - y0, i, 255);
    }
    c = Clamp(c);
    double s = (brightness + c) / 255.0;
    // A negative base with a fractional exponent would make pow return NaN, so dark levels pushed
    // below zero by brightness stop at black.
    if (s < 0)
        s = 0;
    int v = static_cast<int>(std::pow(s, 1 / gamma) * 255 + 0.5);
    if (fadeOn) {
        // Fade lifts black to l and keeps white at 255. With 40 percent, l is 102, so 0 becomes
        // 102 and 255 stays 255.
        const int l = MulDiv(255, fadePct, 100);
        v = l + MulDiv(255 - l, v, 255);
    }
    return Clamp(v);
}

inline void AdjustTone(Pixels& p, int contrast, int brightness, double gamma, bool fadeOn, int fadePct)
{
    // Must be taken before the loop changes any byte. Tone reads the median only when contrast is
    // not zero, so the 128 has no effect on the result. The median comes from pixel lightness, but
    // the curve is then applied to each channel separately.
    const int median = contrast != 0 ? Median(p, static_cast<long long>(p.width) * p.height / 2) : 128;
    for (auto& b : p.bytes)
        b = static_cast<std::uint8_t>(Tone(b, contrast, brightness, gamma, fadeOn, fadePct, median));
}

// Hue in radians from 0 up to a full turn; saturation and lightness from 0 to 1.
struct Hls
{
    double h, s, l;
};

inline Hls ToHls(double r, double g, double b)
{
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    // Grey has no hue, and returning here keeps the divisions by d below from dividing by zero.
    if (mx == mn)
        return {0, 0, l};
    const double d = mx - mn;
    const double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
    // The largest channel picks the sector: red starts at 0, green at 2, blue at 4, in units of a
    // sixth of a turn. Magenta has red as its maximum with bc 0 and gc 1, giving -1, which the
    // wrap below turns into 5 * pi / 3.
    double h = r == mx ? bc - gc : g == mx ? 2 + rc - bc : 4 + gc - rc;
    h *= std::numbers::pi / 3;
    if (h < 0)
        h += 2 * std::numbers::pi;
    return {h, s, l};
}

// Gives one channel at hue h: it rises from m1 to m2 over the first sixth of a turn, holds m2 up
// to half a turn, falls back over the next sixth and stays at m1. A single wrap is enough because
// Colorized shifts a hue by no more than a third of a turn.
inline double HlsValue(double m1, double m2, double h)
{
    const double pi = std::numbers::pi;
    if (h > 2 * pi)
        h -= 2 * pi;
    else if (h < 0)
        h += 2 * pi;
    if (h < pi / 3)
        return m1 + (m2 - m1) * h / (pi / 3);
    if (h < pi)
        return m2;
    if (h < 4 * pi / 3)
        return m1 + (m2 - m1) * (4 * pi / 3 - h) / (pi / 3);
    return m1;
}

// Blue, green, red of the tint's hue and saturation at lightness level.
inline void Colorized(int tr, int tg, int tb, int level, int out[3])
{
    // Only the tint's hue and saturation are used; its lightness is ignored. Pure red at level 128
    // gives m2 = 1 and m1 = 1/255, so the result is blue 1, green 1, red 255. A grey or black tint
    // has saturation 0 and leaves plain grey at the level.
    const Hls t = ToHls(tr / 255.0, tg / 255.0, tb / 255.0);
    const double l = level / 255.0;
    double r = l, g = l, b = l;
    if (t.s != 0) {
        const double m2 = l <= 0.5 ? l * (1 + t.s) : l + t.s - l * t.s;
        const double m1 = 2 * l - m2;
        const double pi = std::numbers::pi;
        r = HlsValue(m1, m2, t.h + 2 * pi / 3);
        g = HlsValue(m1, m2, t.h);
        b = HlsValue(m1, m2, t.h - 2 * pi / 3);
    }
    out[0] = static_cast<int>(b * 255 + 0.5);
    out[1] = static_cast<int>(g * 255 + 0.5);
    out[2] = static_cast<int>(r * 255 + 0.5);
}

inline void Colorize(Pixels& p, int tr, int tg, int tb)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int c[3];
            // Lightness is worked out from the old channels before the loop below overwrites them.
            Colorized(tr, tg, tb, Lightness(p.at(x, y, 2), p.at(x, y, 1), p.at(x, y, 0)), c);
            for (int k = 0; k < 3; ++k)
                p.at(x, y, k) = static_cast<std::uint8_t>(c[k]);
        }
}

inline void Mosaic(Pixels& p, int n)
{
    if (n <= 1)
        return;
    // Caps the block at 32 pixels a side. Blocks at the far edges are cut to the picture and
    // averaged over the pixels they really contain.
    n = std::min(n, 32);
    for (int by = 0; by < p.height; by += n)
        for (int bx = 0; bx < p.width; bx += n)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int y = by; y < std::min(by + n, p.height); ++y)
                    for (int x = bx; x < std::min(bx + n, p.width); ++x) {
                        sum += p.at(x, y, c);
                        ++count;
                    }
                // Writing in place is possible because blocks do not overlap and this block's sum
                // is already finished.
                for (int y = by; y < std::min(by + n, p.height); ++y)
                    for (int x = bx; x < std::min(bx + n, p.width); ++x)
                        p.at(x, y, c) = static_cast<std::uint8_t>(sum / count);
            }
}

inline void SoftBlur(Pixels& p, double v)
{
    if (v < 0.01)
        return;
    // v acts as the variance of the Gaussian, not its radius; the window stays 7 by 7 whatever v
    // is.
    v = std::min(v, 20.0);
    const Pixels src = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0, weights = 0;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        if (x + dx < 0 || x + dx >= p.width || y + dy < 0 || y + dy >= p.height)
                            continue;
                        const double w =
                            std::exp(-(dx * dx + dy * dy) / (2 * v)) / (2 * std::numbers::pi * v);
                        sum += w * src.at(x + dx, y + dy, c);
                        weights += w;
                    }
                // Dividing by the weights actually used keeps edges from darkening when neighbours
                // fall outside the picture. The constant factor in w cancels here too.
                p.at(x, y, c) = static_cast<std::uint8_t>(sum / weights + 0.5);
            }
}

inline void Pale(Pixels& p)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Mean of the channels, taken before they are overwritten; each channel then moves
            // halfway to it. 200, 100, 0 has mean 100 and becomes 150, 100, 50.
            const int l = (p.at(x, y, 0) + p.at(x, y, 1) + p.at(x, y, 2)) / 3;
            for (int c = 0; c < 3; ++c)
                p.at(x, y, c) = static_cast<std::uint8_t>((p.at(x, y, c) + l) / 2);
        }
}

inline void OilPaint(Pixels& p)
{
    const Pixels src = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                // Counts the 5 by 5 neighbourhood in 16 bins of 16 levels, separately for each
                // channel.
                int count[16] = {};
                for (int yy = y - 2; yy <= y + 2; ++yy)
                    for (int xx = x - 2; xx <= x + 2; ++xx)
                        if (xx >= 0 && xx < p.width && yy >= 0 && yy < p.height)
                            ++count[src.at(xx, yy, c) / 16];
                int best = -1;
                for (int l = 0; l < 16; ++l)
                    if (count[l] >= 2 && (best < 0 || count[l] > count[best]))
                        best = l;
                // Writes the lowest level of the winning bin: samples around 183 fall in bin 11
                // and give 176.
                p.at(x, y, c) = best < 0 ? src.at(x, y, c) : static_cast<std::uint8_t>(best * 16);
            }
}

inline void Kuwahara(Pixels& p, int a)
{
    const Pixels src = p;
    // Offsets of the four windows, each a + 1 pixels square with the current pixel at one corner.
    const int xs[4] = {-a, 0, 0, -a};
    const int ys[4] = {-a, -a, 0, 0};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int best = -1, bestSpread = 0;
            for (int w = 0; w < 4; ++w) {
                const int x0 = x + xs[w], y0 = y + ys[w];
                // A window counts only when it lies wholly inside the picture. If none fits, the
                // pixel keeps its source value.
                if (x0 < 0 || y0 < 0 || x0 + a >= p.width || y0 + a >= p.height)
                    continue;
                int spread = 0;
                for (int c = 0; c < 3; ++c) {
                    int lo = 255, hi = 0;
                    for (int yy = y0; yy <= y0 + a; ++yy)
                        for (int xx = x0; xx <= x0 + a; ++xx) {
                            lo = std::min<int>(lo, src.at(xx, yy, c));
                            hi = std::max<int>(hi, src.at(xx, yy, c));
                        }
                    spread += hi - lo;
                }
                // The window with the smallest summed channel range wins, so averaging stays on
                // one side of an edge. Equal spreads keep the earlier window, which makes the
                // order of xs and ys part of the result.
                if (best < 0 || spread < bestSpread) {
                    best = w;
                    bestSpread = spread;
                }
            }
            if (best < 0)
                continue;
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int yy = y + ys[best]; yy <= y + ys[best] + a; ++yy)
                    for (int xx = x + xs[best]; xx <= x + xs[best] + a; ++xx)
                        sum += src.at(xx, yy, c);
                p.at(x, y, c) = static_cast<std::uint8_t>(sum / ((a + 1) * (a + 1)));
            }
        }
}

inline void Blur(Pixels& p, int k)
{
    if (k < 1)
        return;
    k = std::min(k, 10);
    const int n = 3 * k;
    // The exponent is an integer division, so the weight falls in steps rather than smoothly. For
    // k = 1, distances 0 to 3 give exponents 0, 0, -2 and -4.
    auto weight = [k](int i) { return std::exp(static_cast<double>(-((i * i) / (2 * k * k)))); };
    // The horizontal pass writes here while reading p, and the vertical pass then reads here and
    // writes p. Values are cut to bytes between the passes, so swapping them could change the
    // result.
    Pixels scratch = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0, weights = 0;
                for (int i = -n; i <= n; ++i)
                    if (x + i >= 0 && x + i < p.width) {
                        sum += weight(std::abs(i)) * p.at(x + i, y, c);
                        weights += weight(std::abs(i));
                    }
                scratch.at(x, y, c) = static_cast<std::uint8_t>(ClampD(sum / weights));
            }
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0, weights = 0;
                for (int i = -n; i <= n; ++i)
                    if (y + i >= 0 && y + i < p.height) {
                        sum += weight(std::abs(i)) * scratch.at(x, y + i, c);
                        weights += weight(std::abs(i));
                    }
                p.at(x, y, c) = static_cast<std::uint8_t>(ClampD(sum / weights));
            }
}

inline void Bleed(Pixels& p, int k, std::uint32_t seed)
{
    const Pixels src = p;
    std::uint32_t state = seed;
    auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Two draws are made for every pixel, first across and then up, even when a shift is
            // rejected; skipping or swapping one would change the rest of the pattern.
            const int r1 = draw();
            const int r2 = draw();
            // The draw maps to -1 to 1.01 times k and is cut toward zero. The extra 0.01 lets more
            // than the single top draw reach the full shift: with k = 4, draws from 32604 up give
            // +4.
            const int dx = static_cast<int>((r1 * 2.01 / 32767 - 1) * k);
            const int dy = static_cast<int>((r2 * 2.01 / 32767 - 1) * k);
            // Each axis falls back by itself, so a shift that leaves the picture sideways can
            // still move the pixel vertically.
            const int sx = x + dx >= 0 && x + dx < p.width ? x + dx : x;
            const int sy = y + dy >= 0 && y + dy < p.height ? y + dy : y;
            for (int c = 0; c < 3; ++c)
                p.at(x, y, c) = src.at(sx, sy, c);
        }
}

// Colour in 0x00BBGGRR.
inline void ColorBlend(Pixels& p, std::uint32_t colour, int strength)
{
    // The share of the picture that is kept: strength 100 changes nothing and 0 fills with the
    // colour. At 25, colour 200 over 100 gives 0.75 * 200 + 0.25 * 100 = 175.
    const double f = std::clamp(strength, 0, 100) / 100.0;
    // Blue comes first despite the name, to match the channel index c.
    const int rgb[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                        static_cast<int>(colour & 0xFF)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                p.at(x, y, c) = static_cast<std::uint8_t>((1 - f) * rgb[c] + f * p.at(x, y, c));
}

inline void Lens(Pixels& p, std::uint32_t colour, int strength, int radius)
{
    const double f = strength / 100.0;
    const int rgb[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                        static_cast<int>(colour & 0xFF)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::sqrt((x - p.width * 0.5) * (x - p.width * 0.5) +
                                       (y - p.height * 0.5) * (y - p.height * 0.5));
            for (int c = 0; c < 3; ++c) {
                const int v = p.at(x, y, c);
                // The tint multiplies the pixel like a filter, so black stays black; strength 100
                // applies no tint.
                const int t = ClampD(v * (rgb[c] * (1 - f) / 255 + f));
                // Beyond the radius the full tint applies. A radius of zero or less tints the
                // whole picture and also never reaches the division below.
                if (radius <= 0 || d > radius) {
                    p.at(x, y, c) = static_cast<std::uint8_t>(t);
                    continue;
                }
                // The fifth power keeps the middle nearly clear: halfway out only 1/32 of the tint
                // is mixed in.
                const double g = std::pow(d / radius, 5);
                p.at(x, y, c) = static_cast<std::uint8_t>(ClampD(v * (1 - g) + t * g));
            }
        }
}

inline void ZoomBlur(Pixels& p, double z)
{
    const Pixels src = p;
    const double cx = p.width * 0.5, cy = p.height * 0.5;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const double theta = std::atan2(y - cy, x - cx);
            // The trail length grows with the distance from the centre. At d = 100 and z = 1, n is
            // 10, so the pixel is averaged with nine samples, one pixel apart, toward the centre.
            // With n of 1 or less it is unchanged.
            const int n = static_cast<int>(d * z * 0.1);
            int sum[3] = {src.at(x, y, 0), src.at(x, y, 1), src.at(x, y, 2)};
            int count = 1;
            for (int k = 1; k < n; ++k) {
                const int sx = static_cast<int>(cx + (d - k) * std::cos(theta));
                const int sy = static_cast<int>(cy + (d - k) * std::sin(theta));
                if (sx < 0 || sx >= p.width || sy < 0 || sy >= p.height)
                    break;
                for (int c = 0; c < 3; ++c)
                    sum[c] += src.at(sx, sy, c);
                ++count;
            }
            for (int c = 0; c < 3; ++c)
                p.at(x, y, c) = static_cast<std::uint8_t>(sum[c] / count);
        }
}

// value(x, y) for the inner pixels; the border keeps the source.
template <class Fn> void Inner(Pixels& p, Fn fn)
{
    const Pixels src = p;
    for (int y = 1; y < p.height - 1; ++y)
        for (int x = 1; x < p.width - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                // Offsets are in stored rows, so dy = 1 is the row above on screen. fn must return
                // 0 to 255, because the cast to a byte would wrap anything else. A picture under
                // three pixels wide or high has no inner pixels and stays as it is.
                auto v = [&](int dx, int dy) { return static_cast<int>(src.at(x + dx, y + dy, c)); };
                p.at(x, y, c) = static_cast<std::uint8_t>(fn(v));
            }
}

inline void Emboss(Pixels& p)
{
    // Subtracts the neighbour to the lower right on screen; flat areas become 127.
    Inner(p, [](auto v) { return Clamp(v(0, 0) - v(1, -1) + 127); });
}

inline void Sharpen(Pixels& p)
{
    // The weights add up to 1, so flat areas keep their value.
    Inner(p, [](auto v) { return Clamp(5 * v(0, 0) - v(-1, 0) - v(1, 0) - v(0, -1) - v(0, 1)); });
}

inline void Laplacian(Pixels& p)
{
    Inner(p, [](auto v) {
        int around = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    around += v(dx, dy);
        // Flat areas come out white, and only a pixel darker than the mean of its neighbours drops
        // below 255: 100 among neighbours of 110 gives 800 - 880 + 255 = 175.
        return Clamp(8 * v(0, 0) - around + 255);
    });
}

inline void Sobel(Pixels& p)
{
    Inner(p, [](auto v) {
        const int vert = (v(-1, 1) + 2 * v(0, 1) + v(1, 1)) - (v(-1, -1) + 2 * v(0, -1) + v(1, -1));
        const int hor = (v(1, -1) + 2 * v(1, 0) + v(1, 1)) - (v(-1, -1) + 2 * v(-1, 0) + v(-1, 1));
        // Gradient length from both directions; a vertical step from 0 to 50 gives hor = 200 and
        // vert = 0, so 200.
        return ClampD(std::sqrt(static_cast<double>(hor * hor + vert * vert)));
    });
}

inline void Negative(Pixels& p)
{
    for (auto& b : p.bytes)
        b = static_cast<std::uint8_t>(255 - b);
}

inline void Posterize(Pixels& p, int n)
{
    // At least two levels, since n - 1 is a divisor below.
    n = std::clamp(n, 2, 128);
    for (auto& b : p.bytes)
        b = static_cast<std::uint8_t>((255.0 / (n - 1)) * std::floor(b / (256.0 / n)));
}

inline void Outline(Pixels& p)
{
    // Must be copied before p changes, since both edge pictures start from the same source.
    Pixels clone = p;
    // A black tint has no saturation, so this turns the copy into grey by lightness.
    Colorize(clone, 0, 0, 0);
    Laplacian(clone);
    Colorize(p, 0, 0, 0);
    Sobel(p);
    Negative(p);
    // Together with the Negative that follows, this gives the geometric mean of the two edge
    // pictures, rounded up because the cut happens on the inverted value. For 100 and 200 the root
    // is 141.4, so 113 is stored here and 142 is the final level.
    for (std::size_t i = 0; i < p.bytes.size(); ++i)
        p.bytes[i] = static_cast<std::uint8_t>(
            ClampD(255 - std::sqrt(static_cast<double>(p.bytes[i] * clone.bytes[i]))));
    Negative(p);
}

inline void Solarize(Pixels& p)
{
    for (auto& b : p.bytes) {
        // Folds the upper half back down, so 127 and 128 both give 127, which scales to 255, while
        // 0 and 255 both end at 0.
        const int v = b <= 127 ? b : 255 - b;
        b = static_cast<std::uint8_t>(v * 255 / 127.0 + 0.5);
    }
}

} // namespace effectref
