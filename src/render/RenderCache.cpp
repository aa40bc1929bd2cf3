#include "render/RenderCache.h"

#include "platform/framework/UserException.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/SavedDc.h"
#include "render/RenderServices.h"
#include "render/Screen.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

class WaitCursor
{
public:
    explicit WaitCursor(bool show) : m_show(show)
    {
        if (m_show)
            GetRenderServices().BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (m_show)
            GetRenderServices().EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_show;
};

// A side of the box, never negative and never beyond an int.
LONG BoxSide(LONG from, LONG to)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0, INT_MAX));
}

const BITMAPINFOHEADER* Header(const std::unique_ptr<CMemory>& block)
{
    return block && block->GetPtr() ? static_cast<const BITMAPINFOHEADER*>(block->GetPtr()) : nullptr;
}

// One drawing over a background colour.
void PaintOver(platform::DeviceContext& memory, const RECT& box,
               const std::function<void(platform::DeviceContext&)>& draw, COLORREF background)
{
    memory.FillSolidRect(box, background);
    platform::SavedDc saved(memory);
    draw(memory);
}

// One drawing over a background colour, captured as a 24-bit picture.
bool RenderOver(platform::DeviceContext& memory, const platform::Bitmap& bitmap, const RECT& box,
                const std::function<void(platform::DeviceContext&)>& draw, COLORREF background, CScreen& out)
{
    PaintOver(memory, box, draw, background);
    return out.CreateFromBitmap(&memory, bitmap, 24, 0, -1) != nullptr;
}

// The rows of a rendering drawn at once: count bands of rows rows, the last taking what is left.
struct RenderBands
{
    int count = 1;
    int rows = 1;

    RenderBands(const platform::DeviceContext& dc, const RenderSize& size)
    {
        const std::int64_t bytesPerPixel = (dc.GetDeviceCaps(BITSPIXEL) + 7) / 8;
        count = static_cast<int>(
            static_cast<std::int64_t>(size.width) * size.height * bytesPerPixel / CScreen::kBandBytes + 1);
        rows = std::max(1, static_cast<int>(static_cast<double>(size.height) / count + 0.99999));
    }
    // The rows of band, or 0 past the last.
    int RowsOf(int band, int height) const
    {
        const int firstRow = band * rows;
        if (firstRow >= height)
            return 0;
        return band == count - 1 ? height - firstRow : std::min(rows, height - firstRow);
    }
};

// A memory device context on a new bitmap for rows firstRow.. of the rendering, mapped to show them. It
// takes the device's capabilities but not its printing mark: IsPrinting() is false there, also for a
// print, unless the request's drawing marks the band itself (a background's does).
void OpenBand(platform::DeviceContext& dc, const RenderCacheRequest& request, const RenderSize& size,
              int firstRow, int bandRows, platform::DeviceContext& memory, platform::Bitmap& bitmap)
{
    if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, size.width, bandRows))
        throw platform::UserException("off-screen bitmap cannot be made");
    memory.SelectObject(bitmap);
    // The mask keeps only pixels that come out the same over white and over black, so a partly
    // covered edge pixel would vanish: thin lines would break up. Every pixel is covered or not.
    memory.SetAntialiasing(false);
    memory.SetMapMode(MM_ANISOTROPIC);
    memory.SetViewportOrg(0, -firstRow);
    memory.SetWindowExt(BoxSide(request.box.left, request.box.right),
                        BoxSide(request.box.top, request.box.bottom));
    memory.SetViewportExt(size.width, size.height);
    memory.SetWindowOrg(request.box.left, request.box.top);
}

