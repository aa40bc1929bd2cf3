/*
 * Tests art text parts from loading through editing to drawing. A typical case builds a block,
 * wraps it in a part record and loads that, so the part starts from stored bytes; it then changes
 * the part and looks at its block, its corner points, its layout count or what a recording context
 * saw. The block can be read from the part and from its path engine, and several cases check that
 * both agree after a change. A freshly loaded part has a layout count of 0, which lets the cases
 * tell a cheap change from one that lays the text out again.
 */
#include "ArtTextTestSupport.h"
#include "TextPartsTestSupport.h"

#include "model/FontReplacement.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "text/ArtShared.h"
#include "text/KxArtTextParts.h"
#include "text/Text3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

using platform::Archive;
using platform::ArchiveException;

namespace {

using arttest::Load;
using arttest::MeasuredBlock;
using arttest::PartRecord;
using arttest::Store;
constexpr const char* kSquares = arttest::kSquares;

// Reads the first two stored points as the top-left and bottom-right corners. They describe the
// box before any turn, so the width and height stay comparable when a part has an angle.
DRect Box(const CKxArtTextParts& part)
{
    const DPoint* p = part.GetStoredPoints();
    return DRect{p[0].x, p[0].y, p[1].x, p[1].y};
}

// A context whose view may not scale rotated parts freely.
class FixedFrameContext : public CKxEventDefine
{
public:
    // Returning false holds a turned part to one common scale factor: asked for 2 across and 3
    // down, it grows by 2 both ways.
    bool UseRotatedFrame(CKxParts*) override { return false; }
};

class KxArtTextPartsTest : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so the fonts are in place while a part
    // measures its text. The plain TEST cases below do without them.
    texttest::InstalledFonts m_fonts;
};

} // namespace

TEST_F(KxArtTextPartsTest, RecordsOfBothModesStoreBackTheSameBytes)
{
    // The two modes take different shape kinds, 5 for mode 0 and 2 for mode 1, and each is tried
    // flat and in 3-D, which makes four records.
    for (BYTE mode : {0, 1}) {
        for (bool threeD : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(mode) << " " << threeD);
            const std::string bytes = PartRecord(mode, MeasuredBlock(mode == 0 ? 5 : 2, "AB", threeD));
            auto part = Load(bytes);
            EXPECT_EQ(part->GetMode(), mode);
            EXPECT_EQ(part->GetBlock().charCount, 2);
            // Byte equality is stricter than comparing fields: a default filled in or a value
            // normalised while loading would show up here.
            EXPECT_EQ(Store(*part), bytes);
            // Every truncation fails cleanly.
            for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
                // A new part for each cut, so that nothing read by an earlier attempt can help a
                // later one. The first cut is 0, which also covers an empty archive.
                CKxArtTextParts other;
                Archive in(QByteArray(bytes.data(), qsizetype(cut)));
                EXPECT_THROW(other.Serialize(in), ArchiveException) << cut;
            }
        }
    }
}

TEST_F(KxArtTextPartsTest, PartsAreMadeByTheirClassName)
{
    auto part = Load(PartRecord(0, MeasuredBlock(6)));
    Archive out;
    // Writing through the object call stores the class along with the data, so the reader can ask
    // for the base type and still get the derived part. The unique_ptr takes over the object that
    // was read.
    out.WriteObject(part.get());
    Archive in(out.bytes());
    std::unique_ptr<CKxParts> read(in.ReadObjectAs<CKxParts>());
    auto* art = dynamic_cast<CKxArtTextParts*>(read.get());
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(Store(*art), Store(*part));
}

TEST_F(KxArtTextPartsTest, NotANumberUnitsFailTheLoad)
{
    std::string bytes = PartRecord(0, MeasuredBlock(4));
    // The units follow the box record and the mode byte; the engine's own units come next.
    CKxRectParts rect;
    // Only the length of this record matters, so the corner values are arbitrary. Measuring it by
    // storing a plain rectangle part keeps the offset right if the box record changes its size.
    Archive probe;
    const DPoint corners[2] = {{0, 0}, {1, 1}};
    rect.SetStoredPoints(corners, 2);
    rect.RecalcRotated();
    rect.Serialize(probe);
    // The 1 skips the mode byte, so the copy below overwrites the eight bytes of the first unit
    // and leaves the record's length as it was. The load therefore fails on the value and not on
    // missing data.
    const std::size_t at = std::size_t(probe.bytes().size()) + 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(bytes.data() + at, &nan, sizeof nan);
    CKxArtTextParts part;
    Archive in(QByteArray(bytes.data(), qsizetype(bytes.size())));
    EXPECT_THROW(part.Serialize(in), ArchiveException);
}

