/*
 * Checks how a text part breaks its bytes into lines, measures them, places them in the frame and
 * fits the frame to the result. The fixture builds a part with a font whose em is exactly 127
 * units, selects that font into a display context and runs the layout, and the tests then read the
 * part's layout cache. Later tests cover the limits on bytes and lines, refitting after changes,
 * and the fonts made from damaged ratios and angles. LayoutText measures with whatever font the
 * context holds, so the font has to be created and selected first.
 */
#include "text/PondrelTextParts.h"

#include "model/KxEventDefine.h"
#include "platform/archive/Archive.h"
#include "text/TextDeviceContext.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using texttest::DefaultStyle;
using texttest::Display;
using texttest::MakeText;

namespace {

// Sizes whose em is a whole number of document units: 360 tenths of a point give 127 units.
constexpr WORD kSize = 360;
// 360 * 25.4 / 72 = 127, so full-width advances can be compared exactly instead of within a
// tolerance.
constexpr double kEm = 127.0;
// Two bytes in Shift-JIS, so each such character takes two entries in the per-byte arrays. Kept as
// a string of its own because a hex escape swallows hex digits that follow it, as an A written
// straight after it would be.
const std::string kA = "\x82\xa0"; // あ

class TextPartsLayoutTest : public ::testing::Test
{
protected:
    // Makes a part in a box of 1000 by 200 that has not been through OnCreated. Its auto-size flag
    // stays as MakeText set it, and the box keeps its size until something fits it.
    std::unique_ptr<CPondrelTextParts> Part(const std::string& text, short charSpacing = 0,
                                            short lineSpacing = 0, int alignment = 0)
    {
        auto part = MakeText(text, 0, 0, 1000, 200);
        TEXT_STYLE style = DefaultStyle(texttest::kGothic, kSize);
        part->SetCharStyle(style, TextFillImages{});
        TEXT_FRAME frame = part->GetFrame();
        frame.charSpacing = charSpacing;
        frame.lineSpacing = lineSpacing;
        frame.alignment = alignment;
        part->SetFrame(frame);
        return part;
    }

    // Laid out as the part's callers do: with its font selected.
    const TextLayoutCache& Layout(CPondrelTextParts& part, bool noAlignment = true)
    {
        // The font is declared before the object that selects it, so it is destroyed after the
        // selection has ended.
        textdc::TextFont font;
        part.CreateTextFont(m_dc, font, 0);
        textdc::ScopedFont selected(m_dc, font);
        part.LayoutText(m_dc, noAlignment, false);
        // A reference into the part, not a copy: it must not outlive the part, and the next layout
        // of the same part overwrites what it shows.
        return part.GetLayoutCache();
    }

    // Lays the part out again without alignment, replacing the cache, so values needed from an
    // earlier layout must be read before this call.
    double LineHeight(CPondrelTextParts& part)
    {
        Layout(part);
        return part.GetLayoutCache().lines[0].height;
    }

