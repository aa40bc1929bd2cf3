#include "image/dialogs/DibSheetTestSupport.h"

#include "image/dialogs/DibBokashi.h"
#include "image/dialogs/DibBright.h"
#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibFilter.h"
#include "image/dialogs/DibFrame.h"
#include "image/dialogs/DibStyle.h"
#include "image/ReducedEffect.h"
#include "platform/math/MulDiv.h"

#include <QCheckBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace dibsheettest;

namespace {

class DibPreviewTest : public SheetFixture
{
};

// The working picture is drawn at its own size, so preview pixel (left + x, top + y) is picture pixel
// (x, y) after the page's steps.
TEST_F(DibPreviewTest, ImageQualityShowsToneBlurColourAndMosaicOfTheWorkingCopy)
{
    struct Case
    {
        const char* name;
        std::function<void(IMAGE_EFFECT&)> set;
        std::function<void(CDIB&)> apply;
    };
    const Case cases[] = {
        {"tone", [](IMAGE_EFFECT& e) { e.brightness = 30, e.contrast = -20, e.gamma = 1.7; },
         [](CDIB& d) { d.AdjustTone(-20, 30, 1.7, 0, 50); }},
        {"blur", [](IMAGE_EFFECT& e) { e.blurLevel = 60; }, [](CDIB& d) { d.SoftBlur(1.0); }},
        {"colourise", [](IMAGE_EFFECT& e) { e.colorizeMode = 2, e.tintColor = 0x004080C0; },
         [](CDIB& d) { d.Colorize(0xC0, 0x80, 0x40); }},
        {"mosaic", [](IMAGE_EFFECT& e) { e.mosaicSize = 8; }, [](CDIB& d) { d.MosaicBlocks(8); }},
        {"all",
         [](IMAGE_EFFECT& e) { e.brightness = -10, e.blurLevel = 80, e.colorizeMode = 1, e.mosaicSize = 4; },
         [](CDIB& d) {
             d.AdjustTone(0, -10, 1.0, 0, 50);
             d.SoftBlur(5.0);
             d.Colorize(0, 0, 0);
             d.MosaicBlocks(4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effect = DefaultImageEffect();
        c.set(effect);
        Open(0, 120, 60);
        ASSERT_TRUE(ShowPage(sheet->BrightPage()));
        const QImage shown = sheet->BrightPage().RenderPreview();
        auto expected = picture->Clone();
        c.apply(*expected);
        const RECT r = CDibPage::FitInto(sheet->BrightPage().PreviewArea(), 120, 60);
        ASSERT_EQ(r.right - r.left, 120);
        for (const QPoint p : {QPoint(0, 0), QPoint(37, 21), QPoint(64, 30), QPoint(119, 59), QPoint(90, 5)})
            EXPECT_EQ(ColorAt(shown, r.left + p.x(), r.top + p.y()), expected->GetPixelColor(p.x(), p.y()))
                << p.x() << "," << p.y();
        TearDown();
    }
}

TEST_F(DibPreviewTest, PatternOffShowsThePicturePalerAndWithoutOutline)
{
    effect.patternBlur = PATTERN_BLUR{2, 8, 3, 30, 10};
    Open(0, 120, 60);
    CDibBokashi& page = sheet->BokashiPage();
    ASSERT_TRUE(ShowPage(page));
    const RECT r = CDibPage::FitInto(page.PreviewArea(), 120, 60);
    QImage shown = page.RenderPreview();
    EXPECT_EQ(ColorAt(shown, r.left - 1, r.top - 1), 0x00DCDCDCu);

    page.Item<QCheckBox>(1659)->click();
    shown = page.RenderPreview();
    EXPECT_EQ(ColorAt(shown, r.left - 1, r.top - 1), RGB(255, 255, 255));
    for (const QPoint p : {QPoint(0, 0), QPoint(60, 30), QPoint(119, 59)}) {
        const COLORREF source = picture->GetPixelColor(p.x(), p.y());
        const auto paler = [](int v) { return 191 + platform::MulDiv(64, v, 255); };
        EXPECT_EQ(ColorAt(shown, r.left + p.x(), r.top + p.y()),
                  RGB(paler(GetRValue(source)), paler(GetGValue(source)), paler(GetBValue(source))));
    }
}

TEST_F(DibPreviewTest, FinalImageShowsTheShadowAtItsOffset)
{
    picture = Picture(100, 50, [](int, int) { return 0x2060A0u; });
    OpenOn(3);
    sheet->m_shadow = PHOTO_SHADOW{1, RGB(200, 0, 0), 10, 20};
    CDibCheck& page = sheet->CheckPage();
    ASSERT_TRUE(ShowPage(page));
    const QImage shown = page.RenderPreview();
    const RECT area = page.PreviewArea();
    const RECT r = CDibCheck::PictureRect(area, 100, 50, true, 10, 20);
    const int w = r.right - r.left;
    const int dx = w * 10 / 100;
    const int dy = w * 20 / 100;
    // The picture inside its rectangle, the shadow (soft at its edges) below it towards the offset corner,
    // white on the other side.
    const QPoint inShadow((r.left + r.right) / 2 + dx, r.bottom + dy / 2);
    EXPECT_EQ(ColorAt(shown, r.left + w / 2, (r.top + r.bottom) / 2), RGB(0x20, 0x60, 0xA0));
    const COLORREF shadow = ColorAt(shown, inShadow.x(), inShadow.y());
    EXPECT_GE(GetRValue(shadow), 190);
    EXPECT_LE(GetGValue(shadow), 40);
    EXPECT_LE(GetBValue(shadow), 40);
    EXPECT_EQ(ColorAt(shown, r.right + dx / 2, r.top + 2), RGB(255, 255, 255));
    EXPECT_EQ(ColorAt(shown, r.left + 2, r.bottom + dy / 2), RGB(255, 255, 255));
}

} // namespace

// Blocks of 16 x 16 pixels of one colour each, every block its own.
std::unique_ptr<CDIB> Blocks(int w, int h)
{
    return Picture(w, h, [](int x, int y) {
        const auto bx = static_cast<std::uint32_t>(x / 16);
        const auto by = static_cast<std::uint32_t>(y / 16);
        return ((bx * 37) % 256) << 16 | ((by * 53) % 256) << 8 | ((bx * 11 + by * 29) % 256);
    });
}

// The mean length of the runs of one colour along the middle row of box.
double MeanRun(const QImage& image, const RECT& box)
{
    const int y = (box.top + box.bottom) / 2;
    int changes = 0;
    for (int x = box.left + 1; x < box.right; ++x)
        changes += image.pixel(x, y) != image.pixel(x - 1, y);
    return static_cast<double>(box.right - box.left) / (changes + 1);
}

// A 1024-pixel picture with a mosaic of 16 shows blocks 16 / 1024 of its width wide wherever it is
// shown; the previews work on smaller copies of it and must show the same.
TEST_F(DibPreviewTest, TheMosaicLooksInThePreviewsAsOnThePictureAtTheSameScale)
{
    effect.effectKind = 10;
    effect.effectBlock = 32;
    picture = Blocks(1024, 512);
    OpenOn(3);
    struct Case
    {
        CDibPage* page;
        RECT (*box)(CDibPage&, const CDIB&);
    };
    const Case cases[] = {
        {&sheet->FilterPage(),
         [](CDibPage& page, const CDIB& working) {
             return CDibPage::FitInto(page.PreviewArea(), working.m_width, working.m_height);
         }},
        {&sheet->CheckPage(),
         [](CDibPage& page, const CDIB& working) {
             return CDibCheck::PictureRect(page.PreviewArea(), working.m_width, working.m_height, false, 0,
                                           0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->GetCaption().toStdString());
        ASSERT_TRUE(ShowPage(*c.page));
        const RECT box = c.box(*c.page, *c.page->m_pDib);
        const double expected = 32.0 * (box.right - box.left) / 1024;
        EXPECT_NEAR(MeanRun(c.page->RenderPreview(), box), expected, 1.5);
    }
}

namespace {

std::uint32_t FixedClock()
{
    return 1234;
}

// The mean difference per channel between the preview inside box and picture, reduced to box's size.
double MeanDifference(const QImage& preview, const RECT& box, const CDIB& picture)
{
    auto reduced = picture.Clone();
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    if (!reduced || !ResizeSmooth(*reduced, w, h))
        return 255;
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF a = ColorAt(preview, box.left + x, box.top + y);
            const COLORREF b = reduced->GetPixelColor(x, y);
            sum += std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                   std::abs(GetBValue(a) - GetBValue(b));
        }
    return sum / (3.0 * w * h);
}

// Blocks of 64 x 64 pixels of one colour each, every block its own.
std::unique_ptr<CDIB> LargeBlocks(int w, int h)
{
    return Picture(w, h, [](int x, int y) {
        const auto bx = static_cast<std::uint32_t>(x / 64);
        const auto by = static_cast<std::uint32_t>(y / 64);
        return ((bx * 97) % 256) << 16 | ((by * 53 + bx * 31) % 256) << 8 | ((bx * 71 + by * 113) % 256);
    });
}

} // namespace

// Blur, bleed and frosted glass reach a number of the picture's pixels: on a 1600-pixel picture the
// previews show what the applied picture shows reduced to their size.
TEST_F(DibPreviewTest, BlurTypeEffectsLookInThePreviewsAsThePictureReduced)
{
    CDIB::SetBleedClock(&FixedClock);
    struct Kind
    {
        const char* name;
        int kind;
        int param;
    };
    const Kind kinds[] = {{"ぼかし 4", 4, 4}, {"にじみ 2", 5, 2}, {"曇りガラス 5", 13, 5}};
    picture = LargeBlocks(1600, 1200);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        effect = DefaultImageEffect();
        effect.effectKind = k.kind;
        effect.effectParam = k.param;
        effect.effectStrength = 40;
        auto applied = picture->Clone();
        applied->ApplySpecialEffect(effect);
        OpenOn(3);
        CDibPage* pages[] = {&sheet->FilterPage(), &sheet->CheckPage()};
        for (CDibPage* page : pages) {
            SCOPED_TRACE(page->GetCaption().toStdString());
            ASSERT_TRUE(ShowPage(*page));
            ASSERT_NE(sheet->WorkingImage(), nullptr);
            const CDIB& working = *sheet->WorkingImage();
            const RECT box = page == &sheet->CheckPage()
                                 ? CDibCheck::PictureRect(page->PreviewArea(), working.m_width,
                                                          working.m_height, false, 0, 0)
                                 : CDibPage::FitInto(page->PreviewArea(), working.m_width, working.m_height);
            EXPECT_LT(MeanDifference(page->RenderPreview(), box, *applied), 8.0);
        }
        TearDown();
    }
    CDIB::SetBleedClock(nullptr);
}

namespace {

// The dark runs along row y of box: one for each thin line the preview shows.
int LinesAlong(const QImage& image, int y, const QRect& box)
{
    int lines = 0;
    bool inLine = false;
    for (int x = box.left(); x <= box.right(); ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 250;
        lines += dark && !inLine;
        inLine = dark;
    }
    return lines;
}

double RowMean(const QImage& image, int y, const QRect& box)
{
    double sum = 0;
    for (int x = box.left(); x <= box.right(); ++x)
        sum += qGray(image.pixel(x, y));
    return sum / box.width();
}

} // namespace

// A 1600 x 1200 photo with forty black columns a pixel wide and a one-pixel horizon: the previews of
// 枠, 型抜き and 特殊効果 show all forty lines and the horizon, as the export of the picture does.
TEST_F(DibPreviewTest, ThePreviewsKeepThePicturesThinLines)
{
    picture = Picture(1600, 1200, [](int x, int y) { return x % 40 == 20 || y == 600 ? 0x000000u : 0xFFFFFFu; });
    OpenOn(3);
    CDibPage* pages[] = {&sheet->StylePage(), &sheet->FramePage(), &sheet->FilterPage()};
    for (CDibPage* page : pages) {
        SCOPED_TRACE(page->GetCaption().toStdString());
        ASSERT_TRUE(ShowPage(*page));
        const CDIB& working = *page->m_pDib;
        const RECT fitted = CDibPage::FitInto(page->PreviewArea(), working.m_width, working.m_height);
        const QImage shown = page->RenderPreview();
        // The shape page places the picture its own way, on white.
        const RECT area = page->PreviewArea();
        const QRect box = page == &sheet->FramePage()
                              ? InkBox(shown, QRect(QPoint(area.left + 2, area.top + 2),
                                                    QPoint(area.right - 3, area.bottom - 3)))
                              : QRect(QPoint(fitted.left, fitted.top), QPoint(fitted.right - 1, fitted.bottom - 1));
        ASSERT_GT(box.width(), 150);
        EXPECT_EQ(LinesAlong(shown, box.top() + box.height() / 4, box), 40);
        // The horizon darkens its row clearly against a row without it.
        double horizon = 255;
        for (int y = box.center().y() - 3; y <= box.center().y() + 3; ++y)
            horizon = std::min(horizon, RowMean(shown, y, box));
        EXPECT_LT(horizon, RowMean(shown, box.top() + box.height() / 4, box) - 8);
    }
}