// The band's mask from its two passes, against a reference when there is one: faded by the caller's
// mask, or not. A faded mask still takes the reference: the passes alone would cover what the
// reference leaves out (a turned picture's own transparent pixels).
bool MaskBand(platform::DeviceContext& memory, const platform::Bitmap& bitmap,
              const RenderCacheRequest& request, const CScreen& onWhite, CScreen& onBlack,
              platform::HGLOBAL fade, const RenderSize& size, int firstRow)
{
    const CScreen* reference = request.reference;
    CScreen bandReference;
    if (request.referenceOverWhite && request.referenceOverBlack) {
        CScreen referenceWhite;
        if (!RenderOver(memory, bitmap, request.box, request.referenceOverWhite, kWhite, referenceWhite) ||
            !RenderOver(memory, bitmap, request.box, request.referenceOverBlack, kBlack, bandReference) ||
            !bandReference.MakeMaskFromPair(referenceWhite.GetImageDib(), bandReference.GetImageDib(), 0))
            return false;
        reference = &bandReference;
    }
    if (fade)
        return onBlack.FadeMaskFromDib(onWhite.GetImageDib(), onBlack.GetImageDib(), request.transparency,
                                       fade, 0, 0, size.width - 1, size.height - 1, firstRow, reference);
    const CMemory* mask = reference ? onBlack.MakeMaskFromPairEx(onWhite.GetImageDib(), onBlack.GetImageDib(),
                                                                 request.transparency, reference)
                                    : onBlack.MakeMaskFromPair(onWhite.GetImageDib(), onBlack.GetImageDib(),
                                                               request.transparency);
    return mask != nullptr;
}

// The rendering at size.width x size.height: bands drawn twice, masked from the pair and copied into
// result, then the mask feathered.
bool Render(platform::DeviceContext& dc, const RenderCacheRequest& request, const RenderSize& size,
            CScreen& result)
{
    const int width = size.width;
    const int height = size.height;
    if (!result.Create(width, height, true))
        return false;
    const RenderBands bands(dc, size);
    const platform::GlobalBlock fade(request.fadeMask ? request.fadeMask(width, height) : nullptr);
    const auto& overBlack = request.renderOverBlack ? request.renderOverBlack : request.render;
    for (int band = 0; band < bands.count; ++band) {
        const int firstRow = band * bands.rows;
        const int bandRows = bands.RowsOf(band, height);
        if (bandRows == 0)
            break;
        platform::DeviceContext memory;
        platform::Bitmap bitmap;
        OpenBand(dc, request, size, firstRow, bandRows, memory, bitmap);

        CScreen onWhite;
        CScreen onBlack;
        if (!RenderOver(memory, bitmap, request.box, request.render, kWhite, onWhite) ||
            !RenderOver(memory, bitmap, request.box, overBlack, kBlack, onBlack))
            return false;
        if (!MaskBand(memory, bitmap, request, onWhite, onBlack, fade.get(), size, firstRow) ||
            !result.CopyRows(onBlack, firstRow))
            return false;
    }
    if (request.soften) {
        if (request.softenShape >= 0)
            result.SoftenMaskEx(request.softenPasses, request.softenAmount, request.softenShape);
        else
            result.SoftenMask(request.softenPasses, request.softenAmount);
    }
    return true;
}

// The bytes of a packed bitmap's rows, after its header and colour table.
const unsigned char* DibBits(const BITMAPINFOHEADER* h)
{
    const std::size_t colours = h->biClrUsed ? h->biClrUsed : (h->biBitCount <= 8 ? 1u << h->biBitCount : 0u);
    return reinterpret_cast<const unsigned char*>(h) + h->biSize + 4 * colours;
}

// Row r of a band's bitmap whose first row is firstRow.
const std::uint32_t* BandRow(const platform::Bitmap& bitmap, int firstRow, int r)
{
    return reinterpret_cast<const std::uint32_t*>(bitmap.Image()->constScanLine(r - firstRow));
}

// What a rendering of a piece gathers from its bands: the piece's picture and mask as Render would
// make them, and the whole mask's pixels softening starts from.
class PieceRendering
{
public:
    PieceRendering(const RenderCacheRequest& request, const RenderSize& size, const RECT& piece,
                   CScreen& result)
        : m_request(request), m_size(size), m_piece(piece), m_result(result),
          m_mode(request.softenShape >= 0 ? request.softenShape : 1),
          m_work(CScreen::SoftenLayout(size.width, size.height, request.softenAmount, m_mode)),
          m_covered(CScreen::CoveredLevel(request.transparency))
    {
        const int width = piece.right - piece.left;
        m_ready = result.Create(width, piece.bottom - piece.top, true);
        if (!m_ready)
            return;
        result.SetPiece(piece);
        m_pixels = const_cast<unsigned char*>(DibBits(result.GetImageDib()));
        m_levels = const_cast<unsigned char*>(DibBits(result.GetMaskDib()));
        m_pixelStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
        m_levelStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
        if (request.soften)
            m_samples.resize(static_cast<std::size_t>(m_work.width) * m_work.height);
    }