    // Members are built in this order, so the fonts are installed before the display context is
    // made.
    texttest::InstalledFonts m_fonts;
    platform::DeviceContext m_dc = Display();
};

TEST_F(TextPartsLayoutTest, CharactersAreMeasuredWithTheFontsGlyphMetrics)
{
    auto part = Part(kA + "A");
    const TextLayoutCache& cache = Layout(*part);
    EXPECT_EQ(cache.advance[0], kEm);
    // The whole advance sits on the lead byte and the trail byte has 0, so summing over all bytes
    // gives the right width.
    EXPECT_EQ(cache.advance[1], 0);
    EXPECT_GT(cache.advance[2], 50);
    EXPECT_LT(cache.advance[2], kEm);
    EXPECT_EQ(cache.position[1], kEm); // the trail byte holds the character's end
    EXPECT_EQ(cache.lines[0].width, kEm + cache.advance[2]);
    EXPECT_GT(cache.lines[0].height, 0);
}

TEST_F(TextPartsLayoutTest, LinesAndTheirBytes)
{
    struct Case
    {
        const char* name;
        std::string text;
        int lines;
        int bytes;
        int firstLineBytes;
    } cases[] = {
        {"empty", "", 1, 0, 0},
        {"closing line feed", "AB\n", 2, 3, 3},
        {"carriage return dropped", "A\r\nB", 2, 3, 2},
        {"control bytes dropped", "A\tB\x01", 1, 2, 2},
        {"lead byte without trail dropped", "A\x82", 1, 1, 1},
    };
    for (const Case& c : cases) {
        auto part = Part(c.text);
        const TextLayoutCache& cache = Layout(*part);
        EXPECT_EQ(cache.lineCount, c.lines) << c.name;
        EXPECT_EQ(cache.byteCount, c.bytes) << c.name;
        EXPECT_EQ(cache.lines[0].bytes, c.firstLineBytes) << c.name;
    }
}

// Every field of two layout records, the lines field by field.
bool SameLayout(const TextLayoutCache& a, const TextLayoutCache& b)
{
    // Goes through the full array instead of stopping at lineCount, so lines left behind by a
    // longer text are found. Comparing lines member by member keeps padding bytes out of the
    // result.
    for (int i = 0; i < kTextLayoutMaxLines; ++i) {
        const TextLayoutLine& l = a.lines[i];
        const TextLayoutLine& r = b.lines[i];
        if (l.x != r.x || l.y != r.y || l.height != r.height || l.width != r.width || l.first != r.first ||
            l.bytes != r.bytes)
            return false;
    }
    return a.byteCount == b.byteCount && a.lineCount == b.lineCount &&
           std::memcmp(a.text, b.text, sizeof a.text) == 0 &&
           std::memcmp(a.advance, b.advance, sizeof a.advance) == 0 &&
           std::memcmp(a.position, b.position, sizeof a.position) == 0;
}

TEST_F(TextPartsLayoutTest, ALayoutKeepsNothingOfAnEarlierOne)
{
    // Three lines with single-byte and double-byte characters, so the one-character layout that
    // follows has text, advances, positions and lines to clear.
    auto part = Part(kA + "AB\nCD\n" + kA + kA);
    Layout(*part);
    ASSERT_EQ(part->GetLayoutCache().lineCount, 3);

    // A copy starts without a layout, as a part never laid out.
    const std::unique_ptr<CKxParts> copy = part->Clone(false);
    const auto* copied = dynamic_cast<const CPondrelTextParts*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // make_unique value-initializes the record, which gives the state of a part that has not been
    // laid out.
    const auto none = std::make_unique<TextLayoutCache>();
    EXPECT_TRUE(SameLayout(copied->GetLayoutCache(), *none));

    // A shorter text laid out over the longer one leaves what a first layout of it would.
    part->SetText("A");
    Layout(*part);
    auto fresh = Part("A");
    EXPECT_TRUE(SameLayout(part->GetLayoutCache(), Layout(*fresh)));
}

TEST_F(TextPartsLayoutTest, AnEmptyTextMeasuresOneLine)
{
    auto part = Part("");
    const double c = LineHeight(*part);
    const DPoint size = part->MeasureText(m_dc);
    // An empty text is one unit wide, not zero, and as high as one line.
    EXPECT_EQ(size.x, 1.0);
    EXPECT_EQ(size.y, c);
}

TEST_F(TextPartsLayoutTest, CharacterSpacingAddsAShareOfBothNeighbours)
{
    auto plain = Part(kA + "A");
    const TextLayoutCache& cache = Layout(*plain);
    const double a = cache.advance[0];
    const double b = cache.advance[2];
    EXPECT_EQ(cache.lines[0].width, a + b);

    auto spaced = Part(kA + "A", 20);
    // The gap is the spacing as a percentage of the mean of the two advances. With advances of 127
    // and 73, a spacing of 20 adds 20 * 200 / 200 = 20 units.
    EXPECT_DOUBLE_EQ(Layout(*spaced).lines[0].width, a + b + 20 * (a + b) / 200);
    // The position of a lead byte or single byte is where its character starts, so the gap already
    // lies before the second character.
    EXPECT_DOUBLE_EQ(spaced->GetLayoutCache().position[2], a + 20 * (a + b) / 200);

    // A closing line feed adds the spacing of the last character once more.
    auto closed = Part(kA + "A\n", 20);
    // The line feed counts as a neighbour with an advance of 0, so the extra gap is 20 * (b + 0) /
    // 200.
    EXPECT_DOUBLE_EQ(Layout(*closed).lines[0].width, a + b + 20 * (a + b) / 200 + 20 * b / 200);
}

TEST_F(TextPartsLayoutTest, AlignmentPlacesEachLineInTheFrame)
{
    struct Case
    {
        const char* name;
        int alignment;
        std::string text;
        double x;
    } cases[] = {
        {"left", 0, kA, 0},
        {"centre", 1, kA, (1000 - kEm) / 2},
        {"right", 2, kA, 1000 - kEm},
        {"justified single character is centred", 3, kA, (1000 - kEm) / 2},
    };
    for (const Case& c : cases) {
        auto part = Part(c.text, 0, 0, c.alignment);
        // Passing false turns the alignment on; the helper's default would leave it out. The free
        // width is 1000 - 127 = 873, so centring starts the line at 436.5 and right alignment at
        // 873.
        EXPECT_DOUBLE_EQ(Layout(*part, false).lines[0].x, c.x) << c.name;
    }
    auto justified = Part(kA + kA, 0, 0, 3);
    const TextLayoutCache& cache = Layout(*justified, false);
    // Justifying puts all 746 free units into the single gap, so the second character starts at
    // 873 and ends on the frame's right edge. A lone character has no gap to widen, which is why
    // it is centred above.
    EXPECT_DOUBLE_EQ(cache.position[2], 1000 - kEm);
    EXPECT_DOUBLE_EQ(cache.lines[0].width, 1000);
    EXPECT_DOUBLE_EQ(cache.lines[0].x, 0);
}

TEST_F(TextPartsLayoutTest, LineSpacingSpreadsTheLines)
{
    for (short spacing : {0, 50, -20}) {
        auto part = Part("A\nB\nC", 0, spacing);
        const TextLayoutCache& cache = Layout(*part);
        const double c = cache.lines[0].height;
        // The spacing is a percentage of the line height added to each step. The third line lies
        // at 2c for 0, at 3c for 50 and at 1.6c for -20.
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(cache.lines[i].y, i * c * (1 + spacing / 100.0)) << spacing;
    }
}

TEST_F(TextPartsLayoutTest, ConversionsRewriteTheLaidOutText)
{
    auto kanji = Part("\x82\x51\x82\x4f\x82\x51\x82\x55"); // ２０２６
    TEXT_FRAME frame = kanji->GetFrame();
    frame.kanjiNumerals = 1;
    kanji->SetFrame(frame);
    const TextLayoutCache& k = Layout(*kanji);
    // Each full-width digit becomes one kanji of two bytes, so the length stays 8. The converted
    // bytes are read from the cache, with byteCount as the length.
    EXPECT_EQ(std::string(k.text, k.byteCount), "\x93\xf1\x81\x5a\x93\xf1\x98\x5a"); // 二〇二六

    auto minus = Part("-5");
    frame = minus->GetFrame();
    frame.toFullWidth = 1;
    frame.keepMinus = 1;
    minus->SetFrame(frame);
    const TextLayoutCache& m = Layout(*minus);
    // The minus stays a single byte while the 5 becomes a full-width digit, so 2 bytes grow to 3.
    // A conversion can therefore make the laid-out text longer than the text that was set.
    EXPECT_EQ(std::string(m.text, m.byteCount), "-\x82\x54");
}

TEST_F(TextPartsLayoutTest, TheLayoutStopsAtItsLimits)
{
    std::string bytes;
    for (int i = 0; i < 1500; ++i)
        bytes += kA;
    auto full = Part(bytes);
    // 1500 characters are 3000 bytes, of which the first 1024 characters fill the 2048 exactly.
    EXPECT_EQ(Layout(*full).byteCount, 2048);
    // A character that would cross the limit is left out whole.
    auto odd = Part("A" + bytes);
    // After the single byte, 1023 whole characters reach 2047; one more would end at 2049 and be
    // split by the limit.
    EXPECT_EQ(Layout(*odd).byteCount, 2047);

    std::string lines;
    // 600 bytes stay well below the byte limit, so it is the limit on lines that ends this layout.
    for (int i = 0; i < 300; ++i)
        lines += "A\n";
    auto many = Part(lines);
    const TextLayoutCache& cache = Layout(*many);
    EXPECT_EQ(cache.lineCount, 256);
    EXPECT_GT(many->MeasureText(m_dc).y, 255 * cache.lines[0].height);
}

TEST_F(TextPartsLayoutTest, FittingFollowsTheWritingDirection)
{
    auto horizontal = Part(kA + kA);
    // Called without selecting a font first, unlike LayoutText. The top left corner stays and the
    // other corner moves to the text's width, 2 * 127, and to one line's height.
    horizontal->FitFrameToText(m_dc);
    const double c = LineHeight(*horizontal);
    EXPECT_EQ(horizontal->GetStoredPoints()[0].x, 0);
    EXPECT_EQ(horizontal->GetStoredPoints()[1].x, 2 * kEm);
    EXPECT_EQ(horizontal->GetStoredPoints()[1].y, c);

    auto vertical = Part(kA + kA + "\n" + kA);
    TEXT_FRAME frame = vertical->GetFrame();
    // Direction 0 is vertical writing, where lines follow each other from right to left. That is
    // why the right edge is the one held, and two lines reach down to 1000 - 2v.
    frame.direction = 0;
    vertical->SetFrame(frame);
    vertical->FitFrameToText(m_dc);
    const double v = LineHeight(*vertical);
    // The right edge stays; the width is the lines' total height.
    EXPECT_EQ(vertical->GetStoredPoints()[1].x, 1000);
    EXPECT_DOUBLE_EQ(vertical->GetStoredPoints()[0].x, 1000 - 2 * v);
    EXPECT_GT(vertical->GetStoredPoints()[1].y, 0);
}

// With auto sizing off, creation keeps a box 30 wide although the character needs 127, but treats
// one 20 wide as too small to be meant and fits it to the text.
TEST_F(TextPartsLayoutTest, CreationFitsOnlySmallOrAutoSizedFrames)
{
    CKxEventDefine ctx;
    auto fixed = Part(kA);
    TEXT_FRAME frame = fixed->GetFrame();
    frame.autoSize = 0;
    fixed->SetFrame(frame);
    const DPoint corners[2] = {DPoint{0, 0}, DPoint{30, 10}};
    fixed->SetStoredPoints(corners, 2);
    fixed->OnCreated(&ctx);
    EXPECT_EQ(fixed->GetStoredPoints()[1].x, 30);
    EXPECT_EQ(fixed->IsCreated(), 1);

    auto small = Part(kA);
    // Reuses the frame record from above with auto sizing off, so the refit can come only from the
    // box's size.
    small->SetFrame(frame);
    const DPoint tiny[2] = {DPoint{0, 0}, DPoint{20, 10}};
    small->SetStoredPoints(tiny, 2);
    small->OnCreated(&ctx);
    EXPECT_EQ(small->GetStoredPoints()[1].x, kEm);
}

TEST_F(TextPartsLayoutTest, SizeChangesRefitOnTheDisplayWithoutAContext)
{
    auto part = Part(kA);
    const WORD size = 720;
    // With no event context to measure on, the part still refits: size 720 is twice 360, so the
    // width becomes 2 * 127 = 254.
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_SIZE, &size, nullptr));
    EXPECT_EQ(part->GetStoredPoints()[1].x, 254);
}

