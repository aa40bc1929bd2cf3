/*
 * Checks how CTypeAlign lays a text block along a path: an arc, a full circle, a straight line or
 * a Bezier curve, chosen by shape kind and direction. Block fills in a text block and Engine hands
 * it to Setup; the tests then follow the engine's own chain, from path geometry through
 * GetPathLength and Distribute (distances along the path) to GetCharPositions (points and
 * tangents) and GetGlyphAngle. FitToSize is tested for what it does to that geometry, and
 * Serialize against records that HandRecord assembles byte by byte. The tests on TypeAlignDrawTest
 * need installed fonts, because they measure or draw real glyphs.
 */
#include "TextPartsTestSupport.h"

#include "StubbornFit.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "text/ArtShared.h"
#include "text/BezierMath.h"
#include "text/TTBezier.h"
#include "text/TypeAlign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

using platform::Archive;
using platform::ArchiveException;

namespace {

constexpr double kPi = std::numbers::pi;

// n characters "A" of the given advance; size 240 at 254 units per inch gives heights of 84.67.
ART_TEXT_BLOCK Block(WORD kind, bool horizontal, int n = 4, int advance = 100)
{
    // Zeroed first, so unset fields are 0 and the text past the n characters is NUL, which ends it
    // for the engine.
    ART_TEXT_BLOCK b{};
    b.shapeKind = kind;
    b.direction = horizontal ? 1 : 0;
    b.extentX = 600;
    b.extentY = 100;
    b.style.size = 240;
    // Copies at most one byte less than the field holds, so the zero from the initialisation
    // remains as terminator.
    std::strncpy(b.style.faceName, texttest::kGothic, sizeof b.style.faceName - 1);
    for (int i = 0; i < n; ++i) {
        b.text[i] = 'A';
        b.advances[i] = static_cast<std::int16_t>(advance);
        // The descent of 10 enters the bounds: it is the + 10 in the offset that
        // BoundsAreTheTurnedBoxesOfTheCharacters expects.
        b.descents[i] = 10;
    }
    b.textLength = static_cast<WORD>(n);
    b.charCount = static_cast<WORD>(n);
    return b;
}

CTypeAlign Engine(const ART_TEXT_BLOCK& block)
{
    // No device is passed to Setup, so these engines work from the advances and descents given in
    // the block. Most callers pass a temporary block, which is gone by the time they question the
    // engine.
    CTypeAlign t;
    t.Setup(nullptr, &block, 254.0);
    return t;
}

// The default tolerance suits the expected values in the tables, which are rounded to three
// decimals; tests that compare exact results pass a tighter one, down to 0.
void ExpectNear(const DPoint& p, double x, double y, double tol = 0.01)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

std::string Stored(CTypeAlign& t)
{
    // An archive constructed without bytes takes the stored record; one constructed from a
    // QByteArray makes the same Serialize load.
    Archive ar;
    t.Serialize(ar);
    return std::string(ar.bytes().constData(), std::size_t(ar.bytes().size()));
}

using StubbornTypeAlign = StubbornFit<CTypeAlign>;

// The direction a glyph's top points to after turning by u counter-clockwise on the screen.
DPoint Up(double u)
{
    // Screen y grows downwards, so u = 0 gives (0, -1), straight up, and u = pi / 2 gives (-1, 0),
    // a top pointing left.
    return DPoint{-std::sin(u), -std::cos(u)};
}

} // namespace

