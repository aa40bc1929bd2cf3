/*
 * Draws one page of art text blocks, with several path kinds, a vertical text, a solid text and a
 * flipped gradient, and checks the pixels. Styled and SetGradient build the blocks, Part sends
 * each through a stored record and loads it back, and Draw paints the loaded parts onto one image.
 * One test compares the whole page with a reference picture, while the others compute from a
 * part's own geometry where a colour must appear. They pick parts by position, so the arch has to
 * stay first and the gradient last.
 */
#include "ArtTextTestSupport.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "records/StyleRecords.h"
#include "support/ReferenceImage.h"
#include "text/Text3D.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// kRed is 55 below kGradientStart in the red channel, more than the tolerance of 40 used for the
// gradient ends, so the two reds stay distinguishable.
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kSide = RGB(0, 120, 240);
constexpr COLORREF kGradientStart = RGB(255, 0, 0);
constexpr COLORREF kGradientEnd = RGB(0, 0, 255);

std::string Sjis(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

ART_TEXT_BLOCK Styled(WORD kind, const std::string& text, WORD size, COLORREF fill, bool horizontal = true)
{
    // The block is measured here with an empty text, so its advances and extents are useless until
    // MeasureGlyphs runs again below on the real one.
    ART_TEXT_BLOCK b = arttest::MeasuredBlock(kind, "", false, size);
    std::strncpy(b.text, text.c_str(), sizeof b.text - 1);
    b.textLength = static_cast<WORD>(text.size());
    b.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(text));
    b.style.fillColor = fill;
    b.style.lineKind = 1;
    b.style.lineWidth = 1;
    b.style.lineColor = RGB(0, 0, 0);
    platform::DeviceContext dc = texttest::Display();
    CArtShared(254.0).MeasureGlyphs(&dc, &b);
    // Vertical blocks carry the text's length across: their paths run down the extent's height.
    b.direction = horizontal ? 1 : 0;
    // The measuring ran while direction was still 1, so the extents are those of a horizontal run
    // and are swapped by hand. Setting direction to 0 before measuring would make MeasureGlyphs
    // turn them itself, and this swap would undo it.
    if (!horizontal) {
        const std::int32_t across = b.extentY;
        b.extentY = b.extentX;
        b.extentX = across;
    }
    return b;
}

void SetGradient(ART_TEXT_BLOCK& b)
{
    // Two stops, at 0 and 100, run from red to blue; the first position and the angle keep their
    // zero.
    FILL_STYLE fill{};
    fill.gradientResolution = 256;
    fill.stopCount = 2;
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = kGradientStart;
    fill.stopColors[1] = kGradientEnd;
    fill.repeatCount = 1;
    std::memcpy(b.style.gradient,
                reinterpret_cast<const unsigned char*>(&fill) + offsetof(FILL_STYLE, gradientKind),
                sizeof b.style.gradient);
    b.style.fillKind = 3;
}

bool Near(QRgb p, COLORREF c, int tolerance)
{
    // The tolerance applies to each channel separately, and 0 demands the exact colour.
    return std::abs(qRed(p) - int(GetRValue(c))) <= tolerance &&
           std::abs(qGreen(p) - int(GetGValue(c))) <= tolerance &&
           std::abs(qBlue(p) - int(GetBValue(c))) <= tolerance;
}

// The parts stay with the picture because the tests read their blocks, offsets and boxes to find
// the pixels to look at.
struct Page
{
    std::vector<std::unique_ptr<CKxArtTextParts>> parts;
    QImage image;
};

class ArtTextRenderTest : public ::testing::Test
{
protected:
    texttest::InstalledFonts m_fonts;

    std::unique_ptr<CKxArtTextParts> Part(const ART_TEXT_BLOCK& b, double left, double top)
    {
        return arttest::Load(arttest::PartRecord(0, b, left, top));
    }

    Page Draw()
    {
        Page page;
        // Each pair of bytes is one filled square, so the text has four characters in eight bytes.
        const std::string squares4 = "\x81\xA1\x81\xA1\x81\xA1\x81\xA1";
        page.parts.push_back(Part(Styled(0, squares4, 160, kRed), 20, 20));
        page.parts.push_back(Part(Styled(2, Sjis("さくらさくら"), 110, RGB(0, 90, 200)), 330, 10));
        page.parts.push_back(Part(Styled(3, squares4 + "\x81\xA1\x81\xA1", 90, RGB(0, 140, 0)), 20, 250));
        page.parts.push_back(Part(Styled(5, Sjis("はなび"), 140, RGB(160, 0, 160)), 300, 280));
        page.parts.push_back(Part(Styled(6, Sjis("なみのり"), 120, RGB(0, 120, 120)), 560, 290));
        page.parts.push_back(Part(Styled(4, Sjis("たてがき"), 120, RGB(120, 60, 0), false), 830, 30));
        ART_TEXT_BLOCK solid = Styled(4, "\x81\xA1\x81\xA1", 160, RGB(230, 230, 230));
        solid.threeD = 1;
        const double angles[3] = {60, 25, 20};
        // These raw offsets adjoin: four bytes of side colour at 0x0A end where the three doubles
        // begin at 0x0E. The doubles are the depth and the turns about x and y, and they replace
        // the 40, 20 and 15 that MeasuredBlock wrote.
        std::memcpy(reinterpret_cast<unsigned char*>(&solid) + 0x0A, &kSide, sizeof kSide);
        std::memcpy(reinterpret_cast<unsigned char*>(&solid) + 0x0E, angles, sizeof angles);
        page.parts.push_back(Part(solid, 30, 480));
        ART_TEXT_BLOCK gradient = Styled(4, Sjis("グラデ"), 200, RGB(0, 0, 0));
        SetGradient(gradient);
        page.parts.push_back(Part(gradient, 380, 520));
        // The flip is applied to the loaded part, not to its record, and the gradient test depends
        // on it.
        page.parts.back()->Flip(nullptr, true);

        platform::RecordingDeviceContext dc(900, 720);
        for (auto& part : page.parts)
            part->Draw(dc, nullptr);
        page.image = dc.Image().convertToFormat(QImage::Format_RGB32);
        return page;
    }
};

} // namespace

