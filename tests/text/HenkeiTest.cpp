/*
 * Checks an envelope that block text is fitted into, from its curves to the painted pixels.
 * SetBlockAndScale comes first in the tests that size, store or draw: it takes the text block and
 * scales the curves of its shape. After that FitToSize and SetBlock change the curves, Serialize
 * stores or loads them, and MapCharacters and Draw place glyphs between them. Block makes a block
 * with no text for the geometry and storage tests, and TextBlock fills one in for the drawing
 * tests.
 */
#include "text/Henkei.h"

#include "StubbornFit.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "text/DeformTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

using platform::Archive;
using platform::ArchiveException;

namespace {

ART_TEXT_BLOCK Block(WORD shape, int extentX, int extentY, bool threeD = false)
{
    ART_TEXT_BLOCK b{};
    b.shapeKind = shape;
    b.extentX = extentX;
    b.extentY = extentY;
    b.threeD = threeD ? 1 : 0;
    b.direction = 1;
    const double depth = 40;
    // The depth is a double at byte 14 of the record, off an eight-byte boundary, so its bytes are
    // copied in and not assigned through a double pointer.
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 0x0E, &depth, sizeof depth);
    return b;
}

void ExpectPoint(const DPoint& p, double x, double y)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
}

using StubbornHenkei = StubbornFit<CHenkei>;

// Serialize works both ways: an archive made without bytes is written to, one made from bytes is
// read. That is why the object is not const here.
QByteArray Stored(CHenkei& h)
{
    Archive ar;
    h.Serialize(ar);
    return ar.bytes();
}

} // namespace

// Curve values are hundredths of the text extent. With 300 by 100 the x values are tripled, so the
// lower curve runs from -25 * 3 = -75 to 125 * 3 = 375, a width of 450. The offset of 75 brings
// the leftmost point back to 0.
TEST(Henkei, ShapeZeroScalesToTheTextExtent)
{
    CHenkei h;
    const ART_TEXT_BLOCK block = Block(0, 300, 100);
    h.SetBlockAndScale(nullptr, &block, 254.0);
    ExpectPoint(h.TopCurve()[0], 0, 0);
    ExpectPoint(h.TopCurve()[3], 300, 0);
    ExpectPoint(h.BottomCurve()[0], -75, 100);
    ExpectPoint(h.BottomCurve()[3], 375, 100);
    EXPECT_NEAR(h.Size().x, 450, 1e-9);
    EXPECT_NEAR(h.Size().y, 100, 1e-9);
    EXPECT_NEAR(h.OffsetToOrigin().x, 75, 1e-9);
    EXPECT_NEAR(h.OffsetToOrigin().y, 0, 1e-9);
    EXPECT_EQ(h.DisplayExtent().x, h.Size().x);

    // A shape past the table is shape 0.
    CHenkei other;
    const ART_TEXT_BLOCK odd = Block(31, 300, 100);
    other.SetBlockAndScale(nullptr, &odd, 254.0);
    ExpectPoint(other.BottomCurve()[0], -75, 100);
}

TEST(Henkei, SetBlockKeepsCurvesForTheSameShapeAndTheSizeForAnother)
{
    CHenkei h;
    ART_TEXT_BLOCK block = Block(9, 200, 100);
    h.SetBlockAndScale(nullptr, &block, 254.0);
    // The first pair is the factors to begin with, the second the box to reach: 200 * 1.5 = 300.
    h.FitToSize(nullptr, 1.5, 1.0, 300, 100);
    const DPoint top1 = h.TopCurve()[1];
    const DPoint size = h.Size();
    EXPECT_NEAR(size.x, 300, 300 * 0.1);

    block.extentX = 50; // the text changed, the shape did not
    h.SetBlock(nullptr, &block);
    ExpectPoint(h.TopCurve()[1], top1.x, top1.y);

    // A new shape takes over the size reached so far and not the extent of the text, which is only
    // 50 wide by now.
    block.shapeKind = 0; // 150 x 100 box
    h.SetBlock(nullptr, &block);
    EXPECT_NEAR(h.Size().x, size.x, 1e-9);
    EXPECT_NEAR(h.Size().y, size.y, 1e-9);
}