// All expected numbers come from the 600 by 100 extent. Kind 0 horizontal has radius 300 about
// (300, 400) and an arc of 2 radians, so its ends lie at x = 300 ± 300 sin 1 = 552.441 and 47.559,
// and at y = 400 - 300 cos 1 = 237.909. Kind 2 has circumference 600, hence a diameter of 600 / pi
// = 190.986; kind 3 has circumference 1400 in both directions, hence 445.634.
TEST(TypeAlign, PathGeometryFollowsKindAndDirection)
{
    struct Case
    {
        WORD kind;
        bool horizontal;
        WORD category;
        // Set for kinds 0 and 2. For kind 0 the stored ends then run from right to left in the
        // horizontal case, 552.441 before 47.559.
        BYTE reverse;
        DPoint first, second; // arc start and end, line ends, or P0 and P3
        DRect box;            // ellipse box (arcs and circles)
    };
    const Case cases[] = {
        {0, true, 0, 1, {552.441, 237.909}, {47.559, 237.909}, {0, 100, 600, 700}},
        {0, false, 0, 1, {-22.985, 92.074}, {-22.985, 7.926}, {-100, 0, 0, 100}},
        {1, true, 0, 0, {47.559, -37.909}, {552.441, -37.909}, {0, -500, 600, 100}},
        {1, false, 0, 0, {22.985, 7.926}, {22.985, 92.074}, {0, 0, 100, 100}},
        {2, true, 1, 1, {300, 290.986}, {300, 290.986}, {204.507, 100, 395.493, 290.986}},
        {2, false, 1, 1, {-31.831, 50}, {-31.831, 50}, {-31.831, 34.085, 0, 65.915}},
        {3, true, 1, 0, {300, -345.634}, {300, -345.634}, {77.183, -345.634, 522.817, 100}},
        {3, false, 1, 0, {445.634, 50}, {445.634, 50}, {0, -172.817, 445.634, 272.817}},
        {4, true, 2, 0, {0, 100}, {600, 100}, {}},
        {4, false, 2, 0, {0, 0}, {0, 100}, {}},
        {8, true, 2, 0, {0, 100}, {600, 0}, {}},
        {8, false, 2, 0, {0, 0}, {600, 100}, {}},
        {9, true, 2, 0, {0, 0}, {600, 100}, {}},
        {9, false, 2, 0, {600, 0}, {0, 100}, {}},
        {5, true, 3, 0, {39.9, 400}, {560.1, 400}, {}},
        {5, false, 3, 0, {-50, 6.65}, {-50, 93.35}, {}},
        {6, true, 3, 0, {0, 100}, {600, 100}, {}},
        {6, false, 3, 0, {0, 0}, {0, 100}, {}},
        {7, true, 3, 0, {0, 100}, {600, 100}, {}},
        {7, false, 3, 0, {0, 0}, {0, 100}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.horizontal ? " H" : " V"));
        const CTypeAlign t = Engine(Block(c.kind, c.horizontal));
        EXPECT_EQ(t.Category(), c.category);
        EXPECT_EQ(t.Reverse(), c.reverse);
        // Each category keeps its end points in a different array. A full circle uses the arc ends
        // too, with both at the same point.
        const DPoint* ends = c.category <= 1 ? t.ArcEnds() : c.category == 2 ? t.LineEnds() : t.Curve();
        ExpectNear(ends[0], c.first.x, c.first.y);
        // A curve holds four control points, so its far end is the fourth; arcs and lines hold
        // just two points.
        ExpectNear(c.category == 3 ? ends[3] : ends[1], c.second.x, c.second.y);
        if (c.category <= 1) {
            ExpectNear(DPoint{t.EllipseBox().left, t.EllipseBox().top}, c.box.left, c.box.top);
            ExpectNear(DPoint{t.EllipseBox().right, t.EllipseBox().bottom}, c.box.right, c.box.bottom);
        }
    }
    // The inner control points of the curves.
    ExpectNear(Engine(Block(5, true)).Curve()[1], 258.9, 194.8);
    ExpectNear(Engine(Block(6, true)).Curve()[1], 200, -15.2);
    ExpectNear(Engine(Block(7, false)).Curve()[2], 19.2, 66.667);
}

