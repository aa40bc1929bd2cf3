/*
 * Checks how a text part breaks its text into lines and spaces them inside a frame, by comparing
 * line starts, lengths and positions with exact multiples of one em. A test fills a Spec and gets
 * a laid-out part from it, or loads the part and runs the steps itself, in the order unpack,
 * measure, wrap. Results are read from the unpacked buffer, whose advances and positions are
 * indexed by byte, not by character, with positions counted afresh on each line.
 */
#include "text/KxTextParts.h"

#include "text/KxTextTestSupport.h"

#include <gtest/gtest.h>

using namespace kxtexttest;

namespace {

// One em of a 72-point style in document units; the Gothic face advances full-width characters by
// exactly one em, so positions come out exact.
constexpr double kEm = 254.0;

class KxTextLayout : public ::testing::Test
{
protected:
    // Direction 1 is horizontal, so extent is the frame's width; with another direction it is the
    // height. The other side is fixed at 300, a little over one em.
    std::unique_ptr<CKxTextParts> Lay(const char* utf8, double extent, int alignment = 0, int direction = 1)
    {
        Spec spec;
        spec.text = Sj(utf8);
        spec.paragraph = Paragraph(direction, alignment);
        spec.frame = direction == 1 ? DRect{0, 0, extent, 300} : DRect{0, 0, 300, extent};
        return LaidOut(spec, dc);
    }
    std::vector<std::string> Lines(std::initializer_list<const char*> utf8)
    {
        std::vector<std::string> lines;
        for (const char* l : utf8)
            lines.push_back(Sj(l));
        return lines;
    }