TEST(Henkei, FitToSizeReachesTheBoxOrGivesUp)
{
    CHenkei h;
    const ART_TEXT_BLOCK block = Block(2, 100, 100);
    h.SetBlockAndScale(nullptr, &block, 254.0);
    // Shape 2 is 100 by 125 at this extent, so factors of 4 and 2 give exactly 400 by 250.
    h.FitToSize(nullptr, 4, 2, 400, 250);
    EXPECT_NEAR(h.DisplayExtent().x / 400, 1, 0.1);
    EXPECT_NEAR(h.DisplayExtent().y / 250, 1, 0.1);

    // Factors within 0.7..1.2 that never reach 0.9..1.05: the round bound ends it, curves put back
    // to the start of the last round.
    StubbornHenkei slow(0.8);
    slow.SetBlockAndScale(nullptr, &block, 254.0);
    slow.FitToSize(nullptr, 1, 1, 100, 100);
    EXPECT_EQ(slow.rounds, CHenkei::kMaxFitRounds);
    EXPECT_TRUE(std::isfinite(slow.TopCurve()[3].x));

    // Factors beyond 1.2: gives up in the eleventh round.
    StubbornHenkei wild(2.0);
    wild.SetBlockAndScale(nullptr, &block, 254.0);
    wild.FitToSize(nullptr, 1, 1, 100, 100);
    EXPECT_EQ(wild.rounds, 11);
    // The first round scales by the factors given (1), rounds 2 to 10 by 2; the eleventh is put back.
    EXPECT_NEAR(wild.TopCurve()[3].x, 100 * std::pow(2.0, 9), 1e-6);
}

// The sizes add up from the writes below: 8 + 64 + 2 + 8 for the numbers ahead of the block, 676
// for the block and 128 for the curves make 886. Solid text adds two points, 32 bytes, at the end.
TEST(Henkei, StoredRecordMatchesItsLayout)
{
    for (bool threeD : {false, true}) {
        CHenkei h;
        const ART_TEXT_BLOCK block = Block(1, 300, 100, threeD);
        h.SetBlockAndScale(nullptr, &block, 254.0);
        const QByteArray bytes = Stored(h);
        ASSERT_EQ(bytes.size(), threeD ? 918 : 886);

        // The fixture: built field by field from the table's shape 1.
        Archive expected;
        expected.WriteDouble(254.0);
        const DPoint fields[4] = {{0, 0}, h.Size(), h.OffsetToOrigin(), h.DisplayExtent()};
        for (const DPoint& p : fields) {
            expected.WriteDouble(p.x);
            expected.WriteDouble(p.y);
        }
        expected.WriteWord(0);
        expected.WriteDouble(0);
        expected.Write(&block, sizeof block);
        for (int curve = 0; curve < 2; ++curve)
            for (int i = 0; i < 4; ++i) {
                // The extent of 300 by 100 gives the factors 3 and 1 for x and y.
                expected.WriteDouble(kEnvelopeShapes[1][2 + 8 * curve + 2 * i] * 3.0);
                expected.WriteDouble(kEnvelopeShapes[1][3 + 8 * curve + 2 * i] * 1.0);
            }
        if (threeD) {
            for (const DPoint& p : {h.Extent3D(), h.Offset3D()}) {
                expected.WriteDouble(p.x);
                expected.WriteDouble(p.y);
            }
        }
        EXPECT_EQ(bytes, expected.bytes());

        CHenkei back;
        Archive in(bytes);
        back.Serialize(in);
        EXPECT_EQ(Stored(back), bytes);
        // Loading has to use up the whole record, or whatever follows it in an archive would be
        // read from the wrong place.
        EXPECT_EQ(in.remaining(), 0u);
    }
}