// The arcs of kinds 0 and 1 measure 300 * 2 radians = 600, the same as the straight line, and the
// diagonals measure the hypotenuse of the extent.
TEST(TypeAlign, PathLengthsByKind)
{
    EXPECT_NEAR(Engine(Block(0, true)).GetPathLength(), 600, 1e-9);
    EXPECT_NEAR(Engine(Block(1, true)).GetPathLength(), 600, 1e-9);
    EXPECT_NEAR(Engine(Block(2, true)).GetPathLength(), 600, 1e-9);
    // Its box is built from differences, so its radii need not be exactly equal.
    EXPECT_NEAR(Engine(Block(3, true)).GetPathLength(), 1400, 0.05);
    EXPECT_NEAR(Engine(Block(4, true)).GetPathLength(), 600, 1e-9);
    EXPECT_NEAR(Engine(Block(8, true)).GetPathLength(), std::hypot(600, 100), 1e-9);
    EXPECT_NEAR(Engine(Block(9, false)).GetPathLength(), std::hypot(600, 100), 1e-9);
    // Kind 10 lies past the last kind with a path, so its length is exactly 0.
    EXPECT_EQ(Engine(Block(10, true)).GetPathLength(), 0);
    // Curves: the step count is a fifth of the rounded length, at least 2.
    const CTypeAlign wave = Engine(Block(6, true));
    const BezierCurve c = BezierFromPoints(wave.Curve());
    double ax[4];
    double ay[4];
    BezierCoefficients(c.x, c.y, ax, ay);
    const int steps = BezierLength(c.x, c.y, ax, ay) / 5;
    // Makes sure the curve is long enough for the lower bound of 2 not to decide the step count;
    // otherwise the comparison below would not test the division by 5.
    EXPECT_GT(steps, 2);
    EXPECT_DOUBLE_EQ(wave.GetPathLength(), BezierLengthSteps(c.x, c.y, ax, ay, steps));
}

// Distribute returns the distance of each character's centre from the start of the path. The spare
// length, 600 - 400 = 200, is split into n - 1 gaps on an open path and n gaps on a closed one,
// where the last character is also a neighbour of the first.
TEST(TypeAlign, OpenPathsRunEndToEndAndClosedOnesKeepHalfAGap)
{
    // Four advances of 100 on 600: gaps of 200 / 3 open, 50 closed.
    const std::vector<double> open = Engine(Block(4, true)).Distribute();
    ASSERT_EQ(open.size(), 4u);
    // Centres at 50, 216.67, 383.33 and 550: the first character begins at 0 and the last ends at
    // 600.
    EXPECT_DOUBLE_EQ(open[0], 50);
    EXPECT_DOUBLE_EQ(open[1], 150 + 200.0 / 3);
    EXPECT_DOUBLE_EQ(open[3], 550);
    const std::vector<double> closed = Engine(Block(2, true)).Distribute();
    ASSERT_EQ(closed.size(), 4u);
    // Half a gap of 25 plus half an advance of 50 gives 75; each further centre is 150 on, so the
    // last is at 525, which leaves 75 to the end.
    EXPECT_NEAR(closed[0], 75, 1e-9);
    EXPECT_NEAR(closed[3], 525, 1e-9);
    // One character needs no gap.
    const std::vector<double> one = Engine(Block(4, true, 1, 80)).Distribute();
    ASSERT_EQ(one.size(), 1u);
    // A single character stays at the start of the path, centred at 80 / 2 = 40, and is not moved
    // to the middle of the 600.
    EXPECT_DOUBLE_EQ(one[0], 40);
    // Vertically the heights are distributed.
    const std::vector<double> down = Engine(Block(4, false, 1)).Distribute();
    // The height is 240 * 254 / 720 = 84.67, so the centre lies at 42.33; the advance of 100 plays
    // no part.
    EXPECT_NEAR(down[0], 240 * 254.0 / 720 / 2, 1e-9);
    // Advances summing to the length touch each other and the ends of the arc.
    const CTypeAlign arc = Engine(Block(0, true, 6, 100));
    const std::vector<CTypeAlign::Place> places = arc.GetCharPositions();
    ASSERT_EQ(places.size(), 6u);
    EXPECT_NEAR(arc.Distribute()[1], 150, 1e-9);
    const DPoint c{300, 400};
    // y is negated because atan2 expects it to grow upwards. The left end of the arc is at pi / 2
    // + 1 = 2.571 radians, and the first centre lies 50 / 300 = 0.167 further clockwise, at 2.404.
    // The walk thus starts at the left although the first stored arc end is the right one.
    EXPECT_NEAR(std::atan2(-(places[0].point.y - c.y), places[0].point.x - c.x),
                kPi - (kPi / 2 - 1) - 50.0 / 300, 1e-9);
}

