#include "image/DIBEX2.h"
#include "image/DibView.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A vignette mask read from the visual top: at(x, y).
struct Grid
{
    int width = 0;
    int height = 0;
    std::vector<int> values;
    int at(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
};

Grid Vignette(const PATTERN_BLUR& blur, int w, int h)
{
    platform::GlobalBlock block(CDIBEX2::MakeVignetteMask(blur, w, h));
    EXPECT_TRUE(block);
    EXPECT_EQ(platform::GlobalLockCount(block.get()), 0);
    Grid grid{w, h, {}};
    DibView view(block.get(), DibView::Bits8);
    if (!view || view.width() != w || view.height() != h)
        return grid;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grid.values.push_back(view.row(h - 1 - y)[x]);
    return grid;
}

PATTERN_BLUR Blur(int family, int subKind, int anchor, int startPct, int transparentPct, bool invert = false)
{
    PATTERN_BLUR b{};
    b.family = family;
    b.subKind = subKind;
    b.anchor = anchor;
    b.startPct = startPct;
    b.transparentPct = transparentPct;
    b.flags = invert ? 1 : 0;
    return b;
}

// The ramp as the mask defines it, for a distance d against reference length r.
int Ramp(double d, double r, double startPct, double transparentPct)
{
    const double start = r * startPct / 100, end = r * (100 - transparentPct) / 100;
    if (d < start)
        return 255;
    if (d > end)
        return 0;
    return static_cast<int>(2.55 * std::clamp(100 * (end - d) / (end - start), 0.0, 100.0));
}

TEST(VignetteMask, EllipseAboutTheCentreFallsFromHalfRadiusToTheEllipse)
{
    const int w = 400, h = 200; // radii 200 sqrt2 and 100 sqrt2
    const Grid g = Vignette(Blur(2, 9, 7, 50, 0), w, h);
    ASSERT_EQ(g.values.size(), static_cast<std::size_t>(w * h));
    EXPECT_EQ(g.at(200, 100), 255);
    EXPECT_EQ(g.at(0, 0), 0); // the corners lie on the ellipse
    const double rx = 200 * std::sqrt(2.0), ry = 100 * std::sqrt(2.0);
    for (int x = 0; x < w; ++x)
        EXPECT_NEAR(g.at(x, 100), Ramp(std::abs(x - 200), rx, 50, 0), 1) << "x " << x;
    for (int y = 0; y < h; ++y)
        EXPECT_NEAR(g.at(200, y), Ramp(std::abs(y - 100), ry, 50, 0), 1) << "y " << y;
}

TEST(VignetteMask, LinearFromTheLeftEdge)
{
    const int w = 512, h = 16;
    const Grid g = Vignette(Blur(1, 8, 7, 50, 0), w, h);
    const Grid inverted = Vignette(Blur(1, 8, 7, 50, 0, true), w, h);
    ASSERT_EQ(g.values.size(), static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(g.at(x, y), x < 256 ? 255 : Ramp(x, 512, 50, 0)) << x << ", " << y;
            ASSERT_EQ(inverted.at(x, y), 255 - g.at(x, y));
        }
    EXPECT_EQ(g.at(w - 1, 0), 0);
    EXPECT_EQ(inverted.at(0, 0), 0);
}

// Anchors on opposite edges are mirror images; for the edge anchors exactly.
TEST(VignetteMask, OppositeAnchorsMirror)
{
    struct Pair
    {
        int family, subKind, a, b;
        bool horizontal;
        int tolerance;
    };
    const int w = 120, h = 90;
    const Pair pairs[] = {
        {1, 8, 7, 3, true, 0},  {1, 8, 1, 5, false, 0}, {1, 9, 0, 2, true, 1},
        {1, 8, 0, 2, true, 1},  {1, 8, 6, 4, true, 1},  {2, 8, 7, 3, true, 1},
        {2, 8, 1, 5, false, 1}, {3, 8, 0, 2, true, 1},  {3, 8, 1, 5, false, 1},
    };
    for (const Pair& p : pairs) {
        const Grid a = Vignette(Blur(p.family, p.subKind, p.a, 20, 10), w, h);
        const Grid b = Vignette(Blur(p.family, p.subKind, p.b, 20, 10), w, h);
        ASSERT_EQ(a.values.size(), b.values.size());
        // Pixel x sits at x - w/2, so its mirror is column w - x (row h - y); column and row 0 have none.
        for (int y = 1; y < h; ++y)
            for (int x = 1; x < w; ++x) {
                const int mx = p.horizontal ? w - x : x;
                const int my = p.horizontal ? y : h - y;
                ASSERT_NEAR(a.at(x, y), b.at(mx, my), p.tolerance)
                    << "family " << p.family << " anchors " << p.a << "/" << p.b << " at " << x << ", " << y;
            }
    }
}

TEST(VignetteMask, MirroredLinearBandsAreCentred)
{
    const int w = 160, h = 100;
    const Grid left = Vignette(Blur(1, 9, 7, 50, 0), w, h);
    const Grid right = Vignette(Blur(1, 9, 3, 50, 0), w, h);
    EXPECT_EQ(left.values, right.values);
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(left.at(0, y), 0);
        for (int x = 1; x < w; ++x) {
            ASSERT_EQ(left.at(x, y), left.at(w - x, y));
            ASSERT_EQ(left.at(x, y), Ramp(std::abs(x - 80), 80, 50, 0));
        }
    }
    const Grid top = Vignette(Blur(1, 9, 1, 50, 0), w, h);
    const Grid bottom = Vignette(Blur(1, 9, 5, 50, 0), w, h);
    EXPECT_EQ(top.values, bottom.values);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(top.at(x, y), Ramp(std::abs(y - 50), 50, 50, 0)) << x << ", " << y;
}

