/*
 * Builds, copies, resizes, joins and splits packed DIBs held in global memory blocks. The usual
 * path is that a DibView locks and checks the input, DibView::Allocate makes a zero-filled result,
 * a second view gives access to its rows, and release() hands the finished block to the caller.
 * Returning early on a failed view leaves the result with its owning block object, so no half-made
 * image gets out. Resizing works either by picking source pixels through index maps or by weighted
 * sums in two passes, and the choice between them depends on whether the picture shrinks.
 */
#include "image/DibFunctions.h"

#include "image/DIB.h"
#include "image/DibView.h"
#include "platform/gdi/StretchTaps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// biClrUsed stays 0, which DibNumColors reads as a full palette. A colour array passed to
// DibView::Allocate with this header must therefore hold 2 entries at 1 bit and 256 at 8 bits.
BITMAPINFOHEADER NewHeader(int w, int h, int bits)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    return header;
}

// Entry i is grey level i, so looking a mask pixel up in the table gives back the pixel's own
// byte. MakeDib32 relies on such a lookup for its alpha.
std::array<RGBQUAD, 256> GreyTable()
{
    std::array<RGBQUAD, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return table;
}

// Fills the pixels of every row (not the padding) with one byte value.
void FillRows(const DibView& view, BYTE value)
{
    // Rounded up to whole bytes: a 24-bit row of 5 pixels uses 15 bytes, and the 16th, which is
    // padding, is left alone.
    const std::size_t used = (static_cast<std::size_t>(view.width()) * view.bitCount() + 7) / 8;
    for (int r = 0; r < view.height(); ++r)
        std::memset(view.row(r), value, used);
}

// Nearest source index for each of n targets over a source of m.
std::vector<int> NearestMap(int n, int m)
{
    std::vector<int> map(static_cast<std::size_t>(n));
    // For 4 targets over a source of 8 the step is 7/3, which gives the indexes 0, 2, 5 and 7, so
    // both ends of the source are kept.
    const NearestIndex nearest(n, m);
    for (int i = 0; i < n; ++i)
        map[static_cast<std::size_t>(i)] = nearest(i);
    return map;
}

// Bytes is the size of a whole pixel, so this serves only depths where a pixel fills whole bytes.
// src and dst must be different rows, because source pixels are read after earlier targets have
// been written.
template <int Bytes> void ResizeRow(const BYTE* src, BYTE* dst, const std::vector<int>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::memcpy(dst + i * Bytes, src + static_cast<std::size_t>(columns[i]) * Bytes, Bytes);
}

// Pixels of 1 or 4 bits share bytes, so each one is unpacked and then merged into its target byte
// by SetIndex, which keeps the neighbours already written there.
void ResizeIndexedRow(const BYTE* src, BYTE* dst, const std::vector<int>& columns, int bits)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        DibView::SetIndex(dst, static_cast<int>(i), bits, DibView::IndexAt(src, columns[i], bits));
}

} // namespace