TEST(TypeAlign, CirclesStartAtTheirTopOrBottomAndTurnTheRightWay)
{
    // Kind 2 starts at the bottom and runs clockwise on the screen (to the left first), tops outwards.
    const CTypeAlign outside = Engine(Block(2, true));
    const std::vector<CTypeAlign::Place> out = outside.GetCharPositions();
    ASSERT_EQ(out.size(), 4u);
    const DPoint c1 = outside.EllipseBox().CenterPoint();
    EXPECT_LT(out[0].point.x, 300);
    EXPECT_GT(out[0].point.y, c1.y);
    EXPECT_GT(out[3].point.x, 300);
    for (const auto& p : out) {
        const DPoint up = Up(outside.GetGlyphAngle(p.tangent));
        // The dot product of the glyph's up direction with the direction to the centre is negative
        // when the top points outwards; the kind 3 check below wants it positive.
        EXPECT_LT(up.x * (c1.x - p.point.x) + up.y * (c1.y - p.point.y), 0);
    }
    // Kind 3 starts at the top and runs counter-clockwise (to the left first), tops to the centre.
    const CTypeAlign inside = Engine(Block(3, true));
    const std::vector<CTypeAlign::Place> in = inside.GetCharPositions();
    ASSERT_EQ(in.size(), 4u);
    const DPoint c2 = inside.EllipseBox().CenterPoint();
    EXPECT_LT(in[0].point.x, 300);
    EXPECT_LT(in[0].point.y, c2.y);
    for (const auto& p : in) {
        const DPoint up = Up(inside.GetGlyphAngle(p.tangent));
        EXPECT_GT(up.x * (c2.x - p.point.x) + up.y * (c2.y - p.point.y), 0);
    }
    // Kind 0: upright at the top of the arch, read left to right.
    const CTypeAlign arch = Engine(Block(0, true, 3));
    const std::vector<CTypeAlign::Place> top = arch.GetCharPositions();
    // Three advances of 100 leave 300, so two gaps of 150 put the centres at 50, 300 and 550. The
    // middle one is halfway along the arc, at the crown, where the tangent is level.
    EXPECT_NEAR(arch.GetGlyphAngle(top[1].tangent), 0, 1e-9);
    EXPECT_LT(top[0].point.x, top[2].point.x);
}

TEST(TypeAlign, UprightFlagKeepsEveryGlyphUnturned)
{
    for (WORD kind = 0; kind <= 9; ++kind) {
        for (bool horizontal : {true, false}) {
            ART_TEXT_BLOCK b = Block(kind, horizontal);
            b.upright = 1;
            const CTypeAlign t = Engine(b);
            for (const auto& p : t.GetCharPositions())
                EXPECT_EQ(t.GetGlyphAngle(p.tangent), 0) << kind;
        }
    }
    // A vertical straight line keeps its glyphs upright without the flag.
    const CTypeAlign line = Engine(Block(4, false));
    // Here the angle is worked out from the tangent, so it may miss 0 by rounding; with the flag
    // set, the loop above demands exactly 0.
    for (const auto& p : line.GetCharPositions())
        EXPECT_NEAR(line.GetGlyphAngle(p.tangent), 0, 1e-12);
}

// Two rules for the same box: the length is taken from both radii however close they are, while
// positions are walked on a circle once the radii differ by little enough.
TEST(TypeAlign, RadiiOnePercentApartCountAsACircleForPositionsOnly)
{
    CTypeAlign t = Engine(Block(2, true));
    const double r = 600 / (2 * kPi);
    // Scaled 0.8 % wider: an ellipse for the length, a circle for the positions.
    t.FitToSize(nullptr, 1.008, 1, t.DisplayExtent().x * 1.008, t.DisplayExtent().y, false);
    DRect box = t.EllipseBox();
    const double rx = (box.right - box.left) / 2;
    ASSERT_NEAR(rx, r * 1.008, 1e-9);
    // The other radius is still r = 95.493, so the true perimeter is about 602.4, not the 604.8 of
    // a circle with radius rx.
    EXPECT_GT(std::abs(t.GetPathLength() - 2 * kPi * rx), 1e-3);
    const std::vector<double> pos = t.Distribute();
    const std::vector<CTypeAlign::Place> places = t.GetCharPositions();
    ASSERT_EQ(places.size(), 4u);
    // Angle 3 pi / 2 is the bottom of the circle with y upwards; subtracting the arc travelled
    // turns clockwise on the screen, to the left first.
    const double theta = 3 * kPi / 2 - pos[0] / rx;
    // rx is used for y as well as x. The two radii differ by about 0.76, so a point taken from the
    // ellipse would miss the tolerance of 1e-9.
    ExpectNear(places[0].point, box.CenterPoint().x + rx * std::cos(theta),
               box.CenterPoint().y - rx * std::sin(theta), 1e-9);
    // 5 % wider is walked as an ellipse: the point lies on it and is not the circle's.
    CTypeAlign e = Engine(Block(2, true));
    e.FitToSize(nullptr, 1.05, 1, e.DisplayExtent().x * 1.05, e.DisplayExtent().y, false);
    box = e.EllipseBox();
    const double ex = (box.right - box.left) / 2;
    const double ey = (box.bottom - box.top) / 2;
    const DPoint p = e.GetCharPositions()[0].point;
    const double dx = (p.x - box.CenterPoint().x) / ex;
    const double dy = (p.y - box.CenterPoint().y) / ey;
    // Offsets divided by their own radius satisfy the ellipse equation, a sum of squares of 1.
    EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-6);
}

