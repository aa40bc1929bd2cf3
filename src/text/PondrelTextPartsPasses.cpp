/*
 * Paints the face, outline and shadow of a text part in passes. DrawTextPass decides from the fill
 * kind and the ring flag whether one drawing does both fill and outline or a fill and a stroke
 * follow each other; DrawGlyphsByMode and FillGlyphsByMode pass the work to the routine for the
 * layout's text mode. Pens, brushes and colours are derived from m_style, so a pass that edits the
 * style changes what SelectDrawObjects picks. SelectDrawObjects and RestoreDrawObjects work as a
 * pair on one saved object.
 */
#include "text/PondrelTextParts.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "text/PenBrushPair.h"

#include <algorithm>
#include <numbers>

namespace {

// The single-outline fields and ring flags a ring loop changes, put back on every exit.
class OutlineFieldsGuard
{
public:
    explicit OutlineFieldsGuard(TEXT_STYLE& style)
        : m_style(style), m_outline(style.outline), m_type(style.outlineWidthType),
          m_width(style.outlineWidth), m_colour(style.outlineColor), m_flags(style.ringFlags)
    {
    }
    ~OutlineFieldsGuard() { Restore(); }
    // A copy would write the saved fields back a second time, over later edits.
    OutlineFieldsGuard(const OutlineFieldsGuard&) = delete;
    OutlineFieldsGuard& operator=(const OutlineFieldsGuard&) = delete;
    void Restore()
    {
        m_style.outline = m_outline;
        m_style.outlineWidthType = m_type;
        m_style.outlineWidth = m_width;
        m_style.outlineColor = m_colour;
        m_style.ringFlags = m_flags;
    }

private:
    TEXT_STYLE& m_style;
    WORD m_outline;
    WORD m_type;
    WORD m_width;
    COLORREF m_colour;
    WORD m_flags;
};

bool IsSimpleFill(const TEXT_FILL& fill)
{
    return fill.kind == 1 || fill.kind == 2;
}

} // namespace

// The centre is half the width and height, counted from the frame's own corner: a frame reaching
// from 100 to 300 across gives cx 100, not 200. The angle is turned from degrees into radians.
TEXT_DRAW_FRAME CPondrelTextParts::MakeDrawFrame() const
{
    const DRect f = Frame();
    TEXT_DRAW_FRAME frame;
    frame.cx = (f.right - f.left) / 2;
    frame.cy = (f.bottom - f.top) / 2;
    frame.angle = m_dAngle * std::numbers::pi / 180.0;
    frame.flip = m_wFlip;
    return frame;
}

void CPondrelTextParts::DrawTextPass(platform::DeviceContext& dc, bool shadow)
{
    if (shadow && !m_style.shadowOn)
        return;
    const TEXT_DRAW_FRAME frame = MakeDrawFrame();
    const bool simple = IsSimpleFill(shadow ? m_style.shadowFill : m_style.faceFill);
    const bool rings = (m_style.ringFlags & 1) != 0;
    // A simple fill goes down together with its outline; other fills are painted first and then
    // stroked over. A shadow gets no stroke, since DrawGlyphsByMode returns at once for it.
    if (shadow || !rings) {
        if (simple) {
            DrawGlyphsByMode(dc, shadow, false, frame, 0);
            return;
        }
        FillGlyphsByMode(dc, shadow, frame, nullptr);
        if (!rings)
            DrawGlyphsByMode(dc, shadow, true, frame, 0);
        return;
    }

    OutlineFieldsGuard guard(m_style);
    const WORD join = m_style.ringJoin;
    // The rings are stroked before the face, so the face paints over whatever part of them it
    // covers.
    StrokeOutlineRings(dc, [&] { DrawGlyphsByMode(dc, false, true, frame, join); });
    // Drops the ring loop's edits before the face is set up. The guard's destructor restores once
    // more on leaving, which undoes the edits made below.
    guard.Restore();
    // With bit 0 clear, SelectDrawObjects takes the single outline pen instead of setting up a
    // ring pen.
    m_style.ringFlags &= static_cast<WORD>(~1u);
    if (simple) {
        if (UsableRingCount(m_style) > 0)
            m_style.outlineColor = m_style.rings[0].color;
        m_style.outlineWidth = 0;
        DrawGlyphsByMode(dc, false, false, frame, 0);
        return;
    }
    m_style.ringFlags |= kRingFacePass;
    FillGlyphsByMode(dc, false, frame, nullptr);
}

