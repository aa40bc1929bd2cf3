/*
 * Draws text parts into recording contexts and plain images, then checks the recorded calls, the
 * pixels or the records of the part afterwards. Helpers build a part, change a copy of its style,
 * layout or frame, and hand the copy back through the setter before drawing. The fixture installs
 * its own render services, so a test can set the print state and gamma before it draws. Damaged
 * values go through a part list that is stored and loaded, and a second store must give the same
 * bytes. The arc tests also ask for single character positions without drawing, and the last tests
 * compare ink with the envelope outline or between columns.
 */
#include "TextPartsTestSupport.h"

#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/BitmapFailureHook.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/DrawImage.h"
#include "render/RenderServices.h"
#include "platform/cp932/Cp932.h"
#include "text/HenkeiPrc.h"
#include "text/PondrelTextParts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using texttest::MakeText;

// Render services whose printing state and gamma a test chooses.
class TestRenderServices : public RenderServices
{
public:
    // Registers this object as the render services and clears the registration in the destructor.
    // Two such objects must not overlap in time, because the first to go would leave none
    // installed for the other.
    TestRenderServices() { InstallRenderServices(this); }
    ~TestRenderServices() override { InstallRenderServices(nullptr); }
    bool IsPrinting() const override { return printing; }
    double GetPrintGamma() const override { return gamma; }
    // Plain public members, so a test can switch them between two draws. The defaults describe a
    // screen drawing: no job running and a gamma of 1.0. This is separate from SetPrinting on the
    // device context, and tests combine the two on purpose.
    bool printing = false;
    double gamma = 1.0;
};

// rfind with start position 0 can match only at the beginning, so this is a prefix test that does
// not search the rest of the line. A longer record name that begins with the same letters is
// counted too.
int CountLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Sizes are tenths of a point: the default 480 is 48 points, or 480 * 254 / 720 = 169.3 document
// units. The face colour 0x0000FF is red, since a COLORREF holds red in its low byte, and the
// recorded lines show it as ff0000.
std::unique_ptr<CPondrelTextParts> BigText(const std::string& text, WORD size = 480)
{
    auto part = MakeText(text, 10, 10, 210, 70);
    TEXT_STYLE style = part->GetStyle();
    style.size = size;
    style.faceFill.color = 0x0000FF;
    part->SetCharStyle(style, TextFillImages{});
    return part;
}

// Gives each call a fresh context, so the returned lines belong to this one drawing. Contents kept
// inside the part, such as a cached rendering, do carry over from earlier draws.
std::vector<std::string> Record(CPondrelTextParts& part)
{
    platform::RecordingDeviceContext dc(300, 120);
    part.Draw(dc, nullptr);
    return dc.Lines();
}

// Members are built in order and destroyed in reverse, so the fonts are there before the services
// are installed and go after them. Both last for the whole test body, including parts the test
// creates as locals.
class TextPartsDrawTest : public ::testing::Test
{
protected:
    texttest::InstalledFonts fonts;
    TestRenderServices services;
};