TEST(TypeAlign, FitConvergesOnOneFactorForTheHorizontalLineOnly)
{
    // The width fits, the height is three times too small.
    CTypeAlign line = Engine(Block(4, true));
    const DPoint before = line.LineEnds()[1];
    line.FitToSize(nullptr, 1, 1, line.DisplayExtent().x, line.DisplayExtent().y * 3, false);
    // A level line is settled as soon as one of the two factors fits, so the missing height does
    // not stretch it.
    ExpectNear(line.LineEnds()[1], before.x, before.y, 1e-12);

    CTypeAlign diagonal = Engine(Block(8, true));
    const DPoint end = diagonal.LineEnds()[1];
    diagonal.FitToSize(nullptr, 1, 1, diagonal.DisplayExtent().x, diagonal.DisplayExtent().y * 3, false);
    // A diagonal must fit both ways: its left end starts at y = 100 and has to grow with the
    // tripled height, while the width, which already fitted, may drift by a tenth at most.
    EXPECT_GT(diagonal.LineEnds()[0].y, 150);
    EXPECT_NEAR(diagonal.LineEnds()[1].x, end.x, 0.1 * end.x);
}

// The true as last argument lets the font size follow the factor. 240 * 1e-4 = 0.024 is held at
// 10, and 240 * 1e4 = 2,400,000 at 9990.
TEST(TypeAlign, FitScalesTheFontWithinItsLimits)
{
    for (double factor : {1e-4, 1e4}) {
        CTypeAlign t = Engine(Block(4, true));
        t.FitToSize(nullptr, factor, factor, 600 * factor, 100 * factor, true);
        EXPECT_EQ(t.Block().style.size, factor < 1 ? 10 : 9990);
    }
}

TEST(TypeAlign, FitGivesUpAfterItsRoundBound)
{
    // Always 10 % short: never converges, never runs away; the 30th round restores its start.
    StubbornTypeAlign slow(1.1);
    ART_TEXT_BLOCK b = Block(8, true);
    slow.Setup(nullptr, &b, 254.0);
    slow.FitToSize(nullptr, 1.1, 1.1, 100, 100, false);
    EXPECT_EQ(slow.rounds, CTypeAlign::kMaxFitRounds);
    // The right end of kind 8 starts at (600, 0), so only x grows, to 600 * 1.1^29, about 9518,
    // and y remains 0 under any factor.
    ExpectNear(slow.LineEnds()[1], 600 * std::pow(1.1, 29), 0, 1e-3);
    // Twice too large: gives up after the tenth round.
    StubbornTypeAlign runaway(0.5);
    runaway.Setup(nullptr, &b, 254.0);
    runaway.FitToSize(nullptr, 1, 1, 100, 100, false);
    // The eleventh round is the first past the tenth, and there the fit stops, well before the
    // general bound.
    EXPECT_EQ(runaway.rounds, 11);
}

