// Handles, transforms, feedback and the frame of the library text part.
#include "text/KxTextParts.h"

#include "model/KxEventDefine.h"
#include "model/ViewHost.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Applies handle drags, scaling, turns and mirrors to a text part, and works out the area it
// covers for repainting. AdjustHandleDrag notes the keys and may swap the handle; MoveHandle then
// uses up that state, moves the frame and either scales the text or wraps it again. The feedback
// methods run the same operations on a copy and draw the resulting frame, so the part itself stays
// unchanged. Work on the text needs an open KxTextSession, and the frame is changed before the
// text is fitted to it.
constexpr UINT kShiftKey = 0x0004;
constexpr UINT kControlKey = 0x0008;
// The lean of an italic face without its own slant, in degrees.
constexpr double kItalicLean = 14.0;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

DPoint Middle(const DPoint& a, const DPoint& b)
{
    return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Control alone switches to rewrapping; no key, Shift, or both keys together scale the text.
bool ScalingMode(int keys)
{
    return !(keys & kControlKey) || (keys & kShiftKey);
}

// Two mirrors equal a half turn and keep the sense of rotation, so just a single one counts here.
bool OneFlip(WORD flip)
{
    return ((flip & KXRECT_FLIP_HORZ) != 0) != ((flip & KXRECT_FLIP_VERT) != 0);
}

// A device context to measure on for the length of a scope: the view's window or the display.
class MeasuringDC
{
public:
    // Without a context or a view it falls back to the display, so text can be measured for a part
    // that is not shown anywhere.
    explicit MeasuringDC(CKxEventDefine* ctx)
    {
        ViewHost* view = ctx ? ctx->GetView() : nullptr;
        if (view) {
            m_view.emplace(*view, false);
            return;
        }
        m_display.CreateDC("DISPLAY");
    }
    platform::DeviceContext& dc() { return m_view ? m_view->dc() : m_display; }

private:
    std::optional<ViewHost::ClientDC> m_view;
    platform::DeviceContext m_display;
};

} // namespace

// The measuring device context is created after the checks, so empty text costs none.
void CKxTextParts::ScaleTextOnView(CKxEventDefine* ctx, double sx, double sy)
{
    KxTextSession session(*this);
    if (!session.ok() || m_pBuffer->textCount == 0)
        return;
    MeasuringDC measuring(ctx);
    ScaleText(measuring.dc(), sx, sy);
}

void CKxTextParts::RewrapOnView()
{
    KxTextSession session(*this);
    if (!session.ok() || m_pBuffer->textCount == 0)
        return;
    RewrapToFrame();
}

// Called while a handle is dragged, before MoveHandle. It stores the keys that MoveHandle reads
// later and, when rewrapping, replaces or disables handles that make no sense for the writing
// direction.
void CKxTextParts::AdjustHandleDrag(CKxEventDefine* ctx, UINT keyFlags, int* handle, DPoint* offset, DPoint)
{
    if (!handle || !CanScaleFreely(ctx))
        return;
    m_nDragKeys = static_cast<int>(keyFlags);
    if (ScalingMode(m_nDragKeys)) {
        // Control may be released in the middle of a drag; the handle that was swapped earlier is
        // then given back.
        if (m_nRemappedHandle >= 0)
            *handle = m_nRemappedHandle;
        return;
    }
    const bool horizontal = IsHorizontal();
    const int h = *handle;
    // A side along the lines cannot change their length; an end of the lines moves the corner that
    // also lets the frame follow across.
    if ((horizontal && (h == 1 || h == 5)) || (!horizontal && (h == 3 || h == 7))) {
        // A zero offset keeps the frame still for this handle.
        if (offset)
            *offset = DPoint{};
        return;
    }
    // In horizontal writing handle 3 becomes 4 and 7 becomes 6; in vertical writing 5 becomes 6
    // and 1 becomes 0. Corner handles stay as they are.
    int remapped = -1;
    if (horizontal)
        remapped = h == 3 ? 4 : h == 7 ? 6 : -1;
    else
        remapped = h == 5 ? 6 : h == 1 ? 0 : -1;
    if (remapped < 0)
        return;
    m_nRemappedHandle = h;
    *handle = remapped;
}

