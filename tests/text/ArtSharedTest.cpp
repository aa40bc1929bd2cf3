/*
 * Pins down how CArtShared turns an art text style and block into pens, brushes, fonts, draw
 * styles and glyph measurements. Block builds a zeroed record from a face, a size and a text, and
 * Display supplies the context that measuring needs; the tests fill in further fields and compare
 * the results with fixed numbers. The font and measuring tests share one setting, size 240 at a
 * scale of 254, which gives an em of 84.67 units. The last test measures a damaged record, whose
 * count and text must not lead outside the fixed tables.
 */
#include "text/ArtShared.h"

#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace {

ART_TEXT_BLOCK Block(const char* face, WORD size, const char* text)
{
    // The zeroing matters: each copy below stops one byte short of its field, so the last byte
    // stays a terminator and strlen ends inside the text. Both counts are taken from the copy, so
    // an overlong argument is counted as cut. direction stays 0, which measures as vertical; a
    // test of horizontal text has to set it to 1.
    ART_TEXT_BLOCK block{};
    std::strncpy(block.style.faceName, face, sizeof block.style.faceName - 1);
    block.style.size = size;
    std::strncpy(block.text, text, sizeof block.text - 1);
    block.textLength = static_cast<WORD>(std::strlen(block.text));
    block.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(block.text));
    return block;
}

platform::DeviceContext Display()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    return dc;
}

} // namespace

TEST(ArtShared, StyleFontAsksTheHeightAndEscapementOfTheStyle)
{
    ART_TEXT_BLOCK block = Block("IPAMincho", 240, "A");
    block.style.styleBits = 1 | 2 | 4;
    platform::Font font;
    ASSERT_TRUE(CArtShared(254.0).CreateStyleFont(&font, &block.style, std::numbers::pi / 2));
    const LOGFONT& lf = font.LogFont();
    // The size counts 1/720 inch: 240 * 254 / 720 = 84.67, rounded to 85, and negative because GDI
    // then reads it as the em height instead of the cell height. The angle goes in as radians and
    // comes out in tenths of a degree, so pi/2 gives 900.
    EXPECT_EQ(lf.lfHeight, -85);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfOrientation, 900);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
    EXPECT_STREQ(lf.lfFaceName, "IPAMincho");
}

TEST(ArtShared, PensAndBrushesFollowTheKinds)
{
    ART_STYLE style{};
    style.lineWidth = 7;
    style.lineColor = RGB(1, 2, 3);
    style.fillColor = RGB(9, 9, 9);
    style.hatchColor = RGB(4, 5, 6);
    platform::Pen pen;
    // lineKind is still 0 from the zeroed style, which yields no pen.
    EXPECT_FALSE(CArtShared::CreateStylePen(&pen, &style));
    style.lineKind = 1;
    ASSERT_TRUE(CArtShared::CreateStylePen(&pen, &style));
    EXPECT_EQ(pen.Width(), 7);
    EXPECT_EQ(pen.Color(), RGB(1, 2, 3));

    // A style of -1 stands for a solid brush in fillColor, and the field is not read where made is
    // false. Hatch kind 6 is the first past the six GDI hatches, and fill kind 3, the gradient,
    // has no brush.
    const struct
    {
        WORD fill;
        WORD hatch;
        bool made;
        int style;
    } cases[] = {{1, 0, true, -1},           {2, 0, true, HS_HORIZONTAL},
                 {2, 1, true, HS_VERTICAL},  {2, 2, true, HS_BDIAGONAL},
                 {2, 3, true, HS_FDIAGONAL}, {2, 4, true, HS_CROSS},
                 {2, 5, true, HS_DIAGCROSS}, {2, 6, false, 0},
                 {3, 0, false, 0},           {0, 0, false, 0}};
    for (const auto& c : cases) {
        style.fillKind = c.fill;
        style.hatchKind = c.hatch;
        // Each round starts from a null brush, so a refused kind cannot pass or fail on a brush
        // left by the previous case.
        platform::Brush brush = platform::Brush::Null();
        EXPECT_EQ(CArtShared::CreateStyleBrush(&brush, &style), c.made) << c.fill << "/" << c.hatch;
        if (!c.made)
            EXPECT_TRUE(brush.IsNull());
        else if (c.style < 0)
            EXPECT_EQ(brush, platform::Brush(RGB(9, 9, 9)));
        else
            EXPECT_EQ(brush, platform::Brush(c.style, RGB(4, 5, 6)));
    }
}