// Every cut, from no bytes to one byte short, must throw. The target must keep its initial size of
// 0 even when the cut falls in the last field, so nothing may be taken over until the whole record
// is read and checked.
TEST(Henkei, DamagedRecordsFailAndChangeNothing)
{
    CHenkei h;
    const ART_TEXT_BLOCK block = Block(1, 300, 100, true);
    h.SetBlockAndScale(nullptr, &block, 254.0);
    const QByteArray bytes = Stored(h);
    for (int n = 0; n < bytes.size(); ++n) {
        CHenkei target;
        Archive in(bytes.left(n));
        EXPECT_THROW(target.Serialize(in), ArchiveException) << n;
        EXPECT_EQ(target.Size().x, 0) << n;
    }
    // A NaN in the bottom curve (the last double before the 3-D fields).
    QByteArray bad = bytes;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The curves end at byte 886, so the last y value begins at 878. The record is complete in
    // length, which makes the cause a bad format and not a short read.
    std::memcpy(bad.data() + 886 - 8, &nan, sizeof nan);
    CHenkei target;
    Archive in(bad);
    try {
        target.Serialize(in);
        FAIL() << "a NaN loaded";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
    }
    EXPECT_EQ(target.Size().x, 0);
}

namespace {

// count copies of a CP932 character in a block on a 72-point gothic face at 96 units per inch.
ART_TEXT_BLOCK TextBlock(const char* character, int count, WORD shape, bool horizontal)
{
    ART_TEXT_BLOCK b = Block(shape, 0, 0);
    std::strcpy(b.style.faceName, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
    b.style.size = 720;
    b.style.fillKind = 1;
    b.style.fillColor = RGB(255, 0, 0);
    const std::size_t len = std::strlen(character);
    // Stops while a byte is left for the terminator, which the zeroed block supplies. The
    // character count below is still the number asked for, and the text length is in bytes: three
    // two-byte characters give 6 and 3.
    for (int i = 0; i < count && (i + 1) * len < sizeof b.text; ++i)
        std::memcpy(b.text + i * len, character, len);
    b.textLength = static_cast<WORD>(std::strlen(b.text));
    b.charCount = static_cast<WORD>(count);
    b.direction = horizontal ? 1 : 0;
    for (int i = 0; i < 64; ++i)
        b.advances[i] = 96;
    b.extentX = horizontal ? 96 * count : 96;
    b.extentY = horizontal ? 96 : 96 * count;
    return b;
}

// Without points the box stays inside out, with left greater than right.
DRect BoxOf(const CDeformOutline& g)
{
    DRect r{1e9, 1e9, -1e9, -1e9};
    for (int c = 0; c < g.ContourCount(); ++c)
        for (const DPoint& p : g.ContourPoints(c))
            r = DRect{std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x),
                      std::max(r.bottom, p.y)};
    return r;
}

} // namespace

// The envelope's curves run left to right while the text runs down, so the glyphs must stack
// between the curves: the first ends above the last, and their centres stay within 10 units.
TEST(HenkeiDraw, VerticalTextOnAHorizontalEnvelopeRunsDown)
{
    platform::RecordingDeviceContext dc(400, 400);
    const ART_TEXT_BLOCK block = TextBlock("\x81\xA1", 3, 9, false);
    CHenkei h;
    h.SetBlockAndScale(&dc, &block, 96.0);
    const std::vector<CDeformOutline> glyphs = h.MapCharacters(&dc);
    ASSERT_EQ(glyphs.size(), 3u);
    const DRect first = BoxOf(glyphs[0]);
    const DRect last = BoxOf(glyphs[2]);
    EXPECT_LT(first.bottom, last.top);
    EXPECT_NEAR((first.left + first.right) / 2, (last.left + last.right) / 2, 10);
}

