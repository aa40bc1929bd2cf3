#include "parts/KxImageParts.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "model/KxPartsTestSupport.h"
#include "parts/KxBackGround.h"
#include "parts/KxFigParts.h"
#include "parts/FadeMaskSupport.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StockParam.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using partstest::PartBytes;
using platform::Archive;

namespace {

class GammaServices : public RecordingAppServices
{
public:
    double GetPrintGamma() const override { return gamma; }
    bool IsPrintDirectOff(const platform::DeviceContext& dc) const override
    {
        return !(printDirect && dc.IsPrinting());
    }
    double gamma = 1.0;
    bool printDirect = false;
};

std::uint32_t Photo(int x, int r)
{
    return static_cast<std::uint32_t>((x * 37 + r * 11) & 0xFF) |
           static_cast<std::uint32_t>(((x * 5) & 0xFF) << 8) |
           static_cast<std::uint32_t>(((r * 9 + 40) & 0xFF) << 16);
}

void SetBox(CKxRectParts& part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
}

// A picture part of a w x h picture over the box.
std::unique_ptr<CKxImageParts> Picture(int w, int h, const dibtest::PixelFn& pixel = Photo)
{
    auto part = std::make_unique<CKxImageParts>();
    EXPECT_TRUE(part->SetImage(dibtest::MakeDib(w, h, 24, pixel).release(), nullptr));
    SetBox(*part, -100, -60, 100, 60);
    return part;
}

void SetEffect(CKxImageParts& part, const std::function<void(IMAGE_EFFECT&)>& change)
{
    IMAGE_EFFECT e = part.GetEffect();
    change(e);
    ASSERT_TRUE(part.SetAttribute(KXATTR_IMAGE_EFFECT, &e, nullptr));
}

QByteArray Bytes(const CDIB& dib)
{
    platform::GlobalLockGuard lock(dib.m_hDib);
    return QByteArray(static_cast<const char*>(lock.data()), static_cast<qsizetype>(dib.m_imageSize));
}

// A page of 400 x 300 pixels, one pixel a document unit, the origin in the middle.
struct Page
{
    explicit Page(QRgb background = qRgb(255, 255, 255)) : image(400, 300, QImage::Format_RGB32)
    {
        image.fill(background);
    }
    void Draw(CKxParts& part, bool printing = false, CKxEventDefine* ctx = nullptr)
    {
        platform::DeviceContext dc(image);
        dc.SetPrinting(printing);
        dc.SetViewportOrg(200, 150);
        part.Draw(dc, ctx);
    }
    void Paint(CKxBackGround& background, bool printing = false)
    {
        platform::DeviceContext dc(image);
        dc.SetPrinting(printing);
        dc.SetViewportOrg(200, 150);
        background.PaintIfVisible(dc, nullptr, 1);
    }
    QRgb At(int x, int y) const { return image.pixel(200 + x, 150 + y); }
    QImage image;
};

} // namespace

TEST(KxImageParts, DisplayedCopyIsTheStoredPictureThroughTheNamedOperations)
{
    struct Case
    {
        const char* name;
        std::function<void(IMAGE_EFFECT&)> change;
        std::function<void(CDIB&)> expected;
    };
    const Case cases[] = {
        {"blur 25", [](IMAGE_EFFECT& e) { e.blurLevel = 25; }, [](CDIB& d) { d.SoftBlur(0.5); }},
        {"blur 50", [](IMAGE_EFFECT& e) { e.blurLevel = 50; }, [](CDIB& d) { d.SoftBlur(1.0); }},
        {"blur 75", [](IMAGE_EFFECT& e) { e.blurLevel = 75; }, [](CDIB& d) { d.SoftBlur(5.0); }},
        {"lens",
         [](IMAGE_EFFECT& e) {
             e.effectKind = 7;
             e.effectParam = 50;
             e.effectStrength = 30;
         },
         [](CDIB& d) { d.Lens(0x0000FF00, 30, 200 * 50 / 200); }},
        {"kind 17 after a tone",
         [](IMAGE_EFFECT& e) {
             e.effectKind = 17;
             e.brightness = 20;
         },
         [](CDIB& d) { d.AdjustTone(0, 20, 1.0, 0, 50); }},
        {"tone then colourise",
         [](IMAGE_EFFECT& e) {
             e.contrast = 30;
             e.colorizeMode = 2;
             e.tintColor = 0x004080C0;
         },
         [](CDIB& d) {
             d.AdjustTone(30, 0, 1.0, 0, 50);
             d.Colorize(192, 128, 64);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = Picture(300, 200);
        EXPECT_EQ(part->GetDisplayedDib(), nullptr);
        const QByteArray stored = Bytes(*part->GetDib());
        SetEffect(*part, c.change);
        ASSERT_NE(part->GetDisplayedDib(), nullptr);
        EXPECT_EQ(part->GetDisplayedDib()->m_refCount, 1);
        CDIB expected;
        ASSERT_TRUE(expected.Copy(*part->GetDib()));
        c.expected(expected);
        EXPECT_EQ(Bytes(*part->GetDisplayedDib()), Bytes(expected));
        EXPECT_EQ(Bytes(*part->GetDib()), stored);
    }
    // Transparent colours alone, or a mosaic, need no copy on a picture part.
    auto part = Picture(10, 10);
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.transparentOn = 1;
        e.mosaicSize = 8;
    });
    EXPECT_EQ(part->GetDisplayedDib(), nullptr);
}

