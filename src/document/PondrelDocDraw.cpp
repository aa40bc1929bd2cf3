/*
 * Draws a page and its label frames onto a device context, for the screen as for a printer.
 * DrawPageContents runs the full sequence: origin moved to the label, background, parts, tile
 * marks or selection handles, then frames and guides; the other entry points draw the background
 * or the frames alone. A background with a soft edge can take an off-screen road through the
 * render cache, which calls back into the document for the clip and the cached picture.
 * SetLabelClip leaves its clip selected, so a caller that goes on drawing has to save the device
 * state first.
 */
#include "document/PondrelDoc.h"

#include "document/AppServices.h"
#include "document/LabelShape.h"
#include "document/SplitPrintInfo.h"
#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SavedDc.h"
#include "render/RenderCache.h"
#include "render/Screen.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFrameFill = RGB(0xC0, 0xC0, 0xC0);

// Passes of the soft-edge filter of off-screen backgrounds.
constexpr int kSoftenPasses = 50;

RECT NormalizedRect(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// The clip box, ordered and grown by one unit on every side.
RECT GrownClipBox(const platform::DeviceContext& dc)
{
    RECT box{};
    dc.GetClipBox(&box);
    // Ordering has to come before growing: a box whose top exceeds its bottom would shrink on that
    // axis, {0, 10, 5, 0} turning into {-1, 9, 6, 1}.
    box = NormalizedRect(box);
    return RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
}

// Null for a null page, for a page without a background and for a background of another class, so
// callers need a single test.
CKxBackGround* BackgroundOf(const CKxPartsContainer* page)
{
    return page ? dynamic_cast<CKxBackGround*>(page->GetBackground()) : nullptr;
}

// Whether the part's outer quad (or its bounding rectangle) meets the clip box.
bool PartMeetsClip(CKxParts* part, const platform::DeviceContext& dc, CKxEventDefine* ctx, const RECT& clip)
{
    DPoint quad[4];
    part->GetOuterQuad(quad, 1.0);
    // On the screen a part without a rotated frame is tested by its upright bounding box, which is
    // never smaller than the quad. When printing, or without ctx, the quad itself is tested.
    if (ctx && !dc.IsPrinting() && !ctx->UseRotatedFrame(part)) {
        DRect box;
        BoundingDRect(&box, quad, 4);
        quad[0] = DPoint{box.left, box.top};
        quad[1] = DPoint{box.right, box.top};
        quad[2] = DPoint{box.right, box.bottom};
        quad[3] = DPoint{box.left, box.bottom};
    }
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = TruncDPointToPoint(quad[i]);
    platform::Region region;
    // A very thin part can truncate to a polygon without area: from y = 10.2 to 10.6 all corners
    // land on 10 and the region is empty. The test then falls through to the same box in doubles,
    // which is still 0.4 high.
    if (region.CreatePolygonRgn(corners, 4, ALTERNATE) && !region.IsEmpty())
        return region.RectInRegion(clip);
    DRect box;
    BoundingDRect(&box, quad, 4);
    DRect common;
    const DRect clipBox{static_cast<double>(clip.left), static_cast<double>(clip.top),
                        static_cast<double>(clip.right), static_cast<double>(clip.bottom)};
    common.Intersect(box, clipBox);
    return common.right - common.left != 0 && common.bottom - common.top != 0;
}

// The parts from the back to the front; a printer gets neither hidden parts nor parts left out of
// printing, and parts outside the clip box are not drawn at all.
void DrawParts(CKxPartsContainer& page, platform::DeviceContext& dc, CKxEventDefine* ctx, const RECT& clip)
{
    const CKxPartList& parts = page.GetParts();
    const bool printing = dc.IsPrinting();
    // The list holds the frontmost part first, hence the walk from its end: what is drawn last
    // covers the rest.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        CKxParts* part = *it;
        // Both conditions apply to printing only; on the screen a hidden part still reaches Draw,
        // together with ctx.
        if (printing && (part->GetNoPrint() != 0 || !part->IsVisible()))
            continue;
        if (PartMeetsClip(part, dc, ctx, clip))
            part->Draw(dc, ctx);
    }
}

// A pass of its own after all parts are drawn, so that no part covers the handles of a selected
// one behind it. There is no clip test here.
void DrawSelectionHandles(CKxPartsContainer& page, platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    const CKxPartList& parts = page.GetParts();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (page.IsSelected(*it))
            (*it)->DrawHandles(dc, ctx, &page, 0);
    }
}