TEST_F(KxArtTextPartsTest, AnUnterminatedBlockLoadsDrawsAndStoresUnchanged)
{
    ART_TEXT_BLOCK b = MeasuredBlock(4, "");
    // Fills the text field to its last byte and so leaves no terminating zero. Code that looks for
    // the end of the string would run past the field; the length has to come from the counts.
    std::memset(b.text, 'W', sizeof b.text);
    b.charCount = 200;
    b.textLength = 200;
    // Drawing records where the part was drawn; the block stays as it came.
    auto part = Load(PartRecord(0, b));
    platform::RecordingDeviceContext dc(600, 300);
    part->Draw(dc, nullptr);
    // The bytes are taken after the first draw, because drawing updates the record of where the
    // part was drawn. From then on, loading, drawing and storing must reproduce them exactly.
    const std::string drawn = Store(*part);
    auto again = Load(drawn);
    again->Draw(dc, nullptr);
    EXPECT_EQ(Store(*again), drawn);
    EXPECT_EQ(std::memcmp(&again->GetBlock(), &b, sizeof b), 0);
}

TEST_F(KxArtTextPartsTest, AttributeChangesLayOutOnlyWhatChanged)
{
    platform::DeviceContext dc = texttest::Display();
    auto part = Load(PartRecord(0, MeasuredBlock(4)));
    const DRect box = Box(*part);
    // The same face or size lays nothing out.
    EXPECT_TRUE(part->ApplyTextAttribute(&dc, 1, texttest::kGothic, nullptr));
    // 240 is the size the loaded block already has, so this must be accepted without a layout, as
    // the unchanged face is.
    const WORD same = 240;
    EXPECT_TRUE(part->ApplyTextAttribute(&dc, 2, &same, nullptr));
    EXPECT_EQ(part->GetLayoutCount(), 0);
    // A colour changes the fill colour alone, in the part and its engine.
    const COLORREF blue = RGB(0, 0, 255);
    // Starts from a copy of the block and changes one field, so the comparison of the whole struct
    // also catches a change to a field nobody thought of.
    ART_TEXT_BLOCK expected = part->GetBlock();
    expected.style.fillColor = blue;
    EXPECT_TRUE(part->ApplyTextAttribute(&dc, 4, &blue, nullptr));
    EXPECT_EQ(std::memcmp(&part->GetBlock(), &expected, sizeof expected), 0);
    EXPECT_EQ(COLORREF(part->GetPathEngine().Block().style.fillColor), blue);
    EXPECT_EQ(part->GetLayoutCount(), 0);
    EXPECT_EQ(Box(*part).right, box.right);
    // Style bits always lay out and refit, even when nothing changes; a mask of 0 keeps its bit.
    struct Case
    {
        std::int32_t value[2];
        std::int32_t mask[2];
        BYTE bits;
    };
    // Each row builds on the bits left by the one before. From 1, setting the second flag gives 1
    // + 2 = 3; the row with both masks 0 keeps 3 although its values are 0; the last row has both
    // masks set and clears to 0.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 0}, {{1, 0}, {1, 0}, 1}, {{1, 0}, {1, 0}, 1},
        {{0, 1}, {0, 1}, 3}, {{0, 0}, {0, 0}, 3}, {{0, 0}, {1, 1}, 0},
    };
    // The counter can start at 0 because the face, size and colour changes above laid nothing out.
    // It goes up for each row, including those that leave the bits alone.
    int layouts = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(part->ApplyTextAttribute(&dc, 3, c.value, c.mask));
        EXPECT_EQ(part->GetBlock().style.styleBits, c.bits);
        EXPECT_EQ(part->GetLayoutCount(), ++layouts);
        const DRect now = Box(*part);
        EXPECT_NEAR(now.right - now.left, part->GetDisplayExtent().x, 1e-9);
        // Filled with 9, which no style flag can read as, so a slot the call fails to write is
        // noticed.
        std::int32_t read[4] = {9, 9, 9, 9};
        ASSERT_TRUE(part->GetAttribute(3, read, 0));
        EXPECT_EQ(read[0], c.bits & 1);
        // The second slot holds the bit in place, 0 or 2, and not 0 or 1. A caller should test it
        // against zero.
        EXPECT_EQ(read[1], c.bits & 2);
        EXPECT_EQ(read[2], 0);
    }
    // Bold is wider: the box grew with it.
    const std::int32_t bold[2] = {1, 0};
    const std::int32_t mask[2] = {1, 0};
    const double plain = part->GetDisplayExtent().x;
    part->ApplyTextAttribute(&dc, 3, bold, mask);
    EXPECT_GE(part->GetDisplayExtent().x, plain);
}

