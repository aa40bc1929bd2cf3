/*
 * Checks how CDIB mirrors, turns and stretches packed DIBs: by flags, by right angles, by other
 * angles, and as a kept corner of a stretched turn. MakeDib builds the sources, and PixelAt reads
 * results by column and stored row, where row 0 is the bottom of the picture. Flips and
 * right-angle turns are compared with index formulas; GetTransformed and StretchTurnCorner are
 * compared with blocks made by simpler calls. Picture angles run counter-clockwise while
 * SetRotation runs clockwise on a y-down screen, so the two are paired with opposite signs.
 * GetTransformed rewrites the rectangle passed to it, so repeated calls start from a fresh one.
 */
#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibTestSupport.h"
#include "platform/geometry/Geometry.h"
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dibtest::MakeDib;
using dibtest::Pattern;
using dibtest::PixelAt;
using platform::GlobalBlock;

namespace {

// Compares the four edges exactly, with no tolerance, so a rectangle that is off by one pixel
// counts as different.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Width 11 and 13 leave padding bits and bytes in every row of every depth.
constexpr int kWidth = 11;
// Differs from the width, so a quarter turn that failed to swap the sides would show. At 11
// pixels, rows use 2, 6, 11 and 33 bytes for 1, 4, 8 and 24 bits, padded to 4, 8, 12 and 36.
constexpr int kHeight = 6;

} // namespace

TEST(DibFlip, EveryDepthAndFlagCombination)
{
    for (int bits : {1, 4, 8, 24}) {
        GlobalBlock source = MakeDib(kWidth, kHeight, bits, Pattern(bits));
        // Bit 1 mirrors the columns and bit 2 the rows, so 0 must give an unchanged copy and 3 a
        // half turn.
        for (int flags = 0; flags < 4; ++flags) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, flags " << flags);
            GlobalBlock flipped(CDIB::FlipDib(source.get(), flags));
            ASSERT_TRUE(flipped);
            EXPECT_EQ(flipped.size(), source.size());
            // A flip keeps the header's image size, unlike RotateDib90, whose result carries 0
            // there.
            EXPECT_EQ(dibtest::HeaderOf(flipped.get()).biSizeImage,
                      dibtest::HeaderOf(source.get()).biSizeImage);
            for (int r = 0; r < kHeight; ++r)
                for (int x = 0; x < kWidth; ++x) {
                    // Works backwards from the result to its source: with bit 1 set, column 0 must
                    // come from column 10; with bit 2 set, stored row 0 must come from row 5.
                    const int sx = (flags & 1) ? kWidth - 1 - x : x;
                    const int sr = (flags & 2) ? kHeight - 1 - r : r;
                    // ASSERT rather than EXPECT ends the test at the first wrong pixel, so one
                    // broken rule does not print a message for each position.
                    ASSERT_EQ(PixelAt(flipped.get(), x, r), PixelAt(source.get(), sx, sr)) << x << "," << r;
                }
        }
    }
    EXPECT_EQ(CDIB::FlipDib(nullptr, 1), nullptr);
}

