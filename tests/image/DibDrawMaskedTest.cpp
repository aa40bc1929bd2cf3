/*
 * Checks how a masked 24-bit image is blended over what a device context already shows. The tests
 * build a two-pixel image, paint a blue or blue-and-green background, and compare single pixels of
 * the blended block or of the target itself. Column numbers carry the proof: a result pixel is
 * either the opaque red or the background colour of the device column it covers. Without a usable
 * mask or a non-empty rectangle the blend must return null.
 */
#include "image/DIBDrawMasked.h"

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace dibtest;

namespace {

// A 2 x 1 image: red left, green right; the mask makes the left pixel opaque, the right transparent.
void MakeHalfMasked(CDIB& dib)
{
    platform::GlobalBlock image =
        MakeDib(2, 1, 24, [](int x, int) { return x == 0 ? 0xFF0000u : 0x00FF00u; });
    platform::GlobalBlock mask = MakeDib(2, 1, 8, [](int x, int) { return x == 0 ? 255u : 0u; });
    MASK_INFO info{mask.get(), static_cast<DWORD>(mask.size()), 2, 1};
    // Ownership passes to dib only once Attach reports IMAGE_OK. On failure the assertion leaves
    // this helper while both blocks still own their memory; on success the releases below stop
    // them freeing what dib now holds.
    ASSERT_EQ(dib.Attach(image.get(), &info), IMAGE_OK);
    image.release();
    mask.release();
}

// Background: blue left of column split, green from it on.
QImage Background(int width, int height, int split)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    for (int y = 0; y < height; ++y)
        for (int x = split; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    return image;
}

// Rows lie bottom-up after the 40-byte header, so the top row of a 10-row block is stored row 9. A
// pixel's bytes are blue, green, red, hence the offsets running from 2 down to 0.
COLORREF At(const CMemory& block, int x, int yFromTop)
{
    const auto* h = static_cast<const BITMAPINFOHEADER*>(block.GetPtr());
    const BYTE* row = static_cast<const BYTE*>(block.GetPtr()) + 40 +
                      DibRowBytes(h->biWidth, 24) * static_cast<std::size_t>(h->biHeight - 1 - yFromTop);
    return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

} // namespace

TEST(DibDrawMasked, BlendsTheResizedImageOverWhatTheTargetShows)
{
    CDIB dib;
    MakeHalfMasked(dib);
    QImage target = Background(40, 20, 20);
    platform::DeviceContext dc(target);
    // The rectangle covers target columns 10 to 29, so result column 10 is target column 20, the
    // first green one and also the first of the transparent half.
    auto blended = BlendDibOverTarget(dib, dc, RECT{10, 5, 30, 15});
    ASSERT_NE(blended, nullptr);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(blended->GetPtr());
    EXPECT_EQ(h->biWidth, 20);
    EXPECT_EQ(h->biHeight, 10);
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(At(*blended, 0, 0), RGB(254, 0, 0)); // opaque red: (255 x 255) >> 8
    EXPECT_EQ(At(*blended, 9, 9), RGB(254, 0, 0));
    EXPECT_EQ(At(*blended, 10, 0), RGB(0, 255, 0)); // transparent over green
    EXPECT_EQ(At(*blended, 19, 9), RGB(0, 255, 0));
}

TEST(DibDrawMasked, TakesTheCapturedDeviceSizeUnderAZoom)
{
    CDIB dib;
    MakeHalfMasked(dib);
    QImage target = Background(80, 40, 50);
    platform::DeviceContext dc(target);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    auto blended = BlendDibOverTarget(dib, dc, RECT{10, 5, 30, 15}); // device (20, 10) to (60, 30)
    ASSERT_NE(blended, nullptr);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(blended->GetPtr());
    ASSERT_EQ(h->biWidth, 40);
    ASSERT_EQ(h->biHeight, 20);
    // The 40 columns split at 20: column 19 is the last opaque one, and from there on the target's
    // own colour must appear.
    EXPECT_EQ(At(*blended, 19, 10), RGB(254, 0, 0));
    EXPECT_EQ(At(*blended, 21, 10), RGB(0, 0, 255)); // device column 41: still blue
    EXPECT_EQ(At(*blended, 35, 10), RGB(0, 255, 0)); // device column 55: green
    EXPECT_EQ(dc.GetViewportExt().cx, 2);            // the mapping is back
}

TEST(DibDrawMasked, GivesNothingWithoutAMaskToUse)
{
    QImage target = Background(10, 10, 5);
    platform::DeviceContext dc(target);
    CDIB masked;
    MakeHalfMasked(masked);
    masked.m_noMask = 1;
    EXPECT_EQ(BlendDibOverTarget(masked, dc, RECT{0, 0, 4, 4}), nullptr);
    // With the mask usable again, only the zero width of the rectangle can explain the null
    // result.
    masked.m_noMask = 0;
    EXPECT_EQ(BlendDibOverTarget(masked, dc, RECT{0, 0, 0, 4}), nullptr);

    CDIB plain;
    platform::GlobalBlock image = MakeDib(2, 1, 24, [](int, int) { return 0u; });
    ASSERT_EQ(plain.Attach(image.get()), IMAGE_OK);
    image.release();
    EXPECT_EQ(BlendDibOverTarget(plain, dc, RECT{0, 0, 4, 4}), nullptr);
}

TEST(DibDrawMasked, DrawShowsTheTargetThroughTransparentPixels)
{
    CDIB dib;
    MakeHalfMasked(dib);
    // The split equals the width, so no green is painted and the whole target is blue.
    QImage target = Background(40, 20, 40);
    platform::DeviceContext dc(target);
    dib.Draw(dc, RECT{10, 5, 30, 15}, false, false);
    // The opaque left half shows the image (the blend's >> 8 makes 255 one step darker), the transparent
    // right half keeps the blue background.
    EXPECT_EQ(target.pixel(12, 10) & 0xFFFFFF, 0xFE0000u);
    EXPECT_EQ(target.pixel(27, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.pixel(5, 10) & 0xFFFFFF, 0x0000FFu);
}