// The off-screen road of a background: rendered over white and over black in bands, masked where the
// two agree, softened, kept in the background cache and blended over white onto dc. bleedMargin grows
// the background's rectangle on every side.
void DrawBackgroundOffscreen(CPondrelDoc& doc, platform::DeviceContext& dc, CKxPartsContainer* page,
                             CKxBackGround& background, CKxEventDefine* ctx, int bleedMargin)
{
    // The rectangle is spanned by the first two stored points; with fewer there is nothing to
    // draw.
    const DPoint* points = background.GetStoredPoints();
    if (!points || background.GetPointCount() < 2)
        return;
    // Computed in 64 bits, since a coordinate near INT_MAX plus the margin would overflow an int
    // before it could be checked.
    const std::int64_t box[4] = {std::int64_t{TruncToInt(points[0].x)} - bleedMargin,
                                 std::int64_t{TruncToInt(points[0].y)} - bleedMargin,
                                 std::int64_t{TruncToInt(points[1].x)} + bleedMargin,
                                 std::int64_t{TruncToInt(points[1].y)} + bleedMargin};
    // A damaged background whose box does not fit the device's numbers is not drawn.
    for (const std::int64_t v : {box[0], box[1], box[2], box[3], box[2] - box[0], box[3] - box[1]}) {
        // Width and height are tested as well as the edges: left = -2000000000 and right =
        // 2000000000 each fit, but their difference of 4000000000 does not.
        if (v < INT_MIN || v > INT_MAX)
            return;
    }
    RenderCacheRequest request;
    request.box = RECT{static_cast<LONG>(box[0]), static_cast<LONG>(box[1]), static_cast<LONG>(box[2]),
                       static_cast<LONG>(box[3])};
    request.transparency = background.GetTransparency();
    request.soften = background.GetSoftness() != 0;
    request.softenPasses = kSoftenPasses;
    request.softenAmount = background.GetSoftness();
    request.softenShape = background.m_nEdgeSoft;
    request.blendOverTarget = false;
    const bool printing = dc.IsPrinting();
    // doc and background are captured by reference, so the callbacks may be run only while the
    // arguments of this call are alive. The printing flag is copied from the target, because the
    // background is painted into a memory context that has to be told it stands for a printer.
    request.render = [&doc, &background, page, ctx, printing](platform::DeviceContext& memory) {
        memory.SetPrinting(printing);
        int shape = LABEL_SHAPE_RECT;
        doc.SetLabelClip(memory, page, &shape, background.m_nEdgeSoft);
        background.PaintIfVisible(memory, ctx, shape);
    };
    // Search and storage use the same pair, the page and the size handed in by the renderer;
    // changing one without the other would make stored pictures impossible to find.
    request.find = [&doc, page](int width, int height) {
        const SIZE size{width, height};
        return doc.FindCachedBackground(&size, page);
    };
    request.store = [&doc, page](const CScreen& screen, int width, int height) {
        const SIZE size{width, height};
        return doc.StoreBackgroundCache(&screen, &size, page);
    };
    DrawThroughRenderCache(dc, request);
}

// The size the area guides of the page are laid out on: its label's, or the paper's.
DPoint LabelAreaSize(const CPondrelDoc& doc, const CKxPartsContainer* page)
{
    DPoint size;
    LabelRecordInfo info;
    if (doc.GetLabelRecordInfo(page, &info))
        size = DPoint{info.width, info.height};
    else
        doc.GetPaperSize(&size, false);
    return size;
}

} // namespace

// Modes 0 and 1, or a null page, draw no contents; mode 3 draws the parts without the background;
// other modes draw both. The origin is moved and the frames are drawn only when labelPos and
// labelSize are both given.
void CPondrelDoc::DrawPageContents(platform::DeviceContext& dc, CKxPartsContainer* page, int mode,
                                   CKxEventDefine* ctx, const DPoint* labelPos, const DPoint* labelSize,
                                   int frameWidth)
{
    const platform::SavedDc saved(dc);
    const POINT origin = dc.GetWindowOrg();
    const bool placed = labelPos && labelSize;
    if (placed) {
        DRect paper;
        GetPaperRect(&paper);
        MoveOriginToLabelHeld(dc, origin, paper, *labelPos, *labelSize);
    }

    if (mode != 0 && mode != 1 && page) {
        // Taken after the origin has moved, so the box is in the coordinates the parts are drawn
        // in.
        const RECT clip = GrownClipBox(dc);
        // Print inversion belongs to one platform family only; here it always stays off.
        if (ctx)
            ctx->SetPrintInvert(0);

        CKxBackGround* background = BackgroundOf(page);
        if (background && mode != 3) {
            LabelRecordInfo info;
            GetLabelRecordInfo(page, &info);
            const int bleedMargin = info.BleedMargin();
            const int shape = info.shape;
            // The off-screen road needs both conditions; a background without softness is painted
            // directly on any device.
            if (GetAppServices().IsPrintDirectOff(dc) && background->GetSoftness() != 0)
                DrawBackgroundOffscreen(*this, dc, page, *background, ctx, bleedMargin);
            else
                background->PaintIfVisible(dc, ctx, shape);
        }

        DrawParts(*page, dc, ctx, clip);
        if (ctx) {
            ctx->SetPrintInvert(0);
            // Tile marks belong to paper and handles to the screen, so one call draws at most one
            // of the two.
            if (dc.IsPrinting())
                DrawTileMarks(dc, ctx);
            else if (!ctx->GetHideHandles())
                DrawSelectionHandles(*page, dc, ctx);
        }
    }

    if (placed) {
        // Dropping the clip lets the frames reach beyond the area the contents were limited to. It
        // must stay after the contents, which rely on the clip.
        dc.SelectClipRgn(nullptr);
        const platform::Brush grey(kFrameFill);
        // Grey stands in for the contents, which mode 0 leaves out; in other modes a fill would
        // cover what has just been drawn, so none is passed.
        const platform::Brush* fill = mode == 0 && page && !dc.IsPrinting() ? &grey : nullptr;
        const int style = CKxEventDefine::GetFrameDrawFlag(dc);
        // A negative width asks for two passes: the frames are drawn with that width first and
        // then once more with width 0 on top.
        if (frameWidth < 0) {
            DrawLabelFrames(dc, page, frameWidth, style, fill);
            frameWidth = 0;
        }
        DrawLabelFrames(dc, page, frameWidth, style, fill);
        if (CKxEventDefine::IsFrameDrawn(dc))
            DrawLabelAreaGuides(dc, page, labelSize, nullptr);
    }
    dc.SetWindowOrg(origin.x, origin.y);
}

