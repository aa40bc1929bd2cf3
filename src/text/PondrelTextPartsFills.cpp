/*
 * Fills text with a gradient or an image by turning its shape into a GDI region. Each glyph
 * outline becomes a path, then a region, and is united into one region for the whole text. That
 * region is either only measured, when the caller passes bounds, or used as a clip while its box
 * is filled. Straight and arc text share this route and differ in where the character origins come
 * from. Underlines of straight text join the region through the same path step, or are drawn
 * directly as a polygon.
 */
#include "text/PondrelTextParts.h"

#include "platform/gdi/DeviceContext.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/geometry/Geometry.h"
#include "platform/memory/GlobalMemory.h"
#include "render/KxFDC.h"
#include "render/RenderServices.h"
#include "text/LayFont.h"
#include "text/PenBrushPair.h"
#include "text/TextDeviceContext.h"
#include "text/TextGlyphPoints.h"
#include "text/TextLineWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

} // namespace

void CPondrelTextParts::SetFdcGamma(CKxFDC& fdc, bool printing)
{
    fdc.SetGamma(printing ? GetRenderServices().GetPrintGamma() : 1.0);
}

// Returns false when there is no outline or no path can be opened, and the glyph is then left out.
// A failed path-to-region conversion still returns true and leaves the union as it was.
bool CPondrelTextParts::AddGlyphRegion(platform::DeviceContext& dc, int code, DPoint origin,
                                       const TEXT_DRAW_FRAME& frame, platform::Region& all, bool& have)
{
    GLYPH_REQUEST request{&dc, static_cast<UINT>(code), 0, 0, 0.0, 0.0};
    platform::GlobalBlock block(CLayFont::CharToPath(&request));
    if (!block)
        return false;
    const DRect f = Frame();
    platform::GlobalLockGuard lock(block.get());
    if (!lock || !dc.BeginPath())
        return false;
    // The order matters: the mirror centre frame.cx, frame.cy is relative to the box, so points
    // are mirrored before the box's left and top are added.
    ForEachGlyphContour(lock.data(), block.size(), [&](std::vector<POINT>& c) {
        const int n = static_cast<int>(c.size());
        GlyphDevicePointsToLogical(c.data(), n, dc, origin);
        MirrorGlyphPoints(c.data(), n, frame.flip, DPoint{frame.cx, frame.cy});
        OffsetGlyphPoints(c.data(), n, f.left, f.top);
        dc.PolyBezier(c.data(), n);
    });
    dc.EndPath();
    platform::Region region;
    if (dc.PathToRegion(region))
        UniteRegion(all, have, region);
    // A successful conversion already consumes the path; this discards what a failed one leaves in
    // the DC.
    dc.AbortPath();
    return true;
}

// With a path open, the Polygon call in DrawUnderline is recorded instead of painted, so the bar
// gets the same gradient or image as the glyphs.
void CPondrelTextParts::UniteUnderline(platform::DeviceContext& dc, int line, const TEXT_DRAW_FRAME& frame,
                                       platform::Region& all, bool& have)
{
    if (!dc.BeginPath())
        return;
    DrawUnderline(dc, line, true, &frame);
    dc.EndPath();
    platform::Region region;
    if (dc.PathToRegion(region))
        UniteRegion(all, have, region);
    dc.AbortPath();
}

void CPondrelTextParts::FillPlainText(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
                                      RECT* bounds)
{
    FillGlyphRegion(dc, shadow, frame, bounds, false);
}

void CPondrelTextParts::FillArcText(platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
                                    RECT* bounds)
{
    FillGlyphRegion(dc, shadow, frame, bounds, true);
}