// Returns the upright box after the drag and its size relative to the present one; corners
// receives the moved points, still rotated. A width going from 100 to 150 gives sx 1.5. Dragging
// past the opposite side still gives a positive factor, and a side of zero length gives 1.
DRect CKxTextParts::ComputeHandleScale(CKxEventDefine*, int handle, double dx, double dy, double* sx,
                                       double* sy, DPoint corners[2])
{
    const DRect before = FrameBox();
    corners[0] = m_pRotated ? m_pRotated[0] : m_pPoints[0];
    corners[1] = m_pRotated ? m_pRotated[1] : m_pPoints[1];
    HandleMovedCorners(handle, dx, dy, corners);
    // The box the moved corners stand for, upright.
    DPoint upright[2] = {corners[0], corners[1]};
    // The box turns about its own centre, which the drag has shifted, so the new midpoint is used
    // to turn it back.
    const DPoint centre = Middle(upright[0], upright[1]);
    if (m_dAngle != 0)
        RotatePoints(-Radians(m_dAngle), centre, upright, 2);
    DRect after;
    BoundingDRect(&after, upright, 2);
    const double w0 = before.right - before.left;
    const double h0 = before.bottom - before.top;
    *sx = w0 != 0 ? std::abs((after.right - after.left) / w0) : 1.0;
    *sy = h0 != 0 ? std::abs((after.bottom - after.top) / h0) : 1.0;
    return after;
}

void CKxTextParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    // The drag state is cleared before any early return, so that keys from a refused drag cannot
    // affect the next one.
    m_nRemappedHandle = -1;
    const int keys = m_nDragKeys;
    m_nDragKeys = 0;
    if (m_bLocked || handle < 0 || handle > 7 || m_nPoints < 2)
        return;
    double sx = 1;
    double sy = 1;
    DPoint corners[2];
    // Has to come before the base class moves the points, since it compares the old frame with the
    // new.
    ComputeHandleScale(ctx, handle, dx, dy, &sx, &sy, corners);
    if (sx == 1 && sy == 1)
        return;
    CKxRectParts::MoveHandle(ctx, handle, dx, dy);
    if (!ScalingMode(keys)) {
        RewrapOnView();
        return;
    }
    // Shift gives the text one factor: 1.5 and 1.2 become 1.5 both ways.
    if (keys & kShiftKey)
        sy = sx;
    ScaleTextOnView(ctx, sx, sy);
}

// Scales the corner points first and the text afterwards. Without a context the part counts as
// freely scalable.
void CKxTextParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_nPoints < 2)
        return;
    const bool free = !ctx || CanScaleFreely(ctx);
    // Nearly equal factors, such as 1.5 and 1.495, are made equal so that rounding does not
    // distort the characters.
    if (free && std::abs(std::abs(sx) - std::abs(sy)) < 0.01)
        sy = sx;
    // A part that must keep its proportions takes the smaller factor: 2 and 1.5 become 1.5.
    if (!free)
        sx = sy = std::min(sx, sy);
    if (DPoint* corners = GetPoints())
        ScaledCorners(ctx, sx, sy, ox, oy, corners);
    Normalize(true);
    // Negative factors matter to the corners; the text is given their size alone.
    ScaleTextOnView(ctx, std::abs(sx), std::abs(sy));
}

void CKxTextParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked)
        return;
    // A part mirrored once shows its angle mirrored, so it turns the other way.
    CKxRectParts::Rotate(OneFlip(m_wFlip) ? -degrees : degrees, centre);
    // A half turn and both mirrors cancel out, so the state is reduced to angle 0 without mirrors.
    // The rotated points depend on the angle, which is set directly here, and must be computed
    // again.
    if (m_dAngle == 180 && (m_wFlip & 3) == 3) {
        m_dAngle = 0;
        m_wFlip &= static_cast<WORD>(~3);
        RecalcRotated();
    }
}