// Draws the background alone, without an event context. The label clip is selected before the road
// is chosen, so the off-screen picture is cut to the label too when it is put onto dc.
void CPondrelDoc::DrawBackground(platform::DeviceContext& dc, CKxPartsContainer* page)
{
    CKxBackGround* background = BackgroundOf(page);
    if (!background)
        return;
    const platform::SavedDc saved(dc);
    int shape = LABEL_SHAPE_RECT;
    SetLabelClip(dc, page, &shape, 2);
    if (background->GetSoftness() != 0 && GetAppServices().IsPrintDirectOff(dc)) {
        LabelRecordInfo info;
        const int bleedMargin = GetLabelRecordInfo(page, &info) ? info.BleedMargin() : 0;
        DrawBackgroundOffscreen(*this, dc, page, *background, nullptr, bleedMargin);
        return;
    }
    background->PaintIfVisible(dc, nullptr, shape);
}

void CPondrelDoc::DrawLabelFrameAndGuides(platform::DeviceContext& dc, CKxPartsContainer* page,
                                          bool whiteFill)
{
    const platform::Brush white(kWhite);
    DrawLabelFrames(dc, page, 0, 1, whiteFill ? &white : nullptr);
    const DPoint size = LabelAreaSize(*this, page);
    DrawLabelAreaGuides(dc, page, &size, nullptr);
}

// Unlike DrawLabelFrameAndGuides, which adds the guides in every case, this draws them only when
// the print frame setting is not 0.
void CPondrelDoc::DrawLabelAreasAsPrinted(platform::DeviceContext& dc, CKxPartsContainer* page)
{
    const platform::Brush white(kWhite);
    DrawLabelFrames(dc, page, 0, kLabelPaperStyle, &white);
    if (GetAppServices().GetPrintFrame() == 0)
        return;
    const DPoint size = LabelAreaSize(*this, page);
    DrawLabelAreaGuides(dc, page, &size, nullptr);
}

// Starts from the paper as a plain rectangle and lets the label record of the page, if there is
// one, override size, shape, margin and hole. shapeOut may be null; otherwise it is set even if no
// region can be made, in which case the clip of dc stays as it was.
void CPondrelDoc::SetLabelClip(platform::DeviceContext& dc, CKxPartsContainer* page, int* shapeOut, int mode)
{
    DPoint size;
    GetPaperSize(&size, false);
    int shape = LABEL_SHAPE_RECT;
    int margin = 0;
    double hole = 0.0;
    FORMDATA_DECO deco{};
    const FORMDATA_DECO* decoPtr = nullptr;
    LabelRecordInfo info;
    if (page && GetLabelRecordInfo(page, &info)) {
        size = DPoint{info.width, info.height};
        shape = info.shape;
        margin = info.BleedMargin();
        hole = info.holeDiameter;
        // The decoration counts for ellipses only. A null decoPtr tells the region builder that
        // there is none.
        if (shape == LABEL_SHAPE_ELLIPSE && info.FirstDeco()) {
            deco = *info.FirstDeco();
            decoPtr = &deco;
        }
    }
    if (shapeOut)
        *shapeOut = shape;
    platform::Region region;
    if (CreateLabelClipRegion(dc, region, TruncToInt(size.x), TruncToInt(size.y), shape, margin, mode,
                              decoPtr, &hole))
        dc.SelectClipRgn(&region);
}