TEST(KxImageParts, TransparentWhiteStaysTransparentWhenBrightened)
{
    auto part = Picture(20, 20, [](int x, int) { return x < 10 ? 0xFFFFFFu : 0x204060u; });
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.transparentOn = 1;
        e.brightness = 40;
        e.contrast = 20;
    });
    const COLORREF applied = part->GetAppliedEffect().transparentColors[0];
    EXPECT_EQ(applied, part->GetDisplayedDib()->GetPixelColor(2, 2));
    EXPECT_EQ(part->GetAppliedEffect().transparentColors[1], kNoTransparentColor);
    EXPECT_EQ(part->GetEffect().transparentColors[0], 0x00FFFFFFu);
    Page page(qRgb(0, 0, 255));
    page.Draw(*part);
    EXPECT_EQ(page.At(-90, 0), qRgb(0, 0, 255));
    EXPECT_NE(page.At(90, 0), qRgb(0, 0, 255));
}

TEST(KxImageParts, StoredFormIsTheRectanglePartTheRecordAndTheItem)
{
    auto part = Picture(4, 3);
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.borderOn = 1;
        e.effectKind = 11;
        e.clipShape = 3;
    });
    Archive rectOnly;
    part->CKxRectParts::Serialize(rectOnly);
    Archive itemOnly;
    part->GetImageItem()->Serialize(itemOnly);
    PartBytes expected;
    const IMAGE_EFFECT effect = part->GetEffect();
    expected.raw(rectOnly.bytes().data(), static_cast<std::size_t>(rectOnly.bytes().size()));
    expected.raw(&effect, sizeof effect);
    expected.raw(itemOnly.bytes().data(), static_cast<std::size_t>(itemOnly.bytes().size()));
    Archive ar;
    part->Serialize(ar);
    ASSERT_EQ(ar.bytes(), expected.get());

    CKxImageParts loaded;
    Archive in(ar.bytes());
    loaded.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(std::memcmp(&loaded.GetEffect(), &effect, sizeof effect), 0);
    ASSERT_NE(loaded.GetDisplayedDib(), nullptr);
    EXPECT_EQ(loaded.GetImageItem()->m_useCount, 1);
    EXPECT_FALSE(loaded.IsEmpty());
}

TEST(KxImageParts, AnItemlessPartWritesTheEmptyItemAndLoadsAsEmpty)
{
    CKxImageParts part;
    SetBox(part, 0, 0, 10, 10);
    EXPECT_TRUE(part.IsEmpty());
    Archive ar;
    part.Serialize(ar);
    CKxImageParts loaded;
    Archive in(ar.bytes());
    loaded.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(loaded.IsEmpty());

    // A damaged gamma fails the load.
    QByteArray bytes = ar.bytes();
    Archive rect;
    part.CKxRectParts::Serialize(rect);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(bytes.data() + rect.bytes().size() + offsetof(IMAGE_EFFECT, gamma), &nan, sizeof nan);
    Archive damaged(bytes);
    CKxImageParts bad;
    EXPECT_THROW(bad.Serialize(damaged), platform::ArchiveException);
}

// A loaded part makes its displayed copy when first drawn: drawn, it and a clone taken before that
// look as the part it was saved from.
TEST(KxImageParts, ALoadedPartDrawsAsThePartItWasSavedFrom)
{
    auto part = Picture(31, 17);
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.effectKind = 2;
        e.brightness = 15;
    });
    Archive ar;
    part->Serialize(ar);
    CKxImageParts loaded;
    Archive in(ar.bytes());
    loaded.Serialize(in);
    const std::unique_ptr<CKxParts> early = loaded.Clone(true);
    Page saved;
    saved.Draw(*part);
    Page first;
    first.Draw(loaded);
    Page clone;
    clone.Draw(*early);
    EXPECT_EQ(first.image, saved.image);
    EXPECT_EQ(clone.image, saved.image);
    ASSERT_NE(loaded.GetDisplayedDib(), nullptr);
    EXPECT_EQ(Bytes(*loaded.GetDisplayedDib()), Bytes(*part->GetDisplayedDib()));
    EXPECT_EQ(std::memcmp(&loaded.GetAppliedEffect(), &part->GetAppliedEffect(), sizeof(IMAGE_EFFECT)), 0);
}