TEST(DibRotate90, FollowsTheColumnAndRowRulesForEveryDepthFlagAndAngle)
{
    for (int bits : {1, 4, 8, 24}) {
        GlobalBlock source = MakeDib(kWidth, kHeight, bits, Pattern(bits));
        for (int angle : {90, 270}) {
            for (int flags = 0; flags < 4; ++flags) {
                SCOPED_TRACE(::testing::Message() << bits << " bits, angle " << angle << ", flags " << flags);
                GlobalBlock turned(CDIB::RotateDib90(source.get(), flags, angle));
                ASSERT_TRUE(turned);
                const BITMAPINFOHEADER header = dibtest::HeaderOf(turned.get());
                EXPECT_EQ(header.biWidth, kHeight);
                EXPECT_EQ(header.biHeight, kWidth);
                EXPECT_EQ(header.biSizeImage, 0u);
                const bool upToHalf = angle <= 180;
                // Without flags, 90 degrees reverses only the rows and 270 only the columns. Bit 2
                // inverts the column choice and bit 1 the row choice, so flags 3 at 90 gives the
                // same mapping as flags 0 at 270.
                const bool reverseColumn = (flags & 2) ? upToHalf : !upToHalf;
                const bool reverseRow = (flags & 1) ? !upToHalf : upToHalf;
                // i runs over the source columns, which become the turned rows, and j over the
                // source rows, which become the turned columns. At 90 degrees without flags,
                // turned pixel (0, 0) reads source column 0, row 5: the picture's top left goes to
                // the bottom left.
                for (int i = 0; i < kWidth; ++i)
                    for (int j = 0; j < kHeight; ++j) {
                        const int column = reverseColumn ? kWidth - 1 - i : i;
                        const int row = reverseRow ? kHeight - 1 - j : j;
                        ASSERT_EQ(PixelAt(turned.get(), j, i), PixelAt(source.get(), column, row))
                            << i << "," << j;
                    }
            }
        }
    }
}

TEST(DibRotate90, NinetyDegreesTurnsCounterClockwiseOnTheScreen)
{
    CDIB dib;
    // Two pixels side by side: red on the left, blue on the right.
    ASSERT_EQ(
        dib.Attach(MakeDib(2, 1, 24, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; }).release()),
        IMAGE_OK);
    CDIB turned;
    // Attach takes the raw handle RotateDib90 returns, so no GlobalBlock is put around it here.
    // GetPixelColor counts rows from the top, unlike PixelAt.
    ASSERT_EQ(turned.Attach(CDIB::RotateDib90(dib.m_hDib, 0, 90)), IMAGE_OK);
    // Counter-clockwise: the right end goes to the top.
    EXPECT_EQ(turned.GetPixelColor(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(turned.GetPixelColor(0, 1), RGB(255, 0, 0));
}

TEST(DibRotation, RotateAboutAndBounds)
{
    CDIB dib;
    dib.SetRotation(90);
    EXPECT_NEAR(dib.m_angle, M_PI / 2, 1e-12);
    EXPECT_NEAR(dib.m_sin, 1.0, 1e-12);
    // The point lies 2 to the right of the centre (10, 10) and ends 2 below it. With y growing
    // downwards, a positive SetRotation angle is therefore clockwise on the screen.
    const POINT p = dib.RotateAbout(12, 10, 10, 10);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 12);

    dib.SetRotation(45);
    RECT rect{0, 0, 100, 100};
    dib.RotateRectBounds(rect);
    // A square of side 100 has a half diagonal of 70.7, cut to 70 here. The expected side is 140
    // against a true 141.4, which the tolerance of 2 covers along with rounding to whole pixels.
    const int half = static_cast<int>(50 * std::sqrt(2.0));
    EXPECT_NEAR(rect.right - rect.left, 2 * half, 2);
    EXPECT_NEAR(rect.bottom - rect.top, 2 * half, 2);
    EXPECT_NEAR((rect.left + rect.right) / 2.0, 50, 1.5);
}

