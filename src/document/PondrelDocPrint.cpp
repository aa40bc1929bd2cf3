// Tiled printing, the banded-print test, the background cache, label masks and page previews of the
// document.
#include "document/PondrelDoc.h"

#include "document/AppServices.h"
#include "document/LabelShape.h"
#include "document/SplitPrintInfo.h"
#include "image/ReducedEffect.h"
#include "model/GeometrySnapshot.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "parts/StockParamBackgroundParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "platform/math/MulDiv.h"
#include "render/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Tile margin for both axes, in the unit of the printer's printable size. GetSplitPrintOffset
// writes it to the shared split record and, without overlap, takes six of them, 180, off the
// printable width and height.
constexpr int kSplitMargin = 30;
// Preview images are 180 pixels wide unless that makes them taller than this.
constexpr double kPreviewWidth = 180.0;
constexpr double kPreviewMaxHeight = 1804.0;
// A blank label image has one pixel per millimetre; labels beyond this are not real paper.
constexpr int kMaxBlankSide = 100000;

bool IsLabelPaper(const CFormData& form)
{
    return form.IsFixed() || form.IsFree();
}

} // namespace

// The enlargement is the smaller side of the tile grid, so 3 columns by 2 rows enlarge twice and
// leave spare room across. It is 1 when split printing is off.
int CPondrelDoc::GetSplitPrintScale() const
{
    const SPLIT_PRINT_INFO& info = GetAppServices().GetSplitPrintInfo();
    if (!info.enabled)
        return 1;
    // A damaged record must not give a zero or negative enlargement that later divides.
    return std::max(1, std::min(info.columns, info.rows));
}

// Chooses the tile to print, shrinks extent so that the page comes out enlarged, and returns the
// shift that brings the tile onto the paper. With printedPage the tile is looked up and stored in
// the shared split record; without it the tile stored there earlier is used, so a lookup must have
// come first. On an early return the offset is zero and extent is unchanged, though the record may
// already hold a new tile or margins.
DPoint* CPondrelDoc::GetSplitPrintOffset(DPoint* out, const platform::DeviceContext& dc, SIZE* extent,
                                         const int* printedPage)
{
    *out = DPoint{0.0, 0.0};
    AppServices& app = GetAppServices();
    SPLIT_PRINT_INFO& info = app.GetSplitPrintInfo();
    if (!dc.IsPrinting() || !info.enabled)
        return out;

    if (printedPage) {
        // Cleared first, so that a page number beyond the selected tiles ends with no tile rather
        // than that of an earlier page.
        info.tileColumn = -1;
        info.tileRow = -1;
        int count = 0;
        // The inner break leaves just one loop, hence the second test for a found tile here.
        // Counting starts at 1 and runs row by row: in a 2 by 2 grid without column 1 of row 0,
        // page 2 is column 0 of row 1.
        for (int row = 0; row < SPLIT_PRINT_INFO::kMaxTiles && !info.HasCurrentTile(); ++row) {
            for (int column = 0; column < SPLIT_PRINT_INFO::kMaxTiles; ++column) {
                if (column >= info.columns || row >= info.rows || !info.IsSelected(column, row))
                    continue;
                if (++count == *printedPage) {
                    info.tileColumn = column;
                    info.tileRow = row;
                    break;
                }
            }
        }
    }
    if (!info.HasCurrentTile())
        return out;

    info.marginX = kSplitMargin;
    info.marginY = kSplitMargin;
    const int f = GetSplitPrintScale();
    DPoint paper;
    GetPaperSize(&paper, false);
    PrinterMetrics metrics;
    app.GetPrinterMetrics(metrics);
    const int mx = info.marginX;
    const int my = info.marginY;

    int printableX = 0;
    int printableY = 0;
    // With a printable width of 2000, margin 30 and 3 columns by 2 rows, f is 2 and overlap gives
    // 1880 * 2 - 60 * 2 = 3640. With 2 columns the odd-remainder term drops out and it is 3700.
    // Tiles without overlap give 1820 * 2 = 3640 in both cases.
    if (info.overlap) {
        printableX = (metrics.printableWidth - 4 * mx) * f - 2 * mx * (f - 1 + (info.columns - f) % 2);
        printableY = (metrics.printableHeight - 4 * my) * f - 2 * my * (f - 1 + (info.rows - f) % 2);
    } else {
        printableX = (metrics.printableWidth - 6 * mx) * f;
        printableY = (metrics.printableHeight - 6 * my) * f;
    }
    // These are the real enlargements, a little under f because of the margins: 3640 over a paper
    // 2000 wide is 1.82. An empty paper makes them infinite or NaN, and the negated comparisons
    // below catch NaN too.
    const double sx = printableX / paper.x;
    const double sy = printableY / paper.y;
    // Without printer metrics or with an empty paper there is no scale to print a tile by.
    if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy))
        return out;

    // The direct road asks with the print information, the banded road without it; each gets the
    // offset only on its own road.
    const bool direct = !app.IsPrintDirectOff(dc);
    if (direct != (printedPage != nullptr))
        return out;

    // A smaller window extent on the same viewport draws larger: 2000 / 1.82 gives 1099. The
    // margin shrinks in the same ratio, 1099 * 30 / 2000, to an overlap of 16. Both lengths need
    // the old extent, so it is overwritten last. GetSplitPrintTileRect reads the overlaps from the
    // shared record.
    const SIZE scaled{RoundToInt(extent->cx / sx), RoundToInt(extent->cy / sy)};
    info.overlapLengthX = platform::MulDiv(scaled.cx, mx, extent->cx);
    info.overlapLengthY = platform::MulDiv(scaled.cy, my, extent->cy);
    *extent = scaled;

    // The tile's distance from the middle of the grid, in half tiles: 2, 0 and -2 for three
    // columns, 1 and -1 for two. A middle column or row therefore gets no shift on the direct
    // road.
    const double a = info.columns - 2 * info.tileColumn - 1;
    const double b = info.rows - 2 * info.tileRow - 1;
    const double w = paper.x;
    const double h = paper.y;
    if (printedPage) {
        out->x = a / sx * (metrics.offsetX - w / 2 + 3 * mx);
        out->y = b / sy * (metrics.offsetY - h / 2 + 3 * my);
    } else {
        // Written out, this is the direct road's value with its sign turned, plus the constant (w
        // / 2) * (1 - sx) / sx. A change to the margin terms of one road must be mirrored in the
        // other.
        out->x =
            (w / 2) * (info.columns - sx - 2 * info.tileColumn) / sx - a * (metrics.offsetX + 3 * mx) / sx;
        out->y = (h / 2) * (info.rows - sy - 2 * info.tileRow) / sy - b * (metrics.offsetY + 3 * my) / sy;
    }
    return out;
}

