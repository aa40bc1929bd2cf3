// Drawing of the current sheet for the two views, their printing and the print position preview: the
// label walk, per-label clipping and the banded off-screen road to the printer.
#include "document/PondrelDoc.h"

#include "document/AppServices.h"
#include "document/LabelShape.h"
#include "document/PageDrawView.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "render/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// One label on the sheet: its number over the sheet, its number inside its Fixed block, its page and
// record, and its top-left corner from the sheet's top-left corner.
struct LabelPlace
{
    int number = 0;
    // Restarts at 0 in each Fixed block and stays 0 for Free labels. CopyBand clips by this number
    // when a whole block shares one rendering, and by the sheet-wide number otherwise.
    int numberInBlock = 0;
    CKxPartsContainer* page = nullptr;
    LabelRecordInfo record;
    double x = 0.0;
    double y = 0.0;
};

// Labels that show one page: a single label, or every label of a block with one design per block.
struct LabelGroup
{
    CKxPartsContainer* page = nullptr;
    // Tells Run that one rendering can serve the whole group, and FrameWidth that the page alone
    // does not identify a label.
    bool wholeBlock = false;
    std::vector<LabelPlace> labels;
};

// The labels of a Fixed or Free form in label order, grouped by the page they show. The walk stops
// where the page list runs out, so a damaged document draws what it has.
std::vector<LabelGroup> CollectLabelGroups(const CPondrelDoc& doc)
{
    std::vector<LabelGroup> groups;
    const CFormData& form = doc.m_formData;
    // Labels and pages are counted apart. Two blocks of four labels number them 0 to 7 in either
    // case, but use eight pages normally and two with one design per block.
    int number = 0;
    int pageIndex = 0;
    if (form.IsFree()) {
        for (const FORMDATA_FREE& r : form.m_free) {
            CKxPartsContainer* page = doc.GetPage(pageIndex++);
            if (!page)
                return groups;
            LabelGroup group{page, false, {}};
            group.labels.push_back(LabelPlace{number++, 0, page, MakeLabelRecordInfo(r), r.x, r.y});
            groups.push_back(std::move(group));
        }
        return groups;
    }
    const bool perBlock = doc.IsOneDesignPerBlock();
    for (const FORMDATA_FIXED& block : form.m_fixed) {
        const LabelRecordInfo record = MakeLabelRecordInfo(block);
        LabelGroup blockGroup;
        // The shared page is fetched once for the block, before its labels are walked. If it is
        // missing, the groups collected so far are returned.
        if (perBlock) {
            blockGroup.page = doc.GetPage(pageIndex++);
            blockGroup.wholeBlock = true;
            if (!blockGroup.page)
                return groups;
        }
        int inBlock = 0;
        // Rows are the outer loop, so with 2 columns label 2 begins the second row. Page order
        // follows this walk, and ChangePaper's index arithmetic depends on the same order.
        for (double y : block.vertPos) {
            for (double x : block.horzPos) {
                if (perBlock) {
                    blockGroup.labels.push_back(
                        LabelPlace{number++, inBlock++, blockGroup.page, record, x, y});
                    continue;
                }
                CKxPartsContainer* page = doc.GetPage(pageIndex++);
                if (!page)
                    return groups;
                LabelGroup group{page, false, {}};
                group.labels.push_back(LabelPlace{number++, inBlock++, page, record, x, y});
                groups.push_back(std::move(group));
            }
        }
        // Added once the block's labels are complete, because the group is moved into the list.
        if (perBlock)
            groups.push_back(std::move(blockGroup));
    }
    return groups;
}

// The reference for the off-screen bands: a device of the screen's format and logical resolution.
platform::DeviceContext ScreenReference()
{
    // Throws rather than returning an unusable device, so DrawBanded need not check the result.
    // Without a primary screen the device keeps its own resolution.
    platform::DeviceContext reference;
    if (!reference.CreateCompatibleDC(nullptr))
        throw platform::UserException("no screen reference");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        reference.SetDeviceCaps(LOGPIXELSX,
                                std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX()))));
        reference.SetDeviceCaps(LOGPIXELSY,
                                std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY()))));
    }
    return reference;
}