void CPondrelTextParts::DrawGlyphsByMode(platform::DeviceContext& dc, bool shadow, bool strokeOnly,
                                         const TEXT_DRAW_FRAME& frame, WORD join)
{
    if (strokeOnly && (m_style.outline == 0 || shadow))
        return;
    const bool needsPath = strokeOnly || NeedsGlyphPath(shadow);
    switch (m_layout.textMode) {
    case 0:
        DrawPlainText(dc, needsPath, shadow, strokeOnly, frame, join);
        break;
    case 1:
        DrawArcText(dc, needsPath, shadow, strokeOnly, frame, join);
        break;
    case 2:
        DrawCharDeformedText(dc, shadow, strokeOnly, frame, join);
        break;
    case 3:
        DrawBlockDeformedText(dc, needsPath, shadow, strokeOnly, frame, join);
        break;
    default:
        break;
    }
}

void CPondrelTextParts::FillGlyphsByMode(platform::DeviceContext& dc, bool shadow,
                                         const TEXT_DRAW_FRAME& frame, RECT* bounds)
{
    // Cleared up front, so a text mode outside 0 to 3 leaves an empty rectangle.
    if (bounds)
        *bounds = RECT{};
    switch (m_layout.textMode) {
    case 0:
        FillPlainText(dc, shadow, frame, bounds);
        break;
    case 1:
        FillArcText(dc, shadow, frame, bounds);
        break;
    case 2:
        FillCharDeformedText(dc, shadow, frame, bounds);
        break;
    case 3:
        FillBlockDeformedText(dc, shadow, frame, bounds);
        break;
    default:
        break;
    }
}

void CPondrelTextParts::GetFillBounds(platform::DeviceContext& dc, bool shadow, DRect* bounds)
{
    RECT r{};
    FillGlyphsByMode(dc, shadow, MakeDrawFrame(), &r);
    *bounds = DRect{double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

// Bit 0 or 1 of m_wFlip, a hatched fill or, for the face, an outline calls for a path. A shadow
// ignores the outline because it is drawn without one.
bool CPondrelTextParts::NeedsGlyphPath(bool shadow) const
{
    if (m_wFlip & 3)
        return true;
    if (shadow)
        return m_style.shadowFill.kind == 2;
    return m_style.faceFill.kind == 2 || m_style.outline != 0;
}

void CPondrelTextParts::SelectDrawObjects(PenBrushPair& saved, platform::DeviceContext& dc, bool opaque,
                                          bool shadow, bool strokeOnly, WORD join, bool deviceUnits)
{
    const TEXT_FILL& fill = shadow ? m_style.shadowFill : m_style.faceFill;
    saved.previousText = dc.SetTextColor(fill.color);
    saved.previousBack = dc.SetBkColor(fill.backColor);
    saved.previousBkMode = dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);

    // In ring mode no pen is selected, so penSelected must come in false, or RestoreDrawObjects
    // would select a stale previousPen.
    if (!shadow && (m_style.ringFlags & 1)) {
        if (strokeOnly)
            saved.ringPen = SetupRingPen(dc, join, deviceUnits);
    } else {
        if (shadow || !CreateOutlinePen(dc, saved.pen, join, deviceUnits))
            saved.pen = platform::Pen::Stock(NULL_PEN);
        saved.previousPen = dc.SelectObject(saved.pen);
        saved.penSelected = true;
    }
    // The null brush keeps a stroke from filling, and also stands in for fill kinds other than 1
    // and 2.
    if (strokeOnly || !CreateFillBrush(saved.brush, shadow))
        saved.brush = platform::Brush::Null();
    saved.previousBrush = dc.SelectObject(saved.brush);
}

// Must run while saved still holds its pen and brush, so that neither is destroyed while selected
// in dc.
void CPondrelTextParts::RestoreDrawObjects(PenBrushPair& saved, platform::DeviceContext& dc)
{
    if (saved.penSelected)
        dc.SelectObject(saved.previousPen);
    saved.penSelected = false;
    dc.SelectObject(saved.previousBrush);
    dc.SetBkMode(saved.previousBkMode);
    dc.SetBkColor(saved.previousBack);
    dc.SetTextColor(saved.previousText);
}

bool CPondrelTextParts::CreateFillBrush(platform::Brush& brush, bool shadow) const
{
    const TEXT_FILL& fill = shadow ? m_style.shadowFill : m_style.faceFill;
    if (fill.kind == 1)
        return brush.CreateSolidBrush(fill.color);
    if (fill.kind != 2)
        return false;
    // A hatchKind of 0 or above 5 stays horizontal.
    int hatch = HS_HORIZONTAL;
    switch (fill.hatchKind) {
    case 1:
        hatch = HS_VERTICAL;
        break;
    case 2:
        hatch = HS_BDIAGONAL;
        break;
    case 3:
        hatch = HS_FDIAGONAL;
        break;
    case 4:
        hatch = HS_CROSS;
        break;
    case 5:
        hatch = HS_DIAGCROSS;
        break;
    default:
        break;
    }
    return brush.CreateHatchBrush(hatch, fill.color);
}