    platform::DeviceContext dc = DisplayDC();
};

TEST_F(KxTextLayout, ForbiddenSetsAreWholeCharacters)
{
    struct Case
    {
        const char* utf8;
        bool startForbidden;
        bool endForbidden;
    };
    const Case cases[] = {
        {"、", true, false}, {"ー", true, false},  {"ｰ", true, false},  {")", true, false},
        {"「", false, true}, {"(", false, true},   {"[", false, true},  {"｢", false, true},
        {"A", false, false}, {"e", false, false},  {"@", false, false}, {"ﾁ", false, false},
        {"･", false, false}, {"あ", false, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = Sj(c.utf8);
        // Both bytes go through unsigned char because plain char may be signed, and a byte of 0x80
        // or more would then make the code negative.
        const UINT code = bytes.size() == 2 ? static_cast<unsigned char>(bytes[0]) * 256u +
                                                  static_cast<unsigned char>(bytes[1])
                                            : static_cast<unsigned char>(bytes[0]);
        EXPECT_EQ(CKxTextParts::IsLineStartForbidden(code), c.startForbidden) << c.utf8;
        EXPECT_EQ(CKxTextParts::IsLineEndForbidden(code), c.endForbidden) << c.utf8;
    }
}

TEST_F(KxTextLayout, OneEmAdvances)
{
    auto part = Lay("あa", 2000);
    // A double-byte character carries its whole advance on the lead byte and 0 on the trail byte,
    // so summing over bytes counts it once.
    EXPECT_EQ(part->GetBuffer()->advances[0], kEm);
    EXPECT_EQ(part->GetBuffer()->advances[1], 0);
    EXPECT_EQ(part->GetBuffer()->advances[2], kEm / 2);
}

TEST_F(KxTextLayout, OverflowingCommaIsSqueezedToFillTheLine)
{
    // Five characters need 1270 units and the line has 1016. The comma may not start a line, so it
    // stays and negative room is shared out. Byte 9 is the comma's trail byte, whose position is
    // the character's far edge.
    auto part = Lay("あいうえ、", 4 * kEm);
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    ASSERT_EQ(b.lineCount, 1);
    EXPECT_EQ(b.lines[0].spacingMode, KXTEXT_OWN_SPACING);
    EXPECT_DOUBLE_EQ(b.lines[0].length, 4 * kEm);
    EXPECT_DOUBLE_EQ(b.positions[9], 4 * kEm);
}

TEST_F(KxTextLayout, OpeningBracketMovesToTheNextLineAndTheShortLineIsStretched)
{
    // Four characters would fit, but the fourth is a bracket that may not end a line. It moves on,
    // and the remaining three are spread until the trail byte of the third, byte 5, sits at 1016.
    auto part = Lay("あいう「え", 4 * kEm);
    EXPECT_EQ(LineTexts(*part), Lines({"あいう", "「え"}));
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    EXPECT_EQ(b.lines[0].spacingMode, KXTEXT_OWN_SPACING);
    EXPECT_DOUBLE_EQ(b.positions[5], 4 * kEm);
}

TEST_F(KxTextLayout, BreaksWithoutAForbiddenMark)
{
    struct Case
    {
        const char* text;
        double extent;
        std::vector<const char*> lines;
    };
    // The extents force each rule: 100 is narrower than one em, yet a line still takes one
    // character, and 300 holds "a" (127) but not the next 254 units.
    const Case cases[] = {
        {"「あ", kEm, {"「", "あ"}},             // a leading bracket is not pushed
        {"あい", 100, {"あ", "い"}},             // too wide: one character a line
        {"aあ", 300, {"a", "あ"}},               // a double-byte character is never split
        {"あ\nい", 5 * kEm, {"あ\n", "い"}},     // paragraphs
        {"あいう、\n", 3 * kEm, {"あいう、\n"}}, // the squeezed line keeps its line feed
    };
    for (const Case& c : cases) {
        auto part = Lay(c.text, c.extent);
        std::vector<std::string> expected;
        for (const char* l : c.lines)
            expected.push_back(Sj(l));
        EXPECT_EQ(LineTexts(*part), expected) << c.text;
    }
}

TEST_F(KxTextLayout, NoLineStartsOnATrailByte)
{
    for (double extent : {130.0, 300.0, 555.0, 777.0}) {
        auto part = Lay("aｱあいbう、cえ「おdか」。eきf", extent);
        const KXTEXT_BUFFER& b = *part->GetBuffer();
        int next = 0;
        for (int i = 0; i < b.lineCount; ++i) {
            EXPECT_EQ(b.lines[i].first, next);
            next += b.lines[i].count;
            // Walks whole characters from the start of the text. Had a line begun on a trail byte,
            // the walk would step over that index and end one past it.
            int at = 0;
            while (at < b.lines[i].first)
                at += platform::IsLeadByte(b.text[at]) ? 2 : 1;
            EXPECT_EQ(at, b.lines[i].first) << extent;
        }
        EXPECT_EQ(next, b.textCount);
    }
}

TEST_F(KxTextLayout, JustifyCentresOneCharacterAndSpreadsTwo)
{
    // Alignment 3 leaves a lone character nothing to spread against, so it is centred: (5 - 1) / 2
    // = 2 em. With two, the second starts at 4 em and ends at the edge.
    auto part = Lay("あ\nいう", 5 * kEm, 3);
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    ASSERT_EQ(b.lineCount, 2);
    EXPECT_DOUBLE_EQ(b.lines[0].along, 2 * kEm);
    EXPECT_DOUBLE_EQ(b.lines[1].along, 0);
    EXPECT_DOUBLE_EQ(b.positions[b.lines[1].first + 2], 4 * kEm);
    EXPECT_DOUBLE_EQ(b.lines[1].length, 5 * kEm);
}

TEST_F(KxTextLayout, LineSpacingStacksLines)
{
    for (int spacing : {0, -100, 50}) {
        Spec spec;
        spec.text = Sj("あ\nい");
        spec.paragraph.lineSpacing = static_cast<std::int16_t>(spacing);
        auto part = LaidOut(spec, dc);
        const KXTEXT_BUFFER& b = *part->GetBuffer();
        // Spacing is a percentage of the line height: 0 puts the second line at 254, 50 at 381,
        // and -100 at 0, on top of the first.
        EXPECT_DOUBLE_EQ(b.lines[1].across, kEm + 2 * kEm * spacing / 200.0) << spacing;
    }
}

TEST_F(KxTextLayout, VerticalTextGrowsLeftKeepingItsRightEdge)
{
    Spec spec;
    spec.text = Sj("あいうえお");
    spec.paragraph = Paragraph(0);
    spec.frame = DRect{1000, 0, 1100, 2 * kEm};
    auto part = Load(Record(spec));
    part->UnpackText();
    part->MeasureAdvances(dc);
    part->RewrapToFrame();
    const DPoint* corners = part->GetStoredPoints();
    EXPECT_EQ(corners[1].x, 1100);
    // Two characters fit in a column, so five need three columns, 762 units. The frame was only
    // 100 wide, and the left edge moves from 1000 to 338.
    EXPECT_DOUBLE_EQ(corners[0].x, 1100 - 3 * kEm);
    EXPECT_EQ(part->GetBuffer()->lineCount, 3);
}

TEST_F(KxTextLayout, ReachingTheLineLimitCutsTheText)
{
    std::string utf8;
    for (int i = 0; i < 500; ++i)
        utf8 += "ああ\n";
    auto part = Lay(utf8.c_str(), 4 * kEm);
    KXTEXT_BUFFER& b = *part->GetBuffer();
    ASSERT_EQ(b.lineCount, 500);
    // At one em wide each of the 500 paragraphs would need two lines, more than the buffer holds.
    // Relayout still returns 0, and the text is shortened to end with the last line kept.
    part->SetFrameBox(DRect{0, 0, kEm, 300});
    EXPECT_EQ(part->Relayout(0), 0);
    EXPECT_EQ(b.lineCount, KXTEXT_MAX_LAID_LINES);
    const KXTEXT_LINE& last = b.lines[b.lineCount - 1];
    EXPECT_EQ(b.textCount, last.first + last.count);
    EXPECT_LT(b.textCount, 2500);
    // The lines after the one being broken when the limit came stay unbroken.
    EXPECT_EQ(last.count, 5);
    const std::size_t bytes = b.textCount;
    part->PackText();
    EXPECT_EQ(Store(*part).size(), static_cast<qsizetype>(216 + KxTextBlockSize(bytes, 1, 511)));
}

TEST_F(KxTextLayout, UniformScalingKeepsTheLineCount)
{
    Spec spec;
    spec.text = Sj("あいうえおかきく");
    spec.frame = DRect{0, 0, 4 * kEm + 2, 2 * kEm};
    auto part = LaidOut(spec, dc);
    ASSERT_EQ(part->GetBuffer()->lineCount, 2);
    part->SetFrameBox(DRect{0, 0, 8 * kEm + 4, 4 * kEm});
    part->ScaleFontSizes(dc, 2.0);
    EXPECT_EQ(part->GetBuffer()->lineCount, 2);
    EXPECT_EQ(part->GetBuffer()->styles[0].size, 1440);
}

TEST_F(KxTextLayout, NearlyEqualFactorsScaleUniformly)
{
    Spec spec;
    spec.text = Sj("あいう");
    spec.frame = DRect{0, 0, 4 * kEm, kEm};
    auto part = Load(Record(spec));
    // The factors differ by only 0.009, so 2.0 serves both axes: the height becomes 508 rather
    // than about 510.3, and the glyph shape mode stays untouched.
    part->Scale(nullptr, 2.0, 2.009, 0, 0);
    part->UnpackText();
    EXPECT_EQ(part->GetBuffer()->styles[0].size, 1440);
    EXPECT_EQ(part->GetBuffer()->styles[0].shapeMode, 0);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].y, 2 * kEm);
}