TEST(ArtShared, DrawStylesTurnTheGradientAngleAndRaiseResolutionForPrinting)
{
    ART_STYLE style{};
    style.lineKind = 1;
    style.lineWidth = 3;
    style.fillKind = 3;
    FILL_STYLE gradient{};
    gradient.gradientKind = 5;
    gradient.gradientResolution = 32;
    gradient.gradientAngle = 30.0;
    gradient.stopCount = 2;
    // style.gradient holds the part of a FILL_STYLE that begins at gradientKind, so the copy
    // starts at that offset.
    std::memcpy(style.gradient, reinterpret_cast<const char*>(&gradient) + offsetof(FILL_STYLE, gradientKind),
                sizeof style.gradient);
    LINE_STYLE line{};
    FILL_STYLE fill{};
    CArtShared::GetDrawStyles(&line, &fill, &style, false);
    EXPECT_EQ(line.kind, 1);
    EXPECT_EQ(line.width, 3.0);
    EXPECT_EQ(fill.kind, 3);
    EXPECT_EQ(fill.gradientKind, 5);
    EXPECT_EQ(fill.stopCount, 2);
    // The stored angle comes out turned the other way: 360 - 30 = 330.
    EXPECT_DOUBLE_EQ(fill.gradientAngle, 330.0);
    EXPECT_EQ(fill.gradientResolution, 32);
    CArtShared::GetDrawStyles(nullptr, &fill, &style, true);
    EXPECT_EQ(fill.gradientResolution, 256);
}

TEST(ArtShared, ReadingAndCountingCharacters)
{
    // "Aあ" then a lead byte standing last.
    EXPECT_EQ(CArtShared::CountMbcsChars("A\x82\xA0"), 2);
    EXPECT_EQ(CArtShared::CountMbcsChars("A\x82"), 2);
    ART_TEXT_BLOCK block = Block("IPAMincho", 240, "A\x82\xA0");
    int index = 0;
    // The index is left on the last byte of the character read, so a caller adds one to reach the
    // next: A at 0 leaves 0, the two-byte character at 1 leaves 2.
    EXPECT_EQ(CArtShared::ReadMbcsChar(&block, &index), UINT('A'));
    EXPECT_EQ(index, 0);
    index = 1;
    EXPECT_EQ(CArtShared::ReadMbcsChar(&block, &index), 0x82A0u);
    EXPECT_EQ(index, 2);
    // A lead byte in the last text byte reads alone; indexes past the text read nothing.
    std::memset(block.text, 0x82, sizeof block.text);
    index = 63;
    EXPECT_EQ(CArtShared::ReadMbcsChar(&block, &index), 0x82u);
    EXPECT_EQ(index, 63);
    index = 64;
    EXPECT_EQ(CArtShared::ReadMbcsChar(&block, &index), 0u);
    index = -1;
    EXPECT_EQ(CArtShared::ReadMbcsChar(&block, &index), 0u);
}

TEST(ArtShared, MeasureGlyphsFillsAdvancesDescentsAndExtent)
{
    ART_TEXT_BLOCK block = Block("IPAMincho", 240, "A\x82\xA0");
    block.direction = 1;
    platform::DeviceContext dc = Display();
    // If the spacing of 9 leaked into the measurement, two characters would come to 128 + 18 =
    // 146.
    dc.SetTextCharacterExtra(9);
    ASSERT_TRUE(CArtShared(254.0).MeasureGlyphs(&dc, &block));
    // The unary plus passes a copied value, so the expectation binds no reference to a field
    // inside the record.
    EXPECT_EQ(+block.advances[0], 43); // half of an em of 85, rounded
    EXPECT_EQ(+block.advances[1], 85);
    EXPECT_EQ(+block.advances[2], 0);
    EXPECT_GT(+block.descents[0], 0);
    EXPECT_EQ(+block.descents[1], +block.descents[0]);
    EXPECT_EQ(+block.extentX, 128) << "measured without the extra spacing";
    EXPECT_GT(+block.extentY, 85);
    EXPECT_EQ(dc.GetTextCharacterExtra(), 9);
    EXPECT_STREQ(dc.GetCurrentFont().LogFont().lfFaceName, "IPAGothic") << "the old font is back";

    double advances[64] = {};
    double heights[64] = {};
    CArtShared(254.0).GetGlyphSizes(advances, heights, &block);
    EXPECT_EQ(advances[1], 85.0);
    // The height keeps its fraction, 84.67, while the advances are the whole numbers stored in the
    // block.
    EXPECT_DOUBLE_EQ(heights[0], 240 * 254.0 / 720);

    // A vertical block carries the same extent turned: the run's length down, a line's height across.
    ART_TEXT_BLOCK vertical = Block("IPAMincho", 240, "A\x82\xA0");
    vertical.direction = 0;
    ASSERT_TRUE(CArtShared(254.0).MeasureGlyphs(&dc, &vertical));
    EXPECT_EQ(+vertical.extentY, +block.extentX);
    EXPECT_EQ(+vertical.extentX, +block.extentY);
}

TEST(ArtShared, MeasuringStaysInsideTheTablesWhateverTheStoredCountAndText)
{
    ART_TEXT_BLOCK block = Block("IPAMincho", 240, "");
    // The count claims 65535 characters where the text has 64 bytes, so it cannot serve as a loop
    // bound by itself.
    block.charCount = 65535;
    std::memset(block.text, 0x82, sizeof block.text); // lead bytes to the end, no terminator
    block.direction = 0x5A;
    platform::DeviceContext dc = Display();
    ASSERT_TRUE(CArtShared(254.0).MeasureGlyphs(&dc, &block));
    EXPECT_EQ(+block.direction, 0x5A) << "nothing written past the descents";
    double advances[64];
    double heights[64];
    CArtShared(254.0).GetGlyphSizes(advances, heights, &block);
}
