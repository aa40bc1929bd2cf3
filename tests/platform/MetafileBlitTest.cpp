#include "platform/MetafileTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/resource.h>

#include <functional>
#include <string>

using namespace mftest;
using platform::DeviceContext;

namespace {

// Colours as 0xRRGGBB pixels and as the Rgb values records hold.
constexpr std::uint32_t kDst = 0x336699;
constexpr std::uint32_t kPat = 0x0FF055;
constexpr std::uint32_t kTop = 0x0000FF; // the source's upper half
constexpr std::uint32_t kBottom = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t ToRgb(std::uint32_t pixel)
{
    return Rgb((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The source of every blit: 8 x 8 pixels, blue above red.
std::uint32_t SourceAt(int, int y)
{
    return ToRgb(y < 4 ? kTop : kBottom);
}

// A device bitmap of the early records: 24-bit rows top down, or monochrome with 0 bits above (the
// text colour) and 1 bits below (the background colour).
Bytes DeviceBitmap(bool mono)
{
    Bytes b;
    const int rowBytes = mono ? 2 : 24;
    for (int v : {0, 8, 8, rowBytes})
        Put16(b, v);
    b.push_back(1);
    b.push_back(mono ? 1 : 24);
    for (int y = 0; y < 8; ++y) {
        if (mono) {
            Put16(b, y < 4 ? 0x0000 : 0x00FF);
            continue;
        }
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t c = SourceAt(x, y);
            b.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
            b.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
            b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        }
    }
    return b;
}

// One way of blitting the source: its record after a destination box of kDst and the pattern brush.
struct BlitKind
{
    const char* name;
    BlitRect rect;
    std::function<Bytes(const BlitRect&, DWORD)> build;
};

Wmf WmfScene()
{
    Wmf w;
    w.WindowOrg(0, 0).WindowExt(100, 100);
    w.Record(0x02FA, {5, 0, 0, 0, 0}).Select(0); // null pen
    w.Brush(ToRgb(kDst)).Select(1).Rectangle(0, 0, 100, 100);
    w.Delete(1).Brush(ToRgb(kPat)).Select(1);
    w.Record(0x0209, {int(ToRgb(kTop) & 0xFFFF), int(ToRgb(kTop) >> 16)});       // text colour
    w.Record(0x0201, {int(ToRgb(kBottom) & 0xFFFF), int(ToRgb(kBottom) >> 16)}); // background colour
    return w;
}

Emf EmfScene()
{
    Emf e(0, 0, 1000, 1000);
    e.Select(0x80000008u); // null pen
    e.Brush(1, ToRgb(kDst)).Select(1).Rectangle(0, 0, 100, 100);
    e.Brush(2, ToRgb(kPat)).Select(2);
    return e;
}

Bytes Dib()
{
    return PackedDib24(8, 8, SourceAt);
}

std::vector<BlitKind> Kinds()
{
    const BlitRect same{10, 10, 8, 8, 0, 0, 8, 8};
    const BlitRect stretched{10, 10, 40, 40, 0, 0, 8, 8};
    auto wmf = [](int function, bool stretch, Bytes bitmap) {
        return [=](const BlitRect& r, DWORD rop) {
            return WmfScene().Raw(function, WmfBlitParams(r, rop, stretch, bitmap)).Build();
        };
    };
    auto emf = [](std::uint32_t type) {
        return [=](const BlitRect& r, DWORD rop) {
            return EmfScene().Raw(type, EmfBlitParams(type, r, rop, Dib())).Build();
        };
    };
    return {
        {"WMF BitBlt, 24-bit device bitmap", same, wmf(0x0922, false, DeviceBitmap(false))},
        {"WMF StretchBlt, monochrome device bitmap", stretched, wmf(0x0B23, true, DeviceBitmap(true))},
        {"WMF DIBBitBlt", same, wmf(0x0940, false, Dib())},
        {"WMF DIBStretchBlt", stretched, wmf(0x0B41, true, Dib())},
        {"EMF BitBlt", same, emf(76)},
        {"EMF StretchBlt", stretched, emf(77)},
        {"EMF StretchDIBits", stretched, emf(81)},
    };
}

// The most memory the process has held so far, in KiB.
long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct RopCase
{
    const char* name;
    DWORD rop;
    std::function<std::uint32_t(std::uint32_t p, std::uint32_t s, std::uint32_t d)> f;
};

} // namespace

// Every blit record combines pattern, source and destination as its raster operation says, with the
// source upright and stretched over the destination rectangle.
TEST(MetafileBlits, RasterOperationsOfEveryBlitRecord)
{
    const RopCase rops[] = {
        {"SRCCOPY", 0x00CC0020, [](auto, auto s, auto) { return s; }},
        {"SRCAND", 0x008800C6, [](auto, auto s, auto d) { return s & d; }},
        {"SRCPAINT", 0x00EE0086, [](auto, auto s, auto d) { return s | d; }},
        {"SRCINVERT", 0x00660046, [](auto, auto s, auto d) { return s ^ d; }},
        {"NOTSRCCOPY", 0x00330008, [](auto, auto s, auto) { return ~s; }},
        {"SRCERASE", 0x00440328, [](auto, auto s, auto d) { return s & ~d; }},
        {"MERGECOPY", 0x00C000CA, [](auto p, auto s, auto) { return p & s; }},
        {"MERGEPAINT", 0x00BB0226, [](auto, auto s, auto d) { return ~s | d; }},
        {"DSPDxax", 0x00E20746, [](auto p, auto s, auto d) { return ((p ^ d) & s) ^ d; }},
        {"PATINVERT", 0x005A0049, [](auto p, auto, auto d) { return p ^ d; }},
    };
    for (const BlitKind& kind : Kinds()) {
        for (const RopCase& rop : rops) {
            SCOPED_TRACE(std::string(kind.name) + " " + rop.name);
            const QImage image = PlayWmfOrEmf(kind.build(kind.rect, rop.rop));
            const BlitRect& r = kind.rect;
            EXPECT_EQ(At(image, r.x + r.w / 2, r.y + r.h / 4), rop.f(kPat, kTop, kDst) & 0xFFFFFF);
            EXPECT_EQ(At(image, r.x + r.w / 2, r.y + 3 * r.h / 4), rop.f(kPat, kBottom, kDst) & 0xFFFFFF);
            EXPECT_EQ(At(image, r.x + r.w + 2, r.y + r.h / 2), kDst);
        }
    }
}

// A source rectangle of part of the bitmap: rows of a DIB in a WMF count as StretchDIBits counts them
// (a bottom-up DIB's from the bottom), an EMF's source bitmap counts them from the top.
TEST(MetafileBlits, SourceRectanglesPickTheirRows)
{
    const BlitRect lowerWmf{10, 10, 40, 40, 0, 0, 8, 4};
    const BlitRect lowerEmf{10, 10, 40, 40, 0, 4, 8, 4};
    const BlitRect lowerDevice{10, 10, 40, 40, 0, 4, 8, 4};
    const Bytes files[] = {
        WmfScene().Raw(0x0B41, WmfBlitParams(lowerWmf, 0xCC0020, true, Dib())).Build(),
        WmfScene().Raw(0x0B23, WmfBlitParams(lowerDevice, 0xCC0020, true, DeviceBitmap(false))).Build(),
        EmfScene().Raw(77, EmfBlitParams(77, lowerEmf, 0xCC0020, Dib())).Build(),
    };
    for (const Bytes& bits : files) {
        const QImage image = PlayWmfOrEmf(bits);
        EXPECT_EQ(At(image, 30, 12), kBottom);
        EXPECT_EQ(At(image, 30, 47), kBottom);
    }
}

// Blit records whose bitmap does not fit draw nothing, and every cut of a file of them plays without
// reading past its bits.
TEST(MetafileBlits, DamagedBitmapsFailCleanly)
{
    const BlitRect r{10, 10, 40, 40, 0, 0, 8, 8};
    const auto wmfWith = [&](int function, Bytes bitmap) {
        return WmfScene().Raw(function, WmfBlitParams(r, 0xCC0020, true, bitmap)).Build();
    };
    Bytes shortRows = DeviceBitmap(false);
    shortRows[6] = 20; // row bytes below what 8 pixels of 24 bits need
    Bytes tall = DeviceBitmap(true);
    tall[4] = 9; // a ninth row past the record
    Bytes planes = DeviceBitmap(false);
    planes[8] = 3;
    Bytes negative = DeviceBitmap(true);
    negative[3] = 0x80; // width -32760
    Bytes dibTruncated = Dib();
    dibTruncated.resize(dibTruncated.size() - 3);
    const auto emfWith = [&](std::uint32_t type, std::size_t field, std::int64_t value) {
        Bytes p = EmfBlitParams(type, r, 0xCC0020, Dib());
        Set32(p, field - 8, value); // offsets of fields count from the record's start
        return EmfScene().Raw(type, p).Build();
    };
    const Bytes bad[] = {
        wmfWith(0x0B23, shortRows),
        wmfWith(0x0B23, tall),
        wmfWith(0x0B23, planes),
        wmfWith(0x0B23, negative),
        wmfWith(0x0B41, dibTruncated),
        emfWith(77, 84, 5000),       // offBmiSrc past the record
        emfWith(77, 84, 4),          // offBmiSrc inside the record's head
        emfWith(77, 92, 0xFFFFFFF0), // offBitsSrc wrapping round
        emfWith(77, 96, 0x7FFFFFFF), // cbBitsSrc past the record
        emfWith(77, 96, 100),        // cbBitsSrc short of the rows
        emfWith(76, 88, 0xFFFFFFFF), // cbBmiSrc past the record
        emfWith(81, 48, 0xFFFFFFF8), // offBmiSrc wrapping round
        emfWith(81, 60, 3),          // cbBitsSrc short of the rows
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        const QImage image = PlayWmfOrEmf(bad[i]);
        EXPECT_EQ(At(image, 30, 20), kDst);
        EXPECT_EQ(At(image, 30, 40), kDst);
    }
    for (const Bytes& whole : {wmfWith(0x0922, DeviceBitmap(false)), wmfWith(0x0B23, DeviceBitmap(true)),
                               EmfScene().Raw(76, EmfBlitParams(76, r, 0xCC0020, Dib())).Build(),
                               EmfScene().Raw(81, EmfBlitParams(81, r, 0xCC0020, Dib())).Build()}) {
        for (std::size_t n = 0; n <= whole.size(); ++n)
            PlayWmfOrEmf(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    }
}

// Source rows counted from the bottom of a bottom-up bitmap: a damaged record's source y and height
// near the int range put them far outside it, and the blit then shows nothing of the bitmap.
TEST(MetafileBlits, SourceRowsFarOutsideTheBitmapDrawNothingOfIt)
{
    const int huge = 1600000000;
    const BlitRect rects[] = {{10, 10, 8, huge, 0, huge, 8, huge}, {10, 10, 40, 40, 0, huge, 8, huge},
                              {10, 10, 40, 40, 0, -huge, 8, huge}};
    for (std::uint32_t type : {76u, 77u}) {
        for (const BlitRect& r : rects) {
            SCOPED_TRACE(testing::Message() << type << " " << r.h << " " << r.ys);
            const QImage image = PlayEmf(EmfScene().Raw(type, EmfBlitParams(type, r, 0xCC0020, Dib())).Build());
            EXPECT_NE(At(image, 14, 14), kTop);
            EXPECT_NE(At(image, 14, 14), kBottom);
            EXPECT_EQ(At(image, 80, 5), kDst);
        }
    }
}

// An alpha blend whose source rectangle lies mostly outside its 4 x 3 bitmap reads only the bitmap's
// pixels, onto the part of the destination they cover; nothing is allocated for the rest, up to the
// largest source a record may name.
TEST(MetafileBlits, AlphaBlendSourcesBeyondTheirBitmapReadOnlyTheBitmap)
{
    const Bytes small = PackedDib24(4, 3, [](int, int) { return ToRgb(kTop); });
    const DWORD opaque = 0x00FF0000; // AC_SRC_OVER, constant alpha 255
    const auto play = [&](const BlitRect& r) {
        return PlayEmf(EmfScene().Raw(114, EmfBlitParams(114, r, opaque, small)).Build());
    };
    // The source's left half lies before the bitmap: the bitmap shows on the destination's right half.
    QImage image = play(BlitRect{10, 10, 40, 30, -4, 0, 8, 3});
    EXPECT_EQ(At(image, 20, 25), kDst);
    EXPECT_EQ(At(image, 40, 25), kTop);
    EXPECT_EQ(At(image, 52, 25), kDst);

    const BlitRect far[] = {{10, 10, 40, 40, 0, 0, 54532, 1539},
                            {10, 10, 40, 40, 0, 0, 65536, 65536},
                            {10, 10, 40, 40, -65532, -65533, 65536, 65536}};
    for (const BlitRect& r : far) {
        SCOPED_TRACE(testing::Message() << r.xs << "," << r.ys << " " << r.ws << " x " << r.hs);
        const long before = PeakResidentKb();
        image = play(r);
        ASSERT_LT(PeakResidentKb() - before, 64 * 1024);
        EXPECT_EQ(At(image, 45, 45), kDst);
    }
}