TEST(TypeAlign, DegenerateEllipsesPlaceNothingAndEnd)
{
    // Scaled to no width, or to a sliver, or with a not-a-number factor.
    for (double sx : {0.0, 1e-9, std::numeric_limits<double>::quiet_NaN()}) {
        CTypeAlign t = Engine(Block(2, true));
        t.FitToSize(nullptr, sx, 1, 100, 100, false);
        const auto places = t.GetCharPositions();
        // The number of places is left open for the sliver and the not-a-number factor; whatever
        // is placed must have finite coordinates, and the walk must end.
        for (const auto& p : places)
            EXPECT_TRUE(std::isfinite(p.point.x) && std::isfinite(p.point.y));
    }
    CTypeAlign zero = Engine(Block(2, true));
    zero.FitToSize(nullptr, 0, 1, 100, 100, false);
    // With a width of exactly 0 there is no path to walk, so no character gets a place.
    EXPECT_TRUE(zero.GetCharPositions().empty());
    // Positions far beyond the length stop after one turn.
    ART_TEXT_BLOCK far = Block(3, true, 2, 30000);
    // Two advances of 30000, which still fit a 16-bit field, ask for 60000 along a path shorter
    // than 2100. Widening by 1.5 makes it an ellipse for the positions too, so the stepwise walk
    // is used, and both characters must still get a place.
    CTypeAlign wide = Engine(far);
    wide.FitToSize(nullptr, 1.5, 1, wide.DisplayExtent().x * 1.5, wide.DisplayExtent().y, false);
    EXPECT_EQ(wide.GetCharPositions().size(), 2u);
}

TEST(TypeAlign, KindsAboveNineMeasureNothing)
{
    CTypeAlign t = Engine(Block(12, true));
    EXPECT_EQ(t.Category(), CTypeAlign::kNoPath);
    EXPECT_TRUE(t.GetCharPositions().empty());
    EXPECT_EQ(t.Size().x, 0);
    EXPECT_EQ(t.Size().y, 0);
    platform::RecordingDeviceContext dc(50, 50);
    // A block without a path draws nothing, and that counts as success.
    EXPECT_TRUE(t.Draw(&dc, 0, 0, 0, 0, nullptr));
}

TEST(TypeAlign, TheWalkStaysInsideTheTextBytes)
{
    // Count 200, no NUL: 64 characters at most.
    ART_TEXT_BLOCK b = Block(4, true, 64, 5);
    b.charCount = 200;
    EXPECT_EQ(Engine(b).CharacterCount(), 64);
    // The NUL ends the text whatever the count says.
    b.text[10] = '\0';
    EXPECT_EQ(Engine(b).CharacterCount(), 10);
}

TEST(TypeAlign, BoundsAreTheTurnedBoxesOfTheCharacters)
{
    // Kind 4: boxes from x - a/2 to x + a/2, y - e + d to y - e + d + 1.2 e, upright.
    const CTypeAlign t = Engine(Block(4, true));
    const double e = 240 * 254.0 / 720;
    // Centres at 50 to 550 with half an advance of 50 on either side span 0 to 600.
    EXPECT_NEAR(t.Size().x, 600, 1e-9);
    EXPECT_NEAR(t.Size().y, 1.2 * e, 1e-9);
    // The offset is the negated top left corner of the bounds, here -(100 - 84.67 + 10) = -25.33.
    EXPECT_NEAR(t.OffsetToOrigin().y, -(100 - e + 10), 1e-9);
    EXPECT_EQ(t.DisplayExtent().x, t.Size().x);
    // A closed circle's box is centred on the circle.
    const CTypeAlign c = Engine(Block(3, true));
    const DPoint centre = c.EllipseBox().CenterPoint();
    // On a circumference of 1400, four advances of 100 leave gaps of 250, so the centres lie at
    // 175, 525, 875 and 1225. Those are odd eighths of the turn, symmetrical both ways, which is
    // why the box shares the circle's centre.
    EXPECT_NEAR(-c.OffsetToOrigin().x + c.Size().x / 2, centre.x, 1e-9);
    EXPECT_NEAR(-c.OffsetToOrigin().y + c.Size().y / 2, centre.y, 1e-9);
}