TEST_F(TextPartsLayoutTest, AMissingFaceMeasuresWithTheContextsFont)
{
    auto part = Part(kA);
    TEXT_STYLE style = part->GetStyle();
    std::strcpy(style.faceName, "No Such Face");
    part->SetCharStyle(style, TextFillImages{});
    const TextLayoutCache& cache = Layout(*part);
    // No font can be made for the unknown name, so the advance comes from the font already in the
    // context and ignores the requested size.
    EXPECT_EQ(cache.advance[0], 16); // the stock font's em
}

TEST_F(TextPartsLayoutTest, FontShapesScaleTheWidthOrTheHeight)
{
    auto part = Part(kA + kA);
    const double wide = part->MeasureText(m_dc).x;
    TEXT_STYLE style = part->GetStyle();
    style.glyphShape = 1;
    style.condensedRatio = 50;
    part->SetCharStyle(style, TextFillImages{});
    const DPoint condensed = part->MeasureText(m_dc);
    EXPECT_NEAR(condensed.x, wide / 2, 4);
    // condensedRatio is still 50 here, but with shape 2 only flattenedRatio counts, so the width
    // returns to the full value and the height shrinks instead.
    style.glyphShape = 2;
    style.flattenedRatio = 50;
    part->SetCharStyle(style, TextFillImages{});
    const DPoint flattened = part->MeasureText(m_dc);
    EXPECT_NEAR(flattened.x, wide, 4);
    EXPECT_LT(flattened.y, condensed.y);
}