// Gives the part of the paper that the current tile shows, in paper coordinates. It relies on
// GetSplitPrintOffset having stored the tile and the overlap lengths. False means that no tile is
// being printed and leaves out untouched; a tile that misses the paper still returns true.
bool CPondrelDoc::GetSplitPrintTileRect(const platform::DeviceContext& dc, DRect* out) const
{
    const SPLIT_PRINT_INFO& info = GetAppServices().GetSplitPrintInfo();
    if (!dc.IsPrinting() || !info.enabled || !info.HasCurrentTile())
        return false;
    const int f = GetSplitPrintScale();
    DRect paper;
    GetPaperRect(&paper);
    const double tw = (paper.right - paper.left) / f;
    const double th = (paper.bottom - paper.top) / f;
    DRect tile;
    // The grid is centred on the paper, so spare columns hang over on both sides. With a paper
    // from -1000 to 1000, 3 columns and f = 2, tiles are 1000 wide and the first runs from -1500
    // to -500; the intersection keeps -1000 to -500.
    tile.left = paper.left - tw * (info.columns - f) * 0.5 + tw * info.tileColumn;
    tile.top = paper.top - th * (info.rows - f) * 0.5 + th * info.tileRow;
    tile.right = tile.left + tw;
    tile.bottom = tile.top + th;
    const bool nonEmpty = out->Intersect(tile, paper);
    if (info.overlap && nonEmpty) {
        // Overlap is added just at edges inside the paper, where another tile continues. In the
        // example above with an overlap of 16, the right edge moves to -484 and the left stays on
        // the paper's edge.
        if (out->left != paper.left)
            out->left -= info.overlapLengthX;
        if (out->right != paper.right)
            out->right += info.overlapLengthX;
        if (out->top != paper.top)
            out->top -= info.overlapLengthY;
        if (out->bottom != paper.bottom)
            out->bottom += info.overlapLengthY;
    }
    return true;
}

// A missing page counts as needing bands, while a page with neither background nor parts does not.
bool CPondrelDoc::NeedsBandedPrint(const platform::DeviceContext& dc, const CKxPartsContainer* page) const
{
    if (!dc.IsPrinting() || !GetAppServices().IsPrintDirectOff(dc))
        return false;
    return !page || page->HasBackground() || !page->GetParts().empty();
}

