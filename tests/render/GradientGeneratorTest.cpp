/*
 * Generates gradient pictures from settings and checks single pixels against values worked out by
 * hand. Picture does the whole job once, in its constructor: settings and boxes become a spec, the
 * spec and a colour ramp become a packed DIB, and the DIB stays locked while the tests read it.
 * Most expectations are grey levels of a black-to-white ramp, where the level is 255 times the
 * position along the gradient, truncated. Other tests compare two pictures with each other, or
 * only require that extreme settings still give a picture of a permitted size.
 */
#include "render/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A generated picture, read with y counted from the top.
class Picture
{
public:
    Picture(const GradientSettings& settings, const DRect& box, const DRect& referenceBox, double shapeAngle,
            DPoint rotationCentre)
        : m_spec(MakeGradientSpec(settings, box, referenceBox, shapeAngle, rotationCentre)),
          m_block(MakeGradientDib(m_spec, GradientRamp(settings.stops))), m_lock(m_block.get())
    {
    }
    // Unrotated, in a box of the picture's own size.
    explicit Picture(const GradientSettings& settings)
        : Picture(settings, UnitBox(settings), UnitBox(settings), 0, DPoint{})
    {
    }

    // Takes the side from the same resolution and repeat as the picture, so one box unit is one
    // pixel and coordinates need no scaling.
    static DRect UnitBox(const GradientSettings& settings)
    {
        const double side = GradientSide(settings.resolution, settings.stops.repeat);
        return DRect{0, 0, side, side};
    }

    // header() and At() read through this lock without checking it, so they may be used only when
    // this is true.
    bool ok() const { return static_cast<bool>(m_lock); }
    const GradientSpec& spec() const { return m_spec; }
    const BITMAPINFOHEADER& header() const { return *m_lock.as<BITMAPINFOHEADER>(); }
    int side() const { return m_spec.side; }
    COLORREF At(int x, int y) const
    {
        // The rows follow the header directly, since this 24-bit image has no colour table, and
        // they are stored bottom up: with side 256, y = 0 reads stored row 255.
        const BYTE* row = m_lock.as<BYTE>() + sizeof(BITMAPINFOHEADER) +
                          static_cast<std::size_t>(side() - 1 - y) * DibRowBytes(side(), 24);
        // A 24-bit DIB stores blue, green, red, so the bytes are handed to RGB in reverse.
        const BYTE* p = row + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }

private:
    // The fields initialise in this order and each needs the one before: the spec gives the block,
    // the block gives the lock. Destruction runs backwards, so the lock goes before the block it
    // holds.
    GradientSpec m_spec;
    platform::GlobalBlock m_block;
    platform::GlobalLockGuard m_lock;
};

// Sets no stops: the black-to-white ramp, and the side of 256 that many tests count on, come from
// the defaults of GradientSettings.
GradientSettings BlackToWhite(int kind, double angle = 0, DPoint centre = {})
{
    GradientSettings s;
    s.kind = kind;
    s.angle = angle;
    s.centre = centre;
    return s;
}

// One channel is enough, as red, green and blue are equal along a black-to-white ramp.
int Grey(COLORREF c)
{
    return GetRValue(c);
}

} // namespace

TEST(GradientPicture, IsAPackedDibOfOneSquare24BitImage)
{
    GradientSettings s = BlackToWhite(0);
    s.resolution = 100;
    const Picture picture(s);
    ASSERT_TRUE(picture.ok());
    const BITMAPINFOHEADER& h = picture.header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 100);
    EXPECT_EQ(h.biHeight, 100);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, BI_RGB);
    // A row of 100 pixels takes 300 bytes, already a multiple of four, so no padding is added.
    EXPECT_EQ(h.biSizeImage, 300u * 100u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
}