// A rectangle about the centre: the value depends on the larger of the offsets measured in half sizes.
TEST(VignetteMask, RectangleLevelsAreRectangles)
{
    const int w = 200, h = 100;
    const Grid g = Vignette(Blur(3, 9, 0, 30, 20), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double q = std::max(std::abs(x - 100) / 100.0, std::abs(y - 50) / 50.0);
            ASSERT_NEAR(g.at(x, y), Ramp(q, 1.0, 30, 20), 1) << x << ", " << y;
        }
    EXPECT_EQ(g.at(100, 50), 255);
    EXPECT_EQ(g.at(0, 0), 0);
    EXPECT_EQ(g.at(0, 50), 0);
}

// Along a line from the anchor the reference length is the figure's radius or half size on that axis.
TEST(VignetteMask, ReferenceLengthsByAnchor)
{
    const int w = 160, h = 60;
    const double s2 = std::sqrt(2.0);
    struct Case
    {
        int family, anchor;
        bool alongRow; // row through the anchor (distance = column) or column through it (distance = row)
        int line;      // that row or column
        double reference;
    };
    const Case cases[] = {
        {2, 7, true, 30, w * s2}, {2, 1, false, 80, h * s2}, {2, 0, true, 0, w * s2},
        {3, 7, true, 30, w},      {3, 1, false, 80, h},      {3, 0, true, 0, w},
    };
    for (const Case& c : cases) {
        const Grid g = Vignette(Blur(c.family, 8, c.anchor, 10, 30), w, h);
        const int n = c.alongRow ? w : h;
        for (int i = 0; i < n; ++i) {
            const int v = c.alongRow ? g.at(i, c.line) : g.at(c.line, i);
            ASSERT_NEAR(v, Ramp(i, c.reference, 10, 30), 1)
                << "family " << c.family << " anchor " << c.anchor << " at " << i;
        }
    }
}