// A damaged record's zoom beyond 100 % and bleed beyond 10 pixels draw as the page's largest; the
// record keeps the stored value.
TEST(KxImageParts, EffectValuesBeyondThePageAreHeldWhereUsedAndStoredUnchanged)
{
    struct Case
    {
        int kind;
        std::int32_t damaged;
        std::int32_t held;
    };
    CDIB::SetBleedClock([] { return 99u; });
    for (const Case c : {Case{8, std::numeric_limits<std::int32_t>::max(), 100},
                         Case{5, std::numeric_limits<std::int32_t>::max(), 10},
                         Case{5, std::numeric_limits<std::int32_t>::min(), -10}}) {
        SCOPED_TRACE(c.damaged);
        auto damaged = Picture(23, 13);
        SetEffect(*damaged, [&c](IMAGE_EFFECT& e) {
            e.effectKind = c.kind;
            e.effectParam = c.damaged;
        });
        auto held = Picture(23, 13);
        SetEffect(*held, [&c](IMAGE_EFFECT& e) {
            e.effectKind = c.kind;
            e.effectParam = c.held;
        });
        ASSERT_NE(damaged->GetDisplayedDib(), nullptr);
        EXPECT_EQ(Bytes(*damaged->GetDisplayedDib()), Bytes(*held->GetDisplayedDib()));
        Archive ar;
        damaged->Serialize(ar);
        CKxImageParts loaded;
        Archive in(ar.bytes());
        loaded.Serialize(in);
        EXPECT_EQ(loaded.GetEffect().effectParam, c.damaged);
    }
    CDIB::SetBleedClock(nullptr);
}

// A damaged record's turn of some 1.67e12 degrees draws as its remainder of a whole turn, straight and
// through the off-screen rendering, with its border; the record keeps the turn it holds.
TEST(KxImageParts, ATurnOfBillionsOfDegreesDrawsAsItsRemainderAndIsStoredUnchanged)
{
    GammaServices services;
    constexpr double kTurned = 33.0;
    constexpr double kManyTurns = 360.0 * 4638888889.0 + kTurned;
    for (int transparency : {0, 40}) {
        SCOPED_TRACE(transparency);
        auto part = Picture(23, 13);
        part->SetTransparency(transparency);
        SetEffect(*part, [](IMAGE_EFFECT& e) {
            e.borderOn = 1;
            e.borderWidth = 4;
            e.borderColor = RGB(0, 160, 0);
        });
        ASSERT_TRUE(part->SetAngle(kTurned));
        Archive ar;
        part->Serialize(ar);
        QByteArray bytes = ar.bytes();
        const QByteArray turned(reinterpret_cast<const char*>(&kTurned), sizeof kTurned);
        const qsizetype at = bytes.indexOf(turned);
        ASSERT_GE(at, 0);
        ASSERT_EQ(bytes.lastIndexOf(turned), at);
        std::memcpy(bytes.data() + at, &kManyTurns, sizeof kManyTurns);
        CKxImageParts loaded;
        Archive in(bytes);
        loaded.Serialize(in);
        ASSERT_EQ(loaded.GetAngle(), kManyTurns);

        Page damaged;
        damaged.Draw(loaded);
        Page held;
        held.Draw(*part);
        EXPECT_EQ(damaged.image, held.image);
        Archive back;
        loaded.Serialize(back);
        EXPECT_EQ(back.bytes(), bytes);
    }
}

