/*
 * Converts colours between RGB and hue, lightness and saturation, with red at hue 0, green at 2π/3
 * and blue at 4π/3. The way back samples one curve, HlsValue, three times a third of a turn apart.
 */
#include "image/ColorSpace.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double HlsValue(double m1, double m2, double hue)
{
    // One correction is enough, since HlsToRgb shifts a hue of 0..2π by no more than 2π/3.
    if (hue > 2 * kPi)
        hue -= 2 * kPi;
    else if (hue < 0)
        hue += 2 * kPi;
    if (hue < kPi / 3)
        return m1 + (m2 - m1) * hue / (kPi / 3);
    if (hue < kPi)
        return m2;
    if (hue < 4 * kPi / 3)
        return m1 + (m2 - m1) * (4 * kPi / 3 - hue) / (kPi / 3);
    return m1;
}

} // namespace

Hls RgbToHls(double red, double green, double blue)
{
    const double largest = std::max({red, green, blue});
    const double smallest = std::min({red, green, blue});
    Hls out;
    out.lightness = (largest + smallest) / 2;
    // A grey keeps hue and saturation 0; going on would divide by d = 0.
    if (largest == smallest)
        return out;
    const double d = largest - smallest;
    out.saturation = out.lightness <= 0.5 ? d / (largest + smallest) : d / (2 - largest - smallest);
    const double rc = (largest - red) / d;
    const double gc = (largest - green) / d;
    const double bc = (largest - blue) / d;
    double hue = 0;
    if (red == largest)
        hue = bc - gc;
    else if (green == largest)
        hue = 2 + rc - bc;
    else
        hue = 4 + gc - rc;
    hue *= kPi / 3;
    // Magenta (1, 0, 1) gives bc - gc = -1, so -π/3, which becomes 5π/3.
    if (hue < 0)
        hue += 2 * kPi;
    out.hue = hue;
    return out;
}

Rgb HlsToRgb(double hue, double saturation, double lightness)
{
    if (saturation == 0)
        return Rgb{lightness, lightness, lightness};
    const double m2 =
        lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    return Rgb{HlsValue(m1, m2, hue + 2 * kPi / 3), HlsValue(m1, m2, hue),
               HlsValue(m1, m2, hue - 2 * kPi / 3)};
}