TEST_F(KxArtTextPartsTest, AttributesReadBackAndOtherKindsAreRefused)
{
    auto part = Load(PartRecord(0, MeasuredBlock(4)));
    FaceNameList faces;
    ASSERT_TRUE(part->GetAttribute(1, &faces, 0));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0], texttest::kGothic);
    // The size is handed in as a WORD but comes back as a double, so the buffer type differs
    // between setting and reading.
    double size = 0;
    ASSERT_TRUE(part->GetAttribute(2, &size, 0));
    EXPECT_EQ(size, 240.0);
    COLORREF color = 0;
    ASSERT_TRUE(part->GetAttribute(4, &color, 0));
    EXPECT_EQ(color, RGB(200, 0, 0));
    // Kind 5 is refused both ways. The null device context does not matter, since the kind alone
    // decides the answer.
    int other = 0;
    EXPECT_FALSE(part->GetAttribute(5, &other, 0));
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 5, &other, nullptr));
}

TEST_F(KxArtTextPartsTest, FaceNamesTooLongForTheFieldAreRefused)
{
    auto part = Load(PartRecord(0, MeasuredBlock(4)));
    const ART_TEXT_BLOCK before = part->GetBlock();
    // 32 characters would fill the name field and leave no room for its terminating zero; 31 is
    // the longest name that fits.
    const std::string longName(32, 'F');
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 1, longName.c_str(), nullptr));
    // The same limit has to hold on the replacement route, which takes its names from a list and
    // not from the text bar.
    const FontReplacementList pairs{{texttest::kGothic, 0, longName, 0}};
    EXPECT_FALSE(part->SetAttribute(KXATTR_FACENAMES, &pairs, nullptr));
    // A refusal must come before anything is written: the block is unchanged to the byte and no
    // layout has run.
    EXPECT_EQ(std::memcmp(&part->GetBlock(), &before, sizeof before), 0);
    EXPECT_EQ(part->GetLayoutCount(), 0);
    // 31 bytes fit.
    EXPECT_TRUE(part->ApplyTextAttribute(nullptr, 1, std::string(31, 'F').c_str(), nullptr));
    EXPECT_EQ(std::string(part->GetBlock().style.faceName), std::string(31, 'F'));
}

TEST_F(KxArtTextPartsTest, FaceReplacementReplacesAndRemeasures)
{
    auto part = Load(PartRecord(0, MeasuredBlock(4, "MMM")));
    // The first pair names a face the part does not use and must be passed over; the second
    // matches. The list as a whole costs one layout, and the new name has to reach the engine's
    // block too, or drawing would keep the old face.
    const FontReplacementList pairs{{"Other", 0, "X", 0}, {texttest::kGothic, 0, "IPAMincho", 0}};
    EXPECT_TRUE(part->SetAttribute(KXATTR_FACENAMES, &pairs, nullptr));
    EXPECT_STREQ(part->GetBlock().style.faceName, "IPAMincho");
    EXPECT_EQ(part->GetLayoutCount(), 1);
    EXPECT_STREQ(part->GetPathEngine().Block().style.faceName, "IPAMincho");
    EXPECT_FALSE(part->SetAttribute(KXATTR_FILL, &pairs, nullptr));
}

