#include "document/PondrelDoc.h"

#include "document/printdraw/PrintDrawTestSupport.h"
#include "image/DIB.h"
#include "model/KxEventDefine.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "platform/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <string>

namespace {

using namespace doctest;
using namespace printdraw;

// A square logo of 40 x 40 pixels as an RGBA PNG file: a ring about the middle with soft edges in reds
// and blues, and everything else fully transparent with loud green stored under it, as many files do.
// Turned about its middle, the ring covers the same place.
constexpr int kLogoSide = 40;
constexpr double kInner = 8.0;
constexpr double kOuter = 18.0;

unsigned LogoSample(int x, int y, int c)
{
    const double d = std::hypot(x + 0.5 - kLogoSide / 2.0, y + 0.5 - kLogoSide / 2.0);
    const bool drawn = d >= kInner && d < kOuter;
    if (c == 3)
        return !drawn ? 0u : d < kInner + 1 || d >= kOuter - 1 ? 128u : 255u;
    if (!drawn)
        return c == 1 ? 255u : 0u;
    const unsigned rgb[3] = {150u + (x * 7u) % 100u, 20u + (y * 3u) % 40u, 60u + (x * y * 5u) % 150u};
    return rgb[c];
}

// The hidden green, whole or mixed into a pixel: green well above both red and blue. The logo's own
// colours, over white or mixed with each other, never are.
bool Greenish(QRgb p)
{
    return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
}

bool LogoColoured(QRgb p)
{
    return qRed(p) > qGreen(p) + 40;
}

std::uint32_t FixedClock()
{
    return 1700000000u;
}

enum class Road
{
    Screen,
    Banded,
    Direct
};

const char* NameOf(Road road)
{
    return road == Road::Screen ? "screen" : road == Road::Banded ? "banded print" : "direct print";
}

// A sheet of 1000 x 800 units drawn one unit a pixel, on the screen's road and on both print roads.
class TransparentLogoTest : public DocumentTest
{
protected:
    TransparentLogoTest() : image(1000, 800, QImage::Format_RGB32), dc(image)
    {
        dc.SetAntialiasing(false);
        view.context = &context;
    }

    void SetUp() override
    {
        DocumentTest::SetUp();
        CDIB::SetBleedClock(&FixedClock);
        doc.m_formData = PlainForm(1000.0, 800.0);
        doc.RebuildPages(false);
        page = doc.GetPage(0);
        view.currentPage = page;
        logo = folder.filePath(QStringLiteral("logo.png")).toStdString();
        codectest::PngFile png;
        png.width = png.height = kLogoSide;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        ASSERT_TRUE(codectest::WritePng(logo, png, LogoSample));
        ShowSheet(dc, doc, 1000, 800);
        SetResolution(dc, 254);
    }
    void TearDown() override { CDIB::SetBleedClock(nullptr); }

    const QImage& drawn(Road road)
    {
        image.fill(qRgb(255, 255, 255));
        dc.SetPrinting(road != Road::Screen);
        services.printDirectOff = road != Road::Direct;
        if (road == Road::Screen)
            doc.DrawBackground(dc, page);
        doc.DrawForView(dc, &view);
        return image;
    }

    PrintAppServices services;
    CPondrelDoc doc;
    CKxEventDefine context;
    CountingView view;
    CKxPartsContainer* page = nullptr;
    QTemporaryDir folder;
    std::string logo;
    QImage image;
    platform::DeviceContext dc;
};

struct Counts
{
    int green = 0;
    int logo = 0;
};

// The hidden colour of the logo never shows when it is a picture part with an effect that gathers colour
// from neighbours, at any turn, on the screen and on paper.
TEST_F(TransparentLogoTest, APicturePartsEffectsShowNoHiddenColour)
{
    struct Effect
    {
        const char* name;
        int kind;
        int param;
    };
    const Effect effects[] = {
        {"none", 0, 0}, {"bleed 5", 5, 5}, {"mosaic 8", 10, 8}, {"oil paint", 2, 0}, {"watercolour", 3, 0}};
    // The part's box: 400 units square about the sheet's middle.
    constexpr double kHalf = 200.0;
    for (const Effect& e : effects) {
        for (const double angle : {0.0, 33.0, 90.0}) {
            for (const Road road : {Road::Screen, Road::Banded, Road::Direct}) {
                SCOPED_TRACE(testing::Message() << e.name << " at " << angle << " degrees, " << NameOf(road));
                page->DeleteAll();
                auto* part = new CKxImageParts;
                page->AddPart(part);
                ASSERT_TRUE(part->LoadFile(logo));
                const DPoint corners[2] = {{-kHalf, -kHalf}, {kHalf, kHalf}};
                part->SetStoredPoints(corners, 2);
                part->RecalcRotated();
                part->SetAngle(angle);
                IMAGE_EFFECT effect = part->GetEffect();
                effect.effectKind = static_cast<WORD>(e.kind);
                effect.effectParam = e.param;
                effect.effectBlock = e.param;
                ASSERT_TRUE(part->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr));

                const QImage& out = drawn(road);
                Counts counts;
                for (int y = 0; y < out.height(); ++y)
                    for (int x = 0; x < out.width(); ++x) {
                        counts.green += Greenish(out.pixel(x, y));
                        counts.logo += LogoColoured(out.pixel(x, y));
                    }
                EXPECT_EQ(counts.green, 0);
                EXPECT_GT(counts.logo, 20000);
            }
        }
    }
}

// The same logo as the page's background with a mosaic, stretched over the whole sheet.
TEST_F(TransparentLogoTest, ABackgroundsMosaicShowsNoHiddenColour)
{
    for (const int mosaic : {0, 8, 16}) {
        for (const Road road : {Road::Screen, Road::Banded, Road::Direct}) {
            SCOPED_TRACE(testing::Message() << "mosaic " << mosaic << ", " << NameOf(road));
            auto* background = new CKxBackGround;
            page->SetBackground(background);
            background->SetBounds(DRect{-500.0, -400.0, 500.0, 400.0});
            auto* item = new CKxImageItem;
            ASSERT_TRUE(item->LoadFile(logo));
            ASSERT_TRUE(background->SetFillImageItem(item));
            background->m_nPlacement = CKxBackGround::kPlaceStretch;
            background->m_effect.mosaicSize = mosaic;
            const QImage& out = drawn(road);
            Counts counts;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    counts.green += Greenish(out.pixel(x, y));
                    counts.logo += LogoColoured(out.pixel(x, y));
                }
            EXPECT_EQ(counts.green, 0);
            EXPECT_GT(counts.logo, 100000);
        }
    }
}

} // namespace