// Every preset is opaque at its anchor (the centre for the mirrored ellipse, rectangle and edge bands), the
// invert flag turns each pixel over, and a one-sided linear ramp is transparent at the far side.
TEST(VignetteMask, Presets)
{
    const int size = 96;
    const int corner[8][2] = {
        {0, 0},         {48, 0},       {size - 1, 0}, {size - 1, 48}, {size - 1, size - 1},
        {48, size - 1}, {0, size - 1}, {0, 48}};
    for (std::size_t i = 0; i < kPatternBlurPresets.size(); ++i) {
        PATTERN_BLUR blur = kPatternBlurPresets[i];
        const Grid g = Vignette(blur, size, size);
        blur.flags = 1;
        const Grid inverted = Vignette(blur, size, size);
        ASSERT_EQ(g.values.size(), static_cast<std::size_t>(size * size));
        const bool centred = blur.subKind == 9 && (blur.family != 1 || blur.anchor % 2 == 1);
        const int ax = centred ? 48 : corner[blur.anchor][0];
        const int ay = centred ? 48 : corner[blur.anchor][1];
        EXPECT_EQ(g.at(ax, ay), 255) << "preset " << i + 1;
        if (blur.family == 1 && blur.subKind == 8) {
            const int fx = corner[(blur.anchor + 4) % 8][0];
            const int fy = corner[(blur.anchor + 4) % 8][1];
            EXPECT_LE(g.at(fx, fy), 3) << "preset " << i + 1;
        }
        for (std::size_t k = 0; k < g.values.size(); ++k)
            ASSERT_EQ(inverted.values[k], 255 - g.values[k]) << "preset " << i + 1;
    }
}

// Anchors outside 0..7 give no reference length: nothing fades, and nothing divides by zero.
TEST(VignetteMask, AnchorOutsideRangeIsOpaque)
{
    for (int family : {1, 2, 3, 0, 7})
        for (int anchor : {8, -1, 1000})
            for (bool invert : {false, true}) {
                const Grid g = Vignette(Blur(family, 8, anchor, 20, 10, invert), 33, 17);
                ASSERT_EQ(g.values.size(), 33u * 17u);
                const int expected = invert ? 0 : 255;
                EXPECT_TRUE(
                    std::all_of(g.values.begin(), g.values.end(), [&](int v) { return v == expected; }))
                    << "family " << family << " anchor " << anchor << " invert " << invert;
            }
    // The linear family needs the anchor even when mirrored.
    const Grid mirrored = Vignette(Blur(1, 9, 8, 20, 10), 10, 10);
    EXPECT_TRUE(std::all_of(mirrored.values.begin(), mirrored.values.end(), [](int v) { return v == 255; }));
}

// An end at or before the start leaves no ramp: opaque before the start, transparent from it on.
TEST(VignetteMask, EndNotBeyondStartIsAStep)
{
    struct Case
    {
        int startPct, transparentPct, edge; // opaque for column x < edge (width 100, linear from the left)
    };
    for (const Case c :
         {Case{60, 50, 60}, Case{50, 50, 50}, Case{0, 100, 0}, Case{-50, 300, 0}, Case{150, 0, 100}}) {
        const Grid g = Vignette(Blur(1, 8, 7, c.startPct, c.transparentPct), 100, 3);
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(g.at(x, 1), x < c.edge ? 255 : 0)
                << c.startPct << "/" << c.transparentPct << " x " << x;
    }
    // The same for the ellipse: only the two extreme values occur.
    const Grid e = Vignette(Blur(2, 9, 0, 40, 60), 64, 48);
    EXPECT_EQ(e.at(32, 24), 255);
    EXPECT_EQ(e.at(0, 0), 0);
    EXPECT_TRUE(std::all_of(e.values.begin(), e.values.end(), [](int v) { return v == 0 || v == 255; }));
}

TEST(VignetteMask, SizesBelowOnePixelGiveNone)
{
    const PATTERN_BLUR blur = Blur(2, 8, 3, 15, 0);
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 5}})
        EXPECT_EQ(CDIBEX2::MakeVignetteMask(blur, w, h), nullptr);
    const Grid one = Vignette(blur, 1, 1);
    ASSERT_EQ(one.values.size(), 1u);
}

} // namespace