// With bounds given, nothing is painted and the box of the text is returned in logical units. When
// no glyph yields a region, bounds is left untouched, so the caller must give it a starting value.
void CPondrelTextParts::FillGlyphRegion(platform::DeviceContext& dc, bool shadow,
                                        const TEXT_DRAW_FRAME& frame, RECT* bounds, bool arc)
{
    PenBrushPair pair;
    SelectDrawObjects(pair, dc, true, shadow, false, 0, true);
    const int saved = dc.SaveDC();
    platform::Region all;
    bool have = false;
    if (arc) {
        ArcPassGuard guard(*this, dc);
        ClipToArcBand(dc);
        ArcGeometry g;
        if (guard.Geometry(&g)) {
            ForEachArcChar(g, dc, true, shadow, frame,
                           [&](int code, DPoint o) { AddGlyphRegion(dc, code, o, frame, all, have); });
        }
    } else {
        // The layout is made before the turned font is created and selected; the loops below read
        // its lines from the cache.
        LayoutUnrotated(dc, false);
        textdc::TextFont rotated;
        CreateTextFont(dc, rotated, m_dAngle);
        textdc::ScopedFont selected(dc, rotated);
        ClipToRotatedFrame(dc, m_dAngle != 0);
        const TextLayoutCache& cache = Layout();
        for (int line = 0; line < cache.lineCount; ++line) {
            for (int n = 0;; ++n) {
                int code = 0, bytes = 0;
                if (!GetLineChar(line, n, &code, &bytes))
                    break;
                DPoint o;
                GetCharOrigin(&o, dc, line, n, true, shadow, &frame, false, 0, 0);
                AddGlyphRegion(dc, code, o, frame, all, have);
            }
            // Bit 4 of decoration asks for an underline. The shadow pass gets none.
            if (!shadow && (m_style.decoration & 4))
                UniteUnderline(dc, line, frame, all, have);
        }
    }
    if (have)
        PaintGlyphRegion(dc, shadow, all, bounds, arc);
    // Undone in reverse order: RestoreDC drops the clips and the turned font first, then the
    // objects selected before SaveDC are put back.
    dc.RestoreDC(saved);
    RestoreDrawObjects(pair, dc);
}

FILL_STYLE CPondrelTextParts::RegionFillStyle(bool shadow) const
{
    const TEXT_FILL& fill = shadow ? m_style.shadowFill : m_style.faceFill;
    FILL_STYLE style{};
    style.kind = 3;
    style.hatchColor = 0xFFFFFF;
    style.gradientResolution = 256;
    style.gradientKind = fill.gradShape;
    // The gradient angle is taken relative to the turned text and its sign reversed: gradAngle 90
    // with the text at 30 gives -60, and without a turn -90.
    style.gradientAngle = m_dAngle != 0 ? -NormalizeDegrees(fill.gradAngle - m_dAngle) : -fill.gradAngle;
    style.gradientCenter = DPoint{fill.gradOffsetX, fill.gradOffsetY};
    style.stopCount = fill.gradColorNum;
    for (int i = 0; i < 8; ++i) {
        style.stopPositions[i] = fill.gradColorPos[i];
        style.stopColors[i] = fill.gradColorTbl[i];
    }
    style.repeatCount = fill.gradRepeatCount;
    for (int i = 0; i < 5; ++i)
        style.gradientExParam[i] = fill.gradExParam[i];
    // Bits 8 and 9 of the copied parameter are replaced by the part's flips: 0x0305 with only a
    // horizontal flip becomes 0x0205. The stored fill is not changed.
    WORD& mirror = style.gradientExParam[0];
    mirror &= static_cast<WORD>(~0x0300);
    if (m_wFlip & KXRECT_FLIP_HORZ)
        mirror |= 0x0200;
    if (m_wFlip & KXRECT_FLIP_VERT)
        mirror |= 0x0100;
    return style;
}

void CPondrelTextParts::PaintGlyphRegion(platform::DeviceContext& dc, bool shadow,
                                         const platform::Region& all, RECT* bounds, bool arc)
{
    RECT box{};
    all.GetRgnBox(&box);
    // Regions are in device units, while the fill calls and the caller's bounds need logical ones.
    dc.DPtoLP(&box);
    if (bounds) {
        *bounds = box;
        return;
    }
    // RGN_AND keeps the arc band or frame clip already set, so filling the whole box colours only
    // glyph shapes inside it.
    dc.ExtSelectClipRgn(&all, RGN_AND);
    const TEXT_FILL& fill = shadow ? m_style.shadowFill : m_style.faceFill;
    FILL_STYLE style = RegionFillStyle(shadow);
    // An image fill without a loaded image keeps kind 3 and is painted as a gradient.
    CKxImageItem* item = fill.kind == 4 ? (shadow ? m_pShadowImage : m_pFaceImage) : nullptr;
    if (item)
        style.kind = 4;
    CKxFDC fdc(dc);
    SetFdcGamma(fdc, dc.IsPrinting());
    fdc.SetPrintInvert(m_bPrintInvert);
    fdc.SetStyles(nullptr, nullptr, &style, item, nullptr);
    const DRect r{double(box.left), double(box.top), double(box.right), double(box.bottom)};
    const bool image = item && (shadow || (m_style.ringFlags & kRingFacePass));
    if (!arc && image)
        fdc.FillImageRotatedRect(r, 0, r.CenterPoint());
    else
        fdc.FillRotatedRect(r, 0, r.CenterPoint());
}

