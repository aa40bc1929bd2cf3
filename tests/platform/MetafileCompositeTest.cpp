#include "platform/MetafileTestSupport.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace mftest;
using platform::DeviceContext;

namespace {

constexpr int kSide = 200;

std::uint32_t Checker(int x, int y)
{
    return (x + y) % 2 ? Rgb(255, 200, 0) : Rgb(0, 128, 128);
}

// A colour record of a Windows metafile: the colour as two words.
Wmf& SetColour(Wmf& w, int function, std::uint32_t c)
{
    return w.Record(function, {int(c & 0xFFFF), int(c >> 16)});
}

// A Windows metafile of 200 x 200 units over most record groups: state, hatched and solid brushes,
// wide and styled pens, shapes, arcs, polygons in both fill modes, a clip kept between SaveDC and
// RestoreDC, DIB and device-bitmap blits, PatBlt and Japanese text.
Bytes CompositeWmf()
{
    Wmf w(32);
    w.WindowOrg(0, 0).WindowExt(kSide, kSide);
    int slot = 0;
    const auto add = [&]() { return slot++; };
    // Slot 0: hatched brush on an opaque yellow background.
    SetColour(w, 0x0201, Rgb(255, 255, 160)).Record(0x0102, {2});
    w.Brush(Rgb(0, 0, 200), 2, 5).Select(add());
    w.Pen(Rgb(0, 0, 0), 1).Select(add()); // slot 1
    w.Rectangle(5, 5, 95, 60);
    // A wide red pen around a green ellipse, a round rectangle with a dashed pen.
    w.Pen(Rgb(220, 0, 0), 6).Select(add()); // slot 2
    w.Brush(Rgb(0, 180, 0)).Select(add());  // slot 3
    w.Ellipse(105, 8, 190, 58);
    w.Pen(Rgb(0, 0, 0), 1, 1).Select(add());    // slot 4: dashed
    w.Record(0x061C, {20, 20, 110, 95, 70, 5}); // RoundRect 5,70,95,110 corners 20
    // Pie, chord and arc.
    w.Pen(Rgb(0, 0, 0), 2).Select(add());                       // slot 5
    w.Brush(Rgb(255, 128, 0)).Select(add());                    // slot 6
    w.Record(0x081A, {88, 145, 65, 125, 110, 145, 65, 105});    // Pie from the top round to the right
    w.Record(0x0830, {110, 150, 65, 195, 110, 195, 65, 150});   // Chord
    w.Record(0x0817, {158, 170, 118, 198, 158, 198, 118, 170}); // Arc
    // A star in the winding mode (filled middle) beside one in the alternate mode (hollow middle).
    w.Brush(Rgb(128, 0, 160)).Select(add()); // slot 7
    w.Record(0x0106, {2});
    w.Record(0x0324, {5, 30, 120, 42, 155, 12, 133, 48, 133, 18, 155});
    w.Record(0x0106, {1});
    w.Record(0x0324, {5, 75, 120, 87, 155, 57, 133, 93, 133, 63, 155});
    // Clipped to a band: only the middle of the big ellipse shows; RestoreDC lifts the clip.
    w.Record(0x001E, {});
    w.Record(0x0416, {175, 60, 160, 5});     // IntersectClipRect 5,160,60,175
    w.Brush(Rgb(0, 160, 255)).Select(add()); // slot 8
    w.Ellipse(0, 140, 65, 195);
    w.Record(0x0127, {0xFFFF});
    // A checker DIB stretched, a monochrome device bitmap in the text and background colours.
    w.Raw(0x0B41,
          WmfBlitParams(BlitRect{100, 160, 30, 30, 0, 0, 4, 4}, 0xCC0020, true, PackedDib24(4, 4, Checker)));
    SetColour(w, 0x0209, Rgb(200, 0, 100));
    SetColour(w, 0x0201, Rgb(220, 220, 255));
    Bytes mono;
    for (int v : {0, 8, 8, 2})
        Put16(mono, v);
    mono.push_back(1);
    mono.push_back(1);
    for (int y = 0; y < 8; ++y)
        Put16(mono, y % 2 ? 0x0F : 0xF0);
    w.Raw(0x0B23, WmfBlitParams(BlitRect{135, 160, 24, 24, 0, 0, 8, 8}, 0xCC0020, true, mono));
    w.Record(0x061D, {0x0009, 0x0055, 20, 20, 10, 160}); // PatBlt DSTINVERT over the ellipse's corner
    // Japanese text in the text colour on a transparent background.
    SetColour(w.Record(0x0102, {1}), 0x0209, Rgb(0, 0, 0));
    w.Font(-22, 128, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e").Select(add()); // "ＭＳ ゴシック"
    w.ExtTextOut(100, 118, "\x93\xfa\x96\x7b\x8c\xea");                                  // "日本語"
    return w.Build();
}

// An enhanced metafile with a 20 x 20 mm frame (200 logical units) over the groups of its own: world
// transforms, paths, Beziers, gradients, clip regions, DIB stretches, alpha blending and wide text.
Bytes CompositeEmf()
{
    Emf e(0, 0, 2000, 2000, 16);
    e.Select(0x80000008u); // null pen
    // A rectangle turned by 30 degrees about (50, 40).
    e.Brush(1, Rgb(0, 120, 200)).Select(1);
    e.WorldTransform(0.8660254f, 0.5f, -0.5f, 0.8660254f, 50, 40);
    e.Rectangle(-30, -15, 30, 15);
    e.WorldTransform(1, 0, 0, 1, 0, 0);
    // A path of an ellipse and a triangle, stroked with a wide pen and filled.
    e.Pen(2, Rgb(120, 0, 0), 4).Select(2);
    e.Brush(3, Rgb(255, 220, 0)).Select(3);
    e.Record(59, {});
    e.Ellipse(110, 10, 190, 70);
    e.Record(86, {0, 0, 0, 0, 3, 130 | (30 << 16), 170 | (30 << 16), 150 | (60 << 16)}); // Polygon16
    e.Record(60, {});
    e.Record(63, {0, 0, 0, 0});
    // A Bezier curve in a wide green pen.
    e.Pen(4, Rgb(0, 150, 0), 3).Select(4);
    e.Record(85, {0, 0, 0, 0, 4, 5 | (145 << 16), 35 | (120 << 16), 65 | (165 << 16), 100 | (135 << 16)});
    e.Select(0x80000008u);
    // Horizontal and triangle gradients.
    e.Record(118, {0, 0, 0, 0, 2, 1, 0, 10, 80, 0xFF00, 0, 95, 110, 0, 0xFF00, 0, 1});
    e.Record(118, {0, 0,   0,   0, 3,      1, 2, 110, 80, 0xFF00, 0, 190, 80, 0xFF00 << 16,
                   0, 150, 130, 0, 0xFF00, 0, 1, 2});
    // Clipped to a rectangle less a hole.
    e.Record(33, {});
    e.Record(30, {125, 140, 195, 195});
    e.Record(29, {145, 155, 170, 180});
    e.Brush(5, Rgb(200, 0, 200)).Select(5);
    e.Rectangle(100, 130, 200, 200);
    e.Record(34, {-1});
    // A checker stretched, then blended at half strength over the green gradient's end.
    e.Raw(81, EmfBlitParams(81, BlitRect{10, 155, 35, 35, 0, 0, 4, 4}, 0xCC0020, PackedDib24(4, 4, Checker)));
    e.Raw(114,
          EmfBlitParams(114, BlitRect{60, 85, 40, 40, 0, 0, 4, 4}, 128 << 16, PackedDib24(4, 4, Checker)));
    // Wide text.
    e.Record(24, {Rgb(0, 0, 0)}).Record(18, {1});
    e.Font(6, -22, u"ＭＳ 明朝").Select(6);
    e.TextOutW(50, 165, u"日本語");
    return e.Build();
}

QImage DrawComposite()
{
    QImage image(2 * kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    DeviceContext dc(image);
    const Bytes wmf = CompositeWmf();
    const Bytes emf = CompositeEmf();
    EXPECT_TRUE(platform::metafile::PlayWindowsMetafile(dc, wmf.data(), wmf.size(), RECT{0, 0, kSide, kSide},
                                                        RECT{0, 0, kSide, kSide}));
    EXPECT_TRUE(platform::metafile::PlayEnhancedMetafile(dc, emf.data(), emf.size(),
                                                         RECT{kSide, 0, 2 * kSide, kSide}));
    return image;
}

} // namespace

TEST(MetafileComposite, MatchesTheReferencePicture)
{
    const QImage image = DrawComposite();
    // A few pixels the groups must have put where they are, whatever the reference holds.
    EXPECT_EQ(At(image, 147, 33), 0x00B400u);          // the ellipse's fill
    EXPECT_EQ(At(image, 30, 140), 0x8000A0u);          // the winding star's middle
    EXPECT_EQ(At(image, 75, 140), 0xFFFFFFu);          // the alternate star's hollow middle
    EXPECT_EQ(At(image, 30, 158), 0xFFFFFFu);          // the clipped ellipse above its band
    EXPECT_EQ(At(image, 30, 170), 0x00A0FFu);          // and inside it
    EXPECT_EQ(At(image, kSide + 50, 40), 0x0078C8u);   // the turned rectangle
    EXPECT_EQ(At(image, kSide + 157, 167), 0xFFFFFFu); // the hole in the EMF's clip
    EXPECT_EQ(At(image, kSide + 135, 167), 0xC800C8u);
    EXPECT_TRUE(reftest::MatchesReference(image, std::string(PV2_FIXTURES_DIR) + "/metafile/composite.png",
                                          24, image.width() * image.height() / 300));
}