TEST(GradientPicture, LinearGradientRunsInTheDirectionOfItsAngle)
{
    struct Probe
    {
        int x;
        int y;
        int grey;
    };
    struct Case
    {
        double angle;
        Probe probes[4];
    };
    // Side 256, black at the axis start, white at its end; the diagonal's total is twice the side, so
    // the other two corners take the middle colour.
    const Case cases[] = {
        {0, {{0, 100, 0}, {255, 100, 254}, {128, 0, 127}, {128, 255, 127}}},
        {90, {{100, 255, 0}, {100, 0, 255}, {0, 128, 127}, {255, 128, 127}}},
        {45, {{0, 255, 0}, {255, 0, 254}, {0, 0, 127}, {255, 255, 127}}},
        {135, {{255, 255, 0}, {0, 0, 255}, {255, 0, 127}, {0, 255, 127}}},
        {180, {{255, 7, 0}, {0, 7, 255}, {128, 200, 127}, {128, 3, 127}}},
        {270, {{3, 0, 0}, {3, 255, 254}, {0, 128, 127}, {200, 128, 127}}},
    };
    for (const Case& c : cases) {
        const Picture picture(BlackToWhite(0, c.angle));
        // The probe coordinates are written for this side, so the test stops here if it differs.
        ASSERT_EQ(picture.side(), 256);
        // A pixel counts by its coordinate, not its middle: at 0 degrees column 255 is 255/256
        // along the axis, and 255 * 255 / 256 = 254.004 gives 254. At 180 degrees the axis starts
        // at 256, so column 0 is a full 256 away and reaches 255.
        for (const Probe& p : c.probes)
            EXPECT_NEAR(Grey(picture.At(p.x, p.y)), p.grey, 1) << c.angle << " deg at " << p.x << "," << p.y;
    }
}

TEST(GradientPicture, CentreMovesTheLinearAxis)
{
    // At 0 degrees a centre of 50 % starts the ramp in the middle: the left half takes the start colour
    // mirrored, since the position is a distance.
    const Picture picture(BlackToWhite(0, 0, DPoint{50, 0}));
    EXPECT_EQ(Grey(picture.At(128, 10)), 0);
    // The ramp keeps its full length of 256 although it starts at 128: column 0 is 128 away,
    // giving 127.5, and column 255 is 127 away, giving 126.5.
    EXPECT_NEAR(Grey(picture.At(0, 10)), 127, 1);
    EXPECT_NEAR(Grey(picture.At(255, 10)), 126, 1);
}

TEST(GradientPicture, CircleAroundTheTopLeftCornerForCentreZero)
{
    const Picture picture(BlackToWhite(1));
    EXPECT_EQ(picture.At(0, 0), RGB(0, 0, 0));
    // The circle reaches its end colour at half the side, 128 pixels, so 64 pixels is the middle
    // of the ramp: 255 * 64 / 128 = 127.5. Farther pixels, such as the opposite corner, keep the
    // end colour.
    EXPECT_EQ(Grey(picture.At(64, 0)), 127);
    EXPECT_EQ(Grey(picture.At(0, 64)), 127);
    EXPECT_EQ(picture.At(128, 0), RGB(255, 255, 255));
    EXPECT_EQ(picture.At(255, 255), RGB(255, 255, 255));
    // Circles: every pixel at the same distance has the same colour.
    EXPECT_EQ(picture.At(60, 80), picture.At(80, 60));
    // Both points are 100 pixels from the corner, since 60 * 60 + 80 * 80 = 100 * 100.
    EXPECT_EQ(picture.At(100, 0), picture.At(60, 80));
}

TEST(GradientPicture, CentreOfATurnedShapeFollowsTheTurn)
{
    // The reference box turned by 90 degrees about its middle: its top-left corner, the centre at 0 %,
    // comes to lie at the bottom-left of the bounding box.
    const DRect box{0, 0, 100, 100};
    const Picture picture(BlackToWhite(1), box, box, 90, DPoint{50, 50});
    // The corner (0, 0) lies at (-50, -50) from the middle, and the counter-clockwise turn takes
    // it to (-50, 50), which is (0, 100) in the box. Scaled from 100 units to 256 pixels that is
    // (0, 256).
    EXPECT_NEAR(picture.spec().pixelCentre.x, 0, 1e-9);
    EXPECT_NEAR(picture.spec().pixelCentre.y, 256, 1e-9);
    // The centre lies on the lower edge of the picture, one pixel below the last row, so this
    // pixel is already 1/128 into the ramp: 255 / 128 is just under 2.
    EXPECT_LE(Grey(picture.At(0, 255)), 2);
    EXPECT_EQ(picture.At(0, 0), RGB(255, 255, 255));
}

TEST(GradientPicture, SquareAndConeCentreOnTheGradientCentre)
{
    const Picture square(BlackToWhite(2, 0, DPoint{50, 50}));
    EXPECT_EQ(square.At(128, 128), RGB(0, 0, 0));
    // For a square the distance is the larger of the two offsets, so a point 40 away on both axes
    // matches one 40 away on a single axis.
    EXPECT_EQ(square.At(128 + 40, 128 - 40), square.At(128 - 40, 128));
    EXPECT_EQ(square.At(0, 0), RGB(255, 255, 255));

    // The cone runs counter-clockwise from the positive x axis.
    const Picture cone(BlackToWhite(3, 0, DPoint{50, 50}));
    EXPECT_EQ(cone.At(200, 128), RGB(0, 0, 0));   // 0 degrees
    // The angle is taken as a share of the full turn: 255 * 90 / 360 = 63.75, and 270 degrees
    // gives 191.25.
    EXPECT_NEAR(Grey(cone.At(128, 20)), 63, 1);   // 90 degrees
    EXPECT_NEAR(Grey(cone.At(20, 128)), 127, 1);  // 180 degrees
    EXPECT_NEAR(Grey(cone.At(128, 230)), 191, 1); // 270 degrees
}