// A picture's box past the int range, as a damaged document gives it, turns by any angle into a box
// held within the device limit, on the side its corners turned to.
TEST(DibRotation, BoxesPastTheIntRangeTurnWithinTheDeviceLimit)
{
    constexpr LONG lowest = std::numeric_limits<LONG>::min();
    constexpr LONG highest = std::numeric_limits<LONG>::max();
    const LONG limit = static_cast<LONG>(kDeviceLimit);
    struct Case
    {
        RECT rect;
        RECT expected;
    };
    // The full-range box is 4,294,967,295 wide, more than a LONG holds, so its size needs a wider
    // type. The second box has its centre near 1.07e9 and a turned half width near 1.49e9, so its
    // left edge falls to about -4.1e8 and is held at the negative limit. The small boxes in the
    // far corners collapse to a single point at the limit.
    const Case cases[] = {
        {{lowest, lowest, highest, highest}, {-limit, -limit, limit, limit}},
        {{0, 0, highest, highest}, {-limit, -limit, limit, limit}},
        {{highest - 300, highest - 200, highest, highest}, {limit, limit, limit, limit}},
        {{lowest, lowest, lowest + 300, lowest + 200}, {-limit, -limit, -limit, -limit}},
    };
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(20, 10, 8, Pattern(8)).release()), IMAGE_OK);
    for (const Case& c : cases) {
        RECT rect = c.rect;
        // The sign is opposite to the 33 passed to GetTransformed below; both must arrive at the
        // same bounds.
        dib.SetRotation(-33);
        dib.RotateRectBounds(rect);
        EXPECT_TRUE(SameRect(rect, c.expected)) << c.rect.left << " " << c.rect.right;
        rect = c.rect;
        // Only the rectangle written back is checked. The block goes into a GlobalBlock because an
        // uncached result belongs to the caller.
        GlobalBlock turned(dib.GetTransformed(rect, 0, 33, false, false));
        EXPECT_TRUE(SameRect(rect, c.expected)) << c.rect.left << " " << c.rect.right;
    }
    // Its clip is filled only where the device can show it.
    platform::Region rgn;
    RECT whole{lowest, lowest, highest, highest};
    const RECT device{0, 0, 60, 40};
    ASSERT_TRUE(dib.MakeRotatedRectRgn(rgn, whole, 33, &device));
    EXPECT_EQ(rgn.ToQRegion(), QRegion(0, 0, 60, 40));
    dib.SetRotation(-33);
    // The offset from the centre is 4,294,967,295 to the right. Turned by -33 degrees it lands
    // near x = 1.45e9 and y = -2.34e9, so both coordinates are held, each at the limit on its own
    // side.
    const POINT far = dib.RotateAbout(highest, 0, lowest, 0);
    EXPECT_EQ(far.x, limit);
    EXPECT_EQ(far.y, -limit);
}

