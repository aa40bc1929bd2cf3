/*
 * Checks how a glyph is bent between two curves: a pattern and a mode pick a preset row, the row
 * is scaled to a frame, and DeformChar maps the glyph into the envelope. The glyph tests go
 * through Loaded and ParamFrom, add a context and a character, and read the returned path with
 * PathPoints and BoxOf. The DeformTables tests hold the tables themselves to their layout and to
 * given values, so a wrong entry shows up there and not just as an odd shape.
 */
#include "text/HenkeiPrc.h"

#include "GlyphOutlineTestSupport.h"
#include "records/TextRecords.h"
#include "text/BezierMath.h"
#include "text/DeformOutline.h"
#include "text/DeformTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char* const kGothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr UINT kSquare = 0x81A1; // a filled square

// LoadPreset is handed only the address of the pattern, yet the flag and the points read later
// come from it too. It works on the layout from that field on, so the order of those fields
// matters. A pattern of -1 is stored as 0xFFFF.
TEXT_LAYOUT Loaded(int pattern, int mode, double width, double height)
{
    TEXT_LAYOUT layout{};
    layout.deformPattern = static_cast<std::int16_t>(pattern);
    CHenkeiPrc::LoadPreset(reinterpret_cast<WORD*>(&layout.deformPattern), 0, 0, width, height, mode);
    return layout;
}

HENKEI_PARAM ParamFrom(const TEXT_LAYOUT& layout, WORD amount)
{
    HENKEI_PARAM p{};
    // One copy fills four arrays of four points: target top, target bottom, source top and source
    // bottom. They must lie one after another in HENKEI_PARAM, in the order of deformPoints.
    std::memcpy(p.targetTop, layout.deformPoints, sizeof layout.deformPoints);
    p.vertical = static_cast<short>(layout.presetFlag);
    p.amount = amount;
    return p;
}

// Reads a path block: a word with the number of contours, then for each contour a word with its
// number of points and eight bytes a point. The points are copied out while the lock is held, so
// the result outlives it.
std::vector<std::pair<int, int>> PathPoints(platform::HGLOBAL block)
{
    platform::GlobalLockGuard lock(block);
    const auto* at = lock.as<const unsigned char>();
    WORD contours = 0;
    std::memcpy(&contours, at, 2);
    at += 2;
    std::vector<std::pair<int, int>> points;
    for (WORD c = 0; c < contours; ++c) {
        WORD n = 0;
        std::memcpy(&n, at, 2);
        at += 2;
        for (WORD i = 0; i < n; ++i, at += 8) {
            std::int32_t xy[2];
            // The two-byte counts can leave the coordinates off a four-byte boundary, so they are
            // copied and not read through an int pointer.
            std::memcpy(xy, at, 8);
            points.emplace_back(xy[0], xy[1]);
        }
    }
    return points;
}

// Starts inside out, so the first point sets all four sides. Without points it stays that way, and
// right - left is then negative, which fails the tests that ask for a least width.
struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
};

Box BoxOf(const std::vector<std::pair<int, int>>& points)
{
    Box b;
    for (auto [x, y] : points) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

} // namespace