// Converts to device pixels and puts the sides in order, since a mapping with a flipped axis swaps
// them. CopyBand subtracts sides to get sizes and would otherwise see negative ones.
RECT NormalisedDeviceRect(const platform::DeviceContext& dc, const DRect& r)
{
    RECT rect = ToDeviceRect(r);
    dc.LPtoDP(&rect);
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

// Which view the sheet is drawn for, and what that view asks of each label.
class SheetDrawing
{
public:
    // Holds references to the document and the device, so it must not outlive the drawing call
    // that makes it. Without a view there is no draw context, no frame and no counting.
    SheetDrawing(CPondrelDoc& doc, platform::DeviceContext& dc, PageDrawView* view, bool sheetView,
                 bool framesOnly)
        : m_doc(doc), m_dc(dc), m_view(view), m_sheetView(sheetView), m_framesOnly(framesOnly),
          m_ctx(view ? view->GetDrawContext() : nullptr)
    {
    }

    // Chooses a road for the sheet: a plain sheet is one page, a block with one design that needs
    // bands is rendered once and copied to its labels, and other labels are drawn one at a time.
    void Run()
    {
        if (m_doc.m_formData.IsPlainSheet()) {
            DrawPlainSheet();
            return;
        }
        for (const LabelGroup& group : CollectLabelGroups(m_doc)) {
            if (group.wholeBlock && m_doc.NeedsBandedPrint(m_dc, group.page)) {
                DrawBanded(group.page, &group.labels.front().record, group.labels, true, 0);
                continue;
            }
            for (const LabelPlace& label : group.labels)
                DrawLabel(label, group.wholeBlock);
        }
    }

private:
    // Returns 3 for the current label, -3 for the highlighted one in a frames-only pass and 0 for
    // no frame; current wins when a label is both.
    int FrameWidth(const LabelPlace& label, bool wholeBlock) const
    {
        if (!m_view)
            return 0;
        bool current = false;
        if (m_sheetView)
            current = wholeBlock ? label.number == m_view->GetCurrentLabelIndex()
                                 : label.page == m_view->GetCurrentDrawPage();
        else
            current = !wholeBlock && label.page == m_view->GetCurrentDrawPage();
        if (current)
            return 3;
        return m_framesOnly && label.number == m_view->GetHighlightIndex() ? -3 : 0;
    }

    void Count()
    {
        if (m_view)
            m_view->CountDrawnLabel(m_dc, 1);
    }

    // Draws one label by the first road that fits: bands, frame only, or clipped contents. The
    // clip and the mask belong to the last of these.
    void DrawLabel(const LabelPlace& label, bool wholeBlock)
    {
        const int f = FrameWidth(label, wholeBlock);
        if (m_doc.NeedsBandedPrint(m_dc, label.page)) {
            // DrawBanded counts the labels it is given, so this road returns without calling
            // Count.
            DrawBanded(label.page, &label.record, {label}, false, f);
            return;
        }
        const DPoint position{label.x, label.y};
        const DPoint size{label.record.width, label.record.height};
        if (m_framesOnly) {
            m_doc.DrawPageContents(m_dc, label.page, 1, m_ctx, &position, &size, f);
            Count();
            return;
        }
        // The layout view's printing, and a sheet-view page with clip art, clip an elliptic label to its
        // rectangle and cover what lies outside the ellipse afterwards.
        int clipShape = label.record.shape;
        // The mask is needed just where the elliptic clip is given up for a rectangle; an elliptic
        // label in the sheet view without clip art keeps its own clip.
        const bool rectangleForEllipse =
            IsEllipticLabelShape(clipShape) && (!m_sheetView || (label.page && label.page->HasWmfParts()));
        if (rectangleForEllipse)
            clipShape = LABEL_SHAPE_RECT;
        // The mask is painted inside the saved state and after the contents it covers. RestoreDC
        // then removes the label's clip before the next label sets its own.
        const int saved = m_dc.SaveDC();
        m_doc.SetSheetLabelClip(m_dc, label.page, label.number, label.x, label.y, label.record.width,
                                label.record.height, clipShape);
        m_doc.DrawPageContents(m_dc, label.page, 2, m_ctx, &position, &size, f);
        if (rectangleForEllipse)
            m_doc.RenderPageMask(m_dc, label.page, position, size);
        m_dc.RestoreDC(saved);
        Count();
    }

    // Treats the whole paper as a single label at the sheet's corner, with -1 in place of a label
    // number.
    void DrawPlainSheet()
    {
        CKxPartsContainer* page = m_doc.GetPage(0);
        if (m_doc.NeedsBandedPrint(m_dc, page)) {
            // A null record marks the plain sheet for the banded road. The one default LabelPlace
            // makes the copy run once and the sheet count once.
            DrawBanded(page, nullptr, {LabelPlace{}}, false, 0);
            return;
        }
        DPoint sheet;
        m_doc.GetPaperSize(&sheet, false);
        const int saved = m_dc.SaveDC();
        m_doc.SetSheetLabelClip(m_dc, page, -1, 0.0, 0.0, sheet.x, sheet.y, 0);
        m_doc.DrawPageContents(m_dc, page, 2, m_ctx, nullptr, nullptr, 0);
        // Guides go on paper only when the view has a draw context that asks for them, and inside
        // the clip.
        if (m_ctx && m_dc.IsPrinting() && m_ctx->IsFrameDrawn(m_dc))
            m_doc.DrawLabelAreaGuides(m_dc, page, &sheet, nullptr);
        m_dc.RestoreDC(saved);
        Count();
    }

    // The page rendered at no more than the print resolution into bands of screen-format pixels, each
    // band stretched onto every label of labels at the printer's full resolution. record is null for a
    // plain sheet. Every label is counted once, after its last band.
    void DrawBanded(CKxPartsContainer* page, const LabelRecordInfo* record,
                    const std::vector<LabelPlace>& labels, bool wholeBlock, int frameWidth)
    {
        platform::DeviceContext reference = ScreenReference();
        const int referenceBits = reference.GetDeviceCaps(BITSPIXEL);

        DRect paper;
        m_doc.GetPaperRect(&paper);
        DPoint size;
        int bleed = 0;
        if (record) {
            size = DPoint{record->width, record->height};
            bleed = record->BleedMargin();
        } else {
            m_doc.GetPaperSize(&size, false);
        }
        // The rendering includes the bleed on both sides: 1200 with a bleed of 30 is 1260.
        const double targetWidth = size.x + 2 * bleed;
        const double targetHeight = size.y + 2 * bleed;
        SIZE device{ToDeviceInt(targetWidth), ToDeviceInt(targetHeight)};
        m_dc.LPtoDP(&device);
        // LPtoDP may return negative sizes on a flipped axis, and pixel counts have to be
        // positive.
        int cx = std::abs(device.cx);
        int cy = std::abs(device.cy);

        int dpiX = m_dc.GetDeviceCaps(LOGPIXELSX);
        int dpiY = m_dc.GetDeviceCaps(LOGPIXELSY);
        // The limit is at least 1, so that halving always ends the loop below.
        const int limit = std::max(1, GetAppServices().GetPrintResolution());
        // Both axes are halved together until neither exceeds the limit. At 1200 dpi with a limit
        // of 400, two rounds give 300 dpi, and a width of 9600 pixels becomes 2400; the loss is
        // made up when CopyBand stretches the result.
        while (dpiX > limit || dpiY > limit) {
            cx /= 2;
            cy /= 2;
            dpiX /= 2;
            dpiY /= 2;
        }
        // Set before the bands are drawn, so that the drawing code sees the reduced resolution and
        // not the printer's.
        if (m_ctx)
            m_ctx->SetStoredPoint(dpiX, dpiY);

        // A label reduced to no pixels is not rendered, but is still counted below.
        if (cx > 0 && cy > 0) {
            const CScreen::Bands bands = CScreen::CaptureBands(cx, cy, referenceBits);
            // Doubling a rounded half makes the extent even, so that half of it is a whole number
            // again.
            const SIZE extent{ToDeviceInt(targetWidth * 0.5) * 2, ToDeviceInt(targetHeight * 0.5) * 2};
            for (int band = 0; band < bands.count; ++band) {
                const int firstRow = band * bands.rows;
                // Ends the loop early if the rows run out before the band count does.
                if (firstRow >= cy)
                    break;
                // The last band takes what is left: 1000 rows in 4 bands of 300 are rendered as
                // 300, 300, 300 and 100.
                const int rows =
                    band == bands.count - 1 ? cy - firstRow : std::min(bands.rows, cy - firstRow);
                // The picture refers to m_bandBitmap, which the next band overwrites, so it has to
                // reach every label before the loop goes on.
                const platform::Bitmap& picture = RenderBand(reference, page, record, paper, size, bleed,
                                                             extent, cx, cy, firstRow, rows, frameWidth);
                for (const LabelPlace& label : labels)
                    CopyBand(picture, page, record, label, wholeBlock, paper, targetWidth, targetHeight,
                             bleed, firstRow, cy);
            }
        }
        // Done after the last band, because each band draws the same page again and can use what
        // the earlier ones cached.
        if (page)
            page->FlushRenderCaches();
        for (std::size_t i = 0; i < labels.size(); ++i)
            Count();
    }

    // The band's pixels, in a bitmap kept from band to band and label to label while the size stays:
    // a fresh one each time costs the system's zero-filling of its pages.
    const platform::Bitmap& RenderBand(const platform::DeviceContext& reference, CKxPartsContainer* page,
                                       const LabelRecordInfo* record, const DRect& paper, DPoint size,
                                       int bleed, SIZE extent, int cx, int cy, int firstRow, int rows,
                                       int frameWidth)
    {
        platform::DeviceContext memory;
        if (!memory.CreateCompatibleDC(&reference))
            throw platform::UserException("off-screen band cannot be made");
        platform::Bitmap& bitmap = m_bandBitmap;
        // A shorter last band changes the size, so the bitmap is remade there and again for a
        // following taller one.
        if (bitmap.Width() != cx || bitmap.Height() != rows) {
            // The old pixels are let go before the new bitmap is made, so the two need not be in
            // memory together.
            bitmap = platform::Bitmap();
            if (!bitmap.CreateCompatibleBitmap(&reference, cx, rows))
                throw platform::UserException("off-screen band cannot be made");
        }
        // Has to precede the drawing: GetSplitPrintOffset returns no offset for a device that is
        // not printing, and the guides below test the same flag.
        memory.SetPrinting(m_dc.IsPrinting());
        memory.SelectObject(bitmap);
        // Wipes the band left in the reused bitmap. It comes before the mapping is set, so the
        // rectangle is in pixels.
        memory.FillSolidRect(RECT{0, 0, cx, rows}, kWhite);

        const int saved = memory.SaveDC();
        // Split printing applies to plain sheets alone. With a null page number the call uses the
        // tile already chosen. It scales extent, which is this call's own copy, so the next band
        // starts from the full extent and the enlargement does not build up.
        DPoint offset{0.0, 0.0};
        if (!record)
            m_doc.GetSplitPrintOffset(&offset, memory, &extent, nullptr);
        memory.SetMapMode(MM_ANISOTROPIC);
        memory.SetWindowExt(extent.cx, extent.cy);
        // The viewport has the height of the whole page, not of the band. Moving its origin up by
        // firstRow brings the wanted part into the bitmap: for the band starting at 300, page row
        // 300 lands on bitmap row 0.
        memory.SetViewportExt(cx, cy);
        memory.SetViewportOrg(0, -firstRow);
        memory.SetWindowOrg(0, 0);
        if (record) {
            // The label's bleed rectangle lands on the band's origin.
            const DPoint position{bleed - paper.left, bleed - paper.top};
            m_doc.SetSheetLabelClip(memory, page, -1, position.x, position.y, size.x, size.y, record->shape);
            m_doc.DrawPageContents(memory, page, 2, m_ctx, &position, &size, frameWidth);
        } else {
            const DPoint position{offset.x - paper.left, offset.y - paper.top};
            m_doc.SetSheetLabelClip(memory, page, -1, position.x, position.y, size.x, size.y, 0);
            m_doc.DrawPageContents(memory, page, 2, m_ctx, &position, &size, 0);
            if (m_ctx && memory.IsPrinting() && m_ctx->IsFrameDrawn(memory)) {
                // The band's origin is its corner here, so it is moved to the middle of the sheet
                // for the guides. RestoreDC below undoes the move.
                CPondrelDoc::MoveOriginToLabel(memory, memory.GetWindowOrg(), paper, position, size);
                m_doc.DrawLabelAreaGuides(memory, page, &size, nullptr);
            }
        }
        memory.RestoreDC(saved);
        return bitmap;
    }

    // The band goes to the printer as a top-down 32-bit DIB over the bitmap's own pixels: the same
    // pixels a 24-bit capture would give, without packing and unpacking every one of them. It holds
    // rows firstRow on of a page rendered renderedHeight rows tall, and lands where they do on paper.
    void CopyBand(const platform::Bitmap& picture, CKxPartsContainer* page, const LabelRecordInfo* record,
                  const LabelPlace& label, bool wholeBlock, const DRect& paper, double targetWidth,
                  double targetHeight, int bleed, int firstRow, int renderedHeight)
    {
        const QImage* pixels = picture.Image();
        // The header below promises 32 bits and the bitmap's bytes are passed on unconverted, so
        // another depth cannot be sent.
        if (!pixels || pixels->depth() != 32)
            throw platform::UserException("band copy failed");
        const int cx = pixels->width();
        const int rows = pixels->height();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = cx;
        // A negative height marks the rows as top-down, the order in which QImage keeps them.
        info.bmiHeader.biHeight = -rows;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        // A plain sheet fills the whole paper. A label at x = 100 on a paper starting at -1000
        // with a bleed of 30 starts at -930.
        DRect target = paper;
        if (record) {
            target.left = paper.left + label.x - bleed;
            target.top = paper.top + label.y - bleed;
            target.right = target.left + targetWidth;
            target.bottom = target.top + targetHeight;
        }
        const RECT dest = NormalisedDeviceRect(m_dc, target);
        const int height = dest.bottom - dest.top;
        // The band's place comes from the full heights, not from where the last band ended. Rows
        // 300 to 599 of 1000 correspond to device rows 1200 to 2400 of a target 4000 high.
        const CScreen::RowSpan span = CScreen::ScaledBandRows(firstRow, rows, renderedHeight, height);
        const int top = span.top;
        const int bottom = span.bottom;
        // A span without device rows, or a target without width, has nothing to copy and is not an
        // error.
        if (bottom <= top || dest.right <= dest.left)
            return;

        const int saved = m_dc.SaveDC();
        // Set while the page's mapping is still in force, before the switch to MM_TEXT. The number
        // must match the page: within its block when the block shares one, over the sheet
        // otherwise.
        if (record)
            m_doc.SetLabelBleedClip(m_dc, page, wholeBlock ? label.numberInBlock : label.number);
        m_dc.SetMapMode(MM_TEXT);
        // A negative window origin moves logical 0,0 to the band's corner on the device, so the
        // copy can start at 0,0.
        m_dc.SetWindowOrg(-dest.left, -(dest.top + top));
        m_dc.SetViewportOrg(0, 0);
        // A side exactly one short of the band's is widened to it, so that rounding loses no pixel.
        int copyWidth = dest.right - dest.left;
        int copyHeight = bottom - top;
        // A target 639 pixels wide for a band of 640 becomes 640, which also makes that side an
        // unscaled copy. Larger differences are left to the stretch.
        if (copyWidth == cx - 1)
            copyWidth = cx;
        if (copyHeight == rows - 1)
            copyHeight = rows;
        const int copied = m_dc.StretchDIBits(0, 0, copyWidth, copyHeight, 0, 0, cx, rows,
                                              pixels->constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
        // Restored before the result is tested, so that the printer device is back in its old
        // state when the exception leaves.
        m_dc.RestoreDC(saved);
        if (copied == 0)
            throw platform::UserException("band copy failed");
    }

    CPondrelDoc& m_doc;
    platform::DeviceContext& m_dc;
    PageDrawView* m_view;
    bool m_sheetView;
    bool m_framesOnly;
    CKxEventDefine* m_ctx;
    platform::Bitmap m_bandBitmap;
};

} // namespace

// On screen the layout view shows its current page alone, and nothing without a view. Printing
// goes through the whole sheet, and works without a view too.
void CPondrelDoc::DrawForView(platform::DeviceContext& dc, PageDrawView* view)
{
    if (!dc.IsPrinting()) {
        if (view)
            DrawPageContents(dc, view->GetCurrentDrawPage(), 3, view->GetDrawContext(), nullptr, nullptr, 0);
        return;
    }
    // Reset before the run, which counts the labels as it draws them.
    if (view)
        view->ResetPagePrintValue();
    SheetDrawing(*this, dc, view, false, false).Run();
}

// Draws the whole sheet both on screen and in print. Unlike the layout view, it can limit a screen
// pass to the frames.
void CPondrelDoc::DrawForSheetView(platform::DeviceContext& dc, PageDrawView* view)
{
    bool framesOnly = false;
    if (view) {
        // The request is read and then cleared even if printing ignores it, so it holds for one
        // drawing and cannot carry over to the next.
        framesOnly = view->IsFramesOnlyRequested() && !dc.IsPrinting();
        view->ClearFramesOnlyRequest();
        view->ResetPagePrintValue();
    }
    SheetDrawing(*this, dc, view, true, framesOnly).Run();
}

// Draws white paper, then the labels with their contents, then the paper's outline. It calls the
// page drawing directly, without bands, frame widths or label counts.
void CPondrelDoc::DrawForPrintSheet(platform::DeviceContext& dc)
{
    // The preview shows no editing state.
    CKxEventDefine context;
    context.SetHideHandles(1);

    DRect paper;
    GetPaperRect(&paper);
    const RECT paperRect = ToDeviceRect(paper);
    platform::Pen black;
    black.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    platform::Brush white;
    white.CreateSolidBrush(kWhite);
    {
        // RestoreDC takes the pen and brush out of the device again, as it must before they are
        // destroyed at the end of the method.
        const int saved = dc.SaveDC();
        dc.SelectObject(black);
        dc.SelectObject(white);
        dc.Rectangle(paperRect);
        dc.RestoreDC(saved);
    }

    if (m_formData.IsPlainSheet()) {
        CKxPartsContainer* page = GetPage(0);
        DPoint sheet;
        GetPaperSize(&sheet, false);
        const int saved = dc.SaveDC();
        SetSheetLabelClip(dc, page, -1, 0.0, 0.0, sheet.x, sheet.y, 0);
        DrawPageContents(dc, page, 2, &context, nullptr, nullptr, 0);
        dc.RestoreDC(saved);
    } else {
        for (const LabelGroup& group : CollectLabelGroups(*this)) {
            for (const LabelPlace& label : group.labels) {
                const DPoint position{label.x, label.y};
                const DPoint size{label.record.width, label.record.height};
                const std::size_t n = static_cast<std::size_t>(label.number);
                // The flags matter only while m_nLabelSelect is not 0. A label number past the end
                // of the flags counts as printed, which also guards the index.
                const bool unprinted =
                    m_nLabelSelect != 0 && n < m_labelPrintFlags.size() && m_labelPrintFlags[n] == 0;
                if (unprinted) {
                    // Labels left out of the print get this reduced pass, without a clip and so
                    // without a saved state.
                    DrawPageContents(dc, label.page, 0, &context, &position, &size, 0);
                    continue;
                }
                const int saved = dc.SaveDC();
                SetSheetLabelClip(dc, label.page, label.number, label.x, label.y, size.x, size.y,
                                  label.record.shape);
                DrawPageContents(dc, label.page, 2, &context, &position, &size, 0);
                dc.RestoreDC(saved);
            }
        }
    }

    // The outline is drawn a second time because contents may have covered it. The null brush
    // leaves the inside as it is.
    const int saved = dc.SaveDC();
    dc.SelectObject(black);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(paperRect);
    dc.RestoreDC(saved);
}