TEST_F(KxArtTextPartsTest, TheTextBarReachesThePartThroughItsClass)
{
    CKxPartsContainer page;
    auto owned = Load(PartRecord(0, MeasuredBlock(4)));
    // The raw pointer is kept because release() below gives up ownership when the part goes to the
    // page. The checks at the end read the part through it while the page is still alive.
    CKxArtTextParts* part = owned.get();
    page.AddPart(owned.release());
    page.Select(part, false);
    // Four entries for value and mask, as the text bar passes them; only the first is masked in,
    // so one bit changes and one layout follows.
    const int value[4] = {1, 0, 0, 0};
    const int mask[4] = {1, 0, 0, 0};
    platform::DeviceContext dc = texttest::Display();
    EXPECT_TRUE(page.ApplyToSelection(true, 3, value, mask, nullptr, &dc));
    EXPECT_EQ(part->GetBlock().style.styleBits & 1, 1);
    EXPECT_EQ(part->GetLayoutCount(), 1);
}

TEST_F(KxArtTextPartsTest, HandleDragsStopAtTheSmallestBox)
{
    // Path text: one and a half times the widest advance.
    auto path = Load(PartRecord(0, MeasuredBlock(4, "AW")));
    const DRect box = Box(*path);
    const ART_TEXT_BLOCK& b = path->GetBlock();
    // The limit depends on the widest character, so both advances are compared and neither letter
    // is assumed to be the wider.
    const double widest = std::max(b.advances[0], b.advances[1]);
    int handle = 3;
    // Drags the right side all the way back to the left one, which would leave no width at all.
    DPoint offset{-(box.right - box.left), 0};
    path->AdjustHandleDrag(nullptr, 0, &handle, &offset, DPoint{});
    // The offset is rewritten in place so that the right side stops 1.5 advances from the left.
    // With a box 100 wide and a widest advance of 20, a drag of -100 comes back as -70.
    EXPECT_NEAR(offset.x, box.left + 1.5 * widest - box.right, 1e-9);
    // The drag did not move the corners.
    EXPECT_EQ(Box(*path).right, box.right);
    // A drag that keeps the box large enough is left alone.
    DPoint small{-1, 0};
    path->AdjustHandleDrag(nullptr, 0, &handle, &small, DPoint{});
    EXPECT_EQ(small.x, -1);

    // Deformed text: 50 by 50, from the top-left handle.
    auto deformed = Load(PartRecord(1, MeasuredBlock(0)));
    const DRect d = Box(*deformed);
    handle = 0;
    // Takes the top-left corner onto the bottom-right one. The offset is cut back so that 50 units
    // remain each way: in a box 400 wide, 400 becomes 350.
    DPoint corner{d.right - d.left, d.bottom - d.top};
    deformed->AdjustHandleDrag(nullptr, 0, &handle, &corner, DPoint{});
    EXPECT_NEAR(corner.x, d.right - 50 - d.left, 1e-9);
    EXPECT_NEAR(corner.y, d.bottom - 50 - d.top, 1e-9);

    // 3-D text: the smallest box is the projected solid of the 50 by 50 box.
    auto solid = Load(PartRecord(1, MeasuredBlock(0, "AB", true)));
    const DRect s = Box(*solid);
    handle = 4;
    DPoint shrink{-(s.right - s.left), -(s.bottom - s.top)};
    solid->AdjustHandleDrag(nullptr, 0, &handle, &shrink, DPoint{});
    DPoint corners[8];
    RectToQuad(s.left, s.top, s.left + 50, s.top + 50, corners);
    int points = 4;
    int counts[1] = {4};
    int polygons = 1;
    // Goes in as the flat 50 by 50 box and comes back as the size of the projected solid, which is
    // the limit the drag must have stopped at.
    DPoint extent{50, 50};
    DPoint shift{};
    CText3D().Measure(&shift, &solid->GetBlock(), s.left, s.top, &extent, corners, &points, counts,
                      &polygons);
    EXPECT_NEAR(shrink.x, s.left + extent.x - s.right, 1e-9);
    EXPECT_NEAR(shrink.y, s.top + extent.y - s.bottom, 1e-9);
    // Makes sure that the projection changed the width; otherwise a limit of a plain 50 would pass
    // the checks above as well.
    EXPECT_NE(extent.x, 50);
}