int PaletteSizeForDepth(int bits)
{
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

WORD DibNumColors(const BITMAPINFOHEADER* header)
{
    // The cast keeps the low 16 bits. DibView refuses counts above 0xFFFF before it relies on this
    // result.
    if (header->biClrUsed != 0)
        return static_cast<WORD>(header->biClrUsed);
    return static_cast<WORD>(PaletteSizeForDepth(header->biBitCount));
}

std::uint64_t DibTotalSize(const BITMAPINFOHEADER* header)
{
    return DibView::TotalSize(*header);
}

platform::HGLOBAL CreateMonoDib(int w, int h, COLORREF c)
{
    // A COLORREF has red in its lowest byte while an RGBQUAD starts with blue, hence the
    // reordering. The pixel bits need no writing: they are zero from the allocation and so select
    // entry 0, which is c.
    const RGBQUAD colors[2] = {
        {static_cast<BYTE>(GetBValue(c)), static_cast<BYTE>(GetGValue(c)), static_cast<BYTE>(GetRValue(c)),
         0},
        {255, 255, 255, 0},
    };
    return DibView::Allocate(NewHeader(w, h, 1), colors).release();
}

platform::HGLOBAL CreateSolidDib24(int w, int h, COLORREF c)
{
    auto block = DibView::Allocate(NewHeader(w, h, 24), nullptr);
    // Declared after block and so destroyed before it, which means the handle is unlocked before
    // block lets go of it. The other functions here keep the same order.
    DibView view(block.get(), DibView::Bits24);
    if (!view)
        return nullptr;
    const BYTE blue = static_cast<BYTE>(GetBValue(c));
    const BYTE green = static_cast<BYTE>(GetGValue(c));
    const BYTE red = static_cast<BYTE>(GetRValue(c));
    // With three equal channels each pixel byte is the same, so whole rows can be set at once.
    if (blue == green && green == red) {
        FillRows(view, blue);
        return block.release();
    }
    // Only row 0 is built pixel by pixel; the others are copies of its w x 3 used bytes.
    BYTE* first = view.row(0);
    for (int x = 0; x < w; ++x) {
        first[3 * x] = blue;
        first[3 * x + 1] = green;
        first[3 * x + 2] = red;
    }
    for (int r = 1; r < h; ++r)
        std::memcpy(view.row(r), first, static_cast<std::size_t>(w) * 3);
    return block.release();
}

platform::HGLOBAL CreateMaskDib(int w, int h, bool opaque)
{
    const auto grey = GreyTable();
    auto block = DibView::Allocate(NewHeader(w, h, 8), grey.data());
    DibView view(block.get(), DibView::Bits8);
    if (!view)
        return nullptr;
    if (opaque)
        FillRows(view, 255);
    return block.release();
}

platform::HGLOBAL DuplicateDib(const void* packedDib)
{
    // The length of the memory is unknown here, so the check covers only the header and the size
    // it implies. The caller must make sure that many bytes can be read.
    DibView view(packedDib, SIZE_MAX, DibView::Any);
    if (!view)
        return nullptr;
    auto block = platform::GlobalBlock::allocate(view.totalSize());
    platform::GlobalLockGuard lock(block.get());
    if (!lock)
        return nullptr;
    std::memcpy(lock.data(), packedDib, view.totalSize());
    return block.release();
}

platform::HGLOBAL ResizeDibNearest(platform::HGLOBAL dib, int w, int h)
{
    if (w < 1 || h < 1)
        return nullptr;
    DibView src(dib, DibView::Any);
    if (!src)
        return nullptr;
    // Starting from the source header keeps its depth and colour count, so the source table fits
    // the new block exactly. Allocate works out the image size field again for the new dimensions.
    BITMAPINFOHEADER header = *src.header();
    header.biWidth = w;
    header.biHeight = h;
    auto block = DibView::Allocate(header, src.colors());
    DibView dst(block.get(), DibView::Any);
    if (!dst)
        return nullptr;
    // Both maps are worked out once, and the column map is then shared by all rows. Their indexes
    // stay within the source, so the row copies need no bounds checks.
    const std::vector<int> columns = NearestMap(w, src.width());
    const std::vector<int> rows = NearestMap(h, src.height());
    for (int r = 0; r < h; ++r) {
        const BYTE* from = src.row(rows[static_cast<std::size_t>(r)]);
        BYTE* to = dst.row(r);
        switch (src.bitCount()) {
        case 8:
            ResizeRow<1>(from, to, columns);
            break;
        case 24:
            ResizeRow<3>(from, to, columns);
            break;
        case 32:
            ResizeRow<4>(from, to, columns);
            break;
        default:
            // What remains after the cases above is 1 and 4 bits, since the view accepts no other
            // depths.
            ResizeIndexedRow(from, to, columns, src.bitCount());
            break;
        }
    }
    return block.release();
}

namespace {

// Whether a 32-bit image uses its fourth bytes: one whose fourth bytes are all 0 counts as opaque.
bool HasAlpha(const DibView& image)
{
    for (int r = 0; r < image.height(); ++r) {
        const BYTE* p = image.row(r);
        for (int x = 0; x < image.width(); ++x)
            if (p[4 * x + 3] != 0)
                return true;
    }
    return false;
}

// The smoothed resize of a 24-bit (kChannels 3) or 32-bit (4) image; with weighByAlpha the colours
// count by their alpha, so that transparent pixels lend no colour to the edges beside them.
template <int kChannels>
void ResizeSmoothRows(const DibView& src, const DibView& dst, bool weighByAlpha)
{
    using platform::raster::StretchTaps;
    // The resize is split in two: each source row is first filtered to the target width, then
    // those rows are blended down to the target height. The intermediate store therefore holds w x
    // source height pixels, which costs memory but filters each source row across only once.
    const int w = dst.width();
    const int h = dst.height();
    const StretchTaps columns(0, w, w, 0, src.width(), false, 0, src.width() - 1);
    const StretchTaps rows(0, h, h, 0, src.height(), false, 0, src.height() - 1);
    constexpr std::size_t kStride = kChannels;
    // Every source row filtered across once, in 1/65536 of a level.
    std::vector<std::uint32_t> across(static_cast<std::size_t>(w) * kStride * src.height());
    std::array<std::uint32_t, kChannels> pixel{};
    for (int r = 0; r < src.height(); ++r) {
        const BYTE* from = src.row(r);
        std::uint32_t* to = &across[static_cast<std::size_t>(r) * w * kStride];
        for (int x = 0; x < w; ++x) {
            for (const StretchTaps::Tap* t = columns.Begin(x); t != columns.End(x); ++t) {
                const BYTE* p = from + static_cast<std::size_t>(kChannels) * t->index;
                for (int ch = 0; ch < kChannels; ++ch)
                    pixel[ch] = p[ch];
                // Scales the colour by alpha/255, rounded to nearest: colour 200 at alpha 128
                // gives (25600 + 127) / 255 = 100. The alpha channel itself is left unscaled,
                // because it is the divisor later.
                if (kChannels == 4 && weighByAlpha) {
                    for (int ch = 0; ch < 3; ++ch)
                        pixel[ch] = (pixel[ch] * p[3] + 127) / 255;
                }
                // With weights that add up to 65536 the largest total is 255 x 65536 = 16711680,
                // well within 32 bits.
                for (int ch = 0; ch < kChannels; ++ch)
                    to[kStride * x + ch] += t->weight * pixel[ch];
            }
        }
    }
    std::vector<std::uint64_t> sum(static_cast<std::size_t>(w) * kStride);
    // Two passes of weights in 1/65536 leave the sums in units of 1/2^32 of a level. Adding half a
    // level before the shift by 32 rounds to nearest, and the sums need 64 bits.
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;
    for (int r = 0; r < h; ++r) {
        std::fill(sum.begin(), sum.end(), 0);
        for (const StretchTaps::Tap* t = rows.Begin(r); t != rows.End(r); ++t) {
            const std::uint32_t* from = &across[static_cast<std::size_t>(t->index) * w * kStride];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += static_cast<std::uint64_t>(t->weight) * from[i];
        }
        BYTE* to = dst.row(r);
        for (std::size_t i = 0; i < sum.size(); ++i)
            to[i] = static_cast<BYTE>(std::min<std::uint64_t>(255, (sum[i] + kHalf) >> 32));
        // Replaces the three colour bytes just stored; the alpha byte stands. Both sums carry the
        // same scale, so it cancels in the division. Averaging colour 200 at alpha 255 with colour
        // 0 at alpha 0 gives a weighed colour of 100 and an alpha of 127.5, and 100 x 255 / 127.5
        // is 200 again, where a plain average would have darkened it to 100. An alpha sum of 0 has
        // no colour to recover and would divide by zero, so it gives black.
        if (kChannels == 4 && weighByAlpha) {
            // Back from colours weighed by alpha.
            for (int x = 0; x < w; ++x) {
                const std::uint64_t alpha = sum[kStride * x + 3];
                for (int ch = 0; ch < 3; ++ch)
                    to[kStride * x + ch] =
                        alpha == 0 ? 0
                                   : static_cast<BYTE>(std::min<std::uint64_t>(
                                         255, (sum[kStride * x + ch] * 255 + alpha / 2) / alpha));
            }
        }
    }
}

} // namespace

platform::HGLOBAL ResizeDibSmooth(platform::HGLOBAL dib, int w, int h)
{
    if (w < 1 || h < 1)
        return nullptr;
    DibView src(dib, DibView::Bits24 | DibView::Bits32);
    if (!src)
        return nullptr;
    BITMAPINFOHEADER header = *src.header();
    header.biWidth = w;
    header.biHeight = h;
    // No colours are passed, so any table entries the header asks for stay zero; the pixels of
    // these depths do not refer to them.
    auto block = DibView::Allocate(header, nullptr);
    DibView dst(block.get(), DibView::Bits24 | DibView::Bits32);
    if (!dst)
        return nullptr;
    // If all the fourth bytes are 0, weighing by them would turn the whole picture black, so such
    // an image is averaged without weights.
    if (src.bitCount() == 32)
        ResizeSmoothRows<4>(src, dst, HasAlpha(src));
    else
        ResizeSmoothRows<3>(src, dst, false);
    return block.release();
}

platform::HGLOBAL ResizeDibShown(platform::HGLOBAL dib, int w, int h)
{
    int bits = 0;
    {
        // The view lives only in this block, so its lock is given back before the conversion and
        // the smoothing below.
        const DibView src(dib, DibView::Any);
        if (!src)
            return nullptr;
        // Both sides must keep their size or grow. A picture that gets wider but lower still goes
        // on to smoothing.
        if (w >= src.width() && h >= src.height())
            return ResizeDibNearest(dib, w, h);
        bits = src.bitCount();
    }
    if (bits == 24 || bits == 32)
        return ResizeDibSmooth(dib, w, h);
    // Averaging palette indexes would be meaningless, so the image is first turned into real
    // colours. The temporary block belongs to wide, while the result is a separate block.
    const platform::GlobalBlock wide(CDIB::ConvertTo24(dib));
    if (platform::HGLOBAL smooth = wide ? ResizeDibSmooth(wide.get(), w, h) : nullptr)
        return smooth;
    // Reached when the conversion or the smoothing gave null; the image then keeps its depth and
    // palette.
    return ResizeDibNearest(dib, w, h);
}

MASK_INFO ResizeMaskInfo(const MASK_INFO& mask, int w, int h)
{
    if (mask.size == 0)
        return {};
    // The handle in mask is only read and stays with its owner; the returned record carries a new
    // block.
    platform::HGLOBAL resized = ResizeDibNearest(mask.handle, w, h);
    if (!resized)
        return {};
    platform::GlobalLockGuard lock(resized);
    MASK_INFO out;
    out.handle = resized;
    // The byte size has to be worked out anew because row padding depends on the width: an 8-bit
    // mask of 5 x 3 with a full table takes 40 + 1024 + 8 x 3 = 1088 bytes.
    out.size = static_cast<DWORD>(DibTotalSize(lock.as<BITMAPINFOHEADER>()));
    out.width = w;
    out.height = h;
    return out;
}

platform::HGLOBAL MakeDib32(platform::HGLOBAL image, platform::HGLOBAL alpha)
{
    DibView src(image, DibView::Standard);
    DibView mask(alpha, DibView::Bits8);
    if (!src || !mask || mask.width() != src.width() || mask.height() != src.height())
        return nullptr;
    auto block = DibView::AllocateDirect(*src.header(), 32);
    DibView dst(block.get(), DibView::Bits32);
    if (!dst)
        return nullptr;
    // Both tables are widened to 256 entries, so any index a pixel byte can hold stays inside them
    // even when the DIB's own table is shorter.
    const auto palette = src.palette();
    const auto alphaPalette = mask.palette();
    const int bits = src.bitCount();
    for (int r = 0; r < src.height(); ++r) {
        const BYTE* from = src.row(r);
        const BYTE* a = mask.row(r);
        BYTE* to = dst.row(r);
        for (int x = 0; x < src.width(); ++x, to += 4) {
            // Three bytes are enough for either source: a 24-bit pixel and a palette entry both
            // begin with blue, green, red.
            std::memcpy(to, DibView::PixelBgr(from, x, bits, palette), 3);
            to[3] = alphaPalette[a[x]].rgbRed;
        }
    }
    return block.release();
}

platform::HGLOBAL SplitDib32(platform::HGLOBAL dib32, platform::HGLOBAL* alphaOut)
{
    // Cleared before any check, so each failure below leaves the caller with null. It is set only
    // once both images are complete, and from then on the caller owns two blocks.
    if (alphaOut)
        *alphaOut = nullptr;
    DibView src(dib32, DibView::Bits32);
    if (!src || !alphaOut)
        return nullptr;
    auto image = DibView::AllocateDirect(*src.header(), 24);
    // The grey table makes the stored bytes their own levels, so passing both results to MakeDib32
    // restores the same fourth bytes.
    platform::GlobalBlock mask(CreateMaskDib(src.width(), src.height(), false));
    DibView rgb(image.get(), DibView::Bits24);
    DibView a(mask.get(), DibView::Bits8);
    if (!rgb || !a)
        return nullptr;
    for (int r = 0; r < src.height(); ++r) {
        const BYTE* from = src.row(r);
        BYTE* to = rgb.row(r);
        BYTE* alpha = a.row(r);
        for (int x = 0; x < src.width(); ++x, from += 4, to += 3) {
            std::memcpy(to, from, 3);
            alpha[x] = from[3];
        }
    }
    *alphaOut = mask.release();
    return image.release();
}