TEST(KxImageParts, SizesAndProportions)
{
    auto part = Picture(40, 30);
    const SIZE limit{2000, 2000};
    auto huge = std::make_unique<CKxImageParts>();
    ASSERT_TRUE(
        huge->SetImage(dibtest::MakeDib(4000, 3000, 8, [](int, int) { return 0u; }).release(), nullptr));
    SetBox(*huge, 0, 0, 1, 1);
    huge->SetNaturalSize(&limit);
    EXPECT_EQ(huge->GetStoredPoints()[1].x, 2000);
    EXPECT_EQ(huge->GetStoredPoints()[1].y, 1500);
    auto tiny = Picture(5, 5);
    tiny->SetNaturalSize(nullptr);
    EXPECT_EQ(tiny->GetStoredPoints()[1].x - tiny->GetStoredPoints()[0].x, 10);

    SetBox(*part, 0, 0, 200, 100);
    part->FitAspect(2, nullptr);
    EXPECT_EQ(part->GetStoredPoints()[1].x, 200);
    part->MakeSquare();
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].x - part->GetStoredPoints()[0].x, 100 / 0.75);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[0].x, 0);
    const DPoint anchor{};
    part->FitAspect(1, &anchor);
    EXPECT_DOUBLE_EQ(part->GetStoredPoints()[1].y - part->GetStoredPoints()[0].y, 100);
}

TEST(KxImageParts, PictureRectangleOfACutOut)
{
    auto part = Picture(10, 10);
    SetBox(*part, 0, 0, 200, 100);
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.clipShape = 1;
        e.clipWidthPct = 50;
        e.clipHeightPct = 50;
    });
    RECT r = part->PictureRect();
    EXPECT_EQ(r.left, -100);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.top, -50);
    EXPECT_EQ(r.bottom, 150);
    SetEffect(*part, [](IMAGE_EFFECT& e) { e.clipOffsetXPct = 10; });
    EXPECT_EQ(part->PictureRect().left, -140);
    // A damaged size below 1 % counts as 1 %.
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.clipWidthPct = 0;
        e.clipOffsetXPct = 0;
    });
    r = part->PictureRect();
    EXPECT_EQ(r.right - r.left, 20000);
}

TEST(KxImageParts, ClonesShareOrCopyThePictures)
{
    auto part = Picture(10, 10);
    SetEffect(*part, [](IMAGE_EFFECT& e) { e.brightness = 10; });
    {
        std::unique_ptr<CKxParts> shared = part->Clone(true);
        EXPECT_EQ(part->GetImageItem()->m_useCount, 2);
        EXPECT_EQ(part->GetDisplayedDib()->m_refCount, 2);
    }
    EXPECT_EQ(part->GetImageItem()->m_useCount, 1);
    EXPECT_EQ(part->GetDisplayedDib()->m_refCount, 1);
    std::unique_ptr<CKxParts> copy = part->Clone(false);
    auto* image = dynamic_cast<CKxImageParts*>(copy.get());
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->GetImageItem(), part->GetImageItem());
    EXPECT_EQ(image->GetImageItem()->m_useCount, 1);
    EXPECT_NE(image->GetDisplayedDib(), part->GetDisplayedDib());
}

