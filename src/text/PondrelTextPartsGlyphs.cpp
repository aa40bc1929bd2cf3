/*
 * Draws the laid-out text on a device context, one character at a time. DrawPlainText has the text
 * laid out with an unturned font, then selects a second font turned by the part's angle, clips to
 * the turned frame and walks the cached lines, asking GetCharOrigin for the place of each
 * character. A character goes out through TextOut, or as Bezier contours through DrawGlyphOutline
 * when a path is needed. Character places are measured from the frame's top left corner, which is
 * added only at the last step before drawing. The line walks read the shared layout cache, so a
 * layout has to be made before them.
 */
#include "text/PondrelTextParts.h"

#include "render/FDC.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/memory/GlobalMemory.h"
#include "render/KxFDC.h"
#include "text/LayFont.h"
#include "text/PenBrushPair.h"
#include "text/TextDeviceContext.h"
#include "text/TextGlyphPoints.h"
#include "text/TextLineWalk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <cstring>
#include <vector>

namespace {

POINT ToPoint(const DPoint& p)
{
    return POINT{ToDeviceInt(p.x), ToDeviceInt(p.y)};
}

} // namespace

// Finds the nth character, counted in characters and not in bytes. When the line or the character
// does not exist the result is false and neither output is written. A code above 0xFF takes two
// bytes: 0x41 reports 1, 0x82A0 reports 2.
bool CPondrelTextParts::GetLineChar(int line, int n, int* code, int* bytes) const
{
    const TextLayoutCache& cache = Layout();
    if (line < 0 || line >= cache.lineCount)
        return false;
    bool found = false;
    WalkLayoutLine(cache, line, [&](int k, int first, int c) {
        if (k != n || found)
            return;
        found = true;
        *code = c;
        *bytes = c > 0xFF ? 2 : 1;
        (void)first;
    });
    return found;
}

void CPondrelTextParts::AlignCharToLine(platform::DeviceContext&, bool forPath, double lineHeight,
                                        DPoint& origin, const TEXTMETRIC& tm) const
{
    const double d = forPath ? lineHeight - tm.tmDescent : lineHeight - tm.tmHeight;
    if (IsVertical())
        origin.x -= d;
    else
        origin.y += d;
}

// Adds up the line's start, the shadow offset, the character's place along the line and the shift
// within the line's height, and turns the sum last, so that all the parts turn together. The line
// index is not checked and must be below lineCount. An n past the line's end yields the start of
// the line.
void CPondrelTextParts::GetCharOrigin(DPoint* out, platform::DeviceContext& dc, int line, int n, bool forPath,
                                      bool shadow, const TEXT_DRAW_FRAME* frame, bool extentWidth,
                                      double along, double across) const
{
    const TextLayoutCache& cache = Layout();
    const TextLayoutLine& record = cache.lines[line];
    DPoint p;
    if (IsVertical()) {
        const DRect f = Frame();
        // The lines of a vertical text are counted from the right edge: with a width of 100, a
        // line whose y is 20 starts at 80 and runs leftwards.
        const double w = extentWidth ? GetTextExtent().x : f.right - f.left;
        p = DPoint{across + w - record.y, along + record.x};
    } else {
        p = DPoint{along + record.x, across + record.y};
    }
    // Offsets are percentages of the em height: an em of 40 and an offset of 5 move the shadow by
    // 2 units.
    if (shadow && m_style.shadowOn) {
        p.x += EmHeight() * m_style.shadowOffsetX / 100.0;
        p.y += EmHeight() * m_style.shadowOffsetY / 100.0;
    }
    // The cache holds positions by byte, so the character index is first turned into the index of
    // the character's first byte.
    int firstByte = -1;
    WalkLayoutLine(cache, line, [&](int k, int first, int) {
        if (k == n)
            firstByte = first;
    });
    if (firstByte >= 0)
        (IsVertical() ? p.y : p.x) += cache.position[firstByte];
    TEXTMETRIC tm{};
    textdc::GetMeasuredTextMetrics(dc, &tm);
    AlignCharToLine(dc, forPath, record.height, p, tm);
    if (frame && frame->angle != 0)
        RotatePoint(frame->angle, DPoint{frame->cx, frame->cy}, &p);
    *out = p;
}