TEST_F(KxArtTextPartsTest, TheFontScalesWithTheBoxOnlyWhenAskedOrTurned)
{
    // Variant 0 is a plain drag, 1 passes the scaling flag, and 2 turns the part without the flag.
    for (int variant = 0; variant < 3; ++variant) {
        auto part = Load(PartRecord(0, MeasuredBlock(4)));
        int handle = 4;
        DPoint offset{200, 100};
        // The flag is given here and not to MoveHandle, so the part has to remember it from the
        // correction to the move. The two calls belong together, in this order.
        part->AdjustHandleDrag(nullptr, variant == 1 ? CKxArtTextParts::kScaleFontFlag : 0, &handle, &offset,
                               DPoint{});
        if (variant == 2)
            part->SetAngle(30);
        part->MoveHandle(nullptr, handle, offset.x, offset.y);
        const WORD size = part->GetBlock().style.size;
        if (variant == 0)
            EXPECT_EQ(size, 240);
        else
            EXPECT_GT(size, 240) << variant;
        // The engine works from its own view of the block, so a size changed by the box must be
        // there as well. The cast hands the macro a plain value.
        EXPECT_EQ(WORD(part->GetPathEngine().Block().style.size), size);
    }
}

TEST_F(KxArtTextPartsTest, APartThatMayNotScaleFreelyScalesByTheSmallerFactor)
{
    auto part = Load(PartRecord(0, MeasuredBlock(4)));
    part->SetAngle(30);
    const DRect before = Box(*part);
    FixedFrameContext ctx;
    // The factors differ on purpose: 2 across and 3 down. Both sides must end at twice their
    // length, and scaling about the top-left corner must leave the angle alone.
    part->Scale(&ctx, 2, 3, before.left, before.top);
    const DRect after = Box(*part);
    EXPECT_NEAR(after.right - after.left, 2 * (before.right - before.left), 1e-6);
    EXPECT_NEAR(after.bottom - after.top, 2 * (before.bottom - before.top), 1e-6);
    EXPECT_EQ(part->GetAngle(), 30);
}

TEST_F(KxArtTextPartsTest, ScalingKeepsTheSmallestSizeOnSidesWithLength)
{
    // A single character makes the widest advance simply the first one, so the smallest width is
    // 1.5 times that.
    auto part = Load(PartRecord(0, MeasuredBlock(4, "W")));
    const DRect before = Box(*part);
    // A hundredth of the width would fall below the minimum, so the factor is raised until the box
    // is just wide enough. The height keeps its factor of 1.
    part->Scale(nullptr, 0.01, 1, before.left, before.top);
    const DRect after = Box(*part);
    EXPECT_NEAR(after.right - after.left, 1.5 * part->GetBlock().advances[0], 1.0);
    // A box without width takes no minimum factor and stays finite.
    CKxArtTextParts empty;
    empty.Scale(nullptr, 0.5, 0.5, 0, 0);
    EXPECT_EQ(Box(empty).right, 0);
}

TEST_F(KxArtTextPartsTest, MakeSquareKeepsTheTurnedTopLeft)
{
    auto part = Load(PartRecord(0, MeasuredBlock(2)));
    part->SetAngle(40);
    // Unequal factors pull the box away from its natural proportions, so that squaring has
    // something to undo.
    part->Scale(nullptr, 1.7, 1.2, 100, 100);
    DPoint quad[4];
    part->GetQuad(quad, 0);
    DRect before{};
    BoundingDRect(&before, quad, 4);
    // Changing the size of a turned box also moves its turned corners. The box must be shifted to
    // make up for this, so the left and top of the bounding box are compared and not the stored
    // corners.
    part->MakeSquare();
    part->GetQuad(quad, 0);
    DRect after{};
    BoundingDRect(&after, quad, 4);
    EXPECT_NEAR(after.left, before.left, 1e-6);
    EXPECT_NEAR(after.top, before.top, 1e-6);
    const DRect box = Box(*part);
    EXPECT_NEAR(box.right - box.left, part->GetDisplayExtent().x, 1e-6);
}