TEST_F(ArtTextRenderTest, PathTextMatchesTheReferencePicture)
{
    // Any change to a block in Draw alters the page compared here, so the reference picture has to
    // follow it.
    const Page page = Draw();
    EXPECT_TRUE(reftest::MatchesReference(page.image, PV2_FIXTURES_DIR "/text/art-text.png", 48, 400));
}

TEST_F(ArtTextRenderTest, SquaresSitWhereTheCircleFormulaPutsThem)
{
    const Page page = Draw();
    const CKxArtTextParts& arch = *page.parts[0];
    const ART_TEXT_BLOCK& b = arch.GetBlock();
    // The text's length is bent onto a circle of half that length as radius, so it spans 2
    // radians. With k the angle starts at pi/2 + 1 and ends at pi/2 - 1, and halfway along, where
    // along equals r, it is pi/2, the top of the circle.
    const double r = b.extentX / 2.0;
    const double k = std::numbers::pi / 2 - 1;
    const double height = 160 * 254.0 / 720;
    const DPoint shift = arch.GetPathEngine().OffsetToOrigin();
    const DPoint origin{20 + std::trunc(shift.x), 20 + std::trunc(shift.y)};
    // The square's centre: half a cell out from its point on the arc, along the radius.
    auto at = [&](double along, double out) {
        const double theta = std::numbers::pi - k - along / r;
        const double d = r + out;
        // Image y grows downwards, hence the minus. At the top with out 0 this gives origin.y +
        // extentY, which leaves the extent's height above the arc for the characters.
        return QPoint(int(origin.x + r + d * std::cos(theta)),
                      int(origin.y + b.extentY + r - d * std::sin(theta)));
    };
    double along = 0;
    for (int i = 0; i < 4; ++i) {
        const QPoint centre = at(along + b.advances[i] / 2.0, height / 2);
        EXPECT_TRUE(Near(page.image.pixel(centre), kRed, 8))
            << i << " at " << centre.x() << "," << centre.y();
        along += b.advances[i];
        // The boundary between two cells must not be red, which shows that the squares are
        // separate and not smeared along the arc. The last square has no neighbour to test
        // against.
        if (i < 3) {
            const QPoint gap = at(along, height / 2);
            EXPECT_FALSE(Near(page.image.pixel(gap), kRed, 60)) << i;
        }
    }
}

TEST_F(ArtTextRenderTest, SolidWallsAndGradientEndsShow)
{
    const Page page = Draw();
    // A wall pixel of the 3-D text in one of the six shades of its side colour.
    int walls = 0;
    // The window covers the lower left of the page, where Draw puts the solid text at 30, 480.
    for (int y = 400; y < 720; ++y)
        for (int x = 0; x < 360; ++x)
            for (int shade = 1; shade <= 6; ++shade)
                walls += Near(page.image.pixel(x, y), CText3D::ShadeColor(kSide, shade), 0) ? 1 : 0;
    EXPECT_GT(walls, 50);
    // Flipped horizontally, the gradient runs from its end colour on the left to its start on the right.
    const CKxArtTextParts& g = *page.parts.back();
    // The loops need the first corner above and to the left of the second; otherwise they would
    // not run, and the counts expected above 20 would stay 0.
    const DPoint* box = g.GetStoredPoints();
    int startLeft = 0, startRight = 0, endLeft = 0, endRight = 0;
    const int middle = int((box[0].x + box[1].x) / 2);
    for (int y = int(box[0].y); y < int(box[1].y) && y < 720; ++y)
        for (int x = int(box[0].x); x < int(box[1].x) && x < 900; ++x) {
            const QRgb p = page.image.pixel(x, y);
            // Each pixel is counted for its half. An even mix of the two colours, about 128, 0,
            // 128, is near neither end, so the middle of the gradient adds nothing.
            const bool left = x < middle;
            (left ? startLeft : startRight) += Near(p, kGradientStart, 40) ? 1 : 0;
            (left ? endLeft : endRight) += Near(p, kGradientEnd, 40) ? 1 : 0;
        }
    EXPECT_GT(startRight, 20);
    EXPECT_GT(endLeft, 20);
    // Without the flip the two colours would change sides, and these zero counts would catch it.
    EXPECT_EQ(startLeft, 0);
    EXPECT_EQ(endRight, 0);
}