TEST(DibRotateAny, FillsOutsideTheImageWithTheWhiteOrBlackEntry)
{
    struct Case
    {
        const char* name;
        int bits;
        std::vector<std::uint32_t> colors;
        bool fillBlack;
        std::uint32_t expectedFill;
    };
    // For colour tables the expected value is an index: the first exact match, so 2 where entries
    // 2 and 3 are both white, or 0 when no entry matches. At 24 bits it is the colour itself.
    const Case cases[] = {
        {"no white entry", 8, {0x102030, 0x405060, 0x708090}, false, 0},
        {"white entry", 8, {0x102030, 0x405060, 0xFFFFFF, 0xFFFFFF}, false, 2},
        {"black entry", 8, {0x102030, 0x000000, 0xFFFFFF}, true, 1},
        {"4 bits", 4, {0x102030, 0x405060, 0x708090, 0xFFFFFF}, false, 3},
        {"1 bit", 1, {0xFFFFFF, 0x000000}, true, 1},
        {"24 bits white", 24, {}, false, 0xFFFFFF},
        {"24 bits black", 24, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDIB dib;
        // Table depths fill the source with index 0; 24 bits uses a colour that is neither white
        // nor black, so it cannot be mistaken for the fill.
        const std::uint32_t inside = c.bits == 24 ? 0x123456u : 0u;
        GlobalBlock source = MakeDib(
            20, 20, c.bits, [&](int, int) { return inside; }, c.colors);
        GlobalBlock turned(dib.RotateDibAny(source.get(), RECT{0, 0, 200, 200}, 0, 45, c.fillBlack));
        ASSERT_TRUE(turned);
        const BITMAPINFOHEADER header = dibtest::HeaderOf(turned.get());
        // The size follows the image's own pixels and not the target of 200: 20 times the square
        // root of 2 is 28.3. At 45 degrees the corners of that box lie outside the picture, so
        // they must hold the fill.
        EXPECT_NEAR(header.biWidth, 28, 2);
        EXPECT_NEAR(header.biHeight, 28, 2);
        EXPECT_EQ(PixelAt(turned.get(), 0, 0), c.expectedFill);
        EXPECT_EQ(PixelAt(turned.get(), header.biWidth - 1, header.biHeight - 1), c.expectedFill);
        EXPECT_EQ(PixelAt(turned.get(), header.biWidth / 2, header.biHeight / 2), inside);
    }
}

TEST(DibRotateAny, KeepsTheTargetsShapeAndPixelPlaces)
{
    CDIB dib;
    // Quadrants of distinct values, so a turn by a small angle keeps each near its place.
    auto quadrant = [](int x, int r) {
        // Gives 1 and 2 in the lower stored half and 5 and 6 in the upper, so each quadrant can be
        // told apart by one pixel.
        return static_cast<std::uint32_t>((x < 20 ? 1 : 2) + (r < 10 ? 0 : 4));
    };
    GlobalBlock source = MakeDib(40, 20, 8, quadrant);
    GlobalBlock turned(dib.RotateDibAny(source.get(), RECT{0, 0, 400, 200}, 0, 5, false));
    ASSERT_TRUE(turned);
    const BITMAPINFOHEADER header = dibtest::HeaderOf(turned.get());
    // 40 cos 5 + 20 sin 5 is 41.6, and 20 cos 5 + 40 sin 5 is 23.4.
    EXPECT_NEAR(header.biWidth, 41, 2);
    EXPECT_NEAR(header.biHeight, 23, 2);
    const int cx = header.biWidth / 2, cy = header.biHeight / 2;
    // At 5 degrees a point 8 across and 5 up or down from the centre shifts by less than one
    // pixel, so each sample stays well inside its quadrant.
    EXPECT_EQ(PixelAt(turned.get(), cx - 8, cy - 5), 1u);
    EXPECT_EQ(PixelAt(turned.get(), cx + 8, cy - 5), 2u);
    EXPECT_EQ(PixelAt(turned.get(), cx - 8, cy + 5), 5u);
    EXPECT_EQ(PixelAt(turned.get(), cx + 8, cy + 5), 6u);

    // A target twice as wide as the image stretches the virtual source sideways.
    GlobalBlock wide(dib.RotateDibAny(source.get(), RECT{0, 0, 400, 100}, 1, 1, false));
    ASSERT_TRUE(wide);
    // The target is 4 to 1 but the image 2 to 1, so the 40 x 20 source counts as 40 x 10: the
    // width is kept and the height gives way. One degree raises the height to about 10.7.
    EXPECT_NEAR(dibtest::HeaderOf(wide.get()).biWidth, 40, 1);
    EXPECT_NEAR(dibtest::HeaderOf(wide.get()).biHeight, 10, 2);

    // A target without width has no proportions to work from, and the result is null.
    EXPECT_EQ(dib.RotateDibAny(source.get(), RECT{0, 0, 0, 100}, 0, 30, false), nullptr);
}

// A caller that reads only the top-left corner as shown gets that corner of the whole turn, pixel for
// pixel: the last rows of the bottom-up block, its first columns.
TEST(DibRotateAny, AKeptCornerIsThatCornerOfTheWholeTurn)
{
    CDIB dib;
    for (int bits : {8, 24}) {
        GlobalBlock source = MakeDib(37, 23, bits, Pattern(bits));
        for (int angle : {33, 45, 145, 300}) {
            for (int flags : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << bits << " bits, angle " << angle << ", flags " << flags);
                // Ten times the source's size, so the proportions match and the turn adds no
                // stretch.
                const RECT target{0, 0, 370, 230};
                GlobalBlock whole(dib.RotateDibAny(source.get(), target, flags, angle, true));
                GlobalBlock corner(dib.RotateDibAny(source.get(), target, flags, angle, true, SIZE{19, 11}));
                ASSERT_TRUE(whole);
                ASSERT_TRUE(corner);
                const BITMAPINFOHEADER w = dibtest::HeaderOf(whole.get());
                ASSERT_EQ(dibtest::HeaderOf(corner.get()).biWidth, 19);
                ASSERT_EQ(dibtest::HeaderOf(corner.get()).biHeight, 11);
                // If the whole turn is 39 rows high, 28 are skipped: corner row 0 is whole row 28
                // and corner row 10 is the topmost, row 38.
                const int skipped = w.biHeight - 11;
                for (int r = 0; r < 11; ++r)
                    for (int x = 0; x < 19; ++x)
                        ASSERT_EQ(PixelAt(corner.get(), x, r), PixelAt(whole.get(), x, r + skipped))
                            << x << "," << r;
                // A corner larger than the turn is the whole turn.
                GlobalBlock all(dib.RotateDibAny(source.get(), target, flags, angle, true, SIZE{1000, 1000}));
                EXPECT_TRUE(dibtest::SamePixels(all.get(), whole.get()));
            }
        }
    }
}