// A damaged record's condensed or flattened ratio outside the ten to a hundred percent the font dialog
// offers makes the font of the nearest ratio offered, also at the widest size whose units per inch are
// out of range; the record keeps the ratio it holds.
TEST_F(TextPartsLayoutTest, ShapeRatiosBeyondTheDialogsMakeTheNearestFontAndAreStoredUnchanged)
{
    struct Case
    {
        WORD shape;
        WORD damaged;
        WORD held;
    };
    const Case cases[] = {{1, 65535, 100}, {1, 0, 10}, {2, 65535, 100}, {2, 3, 10}};
    for (const Case& c : cases) {
        for (WORD size : {kSize, WORD{65535}}) {
            SCOPED_TRACE(testing::Message() << c.shape << " " << c.damaged << " " << size);
            // Builds the same part for the damaged ratio and for the ratio it is held to, so the
            // two fonts can differ only through that ratio.
            const auto part = [&](WORD ratio) {
                auto made = Part(kA);
                TEXT_STYLE style = made->GetStyle();
                style.size = size;
                style.glyphShape = c.shape;
                (c.shape == 1 ? style.condensedRatio : style.flattenedRatio) = ratio;
                made->SetCharStyle(style, TextFillImages{});
                // Together with size 65535 this takes the font's height far beyond what an integer
                // holds, so the conversion has to limit the value as well as the ratio.
                made->SetUnitsPerInch(1.0e12);
                return made;
            };
            auto damaged = part(c.damaged);
            platform::Archive stored;
            damaged->Serialize(stored);
            CPondrelTextParts loaded;
            platform::Archive in(stored.bytes());
            // Serialize works in both directions: an empty archive collects the record, and one
            // built from bytes reads it back.
            loaded.Serialize(in);
            textdc::TextFont font;
            loaded.CreateTextFont(m_dc, font, 0);
            textdc::TextFont heldFont;
            part(c.held)->CreateTextFont(m_dc, heldFont, 0);
            EXPECT_EQ(font.GetLogFont().lfHeight, heldFont.GetLogFont().lfHeight);
            EXPECT_EQ(font.GetLogFont().lfWidth, heldFont.GetLogFont().lfWidth);
            platform::Archive again;
            loaded.Serialize(again);
            // Comparing all the bytes shows that making the font did not write the limited ratio
            // back into the part.
            EXPECT_EQ(again.bytes(), stored.bytes());
        }
    }
}

