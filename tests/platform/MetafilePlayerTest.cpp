#include "platform/MetafileTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>

using namespace mftest;
using platform::DeviceContext;

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

Wmf Unit()
{
    Wmf w;
    w.WindowOrg(0, 0).WindowExt(100, 100);
    return w;
}

int CountColour(const QImage& image, std::uint32_t colour, QRect area = QRect(0, 0, 100, 100))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += At(image, x, y) == colour;
    return n;
}

} // namespace

TEST(WmfPlayer, ShapesTakeTheSelectedPenAndBrush)
{
    Wmf w = Unit();
    w.Brush(Rgb(255, 0, 0)).Select(0).Pen(Rgb(0, 0, 255)).Select(1);
    w.Rectangle(10, 10, 50, 50);
    w.Record(0x0418, {90, 90, 60, 60}); // ellipse 60..90
    const QImage image = PlayWmf(w.Build());
    EXPECT_EQ(At(image, 30, 30), kRed);
    EXPECT_EQ(At(image, 10, 30), kBlue); // the pen's edge
    EXPECT_EQ(At(image, 75, 75), kRed);
    EXPECT_EQ(At(image, 61, 61), kWhite); // outside the ellipse's curve
    EXPECT_EQ(At(image, 55, 55), kWhite);
}

TEST(WmfPlayer, StateRecordsSaveRestoreAndObjectSlots)
{
    Wmf w = Unit();
    w.Brush(Rgb(255, 0, 0)).Select(0);
    w.Record(0x001E, {});                        // SaveDC
    w.Brush(Rgb(0, 0, 255)).Select(1);           // slot 1
    w.Record(0x0127, {0xFFFF});                  // RestoreDC(-1): the red brush again
    w.Record(0x02FA, {5, 0, 0, 0, 0}).Select(2); // null pen
    w.Rectangle(0, 0, 20, 20);
    w.Delete(0).Brush(Rgb(0, 255, 0)).Select(0); // a new object takes the freed slot 0
    w.Rectangle(30, 0, 50, 20);
    w.Select(40); // no such slot: nothing changes
    w.Rectangle(60, 0, 80, 20);
    const QImage image = PlayWmf(w.Build());
    EXPECT_EQ(At(image, 10, 10), kRed);
    EXPECT_EQ(At(image, 40, 10), 0x00FF00u);
    EXPECT_EQ(At(image, 70, 10), 0x00FF00u);
}

TEST(WmfPlayer, LinesPolygonsPixelsAndBlits)
{
    Wmf w = Unit();
    w.Pen(Rgb(0, 0, 255)).Select(0).Brush(Rgb(255, 0, 0)).Select(1);
    w.Record(0x0214, {5, 0}).Record(0x0213, {5, 99});            // MoveTo (0,5), LineTo (99,5)
    w.Record(0x0324, {3, 10, 20, 40, 20, 10, 50});               // triangle
    w.Record(0x041F, {int(Rgb(0, 255, 0) & 0xFFFF), 0, 90, 90}); // SetPixel(90,90)
    w.Record(0x061D, {0x0021, 0x00F0, 10, 10, 80, 60});          // PatBlt PATCOPY 60,80 10x10
    const QImage image = PlayWmf(w.Build());
    EXPECT_EQ(At(image, 50, 5), kBlue);
    EXPECT_EQ(At(image, 15, 25), kRed);
    EXPECT_EQ(At(image, 90, 90), 0x00FF00u);
    EXPECT_EQ(At(image, 65, 85), kRed);
}

TEST(WmfPlayer, ClippingStaysInsideTheCallersClip)
{
    Wmf w = Unit();
    w.Brush(Rgb(255, 0, 0)).Select(0).Record(0x02FA, {5, 0, 0, 0, 0}).Select(1);
    w.Record(0x0416, {50, 50, 0, 0}); // IntersectClipRect 0,0,50,50
    w.Rectangle(0, 0, 100, 100);
    w.Record(0x012C, {7}); // SelectClipRegion with no region: back to the caller's clip
    w.Brush(Rgb(0, 0, 255)).Select(2);
    w.Rectangle(0, 60, 100, 100);
    const Bytes bits = w.Build();
    QImage image = Canvas();
    DeviceContext dc(image);
    dc.IntersectClipRect(0, 0, 80, 100);
    platform::metafile::PlayWindowsMetafile(dc, bits.data(), bits.size(), RECT{0, 0, 100, 100},
                                            RECT{0, 0, 100, 100});
    EXPECT_EQ(At(image, 25, 25), kRed);
    EXPECT_EQ(At(image, 75, 25), kWhite);
    EXPECT_EQ(At(image, 50, 80), kBlue);
    EXPECT_EQ(At(image, 90, 80), kWhite); // the caller's clip holds
    // The caller's state comes back.
    RECT box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box.right, 80);
    EXPECT_EQ(dc.GetGraphicsMode(), GM_COMPATIBLE);
}