// Returns the stored rendering if it was made for the same pixel size, geometry, angle, flip and
// background settings; any difference gives null, and the caller has to render anew. The screen
// stays the property of the background's cache, so it must not be deleted or kept past the next
// StoreBackgroundCache.
CScreen* CPondrelDoc::FindCachedBackground(const SIZE* pixelSize, const CKxPartsContainer* page) const
{
    const auto* background = page ? dynamic_cast<const CKxBackGround*>(page->GetBackground()) : nullptr;
    if (!background)
        return nullptr;
    const CDrawImage& cache = background->GetDrawImage();
    CScreen* screen = cache.GetScreen();
    const auto& params = cache.GetParams();
    if (!screen || params.size() < 3)
        return nullptr;
    // The parameters are found by position: geometry, then angle and flip, then settings.
    // StoreBackgroundCache must add them in this order.
    if (!MatchesGeometrySnapshot(params[0].get(), *background, pixelSize->cx, pixelSize->cy))
        return nullptr;
    const auto* rect = dynamic_cast<const CStockParamRectParts*>(params[1].get());
    if (!rect || !(*rect == CStockParamRectParts(background->GetAngle(), background->GetFlipFlags())))
        return nullptr;
    const auto* settings = dynamic_cast<const CStockParamBackgroundParts*>(params[2].get());
    if (!settings || !(*settings == CStockParamBackgroundParts(*background)))
        return nullptr;
    return screen;
}

// Keeps a copy of rendering together with the values FindCachedBackground compares. The page is
// const, but the cache inside its background is changed.
bool CPondrelDoc::StoreBackgroundCache(const CScreen* rendering, const SIZE* pixelSize,
                                       const CKxPartsContainer* page)
{
    auto* background = page ? dynamic_cast<CKxBackGround*>(page->GetBackground()) : nullptr;
    if (!background || !rendering)
        return false;
    CDrawImage& cache = background->GetDrawImage();
    // Emptied before the steps that can fail, so a failed store leaves no older rendering behind.
    cache.Clear();
    auto copy = std::make_unique<CScreen>();
    if (!copy->CopyFrom(*rendering))
        return false;
    // Made before the screen is handed over, so that a failure here cannot leave a screen without
    // its parameters.
    auto geometry = MakeGeometrySnapshot(*background, pixelSize->cx, pixelSize->cy);
    if (!geometry)
        return false;
    cache.SetScreen(CDrawImage::ScreenPtr(copy.release(), [](CScreen* screen) { delete screen; }));
    cache.AddParam(std::move(geometry));
    cache.AddParam(
        std::make_unique<CStockParamRectParts>(background->GetAngle(), background->GetFlipFlags()));
    cache.AddParam(std::make_unique<CStockParamBackgroundParts>(*background));
    return true;
}

// Makes a 1-bit image the size of the label and places the dc's window origin for it. The origin
// stays moved on return and rectOut is filled even when the returned block is empty, so a caller
// that needs the old origin must save it.
platform::GlobalBlock CPondrelDoc::CreateBlankPageDib(platform::DeviceContext& dc,
                                                      platform::DeviceContext* memDC, double width,
                                                      double height, DRect* rectOut, DPoint labelPos)
{
    (void)memDC; // a 1-bit image needs nothing of the memory device context's format
    DRect paper;
    GetPaperRect(&paper);
    MoveOriginToLabel(dc, dc.GetWindowOrg(), paper, labelPos, DPoint{width, height});
    *rectOut = DRect{0.0, 0.0, width, height};

    // Sizes are in tenths of a millimetre, so a width of 1200 becomes 120 pixels. The side limit
    // also bounds the allocation: 100000 pixels need 12500 bytes a row, in total 1.25 billion
    // bytes, which still fits the header's DWORD.
    const int w = ToDeviceInt(width) / 10;
    const int h = ToDeviceInt(height) / 10;
    if (w <= 0 || h <= 0 || w > kMaxBlankSide || h > kMaxBlankSide)
        return {};
    // DIB rows are padded to whole 32-bit words: 120 pixels take four words, 16 bytes.
    const std::size_t stride = static_cast<std::size_t>((w + 31) / 32) * 4;
    const std::size_t imageSize = stride * static_cast<std::size_t>(h);
    platform::GlobalBlock block =
        platform::GlobalBlock::allocate(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + imageSize);
    platform::GlobalLockGuard lock(block.get());
    if (!lock)
        return {};
    auto* header = lock.as<BITMAPINFOHEADER>();
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 1;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(imageSize);
    auto* colours = reinterpret_cast<RGBQUAD*>(header + 1);
    colours[0] = RGBQUAD{255, 255, 255, 0};
    colours[1] = RGBQUAD{0, 0, 0, 0};
    return block;
}