TEST_F(KxArtTextPartsTest, AVerticalPathKeepsItsShapeWhenSquaredAfterARemeasure)
{
    // A vertical column as its part holds it: a line's height across, the text's length down.
    ART_TEXT_BLOCK block = MeasuredBlock(4, kSquares);
    block.direction = 0;
    // Swaps the two extents of a block measured as a horizontal line, which gives the column its
    // small width and its long height.
    const std::int32_t across = block.extentY;
    block.extentY = block.extentX;
    block.extentX = across;
    for (WORD kind : {4, 5}) {
        SCOPED_TRACE(kind);
        block.shapeKind = kind;
        auto part = Load(PartRecord(0, block));
        part->MakeSquare();
        const DRect squared = Box(*part);
        // Guards the rest of the test: if squaring gave a box about as high as one line, the later
        // comparison would prove nothing about the vertical shape.
        ASSERT_GT(squared.bottom - squared.top, 1.5 * block.extentX);
        // Style bits always remeasure the glyphs.
        platform::DeviceContext dc = texttest::Display();
        const std::int32_t bits[2] = {0, 0};
        const std::int32_t mask[2] = {1, 1};
        ASSERT_TRUE(part->ApplyTextAttribute(&dc, 3, bits, mask));
        // The new measurement must leave the extents swapped as they were loaded, because the next
        // squaring takes its proportions from them. The unary plus passes a value and not a
        // reference to the field, as a packed member would need.
        EXPECT_EQ(+part->GetBlock().extentX, +block.extentX);
        EXPECT_EQ(+part->GetBlock().extentY, +block.extentY);
        part->MakeSquare();
        const DRect again = Box(*part);
        EXPECT_NEAR(again.right - again.left, squared.right - squared.left, 1e-6);
        EXPECT_NEAR(again.bottom - again.top, squared.bottom - squared.top, 1e-6);
    }
}

TEST_F(KxArtTextPartsTest, HiddenPartsDrawOnPrintersOnly)
{
    auto part = Load(PartRecord(0, MeasuredBlock(4, kSquares), 10, 10));
    part->SetVisible(false);
    for (bool printing : {false, true}) {
        // A new context for each pass, so that the image holds one drawing alone and the printing
        // flag is the only difference.
        platform::RecordingDeviceContext dc(400, 200);
        dc.SetPrinting(printing);
        part->Draw(dc, nullptr);
        const QImage& image = dc.Image();
        // The block's fill is RGB(200, 0, 0), so a pixel counts with red above 150 and green below
        // 80; softened edges may fall outside. More than 100 such pixels means that the part was
        // drawn.
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 80 ? 1 : 0;
        EXPECT_EQ(red > 100, printing);
    }
}

TEST_F(KxArtTextPartsTest, AStretchedExtrudedEnvelopeFillsItsWallsAFewTimes)
{
    // A damaged envelope 30,000 times too large: thousands of outline points, walls far past the page.
    const ART_TEXT_BLOCK block = MeasuredBlock(3, "\x97\xa7\x91\xcc\x95\xb6\x8e\x9a", true, 160);
    platform::DeviceContext measure = texttest::Display();
    auto part = Load(StretchedEnvelopeRecord(measure, block, -400, -200, 30000));
    platform::RecordingDeviceContext dc(800, 1100);
    // Maps 254 units to 96 pixels and puts the origin at the centre of the 800 by 1100 image, so
    // the page shows units on both sides of zero.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96, 96);
    dc.SetViewportOrg(400, 550);
    part->Draw(dc, nullptr);
    // Counts the recorded fill calls. At least one shows that the part was drawn; the ceiling of
    // 100 fails if the number of fills grows with the thousands of outline points.
    int fills = 0;
    for (const std::string& line : dc.Lines())
        fills += line.starts_with("Polygon") || line.starts_with("PolyPolygon");
    EXPECT_GT(fills, 0);
    EXPECT_LE(fills, 100);
}