// Toggles one mirror bit, so flipping twice the same way restores the part.
void CKxTextParts::Flip(CKxEventDefine*, bool horizontal)
{
    if (m_bLocked)
        return;
    m_wFlip ^= horizontal ? KXRECT_FLIP_HORZ : KXRECT_FLIP_VERT;
    // Both mirrors at 180 degrees are the upright part.
    if (m_dAngle == 180 && (m_wFlip & 3) == 3) {
        m_dAngle = 0;
        m_wFlip &= static_cast<WORD>(~3);
        RecalcRotated();
    }
}

// Fits the frame to its text and keeps the part in place. The bounds of the rotated frame are
// taken before anything changes.
void CKxTextParts::MakeSquare()
{
    if (m_bLocked || m_nPoints < 2)
        return;
    KxTextSession session(*this);
    if (!session.ok())
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect quadBefore;
    BoundingDRect(&quadBefore, quad, 4);
    const DRect before = FrameBox();
    if (m_paragraph.alignment == 0)
        RemeasureLines();
    FitFrameAcross(true);
    const DRect fitted = FrameBox();
    SetFrameBox(DRect{before.left, before.top, before.left + (fitted.right - fitted.left),
                      before.top + (fitted.bottom - fitted.top)});
    GetQuad(quad, 0);
    DRect quadAfter;
    BoundingDRect(&quadAfter, quad, 4);
    // A new size shifts the centre that a rotated frame turns about, so its visible bounds drift.
    // If their left edge went from 10 to 14, the part is moved by -4.
    CKxParts::Move(quadBefore.left - quadAfter.left, quadBefore.top - quadAfter.top);
}

// Finds the quad that holds the text with its shadows, slant and outlines, so that repainting
// reaches everything drawn outside the frame. It takes the extremes over all styles rather than
// measuring characters, which may give more room than needed.
void CKxTextParts::GetOuterQuad(DPoint out[4], double margin) const
{
    std::vector<KXTEXT_STYLE> styles;
    if (m_pBuffer) {
        // With a session open the styles come from the buffer; otherwise they are copied straight
        // from the stored block.
        styles.assign(m_pBuffer->styles, m_pBuffer->styles + m_pBuffer->styleCount);
    } else if (m_hText) {
        platform::GlobalLockGuard lock(m_hText.get());
        if (const auto* bytes = lock.as<unsigned char>()) {
            WORD counts[3];
            std::memcpy(counts, bytes, sizeof counts);
            styles.resize(counts[1]);
            // The styles follow the header and two bytes per text unit: a first count of 10 puts
            // them 20 bytes after the header.
            std::memcpy(styles.data(), bytes + KXTEXT_BLOCK_HEADER + 2 * std::size_t{counts[0]},
                        sizeof(KXTEXT_STYLE) * styles.size());
        }
    }
    double largest = 0;
    double leanRight = 0;
    double leanLeft = 0;
    double outline = 0;
    double shadow[4] = {0, 0, 0, 0}; // min x, max x, min y, max y
    for (const KXTEXT_STYLE& s : styles) {
        largest = std::max<double>(largest, s.size);
        if (s.decoration & KXTEXT_ITALIC) {
            // A lean of 14 degrees has a tangent of about 0.25, so a character 100 units high
            // reaches some 25 units to the side.
            const double lean = std::tan(Radians(s.slantKind != 0 ? s.slantAngle : kItalicLean));
            if (std::isfinite(lean))
                (lean > 0 ? leanRight : leanLeft) = std::max(lean > 0 ? leanRight : leanLeft, std::abs(lean));
        }
        if (s.outlineOn)
            outline = std::max<double>(outline, s.outlineWidth);
        if (s.shadowOn) {
            shadow[0] = std::min<double>(shadow[0], s.shadowX);
            shadow[1] = std::max<double>(shadow[1], s.shadowX);
            shadow[2] = std::min<double>(shadow[2], s.shadowY);
            shadow[3] = std::max<double>(shadow[3], s.shadowY);
        }
    }
    // Mirroring negates a range and swaps its ends: shadows from -2 to 5 become -5 to 2.
    if (m_wFlip & KXRECT_FLIP_HORZ) {
        std::swap(shadow[0], shadow[1]);
        shadow[0] = -shadow[0];
        shadow[1] = -shadow[1];
        std::swap(leanLeft, leanRight);
    }
    if (m_wFlip & KXRECT_FLIP_VERT) {
        std::swap(shadow[2], shadow[3]);
        shadow[2] = -shadow[2];
        shadow[3] = -shadow[3];
    }
    const double unit = styles.empty() ? 0.0 : ToPartUnits(styles.front().sizeUnit, largest);
    const DRect frame = FrameBox();
    DRect box = frame;
    // The four combinations of extreme offsets cover all shadows in between. The offsets are
    // percentages: 5 at a unit of 40 moves the frame by 2.
    for (int x = 0; x < 2; ++x) {
        for (int y = 2; y < 4; ++y) {
            DRect moved;
            frame.OffsetCopy(&moved, shadow[x] * unit / 100, shadow[y] * unit / 100);
            UnionDRect(&box, box, moved);
        }
    }
    if (IsHorizontal()) {
        box.right += unit * leanRight;
        box.left -= unit * leanLeft;
    } else {
        // A slant in vertical writing leans along the lines, towards either end.
        const double lean = unit * std::max(leanLeft, leanRight);
        box.top -= lean;
        box.bottom += lean;
    }
    DRect stroked = frame;
    // A pen is centred on the contour, so half of its width falls outside.
    const double half = ToPartUnits(1, outline) / 2;
    stroked.Inflate(half, half);
    UnionDRect(&box, box, stroked);
    box.Inflate(margin, margin);
    RectToQuad(box.left, box.top, box.right, box.bottom, out);
    double angle = m_dAngle;
    if (angle != 0) {
        if (m_wFlip & KXRECT_FLIP_HORZ)
            angle = NormalizeDegrees(180 - angle);
        if (m_wFlip & KXRECT_FLIP_VERT)
            angle = NormalizeDegrees(360 - angle);
        // The turn is about the frame's centre, as for the text, and not about that of the
        // enlarged box, which shadows or slant can make lopsided.
        RotatePoints(Radians(angle), frame.CenterPoint(), out, 4);
    }
}