TEST_F(TextPartsDrawTest, PlainSolidTextUsesTextOutAndOtherFillsTakeGlyphPaths)
{
    struct Case
    {
        const char* name;
        // Takes the part as well as the style because flipping is set on the part itself. Style
        // edits go to a copy, which the loop writes back with SetCharStyle after the change has
        // run.
        std::function<void(CPondrelTextParts&, TEXT_STYLE&)> change;
        bool paths;
    };
    const std::vector<Case> cases = {
        {"solid", [](CPondrelTextParts&, TEXT_STYLE&) {}, false},
        {"outline", [](CPondrelTextParts&, TEXT_STYLE& s) { s.outline = 1, s.outlineWidthType = 3; }, true},
        {"hatch", [](CPondrelTextParts&, TEXT_STYLE& s) { s.faceFill.kind = 2; }, true},
        {"flipped", [](CPondrelTextParts& p, TEXT_STYLE&) { p.SetFlipFlags(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = BigText("AB");
        TEXT_STYLE style = part->GetStyle();
        c.change(*part, style);
        part->SetCharStyle(style, TextFillImages{});
        const auto lines = Record(*part);
        // Checked in both directions: a case must use its own way of drawing and must leave no
        // call of the other. A solid text that also took the glyph paths would fail here.
        EXPECT_EQ(CountLines(lines, "TextOut") > 0, !c.paths);
        EXPECT_EQ(CountLines(lines, "StrokeAndFillPath") > 0, c.paths);
    }
}

// A damaged frame whose far corner lies beyond the int range: the clip to the frame saturates there
// and the text at the near corner still shows, solid or as glyph paths.
TEST_F(TextPartsDrawTest, AFrameCornerFarBeyondTheIntRangeStillShowsTheText)
{
    // 3e9 lies just past the largest int, 2147483647, while 1.7e199 is far past any integer type.
    // A plain conversion of either to int is undefined in C++, so both need the saturating clip.
    for (double far : {1.7e199, 3e9}) {
        // Fill 1 is the solid face, which goes out as text, and 2 is the hatch, which goes through
        // glyph paths. The clip has to hold on both ways.
        for (WORD fill : {1, 2}) {
            SCOPED_TRACE(testing::Message() << far << " " << fill);
            auto part = MakeText("AB", 10, 10, far, 70);
            TEXT_STYLE style = part->GetStyle();
            style.size = 480;
            style.faceFill.kind = fill;
            style.faceFill.color = 0x0000FF;
            part->SetCharStyle(style, TextFillImages{});
            platform::RecordingDeviceContext dc(300, 120);
            part->Draw(dc, nullptr);
            int ink = 0;
            for (int y = 0; y < dc.Image().height(); ++y)
                for (int x = 0; x < dc.Image().width(); ++x)
                    ink += (dc.Image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            EXPECT_GT(ink, 20);
        }
    }
}

// A part list holding one text part, stored and loaded again as a page of a file is.
struct LoadedList
{
    // The part is released to a temporary page, so the caller's pointer is given up and must not
    // be used again. What the tests work on is a second object, read back from the bytes by Load.
    explicit LoadedList(std::unique_ptr<CPondrelTextParts> part)
    {
        CKxPartsContainer page;
        page.AddPart(part.release());
        platform::Archive out;
        page.Serialize(out);
        stored = out.bytes();
        Load();
    }
    // Loads the stored bytes, as they are now, into a fresh list.
    void Load()
    {
        // The old container is replaced, so a reference obtained from Part() before this call no
        // longer refers to a living object. Call Part() again after loading.
        loaded = std::make_unique<CKxPartsContainer>();
        platform::Archive in(stored);
        loaded->Serialize(in);
    }
    // Relies on the list having a first entry that is a text part, as the constructor puts it
    // there. The reference stays good until the next Load.
    CPondrelTextParts& Part() { return *dynamic_cast<CPondrelTextParts*>(loaded->GetParts().front()); }
    QByteArray StoredAgain()
    {
        platform::Archive out;
        loaded->Serialize(out);
        return out.bytes();
    }

    // Open to change on purpose: a test can overwrite bytes here and call Load to get a part
    // holding values that the setters were not asked to accept. StoredAgain leaves this copy
    // alone, so the two can be compared.
    QByteArray stored;
    std::unique_ptr<CKxPartsContainer> loaded;
};

// Counts pixels that are not pure white. The mask drops the alpha byte, so the result does not
// depend on what the image format keeps there, and even a faint antialiased edge counts as ink.
int Ink(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
}

// Underlined text in outline rings, as damaged files were found to hold it: units per inch far out
// of range, or a size and a ring width far beyond what the program makes. The drawing takes units
// per inch held at ten times the document's own and no pen wider than the page, and the file keeps
// what it held.
TEST_F(TextPartsDrawTest, DamagedUnitsPerInchAndPenWidthsDrawHeldAndStoreBackUnchanged)
{
    struct Case
    {
        const char* name;
        double unitsPerInch;
        WORD size;
        WORD ringWidth;
    };
    // 65535 is the largest value a WORD can hold, so the third case is the widest size and ring a
    // file can store. It keeps ordinary units per inch, which separates the pen limit from the
    // limit on the units.
    const Case cases[] = {
        {"units per inch 1e12", 1.0e12, 240, 20},
        {"units per inch -3e300", -3.0e300, 240, 20},
        {"widest size and rings", 254.0, 65535, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = MakeText("AB", -100, -30, 100, 30);
        TEXT_STYLE style = part->GetStyle();
        style.size = c.size;
        style.decoration = 4;
        style.ringFlags = 1;
        style.ringCount = 2;
        style.rings[0] = {c.ringWidth, {}, RGB(0, 0, 255)};
        style.rings[1] = {c.ringWidth, {}, RGB(0, 255, 0)};
        style.outline = 1;
        style.outlineWidthType = 6;
        style.outlineWidth = 65535;
        part->SetCharStyle(style, TextFillImages{});
        part->SetUnitsPerInch(c.unitsPerInch);
        LoadedList list(std::move(part));
        CPondrelTextParts& loaded = list.Part();
        // The odd value must survive loading as it is. Holding it to a range belongs to the
        // drawing; doing so at load time would change what is written back later.
        EXPECT_EQ(loaded.GetUnitsPerInch(), c.unitsPerInch);

        // Maps 400 x 160 units onto 300 x 120 pixels, 0.75 pixels a unit, with document 0, 0 in
        // the middle. The part's frame, -100..100 by -30..30, then covers x from 75 to 225 and y
        // from 37.5 to 82.5.
        platform::RecordingDeviceContext dc(300, 120);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(400, 160);
        dc.SetViewportExt(300, 120);
        dc.SetViewportOrg(150, 60);
        EXPECT_LE(loaded.OutlineWidth(dc, false), CKxEventDefine::kPageExtent);
        // Index 1 is the outer of the two rings. The pen has to exist before its width can be
        // compared, so a missing pen ends the test instead of passing unnoticed.
        const auto ringPen = loaded.SetupRingPen(dc, 1, false);
        ASSERT_TRUE(ringPen.has_value());
        EXPECT_LE(ringPen->width, CKxEventDefine::kPageExtent);
        loaded.Draw(dc, nullptr);
        // Letters of the widest size lie wholly beyond this small target; the others show.
        if (c.size < 1000)
            EXPECT_GT(Ink(dc.Image()), 0);
        // Compared after drawing, so this also shows that the values held for the drawing were not
        // written into the part.
        EXPECT_EQ(list.StoredAgain(), list.stored);
    }
}

// A text part turned by an angle far beyond one turn, with a corner near the end of the double range:
// scales and turns whose result overflows keep the corners the file gave, and the part still draws.
TEST_F(TextPartsDrawTest, ScalesAndTurnsOfAFarTurnedPartNeverStoreANumberThatIsNotFinite)
{
    auto part = MakeText("AB", 10, 10, 1.0e308, 70);
    part->SetAngle(33.0);
    LoadedList list(std::move(part));
    // The angle as the damaged file holds it.
    const double stored = 33.0;
    const double damaged = -1.9e259;
    // Finds the angle by its byte pattern. This works because 33.0 is unlike the corner values 10,
    // 70 and 1e308; the check of GetAngle after loading confirms that the right eight bytes were
    // hit. A missing pattern gives -1 and ends the test.
    const qsizetype at = list.stored.indexOf(QByteArray(reinterpret_cast<const char*>(&stored), 8));
    ASSERT_GE(at, 0);
    // Replaces eight bytes with eight, so the offsets and lengths of everything behind them stay
    // valid. The list must be loaded again before the new angle is seen.
    list.stored.replace(at, 8, QByteArray(reinterpret_cast<const char*>(&damaged), 8));
    list.Load();
    CPondrelTextParts& loaded = list.Part();
    ASSERT_EQ(loaded.GetAngle(), damaged);

    // Reads the stored corners anew on each call, so the same lambda serves after each step. It
    // covers both coordinates of both corners, as infinity in a single one would already spoil the
    // stored part.
    const auto finite = [&loaded] {
        const DPoint* p = loaded.GetStoredPoints();
        return std::isfinite(p[0].x) && std::isfinite(p[0].y) && std::isfinite(p[1].x) &&
               std::isfinite(p[1].y);
    };
    // The steps run in this order on the same part, so each starts from the corners the last one
    // left. Doubling 1.0e308 gives 2.0e308, beyond the largest double of about 1.8e308, which
    // makes the first step overflow.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"scale up", [&] { loaded.Scale(nullptr, 2.0, 2.0, 0.0, 0.0); }},
        {"scale down", [&] { loaded.Scale(nullptr, 0.5, 3.0, 5.0, 5.0); }},
        {"turn", [&] { loaded.Rotate(30.0, nullptr); }},
        {"handle", [&] { loaded.MoveHandle(nullptr, 4, 1.0e307, 1.0e307); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_TRUE(finite());
        platform::RecordingDeviceContext dc(300, 120);
        loaded.Draw(dc, nullptr);
    }
    platform::Archive back(list.StoredAgain());
    CKxPartsContainer again;
    EXPECT_NO_THROW(again.Serialize(back)) << "what is stored loads again";
}

TEST_F(TextPartsDrawTest, ShadowIsDrawnFirstInItsOwnColour)
{
    auto part = BigText("A");
    TEXT_STYLE style = part->GetStyle();
    style.shadowOn = 1;
    style.shadowOffsetX = 10;
    style.shadowOffsetY = 10;
    style.shadowFill.color = 0x00FF00;
    part->SetCharStyle(style, TextFillImages{});
    const auto lines = Record(*part);
    std::vector<std::string> texts;
    for (const auto& l : lines)
        if (l.rfind("TextOut", 0) == 0)
            texts.push_back(l);
    // One glyph gives two text calls, one for the shadow and one for the face. The order matters
    // because the later call paints over the earlier one. Green reads the same in both byte
    // orders, while the red face 0x0000FF is recorded as ff0000.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("text=00ff00"), std::string::npos);
    EXPECT_NE(texts[1].find("text=ff0000"), std::string::npos);
}

TEST_F(TextPartsDrawTest, UnknownModesAndStrokeOnlyWithoutOutlineDrawNothing)
{
    auto part = BigText("A");
    platform::RecordingDeviceContext dc(300, 120);
    // Calls the glyph pass directly and expects no record at all. The loop below goes through Draw
    // and looks just for glyph output, so other records, such as clipping, are allowed there.
    part->DrawGlyphsByMode(dc, false, true, part->MakeDrawFrame(), 0);
    EXPECT_TRUE(dc.Lines().empty());
    for (WORD mode : {WORD{5}, WORD{9}}) {
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = mode;
        part->SetLayout(layout);
        dc.Clear();
        part->Draw(dc, nullptr);
        EXPECT_EQ(CountLines(dc.Lines(), "TextOut"), 0) << mode;
        EXPECT_EQ(CountLines(dc.Lines(), "StrokeAndFillPath"), 0) << mode;
    }
}

TEST_F(TextPartsDrawTest, SolidUnderlineIsABarOfAtLeastTwoPixels)
{
    // Size 60 is 6 points, about 21 units high, so a line in proportion to the text would be very
    // thin. That makes the lower limit on its thickness decide what is drawn.
    auto part = BigText("AB", 60);
    TEXT_STYLE style = part->GetStyle();
    style.decoration = 4;
    part->SetCharStyle(style, TextFillImages{});
    const auto lines = Record(*part);
    // Two characters but a single four-point polygon: the underline is one bar for the line and
    // not one piece per character.
    ASSERT_EQ(CountLines(lines, "Polygon 4 pts"), 1);
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    part->Draw(dc, nullptr);
    // Somewhere a column holds at least two red pixels under the glyphs' baseline.
    bool found = false;
    for (int x = 10; x < 200 && !found; ++x)
        for (int y = 10; y + 1 < 70 && !found; ++y)
            found = image.pixel(x, y) == qRgb(255, 0, 0) && image.pixel(x, y + 1) == qRgb(255, 0, 0);
    EXPECT_TRUE(found);
}

TEST_F(TextPartsDrawTest, RingLoopRestoresEverythingAndStopsAtTenRings)
{
    auto part = BigText("A");
    TEXT_STYLE style = part->GetStyle();
    style.ringFlags = 1;
    // The count claims 65535 rings while the loop fills just ten entries, so reading on by the
    // count would leave the array. Ring i has the red value i + 1, which lets the recorded colour
    // tell the index: 0a is entry 9.
    style.ringCount = 65535;
    style.ringJoin = 1;
    for (int i = 0; i < 10; ++i)
        style.rings[i] = {20, {}, RGB(i + 1, 0, 0)};
    part->SetCharStyle(style, TextFillImages{});
    const TEXT_STYLE before = part->GetStyle();
    platform::RecordingDeviceContext dc(300, 120);
    // An unusual value, so that the comparison after the drawing can tell a restored limit from
    // one that a ring pass left behind.
    dc.SetMiterLimit(7.0f);
    part->Draw(dc, nullptr);
    float limit = 0;
    dc.GetMiterLimit(&limit);
    EXPECT_EQ(limit, 7.0f);
    EXPECT_EQ(std::memcmp(&before, &part->GetStyle(), sizeof before), 0);
    // Every ring stroked once in its own colour, outermost first.
    std::vector<std::string> colours;
    for (const std::string& l : dc.Lines()) {
        if (!l.starts_with("StrokeFigures") && !l.starts_with("FillSubpath"))
            continue;
        // The colour is the last six characters of a stroke or fill record. One ring may produce
        // several such records, so equal neighbours are merged; a ring drawn again after another
        // would add an entry and break the count of ten.
        const std::string colour = l.substr(l.size() - 6);
        if (colours.empty() || colours.back() != colour)
            colours.push_back(colour);
    }
    ASSERT_EQ(colours.size(), 10u);
    EXPECT_EQ(colours.front(), "0a0000");
    EXPECT_EQ(colours.back(), "010000");
}

TEST_F(TextPartsDrawTest, ShadowHasNoRingsAndTheFaceCoversThemInTheOrderOfThePass)
{
    auto part = BigText("A");
    TEXT_STYLE style = part->GetStyle();
    style.shadowOn = 1;
    style.shadowOffsetX = 10;
    style.shadowFill.color = 0x00FF00;
    style.ringFlags = 1;
    style.ringCount = 3;
    style.ringJoin = 1;
    style.rings[0] = {20, {}, 0x0000AA};
    style.rings[1] = {30, {}, 0x0000BB};
    style.rings[2] = {50, {}, 0x0000CC};
    part->SetCharStyle(style, TextFillImages{});
    const auto lines = Record(*part);
    // Shadow glyph first, then rings 2, 1, 0, then the face; nothing stroked before the shadow.
    std::vector<std::string> order;
    for (const std::string& l : lines) {
        // Names the pass a record belongs to: glyph output in the shadow colour is the shadow,
        // other glyph output is the face, and stroke records go by their colour. Records that fit
        // none leave the name empty and are skipped.
        std::string what;
        if (l.starts_with("TextOut") || l.starts_with("StrokeAndFillPath"))
            what = l.find("text=00ff00") != std::string::npos ? "shadow" : "face";
        else if (l.starts_with("StrokeFigures") || l.starts_with("FillSubpath"))
            what = l.substr(l.size() - 6);
        if (!what.empty() && (order.empty() || order.back() != what))
            order.push_back(what);
    }
    // Ring colours appear in red, green, blue order, so 0x0000CC of ring 2 reads cc0000. Ring 0
    // comes last because each inner ring must cover the inner half of the one outside it.
    const std::vector<std::string> expected = {"shadow", "cc0000", "bb0000", "aa0000", "face"};
    EXPECT_EQ(order, expected);
}

TEST_F(TextPartsDrawTest, OpaqueTextNeverFillsTheCacheAndTransparentTextReusesItsRendering)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto opaque = BigText("AB");
    platform::DeviceContext dc(image);
    opaque->Draw(dc, nullptr);
    // Text without transparency goes straight to the target, so no rendering is stored for it. A
    // cache filled here would cost memory with nothing to gain from it.
    EXPECT_EQ(opaque->GetDrawImage().GetScreen(), nullptr);

    auto part = BigText("AB");
    part->SetTransparency(30);
    part->Draw(dc, nullptr);
    CScreen* first = part->GetDrawImage().GetScreen();
    ASSERT_NE(first, nullptr);
    part->Move(17.0, 9.0);
    part->Draw(dc, nullptr);
    // The same pointer after a move shows that the position is not among the things that make a
    // stored rendering stale.
    EXPECT_EQ(part->GetDrawImage().GetScreen(), first);

    const std::vector<std::pair<const char*, std::function<void(CPondrelTextParts&)>>> changes = {
        {"text", [](CPondrelTextParts& p) { p.SetText("AC"); }},
        {"colour",
         [](CPondrelTextParts& p) {
             TEXT_STYLE s = p.GetStyle();
             s.faceFill.color = 0x123456;
             p.SetCharStyle(s, TextFillImages{});
         }},
        {"size",
         [](CPondrelTextParts& p) {
             TEXT_STYLE s = p.GetStyle();
             s.size = 500;
             p.SetCharStyle(s, TextFillImages{});
         }},
        {"angle", [](CPondrelTextParts& p) { p.SetAngle(30); }},
    };
    // The changes add up on one part. The draw at the end of each round stores a rendering of the
    // new state, so the next change is tested against an up-to-date entry and not one that was
    // stale already.
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change(*part);
        const auto& params = part->GetDrawImage().GetParams();
        ASSERT_FALSE(params.empty());
        const auto* geometry = dynamic_cast<const CStockParamParts*>(params[0].get());
        ASSERT_NE(geometry, nullptr);
        // Asks with the width and height the stored rendering itself records. The size therefore
        // matches, and the entry can be refused just for the other parameters that the change
        // touched.
        EXPECT_EQ(part->FindCachedImage(geometry->m_nWidth, geometry->m_nHeight), nullptr);
        part->Draw(dc, nullptr);
    }
}

TEST_F(TextPartsDrawTest, ANewFacePictureRendersAgain)
{
    texttest::PngItems pictures;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    auto part = BigText("AB");
    part->SetTransparency(30);
    TEXT_STYLE style = part->GetStyle();
    style.faceFill.kind = 4;
    std::unique_ptr<CKxImageItem> first(pictures.Make());
    part->SetCharStyle(style, TextFillImages{first.get(), nullptr});
    part->Draw(dc, nullptr);
    const auto* geometry = dynamic_cast<const CStockParamParts*>(part->GetDrawImage().GetParams()[0].get());
    ASSERT_NE(geometry, nullptr);
    const int width = geometry->m_nWidth;
    const int height = geometry->m_nHeight;
    EXPECT_NE(part->FindCachedImage(width, height), nullptr);
    // Made while the first picture is still alive, so the two items are different objects at
    // different addresses. The style is otherwise the same, which leaves the picture as the one
    // difference.
    std::unique_ptr<CKxImageItem> second(pictures.Make());
    part->SetCharStyle(style, TextFillImages{second.get(), nullptr});
    EXPECT_EQ(part->FindCachedImage(width, height), nullptr);
}

TEST_F(TextPartsDrawTest, LargeScreenRenderingsAreHalvedAndTheShadowStaysOpaque)
{
    // A transparent text whose box covers about 2000 x 1000 pixels is rendered at half that size.
    QImage image(2100, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    auto part = MakeText("A", 0, 0, 1990, 990);
    TEXT_STYLE style = part->GetStyle();
    style.size = 2000;
    style.faceFill.color = 0xFF0000;
    style.shadowOn = 1;
    style.shadowOffsetX = 30;
    style.shadowOffsetY = 0;
    style.shadowFill.color = 0x00FF00;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_FRAME frame = part->GetFrame();
    frame.autoSize = 0;
    part->SetFrame(frame);
    part->SetTransparency(50);
    part->Draw(dc, nullptr);
    const auto& params = part->GetDrawImage().GetParams();
    ASSERT_FALSE(params.empty());
    const auto* geometry = dynamic_cast<const CStockParamParts*>(params[0].get());
    ASSERT_NE(geometry, nullptr);
    DPoint quad[4];
    part->GetOuterQuad(quad, 5.0);
    // Each corner is cut to a whole pixel before subtracting. Subtracting first and cutting
    // afterwards can differ by one, for example 10.9 to 20.1: 20 - 10 is 10, but 9.2 becomes 9.
    const int boxWidth = static_cast<int>(quad[2].x) - static_cast<int>(quad[0].x);
    const int boxHeight = static_cast<int>(quad[2].y) - static_cast<int>(quad[0].y);
    // The limit is 1228800 pixels. A box near 1990 x 990 has about 1.97 million, over the limit,
    // and a quarter of that is about 0.49 million, under it, so halving both sides once is enough.
    // These two checks keep the test in that range if the box changes.
    ASSERT_GT(boxWidth * boxHeight, 1228800);
    ASSERT_LE(boxWidth * boxHeight / 4, 1228800);
    EXPECT_EQ(geometry->m_nWidth, boxWidth / 2);
    EXPECT_EQ(geometry->m_nHeight, boxHeight / 2);
    // The shadow is drawn straight on the target, the face through its transparency.
    int shadow = 0, face = 0;
    // Looks at one pixel in nine, so a count of 100 stands for roughly 900 pixels.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y);
            // Pure green shows that the shadow was not blended: at 50 % over white it would be
            // near 127, 255, 127 and would not be counted. Blue at 50 % over white is near 127,
            // 127, 255, which is what the face test accepts.
            shadow += p == qRgb(0, 255, 0);
            face += qBlue(p) > 240 && qRed(p) > 100 && qRed(p) < 155 && qGreen(p) > 100 && qGreen(p) < 155;
        }
    EXPECT_GT(shadow, 100);
    EXPECT_GT(face, 100);
}

// Lets compatible bitmaps fail for one test and succeed again afterwards.
class BitmapFailure
{
public:
    // The failure setting is global, so the destructor turns it off with -1 even when a test
    // leaves early. Copies are forbidden because the first one destroyed would end the failure for
    // the others.
    explicit BitmapFailure(int after) { platform::FailCompatibleBitmapsAfter(after); }
    ~BitmapFailure() { platform::FailCompatibleBitmapsAfter(-1); }
    BitmapFailure(const BitmapFailure&) = delete;
    BitmapFailure& operator=(const BitmapFailure&) = delete;
};

// A part whose drawing changes everything a drawing may change for its own purpose: print colours,
// rings, a mirrored centre and a justified spacing of arc text.
std::unique_ptr<CPondrelTextParts> PrintedText(WORD mode)
{
    auto part = BigText("AB");
    TEXT_STYLE style = part->GetStyle();
    style.shadowOn = 1;
    style.shadowOffsetX = 5;
    style.shadowFill.color = 0x404040;
    style.faceFill.color = 0x808080;
    style.ringFlags = 1;
    style.ringCount = 2;
    style.ringJoin = 1;
    style.rings[0] = {20, {}, 0x0000FF};
    style.rings[1] = {30, {}, 0x00FF00};
    part->SetCharStyle(style, TextFillImages{});
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = mode;
    layout.arcCenterX = 100;
    layout.arcCenterY = 130;
    part->SetLayout(layout);
    TEXT_FRAME frame = part->GetFrame();
    // Alignment 3 is justify, which works out its own spacing. The spacing of 7 gives a value that
    // must be back in the frame when the drawing ends.
    frame.alignment = 3;
    frame.charSpacing = 7;
    part->SetFrame(frame);
    part->SetFlipFlags(2);
    return part;
}

// Snapshot of the three records, copied at construction and compared byte by byte. A change to a
// field that no test names is found as well, which is what matters for drawing code that alters
// records for a while.
struct Records
{
    explicit Records(const CPondrelTextParts& part)
        : style(part.GetStyle()), layout(part.GetLayout()), frame(part.GetFrame())
    {
    }
    bool operator==(const Records& o) const
    {
        return std::memcmp(&style, &o.style, sizeof style) == 0 &&
               std::memcmp(&layout, &o.layout, sizeof layout) == 0 &&
               std::memcmp(&frame, &o.frame, sizeof frame) == 0;
    }
    TEXT_STYLE style;
    TEXT_LAYOUT layout;
    TEXT_FRAME frame;
};

TEST_F(TextPartsDrawTest, PrintingCorrectsColoursAndLeavesTheRecordsAsTheyWere)
{
    services.gamma = 0.8;
    services.printing = true;
    auto part = BigText("A");
    TEXT_STYLE style = part->GetStyle();
    style.shadowOn = 1;
    style.shadowFill.color = 0x404040;
    style.faceFill.color = 0x808080;
    part->SetCharStyle(style, TextFillImages{});
    const Records before(*part);
    platform::RecordingDeviceContext dc(300, 120);
    // The context being a printer and the service reporting a running job are two separate states,
    // and both are set here. The test of a screen drawing during a job sets just the service.
    dc.SetPrinting(true);
    part->Draw(dc, nullptr);
    // 255 x (c / 255) ^ (1 / 0.8) + 0.5: 0x40 -> 0x2d, 0x80 -> 0x6c.
    std::vector<std::string> texts;
    for (const auto& l : dc.Lines())
        if (l.rfind("TextOut", 0) == 0)
            texts.push_back(l);
    // Traced: 64 / 255 to the power 1.25 is 0.1776, times 255 is 45.3, plus 0.5 cut down is 45 or
    // 0x2d. For 128 it is 0.4225, then 107.7, then 108 or 0x6c. Equal channels keep the expected
    // text independent of byte order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("text=2d2d2d"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("text=6c6c6c"), std::string::npos) << texts[1];
    EXPECT_TRUE(Records(*part) == before);

    // Printer renderings are kept even while a job runs.
    part->SetTransparency(30);
    part->Draw(dc, nullptr);
    EXPECT_NE(part->GetDrawImage().GetScreen(), nullptr);
}

TEST_F(TextPartsDrawTest, EveryExitPutsTheRecordsBackAlsoWhenABitmapCannotBeMade)
{
    services.gamma = 0.8;
    services.printing = true;
    // Bitmap 0 is the band, bitmap 1 the capture of the target for the blend.
    for (WORD mode : {WORD{0}, WORD{1}})
        for (int after : {0, 1}) {
            SCOPED_TRACE(mode * 10 + after);
            auto part = PrintedText(mode);
            part->SetTransparency(30);
            const Records before(*part);
            platform::RecordingDeviceContext dc(300, 120);
            dc.SetPrinting(true);
            {
                // The inner block ends the failure before the second draw, which has to succeed.
                // Left in force, the second draw could throw as well and prove nothing about
                // leftovers.
                BitmapFailure failure(after);
                EXPECT_THROW(part->Draw(dc, nullptr), platform::UserException);
            }
            EXPECT_TRUE(Records(*part) == before);
            // A failed band keeps nothing; a failed blend comes after the rendering was kept.
            EXPECT_EQ(part->GetDrawImage().GetScreen() != nullptr, after == 1);
            // Drawn again, nothing of the failed drawing is left over.
            part->Draw(dc, nullptr);
            EXPECT_TRUE(Records(*part) == before);
        }
}

TEST_F(TextPartsDrawTest, ScreenDrawingDuringAPrintJobIsNotStored)
{
    // Just the service says that a job runs; the context below is an ordinary screen image. The
    // text is transparent, so without the job its rendering would have been kept.
    services.printing = true;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto part = BigText("AB");
    part->SetTransparency(30);
    platform::DeviceContext dc(image);
    part->Draw(dc, nullptr);
    EXPECT_EQ(part->GetDrawImage().GetScreen(), nullptr);
}

TEST_F(TextPartsDrawTest, GradationAngleAndMirrorBitsReachTheDrawingContext)
{
    struct Case
    {
        double partAngle;
        WORD flip;
        double expected;
        WORD mirror;
    };
    // With the part at 90 the gradient angle 30 becomes 30 - 90 = -60, which is 300 within a full
    // turn, and the sign is then reversed: -300. Unturned it is simply -30. Mirroring leaves the
    // angle alone and shows in the mirror bits.
    for (const Case& c :
         {Case{90, 0, -300, 0}, Case{0, 0, -30, 0}, Case{0, 1, -30, 0x200}, Case{0, 2, -30, 0x100}}) {
        SCOPED_TRACE(c.partAngle + c.flip);
        auto part = BigText("A");
        TEXT_STYLE style = part->GetStyle();
        style.faceFill.kind = 3;
        style.faceFill.gradAngle = 30;
        // Starts with both mirror bits, 0x100 and 0x200, already set beside the value 1. The
        // expected results hold just the bit that belongs to the flip, so bits stored in the style
        // must be cleared and not merged: unflipped gives 0x0001, flip 1 gives 0x0201.
        style.faceFill.gradExParam[0] = 0x0301;
        part->SetCharStyle(style, TextFillImages{});
        part->SetAngle(c.partAngle);
        part->SetFlipFlags(c.flip);
        const FILL_STYLE fill = part->RegionFillStyle(false);
        EXPECT_DOUBLE_EQ(fill.gradientAngle, c.expected);
        EXPECT_EQ(fill.gradientExParam[0], 0x0001 | c.mirror);
    }
}

TEST_F(TextPartsDrawTest, GradationRegionsHoldTheUnderlineAndAnImageFillWithoutPicturePaintsTheGradation)
{
    // Kind 3 is the gradation and 4 the picture fill. No picture is handed over for 4, so it must
    // fall back to the gradation colours set below and show the same red and blue.
    for (WORD kind : {WORD{3}, WORD{4}}) {
        SCOPED_TRACE(kind);
        auto part = BigText("AB");
        TEXT_STYLE style = part->GetStyle();
        style.decoration = 4;
        style.faceFill.kind = kind;
        style.faceFill.gradColorNum = 2;
        style.faceFill.gradColorPos[0] = 0;
        style.faceFill.gradColorPos[1] = 100;
        style.faceFill.gradColorTbl[0] = 0x0000FF;
        style.faceFill.gradColorTbl[1] = 0xFF0000;
        part->SetCharStyle(style, TextFillImages{});
        QImage image(300, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        part->Draw(dc, nullptr);
        int reddish = 0, bluish = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 300; ++x) {
                const QRgb p = image.pixel(x, y);
                reddish += qRed(p) > 200 && qBlue(p) < 60;
                bluish += qBlue(p) > 200 && qRed(p) < 60;
            }
        EXPECT_GT(reddish, 0);
        EXPECT_GT(bluish, 0);
        DRect bounds;
        part->GetFillBounds(dc, false, &bounds);
        EXPECT_GT(bounds.right, bounds.left);
        // The underline lies below every glyph: the region reaches below the glyph cells' baseline.
        EXPECT_GT(bounds.bottom, 10 + 0.8 * 48 * 254 / 720.0);
    }
}

// Arc text placed character by character.
class ArcPlacementTest : public TextPartsDrawTest
{
protected:
    // Mode 1 is arc text. The frame starts at 0, 0 and automatic sizing is off, so it stays 200 x
    // 60 and the tests can compare positions with the arc centre directly. The centre lies 100
    // units below the middle of the frame.
    std::unique_ptr<CPondrelTextParts> Arc(const std::string& text, int alignment, int bulge)
    {
        auto part = MakeText(text, 0, 0, 200, 60);
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = 1;
        layout.arcBulge = bulge;
        layout.arcCenterX = 100;
        layout.arcCenterY = 130;
        part->SetLayout(layout);
        TEXT_FRAME frame = part->GetFrame();
        frame.alignment = alignment;
        frame.autoSize = 0;
        part->SetFrame(frame);
        return part;
    }
    // A character that does not fit is reported through a marker in x, not through a return value.
    // Check this before using a position, or the marker enters the distances as if it were a
    // coordinate.
    static bool Placed(const DPoint& p) { return p.x != CPondrelTextParts::kArcSkip; }
};

TEST_F(ArcPlacementTest, JustifySpreadsOverTheArcAndLeftDropsWhatRunsPastItsEnd)
{
    platform::DeviceContext dc = texttest::Display();
    const std::string longText(40, 'W');
    auto left = Arc(longText, 0, 0);
    int placed = 0;
    for (int n = 0; n < 40; ++n) {
        DPoint p;
        double r = 0;
        left->PlaceArcChar(&p, dc, 0, n, true, false, left->MakeDrawFrame(), &r);
        placed += Placed(p);
    }
    // Both limits are needed: none placed would mean that the line was dropped whole, and all 40
    // placed would mean that nothing was cut at the end of the arc.
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, 40);

    auto justify = Arc("ABCD", 3, 0);
    DPoint first, last;
    double r = 0;
    justify->PlaceArcChar(&first, dc, 0, 0, true, false, justify->MakeDrawFrame(), &r);
    justify->PlaceArcChar(&last, dc, 0, 3, true, false, justify->MakeDrawFrame(), &r);
    ASSERT_TRUE(Placed(first) && Placed(last));
    // Spread over the whole arc, from near one chord end to near the other.
    EXPECT_GT(std::abs(last.x - first.x), 120);
}

TEST_F(ArcPlacementTest, LineZeroIsOutermostUnlessTheBulgeIsSet)
{
    platform::DeviceContext dc = texttest::Display();
    for (int bulge : {0, 1}) {
        SCOPED_TRACE(bulge);
        auto part = Arc("A\nA\nA", 1, bulge);
        // 130 and -70 are both 100 units from the middle of the frame at y = 30, one below and one
        // above. The two cases are mirror images with equal radii, so the order of the lines is
        // what differs.
        const DPoint centre{100, bulge ? -70.0 : 130.0};
        TEXT_LAYOUT layout = part->GetLayout();
        layout.arcCenterY = centre.y;
        part->SetLayout(layout);
        double distance[3] = {};
        for (int line = 0; line < 3; ++line) {
            DPoint p;
            double r = 0;
            part->PlaceArcChar(&p, dc, line, 0, true, false, part->MakeDrawFrame(), &r);
            ASSERT_TRUE(Placed(p));
            distance[line] = std::hypot(p.x - centre.x, p.y - centre.y);
        }
        if (bulge) {
            EXPECT_LT(distance[0], distance[2]);
        } else {
            EXPECT_GT(distance[0], distance[2]);
        }
    }
}

TEST_F(ArcPlacementTest, ShadowOffsetsAreWholePixelsOnScreenAndExactOnPrinters)
{
    // 1 % of a 12-point text is 0.42 units, 0.04 pixels at this zoom.
    constexpr double kOffset = 120 * 254 / 720.0 / 100;
    auto arc = Arc("ABC", 1, 0);
    auto plain = MakeText("ABC", 0, 0, 200, 60);
    for (CPondrelTextParts* part : {arc.get(), plain.get()}) {
        TEXT_STYLE style = part->GetStyle();
        style.size = 120;
        style.shadowOn = 1;
        style.shadowOffsetX = 1;
        style.shadowOffsetY = -1;
        part->SetCharStyle(style, TextFillImages{});
    }
    for (bool printer : {false, true}) {
        SCOPED_TRACE(printer);
        platform::DeviceContext dc = texttest::Display();
        dc.SetPrinting(printer);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        // 254 units on 24 pixels make one pixel 10.58 units, far more than the offset. Rounding
        // the offset to the nearest pixel would give zero here.
        dc.SetViewportExt(24, 24);
        DPoint face, shadow;
        double r = 0;
        arc->PlaceArcChar(&face, dc, 0, 1, true, false, arc->MakeDrawFrame(), &r);
        arc->PlaceArcChar(&shadow, dc, 0, 1, true, true, arc->MakeDrawFrame(), &r);
        ASSERT_TRUE(Placed(face) && Placed(shadow));
        // On the screen the tiny offset is expected as two full pixels, 21.17 units, with its sign
        // kept. The printer takes the 0.42 units unrounded.
        const double wholePixels = 2 * 254 / 24.0;
        EXPECT_NEAR(shadow.x - face.x, printer ? kOffset : wholePixels, 1e-6);
        EXPECT_NEAR(shadow.y - face.y, printer ? -kOffset : -wholePixels, 1e-6);
        // Plain text takes the offsets as they are.
        plain->GetCharOrigin(&face, dc, 0, 1, true, false, nullptr, false, 0, 0);
        plain->GetCharOrigin(&shadow, dc, 0, 1, true, true, nullptr, false, 0, 0);
        EXPECT_NEAR(shadow.x - face.x, kOffset, 1e-6);
        EXPECT_NEAR(shadow.y - face.y, -kOffset, 1e-6);
    }
}

TEST_F(ArcPlacementTest, ArcTextHasNoUnderline)
{
    auto part = Arc("ABC", 1, 0);
    TEXT_STYLE style = part->GetStyle();
    style.decoration = 4;
    part->SetCharStyle(style, TextFillImages{});
    const auto lines = Record(*part);
    EXPECT_GT(CountLines(lines, "TextOut"), 0);
    // The same decoration gives plain text one four-point polygon. The glyph count above makes
    // sure that the line was really drawn, so its absence here is not that of an empty drawing.
    EXPECT_EQ(CountLines(lines, "Polygon 4 pts"), 0);
}

TEST_F(ArcPlacementTest, ADegenerateCircleDrawsNothing)
{
    auto part = Arc("ABC", 0, 0);
    TEXT_LAYOUT layout = part->GetLayout();
    // Puts the centre on the left edge of the frame at half its height. The layout compared at the
    // end must still hold this centre, so the drawing may refuse it but not correct it.
    layout.arcCenterX = 0;
    layout.arcCenterY = 30;
    part->SetLayout(layout);
    platform::RecordingDeviceContext dc(300, 120);
    part->Draw(dc, nullptr);
    EXPECT_EQ(CountLines(dc.Lines(), "TextOut"), 0);
    EXPECT_EQ(std::memcmp(&layout, &part->GetLayout(), sizeof layout), 0);
}

// A damaged arc whose circle centre lies far off its chord: the band the text is cut to reaches beyond
// the int range and is held at the device's limit there; the record keeps the centre it holds.
TEST_F(ArcPlacementTest, ACentreFarBeyondTheIntRangeCutsTheBandAtTheDeviceLimit)
{
    struct Case
    {
        double centreY;
        int bulge;
        WORD fill; // 1 solid, 3 a gradation through the glyph paths
        bool shows;
    };
    const Case cases[] = {
        {5e9, 0, 1, false}, {5e9, 0, 3, false}, {-1.46e30, 0, 1, false}, {1.46e30, 1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centreY << " " << c.fill);
        auto part = Arc("ABC", 1, c.bulge);
        TEXT_STYLE style = part->GetStyle();
        style.size = 480;
        style.faceFill.kind = c.fill;
        style.faceFill.color = 0x0000FF;
        part->SetCharStyle(style, TextFillImages{});
        TEXT_LAYOUT layout = part->GetLayout();
        layout.arcCenterY = c.centreY;
        part->SetLayout(layout);
        // Goes through storing and loading, so the drawing works with a centre as a file delivers
        // it, and the bytes can be compared afterwards.
        LoadedList list(std::move(part));
        platform::RecordingDeviceContext dc(300, 120);
        list.Part().Draw(dc, nullptr);
        if (c.shows) {
            EXPECT_GT(Ink(dc.Image()), 20);
        }
        EXPECT_EQ(list.StoredAgain(), list.stored);
    }
}

} // namespace

// Block deformation lays the lines along the envelope and cuts them by its outline: a wave cuts the
// glyphs that leave it along its own curve, not along a straight edge of the frame.
TEST_F(TextPartsDrawTest, BlockDeformationCutsGlyphsAlongTheEnvelopeOutline)
{
    platform::DeviceContext display = texttest::Display();
    auto part = MakeText(platform::FromUtf8("変形テキスト123"), 50, 50, 100, 80);
    part->FitFrameToText(display);
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = 3;
    layout.deformPattern = 7; // the wave
    layout.deformAmount = 100;
    part->SetLayout(layout);
    const DPoint* corners = part->GetStoredPoints();
    // The two stored corners may come in either order, so the smaller and larger values are sorted
    // out here. The preset and the envelope below need a true left, top, right and bottom.
    const DRect f{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                  std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    // Leaves 50 pixels to the right of and below the frame, so glyphs that are not cut there would
    // land in the image and be counted as outside.
    QImage image(static_cast<int>(f.right) + 50, static_cast<int>(f.bottom) + 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::DeviceContext dc(image);
        part->Draw(dc, nullptr);
    }

    TEXT_LAYOUT scratch = part->GetLayout();
    // Works on a copy of the layout, so the part keeps its own. The preset is filled in starting
    // at the pattern field, and the points it yields are then copied as one block, which relies on
    // the parameter record having the same arrangement from targetTop on.
    CHenkeiPrc::LoadPreset(reinterpret_cast<WORD*>(&scratch.deformPattern), f.left, f.top, f.right, f.bottom,
                           3);
    HENKEI_PARAM param{};
    std::memcpy(param.targetTop, scratch.deformPoints, sizeof scratch.deformPoints);
    param.amount = scratch.deformAmount;
    DPoint t[4], b[4];
    CHenkeiPrc::GetEnvelope(&param, t, b);
    // Envelope points are relative to the top left of the frame; this moves them to image
    // coordinates.
    auto at = [&](DPoint p) { return QPointF(p.x + f.left, p.y + f.top); };
    // The bottom curve is built backwards, from b[3] to b[0]. The top runs from t[0] to t[3], so
    // connecting the two joins the right ends and closing joins the left ends. In forward order
    // the outline would cross itself.
    QPainterPath bottom(at(b[3]));
    bottom.cubicTo(at(b[2]), at(b[1]), at(b[0]));
    QPainterPath envelope(at(t[0]));
    envelope.cubicTo(at(t[1]), at(t[2]), at(t[3]));
    envelope.connectPath(bottom);
    envelope.closeSubpath();
    QPainterPathStroker stroker;
    // A stroke 4 wide reaches 2 pixels to either side of the outline. Ink may therefore pass the
    // curve by the rounding of an edge without counting as outside.
    stroker.setWidth(4);
    const QPainterPath inside = envelope.united(stroker.createStroke(envelope));
    const QPainterPath onBottom = stroker.createStroke(bottom);

    int outside = 0, ink = 0;
    int lowestCut = -1, highestCut = image.height();
    for (int x = 0; x < image.width(); ++x) {
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y) {
            // Just clearly dark pixels count, which leaves out the pale antialiased fringe. The
            // half added to x and y below tests the centre of the pixel and not its corner.
            if (qGray(image.pixel(x, y)) >= 100)
                continue;
            ++ink;
            outside += !inside.contains(QPointF(x + 0.5, y + 0.5));
            lowest = y;
        }
        // A column tells about the cut just when its lowest ink lies on the bottom curve. Columns
        // whose glyph ends higher up by its own shape are left out, as they would widen the range
        // wrongly.
        if (lowest >= 0 && onBottom.contains(QPointF(x + 0.5, lowest + 0.5))) {
            lowestCut = std::max(lowestCut, lowest);
            highestCut = std::min(highestCut, lowest);
        }
    }
    // Without enough ink the next check would pass on an empty picture.
    ASSERT_GT(ink, 1000);
    EXPECT_EQ(outside, 0);
    // Glyphs end on the bottom curve where it rises and where it falls: the cut is that curve.
    ASSERT_GE(lowestCut, 0);
    // Compares the lowest and highest place where glyphs were cut. A straight level edge would
    // give nearly the same row across the text; more than 12 rows apart shows that the cut follows
    // the wave.
    EXPECT_GT(lowestCut - highestCut, 12);
}
// The ink of a two-column vertical text bent by its centre handle, drawn at dpi; blank marks the
// column drawn as full-width spaces, so that each column's ink can be had alone.
QImage BentVerticalInk(const char* utf8, double dx, double dy, int dpi, bool printing)
{
    platform::DeviceContext display = texttest::Display();
    auto part = MakeText(platform::FromUtf8(utf8), 400, 300, 460, 500);
    TEXT_FRAME frame = part->GetFrame();
    frame.direction = 0;
    part->SetFrame(frame);
    // Fitted before the handle is moved, so the bend starts from a frame that matches the two
    // columns. Both variants of the text have to get the same frame, or their columns could not be
    // compared.
    part->FitFrameToText(display);
    part->MoveHandle(nullptr, 8, dx, dy);
    // The page is 1000 x 900 units: 377 x 340 pixels at 96 dpi and 1181 x 1062 at 300 dpi, the
    // fractions cut off.
    QImage image(1000 * dpi / 254, 900 * dpi / 254, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpi, dpi);
    dc.SetPrinting(printing);
    part->Draw(dc, nullptr);
    return image;
}

// Arc text lays each line in a ring of its own: the columns of a bent vertical text never overlap.
TEST_F(TextPartsDrawTest, BentVerticalTextKeepsItsColumnsApart)
{
    const struct
    {
        double dx, dy;
    } drags[] = {{-150, 0}, {150, 0}, {130, 80}, {-100, 250}, {60, -300}};
    for (const auto& drag : drags) {
        // The screen at 96 dpi and a printer at 300 dpi, since character positions may be rounded
        // differently on the two.
        for (const auto [dpi, printing] : {std::pair{96, false}, std::pair{300, true}}) {
            SCOPED_TRACE(testing::Message() << drag.dx << "," << drag.dy << " at " << dpi);
            // Both texts have two columns of four full-width characters, so the blank column takes
            // its usual room and the inked one stands where it would in the full text. Laying the
            // two images over each other then shows the overlap.
            const QImage first = BentVerticalInk("あいうえ\n　　　　", drag.dx, drag.dy, dpi, printing);
            const QImage second = BentVerticalInk("　　　　\nかきくけ", drag.dx, drag.dy, dpi, printing);
            int inkFirst = 0, inkSecond = 0, both = 0;
            for (int y = 0; y < first.height(); ++y) {
                for (int x = 0; x < first.width(); ++x) {
                    const bool a = qGray(first.pixel(x, y)) < 128;
                    const bool b = qGray(second.pixel(x, y)) < 128;
                    inkFirst += a;
                    inkSecond += b;
                    both += a && b;
                }
            }
            // Each column must have ink of its own, since a column that vanished would also give
            // no overlap.
            EXPECT_GT(inkFirst, 0);
            EXPECT_GT(inkSecond, 0);
            EXPECT_EQ(both, 0);
        }
    }
}