TEST(WmfPlayer, WindowMapsOntoTheDestination)
{
    Wmf w;
    w.WindowOrg(1000, 1000).WindowExt(2000, 2000);
    w.Brush(Rgb(255, 0, 0)).Select(0).Rectangle(1000, 1000, 2000, 2000);
    const QImage image = PlayWmf(w.Build());
    EXPECT_EQ(At(image, 25, 25), kRed);
    EXPECT_EQ(At(image, 75, 75), kWhite);
}

// A box and a destination as wide as two ints span, as a document can store them, map onto each other.
TEST(WmfPlayer, BoxAndDestinationWiderThanAnIntMapOntoEachOther)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    Wmf w;
    w.Brush(Rgb(255, 0, 0)).Select(0).Rectangle(0, 0, 32767, 50);
    const Bytes bits = w.Build();
    QImage image = Canvas();
    DeviceContext dc(image);
    EXPECT_TRUE(platform::metafile::PlayWindowsMetafile(
        dc, bits.data(), bits.size(), RECT{lowest, 0, highest, 100}, RECT{lowest, 0, highest, 100}));
    EXPECT_EQ(At(image, 50, 25), kRed);
    EXPECT_EQ(At(image, 50, 75), kWhite);
}

TEST(WmfPlayer, JapaneseTextDrawsInTheTextColour)
{
    Wmf w = Unit();
    w.Record(0x0209, {int(Rgb(0, 0, 255) & 0xFFFF), int(Rgb(0, 0, 255) >> 16)});     // SetTextColor
    w.Record(0x0102, {1});                                                           // transparent background
    w.Font(-40, 128, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e").Select(0); // "ＭＳ ゴシック"
    w.ExtTextOut(5, 20, "\x93\xfa\x96\x7b");                                         // "日本"
    const QImage image = PlayWmf(w.Build());
    EXPECT_GT(CountColour(image, kBlue, QRect(5, 20, 85, 45)), 100);
    EXPECT_EQ(CountColour(image, kBlue, QRect(0, 70, 100, 30)), 0);
}

TEST(EmfPlayer, RecordGroupsDrawAtNamedPixels)
{
    Emf e(0, 0, 1000, 1000);
    e.Brush(1, Rgb(255, 0, 0)).Select(1).Select(0x80000008u); // null pen
    e.Rectangle(0, 0, 40, 40);
    e.Record(86, {0, 0, 0, 0, 3, 50 | (0 << 16), 90 | (0 << 16), 50 | (40 << 16)}); // Polygon16
    // A path: a box filled through FillPath.
    e.Record(59, {}).Rectangle(0, 60, 40, 100).Record(60, {}).Record(62, {0, 0, 0, 0});
    // Gradient: one horizontal rectangle from black to blue over 60..100 x 60..100.
    e.Record(118, {0, 0, 0, 0, 2, 1, 0, 60, 60, 0, 0, 100, 100, 0, 0xFF00, 0, 1});
    const QImage image = PlayEmf(e.Build());
    EXPECT_EQ(At(image, 20, 20), kRed);
    EXPECT_EQ(At(image, 60, 10), kRed);
    EXPECT_EQ(At(image, 20, 80), kRed);
    EXPECT_LT(At(image, 61, 80) & 0xFF, 20u);
    EXPECT_GT(At(image, 98, 80) & 0xFF, 240u);
    EXPECT_EQ(At(image, 80, 30), kWhite);
}

TEST(EmfPlayer, OwnWorldTransformComposesWithTheCallers)
{
    Emf e(0, 0, 1000, 1000);
    e.Brush(1, Rgb(255, 0, 0)).Select(1).Select(0x80000008u);
    e.Record(17, {1});                   // MM_TEXT
    e.WorldTransform(1, 0, 0, 1, 50, 0); // moved right by 50 units
    e.Rectangle(0, 0, 40, 40);
    const Bytes bits = e.Build();
    QImage image = Canvas();
    DeviceContext dc(image);
    dc.SetGraphicsMode(GM_ADVANCED);
    const XFORM down{1, 0, 0, 1, 0, 50};
    dc.SetWorldTransform(down);
    platform::metafile::PlayEnhancedMetafile(dc, bits.data(), bits.size(), RECT{0, 0, 100, 100});
    EXPECT_EQ(At(image, 70, 70), kRed);
    EXPECT_EQ(At(image, 20, 20), kWhite);
    EXPECT_EQ(At(image, 70, 20), kWhite);
}

// A world transform with a huge shear, as a damaged file held it: the turned rectangle's outline is
// held within the device's numbers, and the records after it still play.
TEST(EmfPlayer, AHugeWorldTransformFactorIsHeldAndTheRecordsAfterItPlay)
{
    Emf e(0, 0, 1000, 1000);
    e.Brush(1, Rgb(255, 0, 0)).Select(1);
    e.Record(17, {1}); // MM_TEXT
    e.Record(33, {});  // SaveDC
    e.WorldTransform(1, 0, -3.2e8f, 1, 0, 0);
    e.Rectangle(0, 0, 40, 40);
    e.Record(34, {-1}); // RestoreDC
    e.Brush(2, Rgb(0, 0, 255)).Select(2);
    e.Rectangle(60, 60, 90, 90);
    const QImage image = PlayEmf(e.Build());
    EXPECT_EQ(At(image, 75, 75), kBlue);
}

// A band stretched by a world transform to 1e14 and 1e18 pixels either side and slanted, as damaged
// files held it: the antialiasing device cuts its far edges down and fills the rows it crosses.
TEST(EmfPlayer, ABandStretchedFarPastThePictureFillsTheRowsItCrosses)
{
    for (float reach : {1e14f, 1e18f}) {
        Emf e(0, 0, 1000, 1000);
        e.Brush(1, Rgb(255, 0, 0)).Select(1);
        e.Record(17, {1}); // MM_TEXT
        // Each unit of x is stretched to reach pixels; the ends lie 10 pixels lower on the right.
        e.WorldTransform(reach, 10, 0, 1, 0, 0);
        e.Rectangle(-1, 40, 1, 60);
        const QImage image = PlayEmf(e.Build());
        EXPECT_EQ(At(image, 50, 50), kRed) << reach;
        EXPECT_EQ(At(image, 50, 30), kWhite) << reach;
        EXPECT_EQ(At(image, 50, 70), kWhite) << reach;
    }
}

TEST(EmfPlayer, JapaneseWideText)
{
    Emf e(0, 0, 1000, 1000);
    e.Record(24, {Rgb(0, 0, 255)}).Record(18, {1});
    e.Font(1, -40, u"ＭＳ 明朝").Select(1);
    e.TextOutW(5, 20, u"日本語");
    const QImage image = PlayEmf(e.Build());
    EXPECT_GT(CountColour(image, kBlue, QRect(5, 20, 95, 45)), 100);
}

TEST(EmfPlayer, DibsStretchAndBlend)
{
    // A 2 x 2 24-bit DIB: bottom row red, top row blue.
    Bytes rec;
    for (int v : {0, 0, 0, 0})
        Put32(rec, v);
    for (int v : {10, 10, 0, 0, 2, 2})
        Put32(rec, v);      // xDest, yDest, xSrc, ySrc, cxSrc, cySrc
    Put32(rec, 80);         // offBmi
    Put32(rec, 40);         // cbBmi
    Put32(rec, 120);        // offBits
    Put32(rec, 16);         // cbBits
    Put32(rec, 0);          // usage
    Put32(rec, 0x00CC0020); // SRCCOPY
    Put32(rec, 40);         // cxDest
    Put32(rec, 40);         // cyDest
    for (int v : {40, 2, 2})
        Put32(rec, v);
    Put16(rec, 1);
    Put16(rec, 24);
    for (int v : {0, 16, 0, 0, 0, 0})
        Put32(rec, v);
    const std::uint8_t rows[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    rec.insert(rec.end(), rows, rows + 16);
    Emf e(0, 0, 1000, 1000);
    e.Raw(81, rec);
    const QImage image = PlayEmf(e.Build());
    EXPECT_EQ(At(image, 20, 15), kBlue);
    EXPECT_EQ(At(image, 20, 45), kRed);
    EXPECT_EQ(At(image, 5, 5), kWhite);
}

// Frames at the ends of the int range: one narrow at the lowest int (a file's), one from the lowest to
// the highest (a document's, which no reader checked). The records that fill the frame's left half
// fill the picture's.
TEST(EmfPlayer, FramesAtTheEndsOfTheIntRangeMapOntoTheDestination)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // One reference pixel is ten frame units: the narrow frame starts at pixel -214748364.8.
    Emf narrow(lowest, 0, lowest + 1000, 1000);
    narrow.Brush(1, Rgb(255, 0, 0)).Select(1).Select(0x80000008u);
    narrow.Record(10, {214748365, 0}); // window origin
    narrow.Rectangle(0, 0, 50, 100);
    // Page x = 1e6 x - 214748365: x from 0 to 214 covers the frame's left half.
    Emf wide(lowest, 0, highest, 1000);
    wide.Brush(1, Rgb(255, 0, 0)).Select(1).Select(0x80000008u);
    wide.WorldTransform(1e6f, 0, 0, 1, -214748365.0f, 0);
    wide.Rectangle(0, 0, 214, 100);
    for (const Emf* e : {&narrow, &wide}) {
        const QImage image = PlayEmf(e->Build());
        EXPECT_EQ(At(image, 25, 50), kRed) << (e == &wide);
        EXPECT_EQ(At(image, 75, 50), kWhite) << (e == &wide);
    }
}

// Every cut of a small metafile, and records with sizes, counts, offsets and indices that do not fit,
// play without reading past the bits.
TEST(MetafilePlayer, TruncatedAndDamagedRecordsFailCleanly)
{
    Wmf w = Unit();
    w.Brush(Rgb(255, 0, 0)).Select(0).Rectangle(0, 0, 50, 50);
    w.Record(0x0324, {30000, 1, 2}); // polygon count past the record
    w.Record(0x0538, {2, 1000, 1000, 1, 1});
    w.Select(9999).Delete(9999);
    w.Font(-20, 128, "x").Select(1).ExtTextOut(0, 0, "\x93\xfa");
    const Bytes wmf = w.Build();
    for (std::size_t n = 0; n <= wmf.size(); ++n) {
        Bytes cut(wmf.begin(), wmf.begin() + static_cast<std::ptrdiff_t>(n));
        QImage image = Canvas();
        DeviceContext dc(image);
        platform::metafile::PlayWindowsMetafile(dc, cut.data(), cut.size(), RECT{0, 0, 100, 100},
                                                RECT{0, 0, 100, 100});
    }
    Emf e(0, 0, 1000, 1000);
    e.Brush(1, Rgb(255, 0, 0)).Select(1).Rectangle(0, 0, 40, 40);
    e.Record(3, {0, 0, 0, 0, 0x7FFFFFFF, 1, 2}); // point count past the record
    e.Record(8, {0, 0, 0, 0, 2, 5, 1, 1});       // poly-polygon counts that do not add up
    e.Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 900, 40, 8, 4, 0, 0xCC0020, 1, 1}); // offsets outside
    e.Record(75, {1000, 5});                                        // region bytes past the record
    e.Record(10, {0x80000000u, 0x80000000u}).Rectangle(0, 0, 1, 1); // window origin at the int minimum
    e.Select(5000).Record(40, {5000});
    e.TextOutW(0, 0, u"日本");
    const Bytes emf = e.Build();
    for (std::size_t n = 0; n <= emf.size(); ++n) {
        Bytes cut(emf.begin(), emf.begin() + static_cast<std::ptrdiff_t>(n));
        QImage image = Canvas();
        DeviceContext dc(image);
        platform::metafile::PlayEnhancedMetafile(dc, cut.data(), cut.size(), RECT{0, 0, 100, 100});
    }
    EXPECT_EQ(At(PlayEmf(emf), 20, 20), kRed);
    EXPECT_EQ(At(PlayWmf(wmf), 20, 20), kRed);
}

TEST(MetafilePlayer, HeadersOfOtherKindsAreRefused)
{
    Bytes notWmf(40, 0);
    Bytes notEmf = Emf(0, 0, 10, 10).Build();
    Set32(notEmf, 40, 0x12345678);
    QImage image = Canvas();
    DeviceContext dc(image);
    EXPECT_FALSE(platform::metafile::PlayWindowsMetafile(dc, notWmf.data(), notWmf.size(), RECT{0, 0, 1, 1},
                                                         RECT{0, 0, 100, 100}));
    EXPECT_FALSE(
        platform::metafile::PlayEnhancedMetafile(dc, notEmf.data(), notEmf.size(), RECT{0, 0, 100, 100}));
}