// Only ever widens the box, so the caller must seed it with a real rectangle. Unlike
// GetCharOrigin, this works in the frame's own coordinates.
void CPondrelTextParts::UniteLaidOutLines(DRect* box) const
{
    const DRect f = Frame();
    const TextLayoutCache& cache = Layout();
    for (int i = 0; i < cache.lineCount; ++i) {
        const TextLayoutLine& line = cache.lines[i];
        // In a vertical text y counts leftwards from the right edge and x downwards from the top:
        // with the right edge at 200, a line of y 30 and height 20 covers 150 to 170.
        const DRect r = IsVertical() ? DRect{f.right - line.y - line.height, f.top + line.x, f.right - line.y,
                                             f.top + line.x + line.width}
                                     : DRect{f.left + line.x, f.top + line.y, f.left + line.x + line.width,
                                             f.top + line.y + line.height};
        box->left = std::min(box->left, r.left);
        box->top = std::min(box->top, r.top);
        box->right = std::max(box->right, r.right);
        box->bottom = std::max(box->bottom, r.bottom);
    }
}

// Narrows the clip already on the context and does not put it back, so the caller has to save and
// restore the context around it.
void CPondrelTextParts::ClipToRotatedFrame(platform::DeviceContext& dc, bool polygonAlways) const
{
    const DRect f = Frame();
    DRect grown = f;
    // A box fitted by an older measure may be narrower than the text: an auto-sized text is drawn
    // whole, as on every device alike.
    if (m_frame.autoSize && m_layout.textMode == 0)
        UniteLaidOutLines(&grown);
    InflateByDrawMargins(&dc, &grown);
    // The pivot is the centre of the frame itself and not of the grown box, so growing the box on
    // one side does not move the point the corners turn about.
    const DPoint c = f.CenterPoint();
    DPoint quad[4] = {{grown.left, grown.top},
                      {grown.right, grown.top},
                      {grown.right, grown.bottom},
                      {grown.left, grown.bottom}};
    // Clip regions are in device units, so the rectangle is converted before the region is made.
    // If no region can be made, the clip stays as it was.
    if (!polygonAlways && m_dAngle == 0) {
        RECT r = ToDeviceRect(grown);
        dc.LPtoDP(&r);
        platform::Region region;
        if (region.CreateRectRgnIndirect(r))
            dc.ExtSelectClipRgn(&region, RGN_AND);
        return;
    }
    // Unturned, the corners stay exact: turning squares their distance from the centre, which runs
    // to infinity for a frame far beyond the page.
    if (m_dAngle != 0)
        RotatePoints(m_dAngle * std::numbers::pi / 180.0, c, quad, 4);
    POINT points[4];
    // Mirrors after turning, about the same centre: with the centre at 50, a corner at 20 goes to
    // 80.
    for (int i = 0; i < 4; ++i) {
        DPoint q = quad[i];
        if (m_wFlip & KXRECT_FLIP_HORZ)
            q.x = 2 * c.x - q.x;
        if (m_wFlip & KXRECT_FLIP_VERT)
            q.y = 2 * c.y - q.y;
        points[i] = ToPoint(q);
    }
    dc.LPtoDP(points, 4);
    platform::Region region;
    if (region.CreatePolygonRgn(points, 4, ALTERNATE))
        dc.ExtSelectClipRgn(&region, RGN_AND);
}

// The angle is zero because GetGlyphAdvance reads a single component of the cell increment, which
// is the whole advance only while the font lies along its axis.
void CPondrelTextParts::LayoutUnrotated(platform::DeviceContext& dc, bool noAlignment)
{
    textdc::TextFont font;
    CreateTextFont(dc, font, 0);
    textdc::ScopedFont selected(dc, font);
    LayoutText(dc, noAlignment, false);
}