// The corner of a stretch and turn is that corner of the image stretched (ResizeDibNearest) and turned
// whole (GetTransformed onto the stretch's own rectangle, unturned at 0 degrees), pixel for pixel: at
// right angles and others, stretches larger and smaller than the source, one pixel wide or high, corners
// inside the turn and beyond it, every depth, either fill.
TEST(DibStretchTurnCorner, IsThatCornerOfTheStretchedImageTurnedWhole)
{
    struct Case
    {
        SIZE stretch;
        SIZE keep;
    };
    const Case cases[] = {
        {{97, 61}, {40, 25}}, {{97, 61}, {500, 500}}, {{7, 5}, {3, 9}},
        {{1, 40}, {30, 30}},  {{53, 1}, {60, 1}},     {{300, 12}, {250, 8}},
    };
    CDIB dib;
    for (int bits : {1, 4, 8, 24}) {
        GlobalBlock source = MakeDib(kWidth, kHeight, bits, Pattern(bits));
        for (const Case& c : cases) {
            CDIB stretched;
            ASSERT_EQ(stretched.Attach(ResizeDibNearest(source.get(), c.stretch.cx, c.stretch.cy)), IMAGE_OK);
            // -20 and 393 lie outside one full turn and must act like 340 and 33. The right angles
            // are included because GetTransformed handles them apart from other angles.
            for (int angle : {0, 33, 45, 90, 145, 180, 200, 270, 300, -20, 393}) {
                for (bool fillBlack : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << bits << " bits, " << c.stretch.cx << " x " << c.stretch.cy << ", angle "
                                 << angle << ", fill black " << fillBlack);
                    // Has the stretched image's own proportions, so turning it adds no second
                    // scaling.
                    RECT rect{0, 0, c.stretch.cx, c.stretch.cy};
                    GlobalBlock turned(stretched.GetTransformed(rect, 0, angle, false, fillBlack));
                    // At 0 degrees GetTransformed returns null because there is nothing to do, and
                    // the stretched block itself is the reference. This handle owns nothing; it is
                    // valid only while turned and stretched live.
                    const platform::HGLOBAL whole = turned ? turned.get() : stretched.m_hDib;
                    GlobalBlock corner(
                        dib.StretchTurnCorner(source.get(), c.stretch, angle, fillBlack, c.keep));
                    ASSERT_TRUE(corner);
                    const BITMAPINFOHEADER w = dibtest::HeaderOf(whole);
                    const BITMAPINFOHEADER k = dibtest::HeaderOf(corner.get());
                    // Each side is cut on its own. A 7 x 5 stretch kept to 3 x 9 gives 3 x 5 at 0
                    // degrees and 3 x 7 at 90.
                    ASSERT_EQ(k.biWidth, std::min<LONG>(w.biWidth, c.keep.cx));
                    ASSERT_EQ(k.biHeight, std::min<LONG>(w.biHeight, c.keep.cy));
                    ASSERT_EQ(k.biBitCount, bits);
                    const int skipped = w.biHeight - k.biHeight;
                    for (int r = 0; r < k.biHeight; ++r)
                        for (int x = 0; x < k.biWidth; ++x)
                            ASSERT_EQ(PixelAt(corner.get(), x, r), PixelAt(whole, x, r + skipped))
                                << x << "," << r;
                }
            }
        }
    }
}