TEST(GradientPicture, MirrorFlagsTurnThePictureOver)
{
    struct Case
    {
        WORD flags;
        double gradientAngle;
        double shapeAngle;
    };
    const Case cases[] = {
        {kGradientMirrorRows, 90, 0},
        {kGradientMirrorColumns, 0, 0},
        {kGradientMirrorRows | kGradientMirrorColumns, 30, 20},
    };
    const DRect box{0, 0, 100, 100};
    for (const Case& c : cases) {
        GradientSettings plainSettings = BlackToWhite(0, c.gradientAngle);
        GradientSettings mirroredSettings = plainSettings;
        mirroredSettings.flags = c.flags;
        const Picture plain(plainSettings, box, box, c.shapeAngle, DPoint{50, 50});
        const Picture mirrored(mirroredSettings, box, box, c.shapeAngle, DPoint{50, 50});
        const int last = plain.side() - 1;
        int worst = 0;
        // Steps of 5 from 0 end exactly on 255, so both edges are among the samples.
        for (int y = 0; y <= last; y += 5) {
            for (int x = 0; x <= last; x += 5) {
                const int mx = (c.flags & kGradientMirrorColumns) ? last - x : x;
                const int my = (c.flags & kGradientMirrorRows) ? last - y : y;
                worst = std::max(worst, std::abs(Grey(mirrored.At(x, y)) - Grey(plain.At(mx, my))));
            }
        }
        // Both flags leave the shape angle as it was, so that picture is exactly the turned one.
        EXPECT_LE(worst, c.flags == 0x0300 ? 0 : 1) << std::hex << c.flags;
    }
}

TEST(GradientPicture, ParameterOneOfZeroShrinksThePatternToAPoint)
{
    GradientSettings s = BlackToWhite(7, 0, DPoint{30, 70});
    s.param1 = 0;
    const Picture picture(s);
    // Zero is replaced by a tiny positive number in the spec, and the comparison is exact.
    EXPECT_EQ(picture.spec().p1, 1e-30);
    // Which colour comes out is left open; the samples only have to agree with each other.
    const COLORREF first = picture.At(0, 0);
    for (int y = 0; y < picture.side(); y += 7)
        for (int x = 0; x < picture.side(); x += 7)
            ASSERT_EQ(picture.At(x, y), first) << x << "," << y;
}

TEST(GradientPicture, WaveKindsMapTheWaveOntoTheWholeRamp)
{
    // Kind 7 at scale 50 and centre 50 %: the unit grid runs from -1 to 1 across the picture; v = 0 in
    // the middle column is the start colour, v = 0.2 the end colour.
    GradientSettings s = BlackToWhite(7, 0, DPoint{50, 50});
    // With 160 pixels for two units, 80 pixels make one unit, so v = 0 falls on column 80 and v =
    // 0.2 on column 80 + 16 = 96.
    s.resolution = 160;
    s.param1 = 50;
    const Picture triangle(s);
    EXPECT_EQ(triangle.At(80, 33), RGB(0, 0, 0));
    EXPECT_GE(Grey(triangle.At(96, 33)), 253);
    EXPECT_EQ(triangle.At(80, 0), triangle.At(80, 159)); // stripes along y

    // The saw-tooth flag swaps the triangle for the saw wave, which is 0 where the triangle peaks.
    s.flags = kGradientSawWave;
    const Picture saw(s);
    // A saw value of 0 lies halfway along the ramp, 255 * 0.5 = 127.5, while the triangle gives
    // black in the same column.
    EXPECT_NEAR(Grey(saw.At(80, 33)), 127, 1);
}

TEST(GradientPicture, KindTwelveWithoutFrequencyTakesTheEvenBranchEverywhere)
{
    // Both values must leave v without a frequency, so 9 has to act like 0.
    for (const WORD p2 : {0, 9}) {
        GradientSettings s = BlackToWhite(12, 0, DPoint{50, 50});
        s.param1 = 50;
        s.param2 = p2;
        const Picture picture(s);
        // With no frequency along v the picture depends on u alone: each row has one colour.
        for (int y = 0; y < picture.side(); y += 9)
            for (int x = 0; x < picture.side(); x += 9)
                ASSERT_EQ(picture.At(x, y), picture.At(0, y)) << p2 << " at " << x << "," << y;
        // Rules out a picture of one flat colour, which would pass the row check above as well.
        EXPECT_NE(picture.At(0, 0), picture.At(0, picture.side() / 4));
    }
}