// Paints white over what lies outside a label's ellipse and inside its hole, on top of contents
// already drawn. It must therefore run after DrawPageContents. The window origin is put back at
// the end, and the early return comes before it is moved.
void CPondrelDoc::RenderPageMask(platform::DeviceContext& dc, const CKxPartsContainer* page, DPoint labelPos,
                                 DPoint labelSize)
{
    LabelRecordInfo label;
    if (!IsLabelPaper(m_formData) || !GetLabelRecordInfo(page, &label))
        return;
    const int b = label.BleedMargin();
    const DPoint grown{labelSize.x + 2 * b, labelSize.y + 2 * b};

    // The window origin goes to the grown label's centre as for the blank image; the covering is
    // then painted straight into dc rather than through an inverted cut-out of a white picture.
    const POINT origin = dc.GetWindowOrg();
    DRect paper;
    GetPaperRect(&paper);
    MoveOriginToLabel(dc, origin, paper, labelPos, grown);
    // The origin is half the grown size from the label's own corner, so the bleed rectangle starts
    // a further b to the left and above. A label 1200 wide with a bleed of 30 has its corner at
    // -630 and is covered from -660 to 600.
    DRect rect{-(b + grown.x / 2), -(b + grown.y / 2), grown.x - (b + grown.x / 2),
               grown.y - (b + grown.y / 2)};
    const bool printing = dc.IsPrinting();
    const double outer = printing ? 1.0 : 5.0;
    rect.Inflate(outer, outer);

    RECT box = ToDeviceRect(rect);
    dc.LPtoDP(&box);
    platform::Region square;
    platform::Region ellipse;
    platform::Region covering;
    square.CreateRectRgnIndirect(box);
    ellipse.CreateEllipticRgnIndirect(box);
    // The square less the ellipse leaves the four corners.
    covering.CombineRgn(square, ellipse, RGN_DIFF);

    bool hasHole = false;
    DRect hole;
    if (label.holeDiameter > 0.0) {
        const double d = label.holeDiameter;
        // Shifted by b like the rectangle above, so that the hole and the ellipse share a centre.
        // The deco coordinates below count from the label's own corner and need no such shift.
        hole = DRect{-d / 2 - b, -d / 2 - b, d / 2 - b, d / 2 - b};
        hasHole = true;
    } else if (IsDecoHoleCase(label.shape, label.FirstDeco())) {
        const FORMDATA_DECO& deco = *label.FirstDeco();
        const double hw = ToDeviceInt(grown.x / 2);
        const double hh = ToDeviceInt(grown.y / 2);
        hole = DRect{deco.x1 - hw, deco.y1 - hh, deco.x2 - hw, deco.y2 - hh};
        hasHole = true;
    }
    if (hasHole) {
        const double inner = printing ? 1.0 : 6.0;
        // The white stays inside the hole's edge by the bleed and a little more. A diameter of 400
        // with a bleed of 30 becomes 400 - 62 = 338 in print.
        hole.Deflate(b + inner, b + inner);
        RECT holeBox = ToDeviceRect(hole);
        // Judged before LPtoDP, which may swap the sides on a flipped axis. A hole of 50 with a
        // bleed of 30 deflates to less than nothing and is left out.
        const bool holeLeft = holeBox.right > holeBox.left && holeBox.bottom > holeBox.top;
        dc.LPtoDP(&holeBox);
        platform::Region disc;
        if (holeLeft && disc.CreateEllipticRgnIndirect(holeBox))
            covering.CombineRgn(covering, disc, RGN_OR);
    }
    platform::Brush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    dc.FillRgn(covering, white);
    dc.SetWindowOrg(origin.x, origin.y);
}