void CPondrelTextParts::DrawUnderline(platform::DeviceContext& dc, int line, bool forPath,
                                      const TEXT_DRAW_FRAME* frame)
{
    const TextLayoutCache& cache = Layout();
    const TextLayoutLine& record = cache.lines[line];
    DPoint o;
    // The origin is asked for without a frame, so it is neither turned nor mirrored; the finished
    // corners are turned and mirrored further down.
    GetCharOrigin(&o, dc, line, 0, forPath, false, nullptr, false, 0, 0);
    TEXTMETRIC tm{};
    textdc::GetMeasuredTextMetrics(dc, &tm);
    // The two offsets differ by exactly tmAscent, as tmHeight is ascent plus descent. With ascent
    // 95 and descent 25 they are 12.5 and 107.5.
    double across = 0;
    if (forPath)
        across = IsVertical() ? o.x - tm.tmDescent / 2.0 : o.y + tm.tmDescent / 2.0;
    else
        across =
            IsVertical() ? o.x - (tm.tmHeight + tm.tmAscent) / 2.0 : o.y + (tm.tmHeight + tm.tmAscent) / 2.0;
    const double e = record.height * 0.06;
    DPoint corners[4];
    if (IsVertical()) {
        corners[0] = DPoint{across - e, record.x};
        corners[2] = DPoint{across, record.x + record.width};
    } else {
        corners[0] = DPoint{record.x, across};
        corners[2] = DPoint{record.x + record.width, across + e};
    }
    // A line without width or height gets no bar, and the widening below must not give it one.
    if (corners[2].x - corners[0].x == 0 || corners[2].y - corners[0].y == 0)
        return;
    corners[1] = DPoint{corners[2].x, corners[0].y};
    corners[3] = DPoint{corners[0].x, corners[2].y};
    const DRect f = Frame();
    // A thin bar still shows: at least 2 device pixels across, measured before any turn.
    POINT a = {ToDeviceInt(corners[0].x + f.left), ToDeviceInt(corners[0].y + f.top)};
    POINT b = {ToDeviceInt(corners[2].x + f.left), ToDeviceInt(corners[2].y + f.top)};
    dc.LPtoDP(&a);
    dc.LPtoDP(&b);
    // Works for either order of the ends: two equal values of 10 become 9 and 11.
    if (std::abs(b.x - a.x) < 2) {
        (a.x <= b.x ? a.x : b.x) -= 1;
        (a.x <= b.x ? b.x : a.x) += 1;
    }
    if (std::abs(b.y - a.y) < 2) {
        (a.y <= b.y ? a.y : b.y) -= 1;
        (a.y <= b.y ? b.y : a.y) += 1;
    }
    dc.DPtoLP(&a);
    dc.DPtoLP(&b);
    corners[0] = DPoint{a.x - f.left, a.y - f.top};
    corners[2] = DPoint{b.x - f.left, b.y - f.top};
    corners[1] = DPoint{corners[2].x, corners[0].y};
    corners[3] = DPoint{corners[0].x, corners[2].y};
    // Turn first, then mirror, about the same box-relative centre as the glyphs; the other order
    // would give a different slant.
    if (frame && (frame->angle != 0 || frame->flip)) {
        const DPoint c{frame->cx, frame->cy};
        RotatePoints(frame->angle, c, corners, 4);
        for (DPoint& p : corners) {
            if (frame->flip & 1)
                p.x = 2 * c.x - p.x;
            if (frame->flip & 2)
                p.y = 2 * c.y - p.y;
        }
    }
    POINT points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = POINT{ToDeviceInt(std::round(corners[i].x + f.left)),
                          ToDeviceInt(std::round(corners[i].y + f.top))};
    const COLORREF colour = m_style.faceFill.color;
    const platform::Pen pen(PS_SOLID, 0, colour);
    const platform::Brush brush(colour);
    const platform::Pen oldPen = dc.SelectObject(pen);
    const platform::Brush oldBrush = dc.SelectObject(brush);
    dc.Polygon(points, 4);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