TEST(GradientPicture, NoiseIsTheSameForTheSameSettings)
{
    GradientSettings s = BlackToWhite(4);
    s.param1 = 40;
    s.param2 = 20;
    // Built one after the other from equal settings, so noise that carried state over from one
    // picture to the next would show as a difference.
    const Picture a(s);
    const Picture b(s);
    std::set<COLORREF> colours;
    for (int y = 0; y < a.side(); ++y)
        for (int x = 0; x < a.side(); ++x) {
            ASSERT_EQ(a.At(x, y), b.At(x, y));
            colours.insert(a.At(x, y));
        }
    // Two blank pictures would be equal too, so the noise must also produce a fair number of
    // colours.
    EXPECT_GT(colours.size(), 10u);
}

TEST(GradientPicture, RepeatOutsideItsRangeDrawsLikeTheNearestValidRepeat)
{
    for (const auto& [stored, drawn] : {std::pair{0, 1}, std::pair{200, 100}}) {
        GradientSettings storedSettings = BlackToWhite(1);
        // Small enough to keep the side below its upper limit: 4 * 100 = 400, while an unmended 4
        // * 200 = 800 would be cut to 512 and fail the comparison of sides.
        storedSettings.resolution = 4;
        storedSettings.stops.repeat = stored;
        GradientSettings drawnSettings = storedSettings;
        drawnSettings.stops.repeat = drawn;
        const Picture a(storedSettings);
        const Picture b(drawnSettings);
        ASSERT_EQ(a.side(), b.side());
        for (int y = 0; y < a.side(); ++y)
            for (int x = 0; x < a.side(); ++x)
                ASSERT_EQ(a.At(x, y), b.At(x, y)) << stored;
        // The repeat is mended for drawing only; the settings keep the stored number.
        EXPECT_EQ(storedSettings.stops.repeat, stored);
    }
}

TEST(GradientPicture, EveryKindCopesWithAbsurdSettings)
{
    struct Odd
    {
        const char* name;
        double angle;
        DPoint centre;
        WORD p1;
        WORD p2;
        int resolution;
        int repeat;
        double shapeAngle;
        DRect box;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // last box has neither width nor height.
    const Odd odds[] = {
        {"largest parameters", 1e300, {1e300, -1e300}, 65535, 65535, 64, -2147483647 - 1, 7, {0, 0, 10, 10}},
        {"not a number", kNaN, {kNaN, kNaN}, 1, 1, 64, 1, kNaN, {kNaN, 0, 10, kNaN}},
        {"zero parameters", 0, {0, 0}, 0, 0, 0, 0, 0, {5, 5, 5, 5}},
    };
    // Runs one step past the table at both ends, so the fallback for unknown kinds meets the same
    // settings.
    for (int kind = -1; kind <= kGradientKindCount; ++kind) {
        for (const Odd& odd : odds) {
            GradientSettings s = BlackToWhite(kind, odd.angle, odd.centre);
            s.param1 = odd.p1;
            s.param2 = odd.p2;
            s.resolution = odd.resolution;
            s.stops.repeat = odd.repeat;
            s.flags = 0x0301;
            const Picture picture(s, odd.box, odd.box, odd.shapeAngle, DPoint{});
            ASSERT_TRUE(picture.ok()) << kind << " " << odd.name;
            EXPECT_GE(picture.side(), kGradientMinSide);
            EXPECT_LE(picture.side(), kGradientMaxSide);
        }
    }
}

TEST(GradientPicture, KindsOutsideTheTableDrawTheLinearGradient)
{
    EXPECT_EQ(GradientGeneratorFor(0), GradientGeneratorFor(14));
    EXPECT_EQ(GradientGeneratorFor(0), GradientGeneratorFor(-1));
    EXPECT_NE(GradientGeneratorFor(0), GradientGeneratorFor(13));
    // An angle other than 0 shows that an unknown kind also takes over the angle, not just the
    // generator.
    const Picture linear(BlackToWhite(0, 30));
    const Picture unknown(BlackToWhite(99, 30));
    for (int y = 0; y < linear.side(); y += 11)
        for (int x = 0; x < linear.side(); x += 11)
            ASSERT_EQ(linear.At(x, y), unknown.At(x, y));
}