TEST(KxImageParts, DrawsTheCutOutShapeTheBorderAndTheShadow)
{
    GammaServices services;
    auto part = Picture(50, 30, [](int, int) { return 0xFF0000u; });
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.clipShape = 1;
        e.borderOn = 1;
        e.borderWidth = 4;
        e.borderColor = RGB(0, 255, 0);
    });
    Page page;
    page.Draw(*part);
    EXPECT_EQ(page.At(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(page.At(-95, -55), qRgb(255, 255, 255)); // a corner outside the ellipse
    EXPECT_EQ(page.At(0, -60), qRgb(0, 255, 0));       // the border on the top of the ellipse

    // Shadow: black, 6 % of the larger side (200) = 12 units right and down, soft.
    auto shadowed = Picture(50, 30, [](int, int) { return 0xFF0000u; });
    shadowed->m_nShadowOn = 1;
    shadowed->m_shadowColor = RGB(0, 0, 0);
    shadowed->m_nShadowX = 6;
    shadowed->m_nShadowY = 6;
    Page shadowPage;
    shadowPage.Draw(*shadowed);
    EXPECT_LT(qRed(shadowPage.At(106, 30)), 255);
    EXPECT_EQ(shadowPage.At(-105, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shadowPage.At(0, 0), qRgb(255, 0, 0));
}

// A damaged record's cut-out size of the lowest int draws as 1 %, the least the part holds a size to,
// with its border, straight and off-screen.
TEST(KxImageParts, ACutOutSizeOfTheLowestIntDrawsAsOnePercent)
{
    GammaServices services;
    auto drawn = [](std::int32_t size, int transparency) {
        auto part = Picture(50, 30, [](int, int) { return 0xFF0000u; });
        part->SetTransparency(transparency);
        SetEffect(*part, [size](IMAGE_EFFECT& e) {
            e.clipShape = 1;
            e.clipWidthPct = size;
            e.borderOn = 1;
            e.borderWidth = 4;
            e.borderColor = RGB(0, 255, 0);
        });
        Page page;
        page.Draw(*part);
        return page.image;
    };
    for (const int transparency : {0, 40}) {
        SCOPED_TRACE(transparency);
        EXPECT_EQ(drawn(std::numeric_limits<std::int32_t>::min(), transparency), drawn(1, transparency));
    }
}

TEST(KxImageParts, RenderCacheKeptOnAMoveAndDroppedOnARecordChange)
{
    GammaServices services;
    auto part = Picture(40, 30);
    part->SetTransparency(30);
    Page page;
    page.Draw(*part);
    const CScreen* first = part->GetDrawImage().GetScreen();
    ASSERT_NE(first, nullptr);
    const auto* geometry = dynamic_cast<const CStockParamParts*>(part->GetDrawImage().GetParams()[0].get());
    ASSERT_NE(geometry, nullptr);
    const int w = geometry->m_nWidth;
    const int h = geometry->m_nHeight;
    part->Move(20, 10);
    EXPECT_EQ(part->FindCachedScreen(w, h), first);
    page.Draw(*part);
    EXPECT_EQ(part->GetDrawImage().GetScreen(), first);
    SetEffect(*part, [](IMAGE_EFFECT& e) { e.brightness = 10; });
    EXPECT_EQ(part->FindCachedScreen(w, h), nullptr);
}

TEST(KxImageParts, PatternBlurFadesTowardTheFarEnd)
{
    GammaServices services;
    auto part = Picture(40, 30, [](int, int) { return 0x000000u; });
    SetEffect(*part, [](IMAGE_EFFECT& e) {
        e.patternBlur.family = 1;
        e.patternBlur.subKind = 8;
        e.patternBlur.anchor = 7; // from the middle of the left edge
        e.patternBlur.startPct = 30;
        e.patternBlur.transparentPct = 20;
    });
    Page page;
    page.Draw(*part);
    EXPECT_EQ(page.At(-95, 0), qRgb(0, 0, 0));
    EXPECT_EQ(page.At(95, 0), qRgb(255, 255, 255));
    const int middle = qRed(page.At(20, 0));
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
}

// The pattern blur's mask of every sound picture is the one the program has always made, pixel for
// pixel: turned by whole degrees rounded, with borders, odd sizes and every blur shape, on paper and on
// screen. (Fingerprints of the masks an earlier build made for the same rendering.)
TEST(KxImageParts, PatternBlurMasksOfSoundPicturesAreAsTheyWere)
{
    using namespace fadetest;
    struct Case
    {
        const char* name;
        double w, h, angle;
        int border;
        PATTERN_BLUR blur;
        double pxPerUnit;
        Mask expected;
    };
    const Case cases[] = {
        {"turned 0", 200, 120, 0, 0, kLine, k300Dpi, {248, 153, 0xe34a83bdfda995c9}},
        {"turned 33", 200, 120, 33, 0, kLine, k300Dpi, {290, 263, 0x82fedfd8be2a742e}},
        {"turned 45", 200, 120, 45, 0, kLine, k300Dpi, {283, 283, 0xf69dafa2257ad1c6}},
        {"turned 90", 200, 120, 90, 0, kLine, k300Dpi, {154, 248, 0x2c80370e5aab6175}},
        {"turned 145", 200, 120, 145, 0, kLine, k300Dpi, {290, 267, 0x02d111bd1176fc89}},
        {"turned 180", 200, 120, 180, 0, kLine, k300Dpi, {247, 153, 0xf155178bd54634ac}},
        {"turned 200", 200, 120, 200, 0, kLine, k300Dpi, {284, 227, 0x0b0f4e3830308a79}},
        {"turned 270", 200, 120, 270, 0, kLine, k300Dpi, {153, 248, 0x716e56ea085be1af}},
        {"turned 300", 200, 120, 300, 0, kLine, k300Dpi, {255, 289, 0x0278639f109b369e}},
        {"turned -20", 200, 120, -20, 0, kLine, k300Dpi, {284, 227, 0x9d903e1f1d7860b1}},
        {"turned 33.6", 200, 120, 33.6, 0, kLine, k300Dpi, {290, 265, 0x37d928231495be21}},
        {"turned 359.7", 200, 120, 359.7, 0, kLine, k300Dpi, {247, 153, 0x29d00983df867c3c}},
        {"border 40", 200, 120, 0, 40, kCircle, k300Dpi, {293, 198, 0x64eff0a1b571ce28}},
        {"border 200, 45", 200, 120, 45, 200, kLine, k300Dpi, {666, 666, 0xcd2c69733d573c54}},
        {"border 120, 90", 150, 90, 90, 120, kInverted, k300Dpi, {276, 347, 0xf4ac9e63d3565134}},
        {"37 x 1001, 33", 37, 1001, 33, 0, kCircle, k300Dpi, {695, 1031, 0xf0a5b322b3580e8a}},
        {"3 x 3", 3, 3, 0, 0, kLine, k300Dpi, {14, 14, 0xd186f3ede0b4fee5}},
        {"1500 x 20, 90, 600 dpi", 1500, 20, 90, 0, kMirrored, k600Dpi, {70, 3555, 0xd85eaf10061c5595}},
        {"333 x 77, -20, screen", 333, 77, -20, 0, kInverted, kScreen, {131, 73, 0x251a37bf45819703}},
        {"circle, border 10, 145", 120, 200, 145, 10, kCircle, k300Dpi, {269, 292, 0x2b38ad4ecd3061f6}},
        {"inverted, 300", 250, 100, 300, 0, kInverted, k300Dpi, {266, 330, 0x12d246c77c90c680}},
        {"mirrored, 200", 90, 160, 200, 0, kMirrored, k300Dpi, {178, 228, 0xd430398425bb522f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = Picture(64, 48);
        Shape(*part, c.w, c.h, c.angle, c.border, c.blur);
        EXPECT_EQ(FadeMaskAt(*part, c.pxPerUnit), c.expected);
    }
}

// The thin rendering of a damaged record, a border as wide as an int holds: its mask, stretched over a box
// hundreds of times the rendering's height and turned, is made as the corner the rendering reads, and the
// work holds little more than that corner and the vignette it comes from. (Made whole first, it held
// 170 MB at 0 and 33 degrees and 340 MB at 90.)
TEST(KxImageParts, AThinDamagedRenderingsFadeMaskHoldsLittleMoreThanItself)
{
    GammaServices services;
    const RECT held{-100000000, -100000000, 100000000, 100000000};
    for (const double angle : {0.0, 33.0, 90.0}) {
        SCOPED_TRACE(angle);
        auto part = Picture(40, 30);
        SetBox(*part, -1050, -1485, 1050, 1485);
        part->SetAngle(angle);
        SetEffect(*part, [](IMAGE_EFFECT& e) {
            e.patternBlur = fadetest::kLine;
            e.borderOn = 1;
            e.borderWidth = std::numeric_limits<std::int32_t>::max() - 100;
        });
        platform::ResetGlobalPeak();
        const std::size_t before = platform::GlobalBytesHeld();
        const platform::GlobalBlock mask(part->MakeFadeMask(held, 13000, 50));
        const std::size_t peak = platform::GlobalPeakBytes() - before;
        ASSERT_TRUE(mask);
        const BITMAPINFOHEADER header = dibtest::HeaderOf(mask.get());
        EXPECT_LE(header.biWidth, 13000);
        EXPECT_EQ(header.biHeight, 50);
        // The corner (650 KB) and the 512 x 512 vignette (257 KB).
        EXPECT_LT(peak, std::size_t{1200} << 10);
    }
}

// A damaged record's box far beyond the page is drawn into the box held near the page, and so is its
// pattern blur's mask: drawn as the held box is, not faded by a mask many times the rendering's size.
TEST(KxImageParts, PatternBlurOfABoxBeyondThePageIsDrawnAsTheBoxHeldNearThePage)
{
    GammaServices services;
    auto drawn = [](double side, double angle) {
        auto part = Picture(40, 30);
        SetBox(*part, -side, -side, side, side);
        part->SetAngle(angle);
        SetEffect(*part, [](IMAGE_EFFECT& e) {
            e.patternBlur.family = 1;
            e.patternBlur.subKind = 8;
            e.patternBlur.anchor = 7;
            e.patternBlur.startPct = 30;
        });
        Page page;
        page.Draw(*part);
        return page.image;
    };
    for (const double angle : {0.0, 33.0}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(drawn(1.0e9, angle), drawn(1.0e8, angle));
    }
    // Past the int range: no float-to-int overflow in sizing the mask (a sanitizer checking float casts
    // halts on one).
    drawn(1.0e300, 0);
}

// A page-sized faded picture whose damaged border width (or shadow offset) widens the drawing margin
// far past the page: the pattern blur's mask is made for the rendering it masks and is no larger than
// it, at any turn. (Sized from the margin, it was some 1,400 pixels square for this 111 x 59 rendering,
// and 14,000 for the 1,116 x 591 one a page-sized part gets.)
TEST(KxImageParts, APatternBlurMaskIsNoLargerThanTheRenderingItMasks)
{
    GammaServices services;
    auto faded = [](double angle, const std::function<void(CKxImageParts&, IMAGE_EFFECT&)>& damage) {
        auto part = Picture(40, 30);
        SetBox(*part, -1050, -1485, 1050, 1485);
        part->SetAngle(angle);
        SetEffect(*part, [&part, &damage](IMAGE_EFFECT& e) {
            e.patternBlur.family = 1;
            e.patternBlur.subKind = 8;
            e.patternBlur.anchor = 7;
            e.patternBlur.startPct = 30;
            damage(*part, e);
        });
        return part;
    };
    const auto wideBorder = [](CKxImageParts&, IMAGE_EFFECT& e) {
        e.borderOn = 1;
        e.borderWidth = std::numeric_limits<std::int32_t>::max() - 100;
    };
    const auto farShadow = [](CKxImageParts& part, IMAGE_EFFECT&) {
        part.m_nShadowOn = 1;
        part.m_nShadowX = part.m_nShadowY = std::numeric_limits<std::int32_t>::max();
    };
    // The rendering's box as the part's drawing holds it near the page.
    const RECT held{-100000000, -100000000, 100000000, 100000000};
    for (const double angle : {0.0, 45.0, 90.0, 33.0}) {
        for (const auto& damage : {std::function<void(CKxImageParts&, IMAGE_EFFECT&)>(wideBorder),
                                   std::function<void(CKxImageParts&, IMAGE_EFFECT&)>(farShadow)}) {
            SCOPED_TRACE(angle);
            auto part = faded(angle, damage);
            const platform::GlobalBlock mask(part->MakeFadeMask(held, 111, 59));
            ASSERT_TRUE(mask);
            const BITMAPINFOHEADER header = dibtest::HeaderOf(mask.get());
            ASSERT_LE(header.biWidth, 111);
            ASSERT_LE(header.biHeight, 59);
            EXPECT_EQ(header.biBitCount, 8);
        }
    }
    // Drawn on the page: the turned part with its border as wide as an int holds draws as one whose
    // border is wide enough to reach past the page too.
    auto drawn = [&faded](std::int32_t border) {
        auto part = faded(45.0, [border](CKxImageParts&, IMAGE_EFFECT& e) {
            e.borderOn = 1;
            e.borderWidth = border;
        });
        Page page;
        page.Draw(*part);
        return page.image;
    };
    EXPECT_EQ(drawn(std::numeric_limits<std::int32_t>::max() - 100), drawn(400000000));
}

TEST(KxImageParts, PrintGammaSkipsPicturePartsButNotBackgroundsOrFigureFills)
{
    GammaServices services;
    services.gamma = 2.0;
    const auto grey = [](int, int) { return 0x404040u; };
    auto part = Picture(20, 20, grey);
    Page paper;
    paper.Draw(*part, true);
    EXPECT_EQ(paper.At(0, 0), qRgb(0x40, 0x40, 0x40));
    EXPECT_EQ(part->GetDib()->m_noPrintGamma, 0);

    CKxBackGround background;
    SetBox(background, -200, -150, 200, 150);
    ASSERT_TRUE(background.SetFillImageBits(dibtest::MakeDib(20, 20, 24, grey).release(), nullptr));
    background.m_nPlacement = CKxBackGround::kPlaceStretch;
    Page backgroundPaper;
    backgroundPaper.Paint(background, true);
    EXPECT_EQ(backgroundPaper.At(0, 0), qRgb(128, 128, 128));
    background.m_effect.fadeOn = 1;
    background.m_effect.fadePct = 0;
    Page fadedPaper;
    fadedPaper.Paint(background, true);
    EXPECT_EQ(fadedPaper.At(0, 0), qRgb(0x40, 0x40, 0x40));

    CKxBackGround colour;
    SetBox(colour, -200, -150, 200, 150);
    colour.m_fill.color = 0x404040;
    Page colourPaper;
    colourPaper.Paint(colour, true);
    EXPECT_EQ(colourPaper.At(0, 0), qRgb(128, 128, 128));

    CKxFigParts figure;
    SetBox(figure, -100, -60, 100, 60);
    figure.SetShapeKind(KXFIG_RECTANGLE);
    auto* item = new CKxImageItem;
    ASSERT_TRUE(item->SetDib(dibtest::MakeDib(8, 8, 24, grey).release(), nullptr));
    figure.SetImageItem(item);
    FILL_STYLE fill = figure.GetFillStyle();
    fill.kind = 4;
    figure.SetAttribute(KXATTR_FILL, &fill, nullptr);
    const QByteArray itemBefore = Bytes(*figure.GetImageItem()->GetDib());
    Page figurePaper;
    figurePaper.Draw(figure, true);
    EXPECT_EQ(figurePaper.At(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(Bytes(*figure.GetImageItem()->GetDib()), itemBefore);
}

TEST(KxImageParts, DirectPrintingDrawsStraightEvenWithTransparency)
{
    GammaServices services;
    services.printDirect = true;
    auto part = Picture(20, 20, [](int, int) { return 0x0000FFu; });
    part->SetTransparency(50);
    Page paper(qRgb(0, 0, 0));
    paper.Draw(*part, true);
    EXPECT_EQ(paper.At(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(part->GetDrawImage().GetScreen(), nullptr);
}

// Printed directly, a turned picture with a mask of its own lets the page show through its transparent
// pixels: neither the colour stored under them nor the whole box of its shadow shows there. (Before,
// the picture's raw pixels covered the box; with those made transparent, the shadow drawn as a whole
// box showed through.)
TEST(KxImageParts, ATurnedTransparentPictureAndItsShadowPrintDirectlyInThePicturesShape)
{
    GammaServices services;
    services.printDirect = true;
    // Green under transparent pixels; opaque red only in the middle quarter of each side.
    const auto opaque = [](int x, int r) { return x >= 15 && x < 25 && r >= 15 && r < 25; };
    std::vector<std::uint32_t> greys(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        greys[i] = i * 0x010101u;
    const int boxArea = 120 * 120;
    for (const double angle : {33.0, 90.0}) {
        SCOPED_TRACE(angle);
        auto part = std::make_unique<CKxImageParts>();
        auto levels = dibtest::MakeDib(
            40, 40, 8, [&](int x, int r) { return opaque(x, r) ? 255u : 0u; }, greys);
        MASK_INFO mask{levels.get(), static_cast<DWORD>(levels.size()), 40, 40};
        ASSERT_TRUE(part->SetImage(
            dibtest::MakeDib(40, 40, 24, [&](int x, int r) { return opaque(x, r) ? 0xFF0000u : 0x00FF00u; })
                .release(),
            &mask));
        levels.release();
        SetBox(*part, -60, -60, 60, 60);
        part->SetAngle(angle);
        part->m_nShadowOn = 1;
        part->m_shadowColor = RGB(0, 0, 255);
        part->m_nShadowX = part->m_nShadowY = 5;
        Page paper;
        paper.Draw(*part, true);
        int green = 0;
        int red = 0;
        int shadow = 0;
        for (int y = 0; y < paper.image.height(); ++y) {
            for (int x = 0; x < paper.image.width(); ++x) {
                const QRgb p = paper.image.pixel(x, y);
                green += p == qRgb(0, 255, 0) ? 1 : 0;
                red += p == qRgb(255, 0, 0) ? 1 : 0;
                shadow += p == qRgb(0, 0, 255) ? 1 : 0;
            }
        }
        EXPECT_EQ(green, 0);
        EXPECT_GT(red, boxArea / 32);
        EXPECT_GT(shadow, 0);
        EXPECT_LT(shadow, boxArea / 8);
    }
}

TEST(KxBackGroundImage, DisplayedCopyIsRebuiltOnlyAfterAChange)
{
    CKxBackGround background;
    SetBox(background, -200, -150, 200, 150);
    ASSERT_TRUE(background.SetFillImageBits(dibtest::MakeDib(30, 20, 24, Photo).release(), nullptr));
    EXPECT_EQ(background.GetDisplayedDib(), nullptr);
    // Transparent colours alone make a copy on a background, with the applied colours refreshed.
    background.m_effect.transparentOn = 1;
    background.m_effect.mosaicSize = 4;
    background.m_effect.effectKind = 11;
    Page page;
    page.Paint(background);
    const CDIB* built = background.GetDisplayedDib();
    ASSERT_NE(built, nullptr);
    CDIB expected;
    ASSERT_TRUE(expected.Copy(*background.GetFillImage()->GetDib()));
    expected.MosaicBlocks(4);
    EXPECT_EQ(Bytes(*built), Bytes(expected));
    page.Paint(background);
    EXPECT_EQ(background.GetDisplayedDib(), built);
    background.m_effect.mosaicSize = 8;
    page.Paint(background);
    EXPECT_NE(background.GetDisplayedDib(), nullptr);
    CDIB coarser;
    ASSERT_TRUE(coarser.Copy(*background.GetFillImage()->GetDib()));
    coarser.MosaicBlocks(8);
    EXPECT_EQ(Bytes(*background.GetDisplayedDib()), Bytes(coarser));
}