// Mode 3 sends the first twelve patterns through the block remap, so 0 becomes row 10 and 11
// becomes row 49, while 12 and above keep their number. In mode 2 pattern 0 stays row 0. Both 61
// and 0xFFFF fall back to row 0.
TEST(HenkeiPrc, PatternsSelectRowsWithTheBlockRemap)
{
    struct Case
    {
        int pattern, mode, row;
    } const cases[] = {{0xFFFF, 2, 0}, {61, 2, 0}, {0xFFFF, 3, 0}, {0, 3, 10},  {11, 3, 49},
                       {12, 3, 12},    {0, 2, 0},  {30, 2, 30},    {48, 3, 48}, {60, 3, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(CHenkeiPrc::PresetRow(static_cast<WORD>(c.pattern), c.mode), c.row)
            << c.pattern << " " << c.mode;

    // Pattern -1 as stored loads row 0, and the flag word follows the row.
    EXPECT_EQ(Loaded(-1, 2, 300, 100).presetFlag, 0);
    // The same pattern would give flag 0 if it were read before the remap: row 49 is vertical, row
    // 11 is not.
    EXPECT_EQ(Loaded(11, 3, 300, 100).presetFlag, 1);
    EXPECT_EQ(Loaded(48, 2, 300, 100).presetFlag, 1);
}

TEST(HenkeiPrc, RowZeroFillsTheFrameFromItsCorner)
{
    const TEXT_LAYOUT layout = Loaded(0, 2, 300, 100);
    // Row 0 has its top curve at (0, 50), (33, 33), (67, 17), (100, 0) in a design box of 100 by
    // 100. A frame of 300 by 100 multiplies x by 3 and y by 1, so 33 becomes 99 and 67 becomes
    // 201.
    const double top[8] = {0, 50, 99, 33, 201, 17, 300, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(layout.deformPoints[i].x, top[2 * i]);
        EXPECT_DOUBLE_EQ(layout.deformPoints[i].y, top[2 * i + 1]);
        EXPECT_DOUBLE_EQ(layout.deformPoints[4 + i].y, 100);
        // The source edges scale with the target.
        EXPECT_DOUBLE_EQ(layout.deformPoints[8 + i].y, 0);
        EXPECT_DOUBLE_EQ(layout.deformPoints[12 + i].y, 100);
    }
    EXPECT_DOUBLE_EQ(layout.deformPoints[7].x, 300);

    // A box without width keeps the design units.
    const TEXT_LAYOUT flat = Loaded(0, 2, 0, 100);
    EXPECT_DOUBLE_EQ(flat.deformPoints[1].x, 33);
    EXPECT_DOUBLE_EQ(flat.deformPoints[1].y, 33);
}

// The amount is a percentage: 0 gives the source curves, 100 the target curves, and 150 goes past
// the target by half the distance. For the second top point of row 30 the source y is 0 and the
// target y is -8, so the four amounts give 0, -4, -8 and -12.
TEST(HenkeiPrc, EnvelopeBlendsSourceAndTargetByTheAmount)
{
    const TEXT_LAYOUT layout = Loaded(30, 2, 300, 100);
    for (WORD amount : {WORD(0), WORD(50), WORD(100), WORD(150)}) {
        const HENKEI_PARAM p = ParamFrom(layout, amount);
        DPoint top[4];
        DPoint bottom[4];
        CHenkeiPrc::GetEnvelope(&p, top, bottom);
        const double a = amount / 100.0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(top[i].y, p.sourceTop[i].y + a * (p.targetTop[i].y - p.sourceTop[i].y))
                << amount;
            EXPECT_DOUBLE_EQ(bottom[i].x,
                             p.sourceBottom[i].x + a * (p.targetBottom[i].x - p.sourceBottom[i].x));
        }
        if (amount == 0) {
            EXPECT_DOUBLE_EQ(top[1].y, p.sourceTop[1].y);
        }
        if (amount == 100) {
            EXPECT_DOUBLE_EQ(bottom[2].y, p.targetBottom[2].y);
        }
    }
}

// At amount 0 the envelope is the plain source frame, so only the offsets move it: 300 by 100
// placed at (1000, 2000) ends at (1300, 2100).
TEST(HenkeiPrc, WholeCellAtAmountZeroLandsOnTheFrame)
{
    platform::DeviceContext dc = glyphtest::DisplayWith(kGothic, -100);
    HENKEI_PARAM p = ParamFrom(Loaded(0, 2, 300, 100), 0);
    p.dc = &dc;
    p.character = kSquare;
    p.cellXEnd = 1;
    p.cellYEnd = 1;
    p.offsetX = 1000;
    p.offsetY = 2000;
    platform::GlobalBlock path(CHenkeiPrc::DeformChar(&p));
    ASSERT_TRUE(path);
    // DeformChar has to return the block unlocked, though it was locked for writing or not; a
    // count left above zero would mean an unpaired lock.
    EXPECT_EQ(platform::GlobalLockCount(path.get()), 0);
    const Box b = BoxOf(PathPoints(path.get()));
    // The glyph's box is widened by its black box, so the square spans the frame less its side bearings.
    EXPECT_GE(b.left, 1000);
    EXPECT_LE(b.right, 1300);
    EXPECT_GT(b.right - b.left, 200);
    EXPECT_GE(b.top, 2000);
    EXPECT_LE(b.bottom, 2100);
    EXPECT_GT(b.bottom - b.top, 60);

    // A space has no contours, so the result is a null handle and not a path with a count of zero.
    p.character = ' ';
    EXPECT_FALSE(CHenkeiPrc::DeformChar(&p));
}

// In a vertical preset the "top" and "bottom" curves are the left and right edges, and both run
// downwards.
TEST(HenkeiPrc, VerticalPresetPutsTheGlyphTopAtTheCurvesStart)
{
    platform::DeviceContext dc = glyphtest::DisplayWith(kGothic, -100);
    // Row 56: left edge straight, right edge from y 25 to 75 of the design box.
    HENKEI_PARAM p = ParamFrom(Loaded(56, 2, 100, 200), 100);
    ASSERT_EQ(p.vertical, 1);
    p.dc = &dc;
    p.character = 'T';
    p.cellXEnd = 1;
    p.cellYEnd = 1;
    platform::GlobalBlock path(CHenkeiPrc::DeformChar(&p));
    ASSERT_TRUE(path);
    const auto points = PathPoints(path.get());
    const Box b = BoxOf(points);
    // The glyph's top (its high y) is mapped to u = 0, the start of both curves: a "T" has its bar there.
    int nearTop = 0;
    // With a frame 200 high the right edge starts at 25 * 2 = 50 and the left at 0, so the bar of
    // the "T" lies near those heights and the foot of its stem far below 60.
    for (auto [x, y] : points)
        nearTop += y < 60;
    EXPECT_GT(nearTop, 4);
    EXPECT_GE(b.top, 0);
    EXPECT_LE(b.bottom, 200);
    // Its left side lands on the left curve, x = 0.
    EXPECT_LE(b.left, 10);
}

TEST(HenkeiPrc, ZeroWidthOutlineGetsABoxOneUnitWide)
{
    // A vertical hairline: every point at x = 5, and a black box without width.
    const std::vector<unsigned char> native =
        glyphtest::Outline({5, 0}, {{TT_PRIM_LINE, {{5, 10}, {5, 20}}}});
    GLYPHMETRICS metrics{};
    // The black box keeps its width of 0 from the initializer, which is the case under test: a
    // position across the glyph cannot be worked out as a share of a zero width.
    metrics.gmBlackBoxY = 20;
    metrics.gmptGlyphOrigin = POINT{5, 20};
    CDeformOutline outline;
    ASSERT_TRUE(outline.FromNative(native.data(), native.size(), metrics));
    EXPECT_DOUBLE_EQ(outline.Box().right - outline.Box().left, 1);
    const BezierCurve top{{0, 33, 67, 100}, {0, 0, 0, 0}};
    const BezierCurve bottom{{0, 33, 67, 100}, {100, 100, 100, 100}};
    outline.Map(top, bottom, false);
    // With the box widened to one unit, x = 5 is still its left side, so each point belongs at the
    // start of the curves, x = 0.
    for (const DPoint& q : outline.ContourPoints(0)) {
        EXPECT_DOUBLE_EQ(q.x, 0);
        EXPECT_TRUE(std::isfinite(q.y));
    }
}

// A preset row is a vertical flag, sixteen target values and sixteen source values. Each half
// holds two curves of four points, x before y. The source half is the plain design box, in one of
// two forms that depend on the flag.
TEST(DeformTables, PresetRowsKeepTheRules)
{
    const int standardH[16] = {0, 0, 33, 0, 67, 0, 100, 0, 0, 100, 33, 100, 67, 100, 100, 100};
    const int standardV[16] = {0, 0, 0, 33, 0, 67, 0, 100, 100, 0, 100, 33, 100, 67, 100, 100};
    const std::vector<int> block = {10, 11, 14, 15, 32, 33, 34, 35, 36, 38, 48, 49};
    for (int r = 0; r < kDeformPresetCount; ++r) {
        const std::int32_t* row = kDeformPresets[r];
        const bool vertical = r == 48 || r == 49 || (r >= 52 && r <= 57);
        EXPECT_EQ(row[0], vertical ? 1 : 0) << "row " << r;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(row[17 + i], vertical ? standardV[i] : standardH[i]) << "row " << r << " source " << i;
        for (int i = 1; i <= 16; ++i) {
            EXPECT_GE(row[i], -30) << "row " << r;
            EXPECT_LE(row[i], 120) << "row " << r;
        }
        // Curves run left to right, or top to bottom for vertical rows.
        const int axis = vertical ? 1 : 0;
        // The first curve starts at value 1 and its last point is at 7; the second starts at 9 and
        // ends at 15. Adding the axis picks y in place of x for vertical rows.
        EXPECT_LT(row[1 + axis], row[7 + axis]) << "row " << r;
        EXPECT_LT(row[9 + axis], row[15 + axis]) << "row " << r;
        if (std::find(block.begin(), block.end(), r) != block.end()) {
            // Block mode lays lines along the left (vertical: top) edge.
            const int edge = vertical ? row[9] - row[1] : row[10] - row[2];
            EXPECT_GE(edge, 20) << "row " << r;
        }
        {
            // Mode 2 is used because it loads row r for pattern r; mode 3 would remap the low
            // ones. Only the first eight points are measured, since they are the target curves and
            // the rest are the source.
            const TEXT_LAYOUT layout = Loaded(r, 2, 300, 100);
            DRect all{1e9, 1e9, -1e9, -1e9};
            for (int i = 0; i < 8; ++i) {
                const DPoint& q = layout.deformPoints[i];
                ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << "row " << r;
                all = DRect{std::min(all.left, q.x), std::min(all.top, q.y), std::max(all.right, q.x),
                            std::max(all.bottom, q.y)};
            }
            EXPECT_EQ(layout.presetFlag, vertical ? 1 : 0);
            EXPECT_GT(all.right - all.left, 200) << "row " << r;
            EXPECT_GT(all.bottom - all.top, 60) << "row " << r;
        }
    }
    // Here the order of the list counts as well: entry 0 of the remap is row 10 and entry 11 is
    // row 49.
    for (int i = 0; i < kDeformBlockRemapCount; ++i)
        EXPECT_EQ(kDeformBlockRemap[i], block[static_cast<std::size_t>(i)]);
}

TEST(DeformTables, GivenPresetRowsAreExact)
{
    struct Given
    {
        int row;
        int curves[16];
    } const given[] = {
        {0, {0, 50, 33, 33, 67, 17, 100, 0, 0, 100, 33, 100, 67, 100, 100, 100}},
        {8, {0, 0, 33, 0, 67, 0, 100, 0, 25, 100, 33, 100, 67, 100, 75, 100}},
        {30, {0, 35, 33, -8, 67, -8, 100, 35, 0, 65, 33, 108, 67, 108, 100, 65}},
        {31, {0, 0, 33, 42, 67, 42, 100, 0, 0, 100, 33, 52, 67, 52, 100, 100}},
        {34, {0, 25, 33, 58, 67, -8, 100, 25, 0, 75, 33, 108, 67, 42, 100, 75}},
        {48, {0, 0, 33, 33, 33, 67, 0, 100, 75, 0, 108, 33, 108, 67, 75, 100}},
        {56, {0, 0, 0, 33, 0, 67, 0, 100, 100, 25, 100, 33, 100, 67, 100, 75}},
        {60, {0, 50, 0, -13, 100, -13, 100, 50, 0, 50, 0, 113, 100, 113, 100, 50}},
    };
    for (const Given& g : given)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(kDeformPresets[g.row][1 + i], g.curves[i]) << "row " << g.row << " value " << i;
}

// A shape is a width, a height and two curves of four points. Unlike a preset row it has no flag
// and no source half, so the curves begin at values 2 and 10.
TEST(DeformTables, EnvelopeShapesKeepTheRules)
{
    struct Given
    {
        int row;
        int values[18];
    } const given[] = {
        {0, {150, 100, 0, 0, 25, 0, 75, 0, 100, 0, -25, 100, 0, 100, 100, 100, 125, 100}},
        {1, {100, 100, 0, 0, 0, -67, 100, -67, 100, 0, 0, 0, 0, 67, 100, 67, 100, 0}},
        {2, {100, 125, 0, 0, 33, 33, 67, 33, 100, 0, 0, 100, 33, 133, 67, 133, 100, 100}},
        {3, {125, 100, 0, 0, 33, 33, 33, 67, 0, 100, 100, 0, 133, 33, 133, 67, 100, 100}},
        {9, {100, 100, 0, 0, 33, 33, 67, 33, 100, 0, 0, 100, 33, 67, 67, 67, 100, 100}},
        {22, {100, 100, 15, 0, 37, 47, 63, 47, 85, 0, 0, 47, 22, 118, 78, 118, 100, 47}},
    };
    for (const Given& g : given)
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(kEnvelopeShapes[g.row][i], g.values[i]) << "shape " << g.row << " value " << i;

    for (int r = 0; r < kEnvelopeShapeCount; ++r) {
        const std::int32_t* row = kEnvelopeShapes[r];
        int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
        for (int curve = 0; curve < 2; ++curve) {
            BezierCurve c{};
            for (int i = 0; i < 4; ++i) {
                c.x[i] = row[2 + 8 * curve + 2 * i];
                c.y[i] = row[3 + 8 * curve + 2 * i];
            }
            DRect b{};
            // The size follows the curve and not its control points. Shape 1 has control points at
            // y -67 and 67, but its curves reach only 0.75 * 67 = 50.25 each way, which rounds to
            // a height of 100.
            BezierBounds(c.x, c.y, &b);
            minX = std::min(minX, RoundToInt(b.left));
            minY = std::min(minY, RoundToInt(b.top));
            maxX = std::max(maxX, RoundToInt(b.right));
            maxY = std::max(maxY, RoundToInt(b.bottom));
            // Shapes 3, 5 and 7 run top to bottom; all others left to right.
            const bool vertical = r == 3 || r == 5 || r == 7;
            if (vertical)
                EXPECT_LT(c.y[0], c.y[3]) << "shape " << r;
            else
                EXPECT_LT(c.x[0], c.x[3]) << "shape " << r;
        }
        // Each side is rounded before the subtraction. Shape 0 runs from x -25 to 125, hence its
        // width of 150.
        EXPECT_EQ(row[0], maxX - minX) << "shape " << r;
        EXPECT_EQ(row[1], maxY - minY) << "shape " << r;
    }
}