// A stretch as long as it may be costs no more than the corner kept; one beyond that, or of no pixels,
// gives nothing.
TEST(DibStretchTurnCorner, AFarLargerStretchHoldsOnlyTheCorner)
{
    CDIB dib;
    GlobalBlock source = MakeDib(kWidth, kHeight, 8, Pattern(8));
    const SIZE longest{CDIB::kMaxStretch, CDIB::kMaxStretch};
    for (int angle : {0, 33, 90, 200}) {
        SCOPED_TRACE(angle);
        // The source is allocated before the peak is reset and the held bytes are read, so the
        // difference below counts only what the call itself adds.
        platform::ResetGlobalPeak();
        const std::size_t before = platform::GlobalBytesHeld();
        GlobalBlock corner(dib.StretchTurnCorner(source.get(), longest, angle, true, SIZE{64, 48}));
        ASSERT_TRUE(corner);
        EXPECT_EQ(dibtest::HeaderOf(corner.get()).biWidth, 64);
        EXPECT_EQ(dibtest::HeaderOf(corner.get()).biHeight, 48);
        // The peak already includes the returned corner, so there is no room for another global
        // block beside it, such as the stretched image or a copy of the source.
        EXPECT_LE(platform::GlobalPeakBytes() - before, corner.size());
    }
    for (const SIZE wrong :
         {SIZE{CDIB::kMaxStretch + 1, 5}, SIZE{5, CDIB::kMaxStretch + 1}, SIZE{0, 5}, SIZE{5, -1}})
        EXPECT_EQ(dib.StretchTurnCorner(source.get(), wrong, 33, true, SIZE{5, 5}), nullptr);
}

TEST(DibGetTransformed, AnglesFlagsAndRects)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(kWidth, kHeight, 24, Pattern(24)).release()), IMAGE_OK);
    // These references come from functions with their own pixel tests above, so the table below
    // only has to show which operation GetTransformed picks.
    GlobalBlock both(CDIB::FlipDib(dib.m_hDib, 3));
    GlobalBlock turned90(CDIB::RotateDib90(dib.m_hDib, 0, 90));
    GlobalBlock turned270(CDIB::RotateDib90(dib.m_hDib, 0, 270));

    struct Case
    {
        const char* name;
        int flags;
        int angle;
        platform::HGLOBAL expected; // null: no transform
        // A quarter turn keeps the centre (100, 50) and swaps the sides: 200 x 100 becomes 100 x
        // 200, from x 50 to 150 and y -50 to 150.
        RECT rectAfter;
    };
    const RECT rect{0, 0, 200, 100};
    // Both flags together equal a half turn and add to the angle: 3 with 180 makes a full turn and
    // so no transform, and 3 with 90 makes 270. Angles wrap at 360, so 450 is 90 and -90 is 270.
    const Case cases[] = {
        {"nothing", 0, 0, nullptr, rect},
        {"full turn", 0, 360, nullptr, rect},
        {"180 without flags flips both ways", 0, 180, both.get(), rect},
        {"180 with both flags is no transform", 3, 180, nullptr, rect},
        {"both flags alone", 3, 0, both.get(), rect},
        {"90", 0, 90, turned90.get(), RECT{50, -50, 150, 150}},
        {"450 is 90", 0, 450, turned90.get(), RECT{50, -50, 150, 150}},
        {"-90 is 270", 0, -90, turned270.get(), RECT{50, -50, 150, 150}},
        {"both flags at 90 is 270", 3, 90, turned270.get(), RECT{50, -50, 150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool useCache : {false, true}) {
            RECT r = rect;
            platform::HGLOBAL result = dib.GetTransformed(r, c.flags, c.angle, useCache, false);
            // A cached result stays with the dib, so only the uncached one is wrapped; owning the
            // cached handle here as well would free it twice.
            GlobalBlock owned(useCache ? nullptr : result);
            EXPECT_TRUE(SameRect(r, c.rectAfter));
            if (!c.expected) {
                EXPECT_EQ(result, nullptr);
                continue;
            }
            ASSERT_NE(result, nullptr);
            EXPECT_TRUE(dibtest::SamePixels(result, c.expected));
        }
    }
}