void CKxTextParts::Invalidate(CKxEventDefine* ctx, bool erase)
{
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    if (!view)
        return;
    DPoint quad[4];
    // The margin of one and a half handle sizes makes room for the handles around the frame.
    GetOuterQuad(quad, 1.5 * ctx->GetHandleSize(this).x);
    if (!ctx->UseRotatedFrame(this)) {
        DRect b;
        BoundingDRect(&b, quad, 4);
        RectToQuad(b.left, b.top, b.right, b.bottom, quad);
    }
    POINT device[4];
    for (int i = 0; i < 4; ++i) {
        ctx->LPtoDP(&quad[i]);
        device[i] = POINT{TruncToInt(quad[i].x), TruncToInt(quad[i].y)};
    }
    platform::Region region;
    // If the region cannot be created, the bounding rectangle is repainted instead. The quad is in
    // device units by then, so its bounds can be used directly.
    if (region.CreatePolygonRgn(device, 4, WINDING)) {
        view->InvalidateRgn(region, erase);
        return;
    }
    DRect b;
    BoundingDRect(&b, quad, 4);
    const RECT rect = DRectToRect(b);
    view->InvalidateRect(&rect, erase);
}

void CKxTextParts::DrawFrameMark(platform::DeviceContext& dc, const DPoint q[4]) const
{
    POINT outline[5];
    for (int i = 0; i < 4; ++i)
        outline[i] = POINT{TruncToInt(q[i].x), TruncToInt(q[i].y)};
    // Polyline does not close a shape by itself, so the first corner is repeated.
    outline[4] = outline[0];
    dc.Polyline(outline, 5);
    // The mark points to the text's top, which one mirror turns upside down.
    const bool mirrored = OneFlip(m_wFlip);
    const DPoint apex = mirrored ? Middle(q[2], q[3]) : Middle(q[0], q[1]);
    // The mark runs from the two bottom corners to the middle of the top edge, or from the top
    // corners to the middle of the bottom edge when mirrored once.
    const POINT mark[3] = {mirrored ? outline[1] : outline[3], POINT{TruncToInt(apex.x), TruncToInt(apex.y)},
                           mirrored ? outline[0] : outline[2]};
    dc.Polyline(mark, 3);
}