// Having nothing to draw counts as success: Draw returns true and the image stays white. The
// character count is far beyond the text, so it must not be used to read characters either.
TEST(HenkeiDraw, TextWithoutExtentDrawsNothing)
{
    platform::RecordingDeviceContext dc(200, 200);
    ART_TEXT_BLOCK block = TextBlock("\x81\xA1", 2, 0, true);
    block.extentX = 0;
    block.charCount = 500; // more than the text holds
    CHenkei h;
    h.SetBlockAndScale(&dc, &block, 96.0);
    EXPECT_TRUE(h.MapCharacters(&dc).empty());
    EXPECT_TRUE(h.Draw(&dc, 10, 10, 0, 0, nullptr));
    EXPECT_EQ(dc.Image().pixel(100, 100), qRgb(255, 255, 255));
}

TEST(HenkeiDraw, FlatAndSolidTextPaintTheFill)
{
    for (bool threeD : {false, true}) {
        platform::RecordingDeviceContext dc(400, 300);
        ART_TEXT_BLOCK block = TextBlock("\x81\xA1", 2, 9, true);
        block.threeD = threeD ? 1 : 0;
        CHenkei h;
        h.SetBlockAndScale(&dc, &block, 96.0);
        ASSERT_TRUE(h.Draw(&dc, 20, 20, 0, 0, nullptr)) << threeD;
        const DRect box = BoxOf(h.MapCharacters(&dc)[0]);
        // The character is a filled square, so the centre of its box is inside the fill, for flat
        // text and for the front of solid text.
        const QPoint inside(RoundToInt((box.left + box.right) / 2), RoundToInt((box.top + box.bottom) / 2));
        EXPECT_EQ(dc.Image().pixel(inside), qRgb(255, 0, 0)) << threeD;
    }
}

TEST(HenkeiDraw, TooManyPolygonsFailTheSolid)
{
    // A character of many contours: a full text of it passes the 300 polygon limit, a few stay inside.
    platform::RecordingDeviceContext probe(200, 200);
    CHenkei one;
    const ART_TEXT_BLOCK single = TextBlock("\xE9\x8A", 1, 0, true);
    one.SetBlockAndScale(&probe, &single, 96.0);
    const std::vector<CDeformOutline> glyph = one.MapCharacters(&probe);
    ASSERT_EQ(glyph.size(), 1u);
    const int contours = glyph[0].ContourCount();
    ASSERT_GT(31 * contours, CHenkei::kMax3DPolygons);
    // The number of contours depends on the font found, so the limit is worked out from it. With
    // 12 contours, 25 characters make 300 polygons and pass, and 26 make 312 and fail.
    const int fits = CHenkei::kMax3DPolygons / contours;
    for (int count : {fits, fits + 1}) {
        platform::RecordingDeviceContext dc(200, 200);
        ART_TEXT_BLOCK block = TextBlock("\xE9\x8A", count, 0, true);
        block.threeD = 1;
        CHenkei h;
        h.SetBlockAndScale(&dc, &block, 96.0);
        EXPECT_EQ(h.Draw(&dc, 0, 0, 0, 0, nullptr), count == fits) << count << " of " << contours;
    }
}

TEST(HenkeiDraw, AHugeNegativeUnitsPerInchMapsAndDrawsWithoutOverflow)
{
    // The font height saturates at the int range and is negated to ask for a character height.
    for (double units : {-3.6e250, 3.6e250, -1e10}) {
        platform::RecordingDeviceContext dc(200, 200);
        const ART_TEXT_BLOCK block = TextBlock("\x81\xA1", 2, 9, true);
        CHenkei h;
        h.SetBlockAndScale(&dc, &block, units);
        h.MapCharacters(&dc);
        h.Draw(&dc, 10, 10, 0, 0, nullptr);
        SUCCEED() << units;
    }
}