// Draws the page into an off-screen bitmap at full size, reads it back as a DIB, hands that to
// m_pageImage and reduces it there. Failures up to the reading return before m_pageImage is
// touched.
void CPondrelDoc::RenderPageImage(CKxPartsContainer* page)
{
    // Previews have the screen's format at its logical resolution.
    int dpiX = 96;
    int dpiY = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpiX = std::max(1, RoundToInt(screen->logicalDotsPerInchX()));
        dpiY = std::max(1, RoundToInt(screen->logicalDotsPerInchY()));
    }
    platform::DeviceContext reference;
    if (!reference.CreateCompatibleDC(nullptr))
        return;
    reference.SetDeviceCaps(LOGPIXELSX, dpiX);
    reference.SetDeviceCaps(LOGPIXELSY, dpiY);
    const int upi = static_cast<int>(CKxEventDefine::kUnitsPerInch);

    DPoint size;
    GetPageSize(&size, page);
    const int iw = ToDeviceInt(size.x);
    const int ih = ToDeviceInt(size.y);
    const int pw = platform::MulDiv(iw, dpiX, upi);
    const int ph = platform::MulDiv(ih, dpiY, upi);
    if (pw <= 0 || ph <= 0)
        return;

    platform::DeviceContext memory;
    platform::Bitmap bitmap;
    if (!memory.CreateCompatibleDC(&reference) || !bitmap.CreateCompatibleBitmap(&reference, pw, ph))
        return;
    memory.SelectObject(bitmap);
    memory.SetMapMode(MM_ANISOTROPIC);
    memory.SetViewportExt(pw, ph);
    memory.SetViewportOrg(pw / 2, ph / 2);
    memory.SetWindowExt(iw, ih);
    memory.SetWindowOrg(0, 0);

    // The origin is the page's centre. Adding the full size to the rounded half keeps an odd side
    // whole: 5 runs from -2 to 3.
    const RECT pageRect{-(iw / 2), -(ih / 2), -(iw / 2) + iw, -(ih / 2) + ih};
    memory.FillSolidRect(pageRect, GetAppServices().GetDeskColor());
    // No view shows the preview: no selection handles belong in it.
    CKxEventDefine context;
    context.SetHideHandles(1);
    DrawLabelFrameAndGuides(memory, page, true);
    DrawBackground(memory, page);
    DrawPageContents(memory, page, 3, &context, nullptr, nullptr, 0);

    memory.SetMapMode(MM_TEXT);
    memory.SetViewportOrg(0, 0);
    memory.SetWindowOrg(0, 0);
    // Depths from 9 up are stored as 24-bit without a palette, 5 to 8 as 256 colours, 2 to 4 as 16
    // and 1 as two.
    const int depth = memory.GetDeviceCaps(BITSPIXEL) * memory.GetDeviceCaps(PLANES);
    int bits = 4;
    int colours = 16;
    if (depth >= 9) {
        bits = 24;
        colours = 0;
    } else if (depth >= 5) {
        bits = 8;
        colours = 256;
    } else if (depth < 2) {
        bits = 1;
        colours = 2;
    }
    // A row of 101 pixels at 24 bits is 303 bytes, padded to 304. The product is formed in long
    // long so that a wide page cannot overflow int.
    const std::size_t stride = static_cast<std::size_t>((static_cast<long long>(pw) * bits + 31) / 32) * 4;
    const std::size_t headerBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    platform::GlobalBlock block = platform::GlobalBlock::allocate(headerBytes + stride * ph);
    {
        // The inner scope ends the lock before Attach is given the block.
        platform::GlobalLockGuard lock(block.get());
        if (!lock)
            return;
        auto* info = lock.as<BITMAPINFO>();
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = pw;
        info->bmiHeader.biHeight = ph;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = static_cast<WORD>(bits);
        info->bmiHeader.biCompression = BI_RGB;
        info->bmiHeader.biSizeImage = static_cast<DWORD>(stride * ph);
        BYTE* pixels = lock.as<BYTE>() + headerBytes;
        if (memory.GetDIBits(bitmap, 0, static_cast<UINT>(ph), pixels, info, DIB_RGB_COLORS) != ph)
            return;
    }
    if (m_pageImage.Attach(block.get()) != IMAGE_OK)
        return;
    // Given up after a successful Attach, since the image then holds the block; on failure the
    // block still frees itself.
    block.release();
    // The larger ratio wins, so neither limit is passed: 720 by 1000 pixels divide by 4 to 180 by
    // 250, while 100 by 3608 divide by 2 to 50 by 1804. A page narrower than 180 pixels has a
    // ratio below 1 and is enlarged unless its height forbids it.
    const double s = std::max(pw / kPreviewWidth, ph / kPreviewMaxHeight);
    const int w = static_cast<int>(pw / s);
    const int h = static_cast<int>(ph / s);
    // Reduced with smoothing, the preview keeps thin lines and label outlines.
    if (!ResizeSmooth(m_pageImage, w, h))
        m_pageImage.Resize(w, h);
}