// Returns true only if the marks were drawn: it needs a context, a printer, split printing with a
// current tile, at least one kind of mark switched on, and a tile that overlaps the clip box.
bool CPondrelDoc::DrawTileMarks(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    const SPLIT_PRINT_INFO& split = GetAppServices().GetSplitPrintInfo();
    if (!ctx || !dc.IsPrinting() || !split.enabled || !split.HasCurrentTile() ||
        (!split.frame && !split.cropMarks))
        return false;
    DRect tileRect;
    if (!GetSplitPrintTileRect(dc, &tileRect))
        return false;
    DRect paperRect;
    GetPaperRect(&paperRect);
    const RECT tile{TruncToInt(tileRect.left), TruncToInt(tileRect.top), TruncToInt(tileRect.right),
                    TruncToInt(tileRect.bottom)};
    const RECT paper{TruncToInt(paperRect.left), TruncToInt(paperRect.top), TruncToInt(paperRect.right),
                     TruncToInt(paperRect.bottom)};
    const RECT clip = GrownClipBox(dc);
    const RECT common{std::max(clip.left, tile.left), std::max(clip.top, tile.top),
                      std::min(clip.right, tile.right), std::min(clip.bottom, tile.bottom)};
    if (common.right <= common.left || common.bottom <= common.top)
        return false;

    const platform::SavedDc saved(dc);
    dc.SelectClipRgn(nullptr);
    const platform::Pen solid(PS_SOLID, 1, kBlack);
    // Width 0 means one device pixel under any mapping; GDI draws a dotted pen wider than one
    // pixel as a solid line.
    const platform::Pen dotted(PS_DOT, 0, kBlack);
    const auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    if (split.frame) {
        dc.SetBkMode(TRANSPARENT);
        // An edge shared with the paper is solid, an inner cut dotted. On paper from 0 to 200 a
        // tile from 0 to 100 gets a solid left edge and a dotted right one. The comparison relies
        // on both rectangles being truncated the same way.
        const auto edge = [&](bool onPaper, int x1, int y1, int x2, int y2) {
            dc.SelectObject(onPaper ? solid : dotted);
            line(x1, y1, x2, y2);
        };
        edge(tile.top == paper.top, tile.left, tile.top, tile.right, tile.top);
        edge(tile.right == paper.right, tile.right, tile.top, tile.right, tile.bottom);
        edge(tile.bottom == paper.bottom, tile.left, tile.bottom, tile.right, tile.bottom);
        edge(tile.left == paper.left, tile.left, tile.top, tile.left, tile.bottom);
    }
    if (split.cropMarks) {
        dc.SelectObject(solid);
        dc.SetBkMode(TRANSPARENT);
        const int mx = split.overlapLengthX;
        const int my = split.overlapLengthY;
        RECT r = tile;
        // With overlap the marks move in by one overlap length per side: a tile from 0 to 100 with
        // mx = 5 is marked from 5 to 95. The lengths also scale the marks, even when overlap is
        // off.
        if (split.overlap)
            r = RECT{tile.left + mx, tile.top + my, tile.right - mx, tile.bottom - my};
        const auto polyline = [&dc](POINT a, POINT b, POINT c) {
            const POINT pts[3] = {a, b, c};
            dc.Polyline(pts, 3);
        };
        // Each corner: sx, sy point away from the rectangle.
        const struct
        {
            int x, y, sx, sy;
        } corners[4] = {{r.left, r.top, -1, -1},
                        {r.right, r.top, 1, -1},
                        {r.right, r.bottom, 1, 1},
                        {r.left, r.bottom, -1, 1}};
        for (const auto& c : corners) {
            // Two bent lines per corner, one overlap length apart. For the top left corner at (10,
            // 10) with mx = my = 5 the first runs (-5, 10), (5, 10), (5, -5) and the second (-5,
            // 5), (10, 5), (10, -5).
            polyline(POINT{c.x + c.sx * 3 * mx, c.y}, POINT{c.x + c.sx * mx, c.y},
                     POINT{c.x + c.sx * mx, c.y + c.sy * 3 * my});
            polyline(POINT{c.x + c.sx * 3 * mx, c.y + c.sy * my}, POINT{c.x, c.y + c.sy * my},
                     POINT{c.x, c.y + c.sy * 3 * my});
        }
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        // Centre marks lie along each side, four overlap lengths long: between 0 and 100 with mx =
        // 5 the top one runs from 40 to 60.
        line(cx - 2 * mx, r.top, cx + 2 * mx, r.top);
        line(cx - 2 * mx, r.bottom, cx + 2 * mx, r.bottom);
        line(r.left, cy - 2 * my, r.left, cy + 2 * my);
        line(r.right, cy - 2 * my, r.right, cy + 2 * my);
    }
    return true;
}