TEST(DibGetTransformed, OtherAnglesGiveTheTurnedBoundingBox)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(20, 10, 8, Pattern(8)).release()), IMAGE_OK);
    RECT rect{100, 100, 300, 200};
    GlobalBlock turned(dib.GetTransformed(rect, 0, 30, false, false));
    ASSERT_TRUE(turned);
    RECT expected{100, 100, 300, 200};
    CDIB reference;
    // The counter-clockwise 30 of GetTransformed is -30 for SetRotation.
    reference.SetRotation(-30);
    reference.RotateRectBounds(expected);
    EXPECT_TRUE(SameRect(rect, expected));
    // The turned box is 200 cos 30 + 100 sin 30 wide, about 223.
    EXPECT_GT(rect.right - rect.left, 200);
    EXPECT_EQ(dibtest::HeaderOf(turned.get()).biBitCount, 8);
}

TEST(DibGetTransformed, CacheReturnsTheSameBlockUntilTheKeyChanges)
{
    CDIB dib;
    ASSERT_EQ(dib.Attach(MakeDib(kWidth, kHeight, 8, Pattern(8)).release()), IMAGE_OK);
    RECT rect{0, 0, 40, 30};
    platform::HGLOBAL first = dib.GetTransformed(rect, 1, 0, true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dib.m_hCache, first);
    // The key holds the size that was asked for, not the 11 x 6 pixels of the block.
    EXPECT_EQ(dib.m_cacheWidth, 40);
    EXPECT_EQ(dib.m_cacheHeight, 30);
    EXPECT_EQ(dib.m_cacheFlags, 1);

    // A hit returns the very block; a lookup must not recompute it.
    {
        platform::GlobalLockGuard lock(first);
        // Marks the first byte of stored row 0: 40 header bytes plus 256 table entries of 4 bytes
        // put it at 1064. The mirrored picture has 71 there, so 0xEE can only come from this
        // write.
        lock.as<BYTE>()[dibtest::HeaderOf(first).biSize + 1024] = 0xEE;
    }
    rect = RECT{0, 0, 40, 30};
    EXPECT_EQ(dib.GetTransformed(rect, 1, 0, true, false), first);
    EXPECT_EQ(PixelAt(first, 0, 0), 0xEEu);

    rect = RECT{0, 0, 41, 30};
    platform::HGLOBAL second = dib.GetTransformed(rect, 1, 0, true, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dib.m_cacheWidth, 41);
    // The lost mark shows that the block was made anew. Comparing handles would prove less, since
    // a new block may get a freed one's handle.
    EXPECT_NE(PixelAt(second, 0, 0), 0xEEu);

    // No transform with the cache flag replaces the cache by nothing.
    rect = RECT{0, 0, 41, 30};
    EXPECT_EQ(dib.GetTransformed(rect, 0, 0, true, false), nullptr);
    EXPECT_EQ(dib.m_hCache, nullptr);

    // Without the flag the caller owns the result and the cache is emptied.
    rect = RECT{0, 0, 41, 30};
    // Fills the cache first, so the uncached call with the same key has something to empty.
    ASSERT_NE(dib.GetTransformed(rect, 2, 0, true, false), nullptr);
    rect = RECT{0, 0, 41, 30};
    GlobalBlock owned(dib.GetTransformed(rect, 2, 0, false, false));
    EXPECT_TRUE(owned);
    EXPECT_EQ(dib.m_hCache, nullptr);
    // An emptied cache has a width and height of 1, not 0.
    EXPECT_EQ(dib.m_cacheWidth, 1);
    EXPECT_EQ(dib.m_cacheHeight, 1);
}