void CPondrelTextParts::DrawPlainText(platform::DeviceContext& dc, bool needsPath, bool shadow,
                                      bool strokeOnly, const TEXT_DRAW_FRAME& frame, WORD join)
{
    PenBrushPair pair;
    SelectDrawObjects(pair, dc, needsPath, shadow, strokeOnly, join, true);
    LayoutUnrotated(dc, false);
    {
        textdc::TextFont rotated;
        CreateTextFont(dc, rotated, m_dAngle);
        textdc::ScopedFont selected(dc, rotated);
        // Saved after the turned font is selected, so RestoreDC takes away the clip but leaves
        // that font in place for ScopedFont to replace.
        const int saved = dc.SaveDC();
        ClipToRotatedFrame(dc, true);
        const DRect f = Frame();
        const TextLayoutCache& cache = Layout();
        for (int line = 0; line < cache.lineCount; ++line) {
            WalkLayoutLine(cache, line, [&](int n, int first, int code) {
                DPoint o;
                GetCharOrigin(&o, dc, line, n, needsPath, shadow, &frame, false, 0, 0);
                if (needsPath) {
                    DrawGlyphOutline(dc, code, o.x, o.y, frame, pair);
                    return;
                }
                // TextOut needs the frame's corner added here; DrawGlyphOutline adds it itself, so
                // it is given the bare origin.
                const CPoint at = DPointToPoint(o.x + f.left, o.y + f.top);
                dc.TextOut(at.x, at.y, &cache.text[first], code > 0xFF ? 2 : 1);
            });
            // Bit 4 is the underline. It is left out of the shadow and stroke-only passes.
            if (!shadow && !strokeOnly && (m_style.decoration & 4))
                DrawUnderline(dc, line, needsPath, &frame);
        }
        dc.RestoreDC(saved);
    }
    RestoreDrawObjects(pair, dc);
}

bool CPondrelTextParts::DrawGlyphOutline(platform::DeviceContext& dc, int code, double x, double y,
                                         const TEXT_DRAW_FRAME& frame, const PenBrushPair& pair)
{
    if (pair.ringPen)
        return DrawGlyphRings(dc, code, x, y, DPoint{frame.cx, frame.cy}, frame.flip, *pair.ringPen);
    GLYPH_REQUEST request{&dc, static_cast<UINT>(code), 0, 0, 0.0, 0.0};
    platform::GlobalBlock block(CLayFont::CharToPath(&request));
    if (!block)
        return false;
    const DRect f = Frame();
    const DPoint origin{textdc::LogicalToDevice(dc, RoundToInt(x), false),
                        textdc::LogicalToDevice(dc, RoundToInt(y), true)};
    const DPoint centre{textdc::LogicalToDevice(dc, RoundToInt(frame.cx), false),
                        textdc::LogicalToDevice(dc, RoundToInt(frame.cy), true)};
    // The corner is converted as a point and so carries the window and viewport origins, which the
    // contours need once the mapping is reset below.
    POINT corner{RoundToInt(f.left), RoundToInt(f.top)};
    dc.LPtoDP(&corner);
    std::vector<POINT> points;
    {
        platform::GlobalLockGuard lock(block.get());
        if (!lock)
            return false;
        // The mirror centre is measured from the frame's corner, so mirroring has to come before
        // the offset by that corner.
        ForEachGlyphContour(lock.data(), block.size(), [&](std::vector<POINT>& c) {
            const int n = static_cast<int>(c.size());
            GlyphPointsToDevice(c.data(), n, origin);
            MirrorGlyphPoints(c.data(), n, frame.flip, centre);
            OffsetGlyphPoints(c.data(), n, corner.x, corner.y);
            points.insert(points.end(), c.begin(), c.end());
            // An x of INT_MIN marks the end of a contour: contours of 4 and 7 points leave their
            // marks at indexes 4 and 12.
            points.push_back(POINT{INT_MIN, n});
        });
    }
    // The points are device pixels by now; under the old mapping mode they would be scaled a
    // second time.
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    // All contours go into one path, so an inner contour can cut its hole; filled one by one, the
    // holes would be painted over. StrokeAndFillPath closes open figures, so none is closed here.
    if (dc.BeginPath()) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].x != INT_MIN)
                continue;
            dc.PolyBezier(&points[start], static_cast<int>(i - start));
            start = i + 1;
        }
        dc.EndPath();
        dc.StrokeAndFillPath();
        dc.AbortPath();
    }
    dc.RestoreDC(saved);
    return true;
}