void CKxTextParts::DrawOutline(platform::DeviceContext& dc, const DPoint*)
{
    DPoint quad[4];
    GetQuad(quad, 0);
    DrawFrameMark(dc, quad);
}

void CKxTextParts::DrawFeedbackQuad(CKxEventDefine* ctx, const DPoint quad[4])
{
    if (!ctx)
        return;
    ctx->DrawFeedback(DPoint{}, [&](platform::DeviceContext& dc) { DrawFrameMark(dc, quad); });
}

// Carries out the drag on a copy and draws the copy's frame.
void CKxTextParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (!ctx || m_nPoints != 2 || handle < 0 || handle > 7)
        return;
    // The frame the drag would leave, text layout included.
    CKxTextParts trial(*this);
    // The copy needs the keys to choose between scaling and rewrapping as the real move will.
    // MoveHandle clears them on the copy alone, so this part still has them at the end of the
    // drag.
    trial.m_nDragKeys = m_nDragKeys;
    trial.MoveHandle(ctx, handle, dx, dy);
    DPoint quad[4];
    trial.GetQuad(quad, 0);
    DrawFeedbackQuad(ctx, quad);
}

void CKxTextParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (!ctx || m_nPoints != 2)
        return;
    // The preview uses the smaller factor both ways: 2 and 1.5 show as 1.5.
    const double s = std::min(sx, sy);
    CKxTextParts trial(*this);
    trial.Scale(ctx, s, s, ox, oy);
    DPoint quad[4];
    trial.GetQuad(quad, 0);
    DrawFeedbackQuad(ctx, quad);
}

void CKxTextParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    if (!ctx || m_nPoints != 2)
        return;
    CKxTextParts trial(*this);
    // Rotate ignores a locked part, so the copy is unlocked to let the preview turn; the part
    // keeps its lock.
    trial.m_bLocked = 0;
    trial.Rotate(degrees, nullptr);
    DPoint quad[4];
    trial.GetQuad(quad, 0);
    DrawFeedbackQuad(ctx, quad);
}

// Takes over paragraph, gradation and current style from the template, then enlarges the frame if
// it is too small for them. The units per inch are set first because the minimum sizes below are
// based on them.
void CKxTextParts::ApplyStyleSet(CKxEventDefine* ctx, const CKxTextParts& templ)
{
    m_dUnitsPerInch = ctx ? ctx->GetUnitsPerInch() : CKxEventDefine::kUnitsPerInch;
    m_paragraph = templ.m_paragraph;
    m_gradation = templ.m_gradation;
    m_currentStyle = templ.m_currentStyle;
    if (m_nPoints < 2)
        return;
    // At least an inch along and a character across; a click leaves the template's length.
    DRect box = FrameBox();
    const bool horizontal = IsHorizontal();
    double along = horizontal ? box.right - box.left : box.bottom - box.top;
    double across = horizontal ? box.bottom - box.top : box.right - box.left;
    const double tenth = m_dUnitsPerInch / 10;
    // A frame under a tenth of an inch both ways counts as a click: at 1000 units per inch, a box
    // of 50 by 20 takes the template's length.
    if (along < tenth && across < tenth)
        along = templ.GetFrameExtent(true);
    along = std::max(along, m_dUnitsPerInch);
    across = std::max(across, StyleSize(m_currentStyle));
    if (horizontal)
        box = DRect{box.left, box.top, box.left + along, box.top + across};
    else
        box = DRect{box.right - across, box.top, box.right, box.top + along};
    // Horizontal text grows from the top-left corner and vertical text from the top-right, where
    // its first line stands.
    SetFrameBox(box);
}