namespace {

// The stored record of an engine built by hand from the stored form.
struct Record
{
    std::string bytes;
    // Values are appended as they lie in memory and without padding, so fields after an odd number
    // of bytes are unaligned in the record.
    void Double(double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }
    void Point(double x, double y)
    {
        Double(x);
        Double(y);
    }
    void Word(std::uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); }
    void Byte(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void Raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
};

// Layout: units per inch (8 bytes), four points (64), category (2), reverse flag (1), the block as
// raw bytes (676), the geometry of the category, and a tail present only for 3-D. Distinct values
// in the points and the geometry make swapped or skipped fields show up.
std::string HandRecord(WORD category, bool threeD, const ART_TEXT_BLOCK& block)
{
    Record r;
    r.Double(254.0);
    for (int i = 0; i < 4; ++i)
        r.Point(10 + i, 20 + i);
    r.Word(category);
    r.Byte(category == 0 ? 1 : 0);
    ART_TEXT_BLOCK b = block;
    b.threeD = threeD ? 1 : 0;
    r.Raw(&b, sizeof b);
    // Arcs and circles store a box and two end points, 8 doubles; a line two points, 4 doubles; a
    // curve four points, 8 doubles; any other category stores no geometry.
    const int points = category <= 1 ? 4 + 2 * 2 : category == 2 ? 4 : category == 3 ? 8 : 0;
    for (int i = 0; i < points; ++i)
        r.Double(1.5 * i);
    if (threeD) {
        r.Point(700, 200);
        r.Point(-3, 4);
        r.Word(3);
        r.Double(33.5);
    }
    return r.bytes;
}

} // namespace

TEST(TypeAlign, RecordsOfEveryCategoryStoreBackTheSameBytes)
{
    for (WORD category : {0, 1, 2, 3, 7}) {
        for (bool threeD : {false, true}) {
            SCOPED_TRACE(testing::Message() << category << " " << threeD);
            // Category 7 stands for a block without a path, so it gets kind 12.
            const std::string bytes = HandRecord(category, threeD, Block(category == 7 ? 12 : 4, true));
            CTypeAlign t;
            Archive in(QByteArray(bytes.data(), qsizetype(bytes.size())));
            t.Serialize(in);
            // Nothing left over shows that the load consumed exactly the fields this category and
            // 3-D flag call for.
            EXPECT_EQ(in.remaining(), 0u);
            EXPECT_EQ(t.Category(), category);
            EXPECT_EQ(Stored(t), bytes);
            // Every truncation fails cleanly and leaves the engine as it was.
            for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 700 ? 37 : 1)) {
                // Cuts go in steps of 37 up to 703 and then byte by byte. The block ends at 75 +
                // 676 = 751, so each possible cut through the geometry and the 3-D tail is tried.
                // A new engine for every cut keeps one failed load from affecting the next.
                CTypeAlign other;
                Archive part(QByteArray(bytes.data(), qsizetype(cut)));
                EXPECT_THROW(other.Serialize(part), ArchiveException) << cut;
            }
        }
    }
}

TEST(TypeAlign, NotANumberFailsTheLoad)
{
    const std::string good = HandRecord(3, true, Block(5, true));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Units per inch, a size, a curve point, the 3-D angle.
    for (std::size_t at :
         {std::size_t(0), std::size_t(8 + 16), std::size_t(8 + 64 + 3 + 676 + 8), good.size() - 8}) {
        std::string bad = good;
        // Offset 8 + 64 + 3 + 676 + 8 = 759 is the y of the first curve point. It is not aligned
        // for a double, hence the byte copy.
        std::memcpy(bad.data() + at, &nan, 8);
        CTypeAlign t;
        Archive in(QByteArray(bad.data(), qsizetype(bad.size())));
        EXPECT_THROW(t.Serialize(in), ArchiveException) << at;
        // The count is still that of a new engine although the block comes before the curve and
        // the angle in the record: a failing load must not leave a half-read block behind.
        EXPECT_EQ(t.Block().charCount, 0);
    }
}