TEST_F(KxArtTextPartsTest, AWaveStoredFarTooLongLaysOutAndDraws)
{
    // A damaged wave whose curve reaches 1e303 units: longer than an int can count.
    const ART_TEXT_BLOCK block = MeasuredBlock(6, "ABC");
    platform::DeviceContext measure = texttest::Display();
    auto part = Load(StretchedCurveRecord(measure, block, 100, 100, 1e301));
    // A new size lays the characters out along the curve again.
    const WORD size = 200;
    EXPECT_TRUE(part->ApplyTextAttribute(&measure, 2, &size, nullptr));
    EXPECT_EQ(part->GetLayoutCount(), 1);
    platform::RecordingDeviceContext dc(400, 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(96, 96);
    part->Draw(dc, nullptr);
    // The middle of the 400 by 300 image stays white. Reaching this line at all shows that the
    // layout and the drawing came to an end.
    EXPECT_EQ(dc.Image().pixel(200, 150), qRgb(255, 255, 255));
}

TEST(KxArtTextPartsGradient, MirroringFollowsTheShape)
{
    struct Case
    {
        DWORD shape;
        WORD flip;
        double angle, cx, cy;
    };
    // Start: angle 30, centre (20, 70).
    const Case cases[] = {
        {0, 1, 150, 20, 70}, {0, 2, 330, 20, 70}, {0, 3, 210, 20, 70}, {1, 1, 30, 80, 70}, {2, 2, 30, 20, 30},
        {3, 1, 150, 80, 70}, {3, 3, 210, 80, 30}, {4, 3, 30, 20, 70},  {0, 0, 30, 20, 70},
    };
    for (const Case& c : cases) {
        // The shape sits in the first four bytes, and the angle and centre follow as three doubles
        // from byte 8. They are copied in and out because the array is plain bytes.
        BYTE g[120]{};
        const double start[3] = {30, 20, 70};
        std::memcpy(g, &c.shape, 4);
        std::memcpy(g + 8, start, sizeof start);
        CKxArtTextParts::MirrorGradient(g, c.flip);
        double got[3];
        std::memcpy(got, g + 8, sizeof got);
        EXPECT_NEAR(got[0], c.angle, 1e-9) << c.shape << " " << c.flip;
        EXPECT_NEAR(got[1], c.cx, 1e-9);
        EXPECT_NEAR(got[2], c.cy, 1e-9);
    }
}

TEST_F(KxArtTextPartsTest, DrawingAFlippedGradientLeavesTheBlockAsItWas)
{
    ART_TEXT_BLOCK b = MeasuredBlock(4, kSquares);
    b.style.fillKind = 3;
    const double angle = 30;
    // Byte 8 is where the gradient keeps its angle, the same place the mirroring test uses.
    std::memcpy(b.style.gradient + 8, &angle, sizeof angle);
    auto part = Load(PartRecord(0, b));
    part->Flip(nullptr, true);
    // Taken after the flip, so what the flip itself changes does not count. Drawing needs a
    // mirrored gradient, yet it must not stay behind in either block: a second draw would mirror
    // it again.
    const ART_TEXT_BLOCK before = part->GetBlock();
    platform::RecordingDeviceContext dc(600, 300);
    part->Draw(dc, nullptr);
    EXPECT_EQ(std::memcmp(&part->GetBlock(), &before, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&part->GetPathEngine().Block(), &before, sizeof before), 0);
}

TEST(KxArtTextPartsNew, ANeverLoadedPartHoldsAZeroedBlockAndDrawsNothing)
{
    CKxArtTextParts part;
    // All bytes are compared, so a member that was left unset would fail even if no code reads it
    // yet.
    const ART_TEXT_BLOCK zero{};
    EXPECT_EQ(std::memcmp(&part.GetBlock(), &zero, sizeof zero), 0);
    platform::RecordingDeviceContext dc(50, 50);
    part.Draw(dc, nullptr);
    // Copying has to work without a load as well, since it starts from the same zeroed block.
    auto copy = part.Clone(false);
    EXPECT_NE(copy, nullptr);
}