// A damaged record may turn a text by many revolutions: the font takes the turn's remainder, in both
// directions, and the escapement stays within a whole turn of the text's own.
TEST_F(TextPartsLayoutTest, ATurnOfManyRevolutionsMakesTheFontOfItsRemainder)
{
    // Two values far outside the integer range and two ordinary ones. -7200.5 is twenty turns back
    // and leaves -0.5, and 390 leaves 30; fmod keeps the sign of the angle.
    const double cases[] = {-1.9e259, 1.67e12, -7200.5, 390.0};
    for (const bool vertical : {false, true}) {
        auto part = Part(kA);
        TEXT_FRAME frame = part->GetFrame();
        frame.direction = vertical ? 0 : 1;
        part->SetFrame(frame);
        for (const double angle : cases) {
            SCOPED_TRACE(testing::Message() << vertical << " " << angle);
            textdc::TextFont font;
            part->CreateTextFont(m_dc, font, angle);
            textdc::TextFont remainder;
            part->CreateTextFont(m_dc, remainder, std::fmod(angle, 360.0));
            EXPECT_EQ(font.GetLogFont().lfEscapement, remainder.GetLogFont().lfEscapement);
            EXPECT_EQ(font.GetLogFont().lfOrientation, remainder.GetLogFont().lfOrientation);
            // Escapements are in tenths of a degree, so the bound is a whole turn, 3600, plus a
            // quarter turn, 900. Widening before abs avoids the overflow of negating the smallest
            // 32-bit value.
            EXPECT_LE(std::abs(static_cast<long long>(font.GetLogFont().lfEscapement)), 3600 + 900);
        }
    }
}

} // namespace