TEST_F(KxTextLayout, ZeroAdvancesSpaceByZero)
{
    Spec spec;
    spec.text = Sj("あい、");
    auto part = Load(Record(spec));
    part->UnpackText();
    int next = 0;
    // MeasureAdvances is not called here, so there is no width to share out, and the spacing must
    // still come out as a plain 0.
    part->FitLineToExtent(0, 6, &next);
    EXPECT_EQ(part->GetBuffer()->lines[0].spacing, 0);
    EXPECT_EQ(next, 6);
}

TEST_F(KxTextLayout, ImpossibleScaleFactorsLeaveTheSizes)
{
    Spec spec;
    spec.text = Sj("あ");
    auto part = LaidOut(spec, dc);
    for (double f : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        part->ScaleText(dc, f, f);
    part->ScaleText(dc, 1e300, 1e300);
    EXPECT_EQ(part->GetBuffer()->styles[0].size, 9990);
}

} // namespace

namespace {

TEST_F(KxTextLayout, AFullTextKeepsThePlaceAfterItsLastByte)
{
    std::string utf8;
    // 2730 rounds of three bytes give 8190, and "bb" fills the last two.
    for (int i = 0; i < 8192 / 3; ++i)
        utf8 += "あa";
    utf8 += "bb";
    Spec spec;
    spec.text = Sj(utf8.c_str());
    spec.frame = DRect{0, 0, 100000, 300};
    ASSERT_EQ(spec.text.size(), 8192u);
    auto part = LaidOut(spec, dc);
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    EXPECT_EQ(b.textCount, 8192);
    // Index 8192 is one past the last byte, so the positions need one entry more than the text has
    // bytes. It holds the end of the last line.
    EXPECT_DOUBLE_EQ(b.positions[8192], b.lines[b.lineCount - 1].length);
}

} // namespace