    bool Ready() const { return m_ready; }

    // The clip of the band of rows firstRow.. (in its bitmap's pixels): the piece's rows and the
    // sampled rows in it; empty when the band holds neither.
    platform::Region BandClip(int firstRow, int bandRows)
    {
        m_firstRow = firstRow;
        m_top = std::max<int>(m_piece.top, firstRow);
        m_bottom = std::min<int>(m_piece.bottom, firstRow + bandRows);
        platform::Region clip;
        const auto add = [&](int left, int top, int right, int bottom) {
            platform::Region rows;
            rows.CreateRectRgn(left, top - firstRow, right, bottom - firstRow);
            clip.CombineRgn(clip, rows, RGN_OR);
        };
        if (m_top < m_bottom)
            add(m_piece.left, m_top, m_piece.right, m_bottom);
        m_bandSamples.clear();
        for (int i = 0; !m_samples.empty() && i < m_work.height; ++i) {
            const int r = SampleRow(i);
            if (r >= firstRow && r < firstRow + bandRows) {
                m_bandSamples.push_back(i);
                add(0, r, m_size.width, r + 1);
            }
        }
        return clip;
    }

    // The band drawn over white: only the blue bytes count, to compare with the pass over black.
    void TakeWhite(const platform::Bitmap& bitmap)
    {
        const int width = m_piece.right - m_piece.left;
        m_white.resize(static_cast<std::size_t>(width) * std::max(0, m_bottom - m_top));
        for (int r = m_top; r < m_bottom; ++r) {
            const std::uint32_t* row = BandRow(bitmap, m_firstRow, r) + m_piece.left;
            BYTE* white = &m_white[static_cast<std::size_t>(r - m_top) * width];
            for (int x = 0; x < width; ++x)
                white[x] = Blue(row[x]);
        }
        ForEachSample(bitmap, [](BYTE& cell, std::uint32_t pixel) { cell = Blue(pixel); });
    }