TEST(TypeAlign, CopyTakesTheGeometryOfTheCategoryButNotTheBlock)
{
    ART_TEXT_BLOCK b = Block(5, true);
    b.threeD = 1;
    CTypeAlign source = Engine(b);
    CTypeAlign copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Category(), 3);
    // A tolerance of 0 demands the very same values.
    ExpectNear(copy.Curve()[2], source.Curve()[2].x, source.Curve()[2].y, 0);
    EXPECT_EQ(copy.DisplayExtent().x, source.DisplayExtent().x);
    EXPECT_EQ(copy.Extent3D().x, source.Extent3D().x);
    // The copy has geometry but an empty block, so it has no text of its own until it is given
    // one.
    EXPECT_EQ(copy.Block().charCount, 0);
}

class TypeAlignDrawTest : public ::testing::Test
{
protected:
    texttest::InstalledFonts m_fonts;
};

TEST_F(TypeAlignDrawTest, ThreeDimensionalTextMeasuresItsSolid)
{
    ART_TEXT_BLOCK b = Block(4, true);
    b.threeD = 1;
    const double depth = 40;
    // Byte offset 14 is no multiple of 8, so the double is copied in bytewise instead of being
    // written through a pointer.
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 0x0E, &depth, sizeof depth);
    const CTypeAlign t = Engine(b);
    // For 3-D text the display extent is that of the solid; for flat text it equals Size, as the
    // bounds test checks.
    EXPECT_EQ(t.DisplayExtent().x, t.Extent3D().x);
    EXPECT_GT(t.Extent3D().x, 0);
}

TEST_F(TypeAlignDrawTest, TheThreeHundredAndFirstPolygonFailsA3DDrawing)
{
    platform::DeviceContext dc = texttest::Display();
    ART_TEXT_BLOCK b = Block(4, true, 1, 60);
    b.style.size = 120;
    b.style.fillKind = 1;
    b.threeD = 1;
    // The contours of one '%' decide how many characters reach 300 polygons.
    platform::Font font;
    ASSERT_TRUE(CArtShared(254.0).CreateStyleFont(&font, &b.style, 0));
    const platform::Font old = dc.SelectObject(font);
    CTTBezier outline;
    GLYPH_CONTOUR* first = nullptr;
    const int contours = outline.GetGlyphBeziers(&dc, '%', &first);
    // The old font goes back before the local font object is destroyed, since a font must not be
    // deleted while a device context has it selected.
    dc.SelectObject(old);
    // Keeps the test within the 64 text bytes: with 5 contours 300 / 5 = 60 characters fit and 61
    // are tried, but with 4 it would need 76.
    ASSERT_GE(contours, 5);
    const int fits = CTypeAlign::kMaxPolygons / contours;
    for (int n : {fits, fits + 1}) {
        ART_TEXT_BLOCK many = Block(4, true, n, 30);
        // Same size and fill as the measured glyph; the contour count was taken with this style,
        // not with Block's default size of 240.
        many.style = b.style;
        many.threeD = 1;
        std::memset(many.text, '%', std::size_t(n));
        CTypeAlign t = Engine(many);
        platform::RecordingDeviceContext out(400, 200);
        // With 5 contours, 60 characters make exactly 300 polygons and succeed, while 61 would
        // make 305 and Draw reports failure.
        EXPECT_EQ(t.Draw(&out, 0, 0, 0, 0, nullptr), n == fits) << n;
        if (n == fits)
            EXPECT_EQ(t.PolygonCount(), n * contours);
    }
}

TEST_F(TypeAlignDrawTest, CharactersFarBeyondTheIntRangeDrawNothingOnThePage)
{
    // Positions past the int range saturate; the glyph's own points are added to them afterwards.
    for (double far : {3e9, -3e9, 1e300}) {
        // 3e9 lies beyond the largest 32-bit int, 2,147,483,647, and 1e300 beyond any integer
        // type, so converting such a position without a limit would be undefined.
        ART_TEXT_BLOCK b = Block(4, true, 3, 60);
        b.style.fillKind = 1;
        CTypeAlign t = Engine(b);
        platform::RecordingDeviceContext out(100, 100);
        EXPECT_TRUE(t.Draw(&out, far, far, 0, 0, nullptr)) << far;
        EXPECT_TRUE(t.Draw(&out, far, 0, 30, 3, nullptr)) << far;
        // The image starts white and takes both drawings, so one look at its middle covers the two
        // calls.
        EXPECT_EQ(out.Image().pixel(50, 50), qRgb(255, 255, 255)) << far;
    }
}