    // The band drawn over black: the picture, and the mask where the two passes agree.
    void TakeBlack(const platform::Bitmap& bitmap)
    {
        const int width = m_piece.right - m_piece.left;
        for (int r = m_top; r < m_bottom; ++r) {
            const std::uint32_t* row = BandRow(bitmap, m_firstRow, r) + m_piece.left;
            const BYTE* white = &m_white[static_cast<std::size_t>(r - m_top) * width];
            const std::size_t memoryRow = static_cast<std::size_t>(m_piece.bottom - 1 - r);
            unsigned char* picture = m_pixels + m_pixelStride * memoryRow;
            unsigned char* level = m_levels + m_levelStride * memoryRow;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = row[x];
                picture[3 * x] = Blue(p);
                picture[3 * x + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
                picture[3 * x + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
                level[x] = white[x] == Blue(p) ? m_covered : 0;
            }
        }
        ForEachSample(
            bitmap, [this](BYTE& cell, std::uint32_t pixel) { cell = cell == Blue(pixel) ? m_covered : 0; });
    }

    bool Soften()
    {
        if (!m_request.soften)
            return true;
        return m_result.SoftenPiece(m_request.softenPasses, m_request.softenAmount, m_mode,
                                    SIZE{m_size.width, m_size.height}, m_samples);
    }

private:
    static BYTE Blue(std::uint32_t pixel) { return static_cast<BYTE>(pixel & 0xFF); }
    // The row, from the top, of the whole mask that sample row i of the softening reads.
    int SampleRow(int i) const { return m_size.height - 1 - i * m_work.fy; }
    template <typename F> void ForEachSample(const platform::Bitmap& bitmap, F&& take)
    {
        for (const int i : m_bandSamples) {
            const std::uint32_t* row = BandRow(bitmap, m_firstRow, SampleRow(i));
            BYTE* cell = &m_samples[static_cast<std::size_t>(i) * m_work.width];
            for (int j = 0; j < m_work.width; ++j)
                take(cell[j], row[static_cast<std::size_t>(j) * m_work.fx]);
        }
    }

    const RenderCacheRequest& m_request;
    const RenderSize m_size;
    const RECT m_piece;
    CScreen& m_result;
    const int m_mode;
    const CScreen::SoftenWork m_work;
    const BYTE m_covered;
    bool m_ready = false;
    unsigned char* m_pixels = nullptr;
    unsigned char* m_levels = nullptr;
    std::size_t m_pixelStride = 0;
    std::size_t m_levelStride = 0;
    std::vector<BYTE> m_samples;
    // The band at work: its first row, the piece's rows in it, the sample rows in it.
    int m_firstRow = 0;
    int m_top = 0;
    int m_bottom = 0;
    std::vector<int> m_bandSamples;
    std::vector<BYTE> m_white;
};

// The rendering's pixels under piece and the whole mask's pixels the softening starts from, drawn
// twice per band through a clip that holds just their rows: Render's pixels, since a clip never
// changes the pixels it lets through. The result holds the piece.
bool RenderPiece(platform::DeviceContext& dc, const RenderCacheRequest& request, const RenderSize& size,
                 const RECT& piece, CScreen& result)
{
    PieceRendering rendering(request, size, piece, result);
    if (!rendering.Ready())
        return false;
    const RenderBands bands(dc, size);
    const auto& overBlack = request.renderOverBlack ? request.renderOverBlack : request.render;
    for (int band = 0; band < bands.count; ++band) {
        const int firstRow = band * bands.rows;
        const int bandRows = bands.RowsOf(band, size.height);
        if (bandRows == 0)
            break;
        const platform::Region clip = rendering.BandClip(firstRow, bandRows);
        if (clip.IsEmpty())
            continue;
        platform::DeviceContext memory;
        platform::Bitmap bitmap;
        OpenBand(dc, request, size, firstRow, bandRows, memory, bitmap);
        memory.SelectClipRgn(&clip);
        PaintOver(memory, request.box, request.render, kWhite);
        rendering.TakeWhite(bitmap);
        PaintOver(memory, request.box, overBlack, kBlack);
        rendering.TakeBlack(bitmap);
    }
    return rendering.Soften();
}

// Sets the blended picture at (x, y); background null blends over white. A reduced picture is
// enlarged by factor, starting phase pixels into its first block.
void Put(platform::DeviceContext& dc, const CScreen& picture, const RECT& at,
         const BITMAPINFOHEADER* background, int factor, POINT phase)
{
    const ScaledBlendArea area{phase, SIZE{at.right - at.left, at.bottom - at.top}};
    const auto blended =
        factor > 1 ? picture.BlendOverScaled(background, factor, area) : picture.BlendOver(background);
    const BITMAPINFOHEADER* bits = Header(blended);
    if (!bits)
        return;
    picture.DrawToDevice(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, 0, 0, DIB_RGB_COLORS,
                         bits);
}

// A device whose pixels cannot be read back (a printer, a PDF) cannot show what lies under the
// rendering: the rendering goes there with its mask as per-pixel alpha, which the device blends.
void PutWithAlpha(platform::DeviceContext& dc, const CScreen& picture, const RECT& at, int factor,
                  POINT phase)
{
    const BITMAPINFOHEADER* image = picture.GetImageDib();
    const BITMAPINFOHEADER* mask = picture.GetMaskDib();
    if (!image || !mask || image->biBitCount != 24 || mask->biBitCount != 8 ||
        image->biWidth != mask->biWidth || image->biHeight != mask->biHeight || image->biWidth <= 0 ||
        image->biHeight <= 0)
        return;
    const int width = image->biWidth;
    const int height = image->biHeight;
    const std::size_t imageStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    std::vector<unsigned char> block;
    try {
        block.resize(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return;
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    unsigned char* out = block.data() + sizeof(BITMAPINFOHEADER);
    const unsigned char* pixels = DibBits(image);
    const unsigned char* levels = DibBits(mask);
    for (int row = 0; row < height; ++row) {
        const unsigned char* s = pixels + imageStride * row;
        const unsigned char* a = levels + maskStride * row;
        unsigned char* o = out + static_cast<std::size_t>(width) * 4 * row;
        for (int x = 0; x < width; ++x) {
            const unsigned level = a[x];
            for (int c = 0; c < 3; ++c)
                o[4 * x + c] = static_cast<unsigned char>((s[3 * x + c] * level + 127) / 255);
            o[4 * x + 3] = static_cast<unsigned char>(level);
        }
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    dc.AlphaBlend(at.left - phase.x, at.top - phase.y, width * factor, height * factor, out,
                  reinterpret_cast<const BITMAPINFO*>(header), 0, 0, width, height, blend);
}

// Maps dc to device pixels counted from the corner.
void FaceCorner(platform::DeviceContext& dc, POINT corner)
{
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(corner.x == INT_MIN ? INT_MAX : -corner.x, corner.y == INT_MIN ? INT_MAX : -corner.y);
}

// The device pixels of a deviceWidth x deviceHeight box the clip lets through, counted from the corner
// FaceCorner set; empty when none.
RECT VisibleArea(const platform::DeviceContext& dc, int deviceWidth, int deviceHeight)
{
    RECT clip{};
    dc.GetClipBox(&clip);
    return RECT{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                std::min<LONG>(clip.right, deviceWidth), std::min<LONG>(clip.bottom, deviceHeight)};
}

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Blends the rendering onto dc with its top-left pixel on the device corner; false when nothing of the
// box is visible.
bool Blend(platform::DeviceContext& dc, const CScreen& rendering, POINT corner, int deviceWidth,
           int deviceHeight, int factor, bool overTarget)
{
    platform::SavedDc saved(dc);
    FaceCorner(dc, corner);
    const RECT visible = VisibleArea(dc, deviceWidth, deviceHeight);
    if (IsEmpty(visible))
        return false;

    // A device with pixels of its own takes the blend in place: nothing is captured, cut or set back.
    if (overTarget &&
        rendering.BlendOntoDevice(dc, visible.left, visible.top, visible.right - visible.left,
                                  visible.bottom - visible.top, visible.left, visible.top, factor))
        return true;
    CScreen under;
    const CScreen* picture = &rendering;
    CScreen cut;
    POINT phase{0, 0};
    if (factor > 1) {
        // Only the reduced pixels under the visible rectangle are enlarged, the first ones cut by
        // the phase: what is blended never exceeds the device, however far the box reaches.
        phase = POINT{visible.left % factor, visible.top % factor};
        const int firstColumn = visible.left / factor;
        const int firstRow = visible.top / factor;
        cut.Crop(firstColumn, firstRow, (visible.right - 1) / factor - firstColumn + 1,
                 (visible.bottom - 1) / factor - firstRow + 1, &rendering);
        picture = &cut;
    } else if (visible.left != 0 || visible.top != 0 || visible.right != deviceWidth ||
               visible.bottom != deviceHeight) {
        cut.Crop(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                 &rendering);
        picture = &cut;
    }
    if (overTarget && !dc.TargetImage()) {
        PutWithAlpha(dc, *picture, visible, factor, phase);
        return true;
    }
    if (overTarget && !under.CaptureDC(dc, visible))
        return true;
    Put(dc, *picture, visible, overTarget ? under.GetImageDib() : nullptr, factor, phase);
    return true;
}

// The rendering's pixels a blend at dc's present clip reads; empty when it reads none.
RECT ShownPiece(platform::DeviceContext& dc, POINT corner, const RenderCacheOutcome& outcome)
{
    platform::SavedDc saved(dc);
    FaceCorner(dc, corner);
    const RECT visible = VisibleArea(dc, outcome.deviceWidth, outcome.deviceHeight);
    if (IsEmpty(visible))
        return RECT{};
    const int factor = outcome.size.factor;
    const RECT piece{visible.left / factor, visible.top / factor,
                     std::min<LONG>(outcome.size.width, (visible.right - 1) / factor + 1),
                     std::min<LONG>(outcome.size.height, (visible.bottom - 1) / factor + 1)};
    return IsEmpty(piece) ? RECT{} : piece;
}

bool Covers(const CScreen& rendering, const RECT& shown)
{
    const RECT& held = rendering.Piece();
    return IsEmpty(held) || IsEmpty(shown) ||
           (held.left <= shown.left && held.top <= shown.top && held.right >= shown.right &&
            held.bottom >= shown.bottom);
}

// A rendering of only what is shown pays when that is at most a quarter of the whole, for a screen and
// masks made from the pair alone.
bool RenderOnlyShown(const platform::DeviceContext& dc, const RenderCacheRequest& request,
                     const RenderSize& size, const RECT& shown)
{
    if (dc.IsPrinting() || request.fadeMask || request.reference || request.referenceOverWhite ||
        request.referenceOverBlack || IsEmpty(shown))
        return false;
    const long long area = static_cast<long long>(shown.right - shown.left) * (shown.bottom - shown.top);
    return area * 4 <= static_cast<long long>(size.width) * size.height;
}

void DeleteScreen(CScreen* screen)
{
    delete screen;
}

} // namespace

CDrawImage::ScreenPtr CopyScreenForCache(const CScreen& screen)
{
    CDrawImage::ScreenPtr copy(new (std::nothrow) CScreen, &DeleteScreen);
    if (copy && !copy->CopyFrom(screen))
        copy.reset();
    return copy;
}

RenderSize ReduceRenderSize(int width, int height, bool printing)
{
    RenderSize size{width, height, 1};
    auto pixels = [&size] { return static_cast<long long>(size.width) * size.height; };
    if (!printing) {
        while (pixels() > kScreenRenderPixels) {
            size.width /= 2;
            size.height /= 2;
            size.factor *= 2;
        }
    }
    while (pixels() * 4 > kRenderBytes) {
        size.width /= 2;
        size.height /= 2;
        size.factor *= 2;
    }
    // No band's bitmap can be longer than this, or a long thin part would not be drawn at all; its
    // short side keeps one pixel.
    while (size.width > 0 && size.height > 0 &&
           (size.width > platform::Bitmap::kMaxSide || size.height > platform::Bitmap::kMaxSide)) {
        size.width = std::max(1, size.width / 2);
        size.height = std::max(1, size.height / 2);
        size.factor *= 2;
    }
    return size;
}

RenderCacheOutcome DrawThroughRenderCache(platform::DeviceContext& dc, const RenderCacheRequest& request)
{
    RenderCacheOutcome outcome;
    POINT corner{request.box.left, request.box.top};
    dc.LPtoDP(&corner);
    SIZE extent{BoxSide(request.box.left, request.box.right), BoxSide(request.box.top, request.box.bottom)};
    dc.LPtoDP(&extent);
    outcome.deviceWidth = extent.cx;
    outcome.deviceHeight = extent.cy;
    outcome.size = ReduceRenderSize(extent.cx, extent.cy, dc.IsPrinting());
    if (outcome.size.width <= 0 || outcome.size.height <= 0)
        return outcome;

    CScreen* rendering = request.find ? request.find(outcome.size.width, outcome.size.height) : nullptr;
    const RECT shown = ShownPiece(dc, corner, outcome);
    // A view that moved off the piece kept is likely to move on: the whole is rendered then.
    const bool movedOff = rendering && !Covers(*rendering, shown);
    if (movedOff)
        rendering = nullptr;
    CScreen fresh;
    if (!rendering) {
        outcome.partial = !movedOff && RenderOnlyShown(dc, request, outcome.size, shown);
        {
            const long long pixels = static_cast<long long>(outcome.size.width) * outcome.size.height;
            WaitCursor wait(pixels > kWaitCursorPixels);
            if (!request.render || !(outcome.partial ? RenderPiece(dc, request, outcome.size, shown, fresh)
                                                     : Render(dc, request, outcome.size, fresh)))
                return outcome;
        }
        outcome.rendered = true;
        if ((dc.IsPrinting() || !GetRenderServices().IsPrinting()) && request.store)
            outcome.stored = request.store(fresh, outcome.size.width, outcome.size.height);
        rendering = &fresh;
    }
    // A piece is blended as a rendering of its own whose corner lies where its first pixel goes.
    const RECT& held = rendering->Piece();
    const int factor = outcome.size.factor;
    const POINT at{static_cast<LONG>(std::clamp<std::int64_t>(corner.x + std::int64_t{held.left} * factor,
                                                              INT_MIN + 1, INT_MAX)),
                   static_cast<LONG>(std::clamp<std::int64_t>(corner.y + std::int64_t{held.top} * factor,
                                                              INT_MIN + 1, INT_MAX))};
    outcome.blended =
        Blend(dc, *rendering, IsEmpty(held) ? corner : at, outcome.deviceWidth - held.left * factor,
              outcome.deviceHeight - held.top * factor, factor, request.blendOverTarget);
    return outcome;
}
