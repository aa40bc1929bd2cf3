/*
 * Resizes the text part, limits how small a drag can make it, and draws it. A drag is worked out
 * in the part's unrotated frame around the opposite corner; the resulting factors and the new
 * bounds then go to the engine, which refits the text. AdjustHandleDrag tries the same resize in
 * advance and shortens the offset where the box would get too small. Drawing lends the engine a
 * block with a mirrored gradient and takes it back afterwards.
 */
#include "text/KxArtTextParts.h"

#include "model/KxEventDefine.h"
#include "model/ViewHost.h"
#include "platform/gdi/DeviceContext.h"
#include "text/ArtShared.h"
#include "text/Text3D.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Corners of the quad: top-left, top-right, bottom-right, bottom-left.
constexpr int kDragged[8] = {0, 0, 1, 1, 2, 2, 3, 3};
// Handles run clockwise from the top-left corner, with edge handles at the odd numbers. Each entry
// is the corner diagonally opposite the dragged one. An edge handle borrows a corner too: handle
// 1, the top edge, drags corner 0 against corner 2.
constexpr int kAnchor[8] = {2, 2, 3, 3, 0, 0, 1, 1};

void Turn(double degrees, const DPoint& centre, DPoint* points, int n)
{
    if (degrees != 0)
        RotatePoints(Radians(degrees), centre, points, n);
}

// A device context of the context's view window, or a screen one without a view.
class MeasuringDC
{
public:
    explicit MeasuringDC(CKxEventDefine* ctx)
    {
        ViewHost* view = ctx ? ctx->GetView() : nullptr;
        if (view)
            m_view.emplace(*view, false);
        else
            m_display = textdc::CreateDisplayDC();
    }
    // The screen context is created only when there is no view, so the choice here must match the
    // constructor's.
    platform::DeviceContext* get() { return m_view ? &m_view->dc() : &m_display; }

private:
    std::optional<ViewHost::ClientDC> m_view;
    platform::DeviceContext m_display;
};

} // namespace

// Returns the factors it applied to the points. A bad handle or a part with fewer than two points
// gives {1, 1}, which MoveHandle takes as nothing to do.
DPoint CKxArtTextParts::ResizeByHandle(int handle, double dx, double dy)
{
    if (handle < 0 || handle > 7 || m_nPoints < 2)
        return DPoint{1, 1};
    DPoint quad[4];
    GetQuad(quad, 0);
    const DPoint anchor = quad[kAnchor[handle]];
    DPoint moved[2] = {quad[kDragged[handle]],
                       DPoint{quad[kDragged[handle]].x + dx, quad[kDragged[handle]].y + dy}};
    // The old corner and its dragged position are both turned back by the part's angle, so the
    // factors measure change along the text's own axes and not the screen's.
    Turn(-m_dAngle, anchor, moved, 2);
    // Each factor is the new distance from the anchor over the old one. With the anchor at x 100,
    // a corner dragged from 0 to -50 gives 150 / 100 = 1.5. Dragging past the anchor makes the
    // factor negative, and a side without length keeps 1.
    double fx = anchor.x - moved[0].x != 0 ? (anchor.x - moved[1].x) / (anchor.x - moved[0].x) : 1;
    double fy = anchor.y - moved[0].y != 0 ? (anchor.y - moved[1].y) / (anchor.y - moved[0].y) : 1;
    // An edge handle changes one direction only, so the factor its borrowed corner produced for
    // the other is dropped.
    if (handle == 1 || handle == 5)
        fx = 1;
    if (handle == 3 || handle == 7)
        fy = 1;
    DPoint* points = GetPoints();
    Turn(-m_dAngle, anchor, points, m_nPoints);
    ScalePoints(anchor.x, anchor.y, points, fx, fy);
    Turn(m_dAngle, anchor, points, m_nPoints);
    Normalize(true);
    return DPoint{fx, fy};
}

// Call this after the points were scaled, because the target width and height are read from them.
// The factors lose their sign here since a flip does not change the size.
void CKxArtTextParts::FitEngine(platform::DeviceContext* dc, double fx, double fy)
{
    const DRect box = PointsBounds();
    const double width = box.right - box.left;
    const double height = box.bottom - box.top;
    if (!IsPathMode()) {
        m_deform.FitToSize(dc, std::abs(fx), std::abs(fy), width, height);
        return;
    }
    const bool scaleFont = m_dAngle != 0 || (m_dragFlags & kScaleFontFlag) != 0;
    m_path.FitToSize(dc, std::abs(fx), std::abs(fy), width, height, scaleFont);
    // The path engine may now hold a different font size. Without copying its block back, the next
    // PushBlock would overwrite that with the old one.
    if (scaleFont)
        m_block = m_path.Block();
}

void CKxArtTextParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (IsLocked())
        return;
    const DPoint f = ResizeByHandle(handle, dx, dy);
    if (f.x == 1 && f.y == 1)
        return;
    MeasuringDC dc(ctx);
    FitEngine(dc.get(), f.x, f.y);
}

void CKxArtTextParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    DPoint* points = GetPoints();
    if (!points)
        return;
    // Free scaling raises each factor to what the minimum size needs: a box 200 wide with a
    // minimum of 50 turns 0.1 into 0.25.
    if (!ctx || CanScaleFreely(ctx)) {
        const DPoint min = GetMinSize();
        DRect box{};
        BoundingDRect(&box, points, m_nPoints);
        // A side without length takes no minimum factor.
        if (box.right - box.left > 0)
            sx = std::max(sx, min.x / (box.right - box.left));
        if (box.bottom - box.top > 0)
            sy = std::max(sy, min.y / (box.bottom - box.top));
        ScalePoints(ox, oy, points, sx, sy);
    } else {
        // Otherwise the smaller factor serves both directions, so 2 and 1.5 become 1.5. The points
        // are turned upright around the scaling origin first and turned back afterwards.
        const double s = std::min(sx, sy);
        const DPoint origin{ox, oy};
        Turn(-m_dAngle, origin, points, m_nPoints);
        ScalePoints(ox, oy, points, s, s);
        Turn(m_dAngle, origin, points, m_nPoints);
        sx = sy = s;
    }
    Normalize(true);
    MeasuringDC dc(ctx);
    FitEngine(dc.get(), sx, sy);
}

// Gives the box the engine's own extent again while the top-left of its bounds on the page stays
// in place.
void CKxArtTextParts::MakeSquare()
{
    if (m_nPoints < 2)
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect before{};
    BoundingDRect(&before, quad, 4);
    platform::DeviceContext dc = textdc::CreateDisplayDC();
    SetupEngine(&dc);
    const DPoint extent = GetDisplayExtent();
    m_pPoints[1] = DPoint{m_pPoints[0].x + extent.x, m_pPoints[0].y + extent.y};
    RecalcRotated();
    GetQuad(quad, 0);
    DRect after{};
    BoundingDRect(&after, quad, 4);
    // A new size moves the bounds of a rotated box. Shifting both corners by the same difference
    // undoes that without touching the size: bounds that went from left 40 to 55 move by -15.
    for (int i = 0; i < 2; ++i)
        m_pPoints[i] =
            DPoint{m_pPoints[i].x + before.left - after.left, m_pPoints[i].y + before.top - after.top};
    RecalcRotated();
}

// The widest advance and the tallest height may come from different glyphs. Half as much again is
// added, so 20 and 30 give 30 by 45. The count is capped at the length of the arrays.
DPoint CKxArtTextParts::MaxGlyphSize(const ART_TEXT_BLOCK& block) const
{
    double advances[CTypeAlign::kMaxChars]{};
    double heights[CTypeAlign::kMaxChars]{};
    CArtShared(m_unitsPerInch).GetGlyphSizes(advances, heights, &block);
    const int n = std::min<int>(block.charCount, CTypeAlign::kMaxChars);
    DPoint most{0, 0};
    for (int i = 0; i < n; ++i)
        most = DPoint{std::max(most.x, advances[i]), std::max(most.y, heights[i])};
    return DPoint{1.5 * most.x, 1.5 * most.y};
}

DPoint CKxArtTextParts::GetMinSize() const
{
    if (!IsPathMode())
        return DPoint{kMinDeformSide, kMinDeformSide};
    // Measuring writes into the block it is given, so a copy keeps this const method from changing
    // the part.
    ART_TEXT_BLOCK copy = m_block;
    platform::DeviceContext dc = textdc::CreateDisplayDC();
    CArtShared(m_unitsPerInch).MeasureGlyphs(&dc, &copy);
    return MaxGlyphSize(copy);
}

DRect CKxArtTextParts::GetMinBox(const DRect& box, int handle, double minW, double minH) const
{
    DRect m = box;
    // The side being dragged moves to the minimum distance from the opposite one, which stays put.
    // For a box from 0 to 300, handle 7 and a minimum width of 50, the left side becomes 250.
    if (handle == 0 || handle == 6 || handle == 7)
        m.left = box.right - minW;
    if (handle == 0 || handle == 1 || handle == 2)
        m.top = box.bottom - minH;
    if (handle == 2 || handle == 3 || handle == 4)
        m.right = box.left + minW;
    if (handle == 4 || handle == 5 || handle == 6)
        m.bottom = box.top + minH;
    if (m_block.threeD == 0)
        return m;
    DPoint corners[8];
    RectToQuad(m.left, m.top, m.left + minW, m.top + minH, corners);
    int pointCount = 4;
    int polygonCounts[1] = {4};
    int polygonCount = 1;
    DPoint extent{minW, minH};
    DPoint offset{};
    CText3D().Measure(&offset, &m_block, m.left, m.top, &extent, corners, &pointCount, polygonCounts,
                      &polygonCount);
    m.right = m.left + extent.x;
    m.bottom = m.top + extent.y;
    return m;
}

// With a view this measures straight into m_block, so the caller has to save and restore the
// block. Without one the glyph sizes already in the block are used.
DRect CKxArtTextParts::GetMinPathBox(CKxEventDefine* ctx, const DRect& box, int handle)
{
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    if (view) {
        ViewHost::ClientDC dc(*view, false);
        CArtShared(m_unitsPerInch).MeasureGlyphs(&dc.dc(), &m_block);
    }
    const DPoint min = MaxGlyphSize(m_block);
    return GetMinBox(box, handle, min.x, min.y);
}

void CKxArtTextParts::AdjustHandleDrag(CKxEventDefine* ctx, UINT keyFlags, int* handle, DPoint* offset,
                                       DPoint)
{
    if (!handle || !offset || m_nPoints < 2 || !CanScaleFreely(ctx))
        return;
    // The flags outlive this call: FitEngine reads them to decide whether the font scales with the
    // box.
    m_dragFlags = static_cast<int>(keyFlags);
    const ART_TEXT_BLOCK kept = m_block;
    const DRect box = PointsBounds();
    DRect min{};
    if (IsPathMode()) {
        // The smallest box follows the smallest font when the font scales with the box.
        if (m_dragFlags & kScaleFontFlag)
            m_block.style.size = 10;
        min = GetMinPathBox(ctx, box, *handle);
    } else {
        min = GetMinBox(box, *handle, kMinDeformSide, kMinDeformSide);
    }
    m_block = kept;
    // ResizeByHandle moves the real points. Both the stored and the rotated corners are therefore
    // saved, and put back once the trial bounds have been read.
    const DPoint storedCorners[2] = {m_pPoints[0], m_pPoints[1]};
    const DPoint rotatedCorners[2] = {GetPoints()[0], GetPoints()[1]};
    ResizeByHandle(*handle, offset->x, offset->y);
    const DRect wanted = PointsBounds();
    std::copy(storedCorners, storedCorners + 2, m_pPoints.get());
    std::copy(rotatedCorners, rotatedCorners + 2, GetPoints());
    const int h = *handle;
    // A box that would get too narrow has its offset replaced by the one that reaches the minimum.
    // For a box from 0 to 200 whose minimum right side is 50, handle 3 gets 50 - 200 = -150.
    // Handles that do not move a vertical side leave x alone; the height below works alike.
    if (wanted.right - wanted.left < min.right - min.left) {
        if (h == 0 || h == 6 || h == 7)
            offset->x = min.left - box.left;
        else if (h == 2 || h == 3 || h == 4)
            offset->x = min.right - box.right;
    }
    if (wanted.bottom - wanted.top < min.bottom - min.top) {
        if (h == 0 || h == 1 || h == 2)
            offset->y = min.top - box.top;
        else if (h == 4 || h == 5 || h == 6)
            offset->y = min.bottom - box.bottom;
    }
}

void CKxArtTextParts::MirrorGradient(BYTE gradient[120], WORD flip)
{
    DWORD shape = 0;
    double angle = 0;
    double cx = 0;
    double cy = 0;
    std::memcpy(&shape, gradient, sizeof shape);
    std::memcpy(&angle, gradient + 8, sizeof angle);
    std::memcpy(&cx, gradient + 16, sizeof cx);
    std::memcpy(&cy, gradient + 24, sizeof cy);
    const bool h = (flip & KXRECT_FLIP_HORZ) != 0;
    const bool v = (flip & KXRECT_FLIP_VERT) != 0;
    // The shape value decides what is mirrored: the angle for 0 and 3, the centre for 1, 2 and 3.
    // An angle of 30 becomes 150 when flipped horizontally, 330 vertically and 210 both ways. A
    // centre at 25 goes to 75.
    const bool turns = shape == 0 || shape == 3;
    const bool moves = shape == 1 || shape == 2 || shape == 3;
    if (turns && h)
        angle = NormalizeDegrees(180 - angle);
    if (turns && v)
        angle = NormalizeDegrees(360 - angle);
    if (moves && h)
        cx = 100 - cx;
    if (moves && v)
        cy = 100 - cy;
    std::memcpy(gradient + 8, &angle, sizeof angle);
    std::memcpy(gradient + 16, &cx, sizeof cx);
    std::memcpy(gradient + 24, &cy, sizeof cy);
}

void CKxArtTextParts::Draw(platform::DeviceContext& dc, CKxEventDefine*)
{
    if (!IsVisible() && !dc.IsPrinting())
        return;
    const DRect box = PointsBounds();
    const DPoint centre = box.CenterPoint();
    // The gradient is mirrored in the block itself because the engine draws from its copy of the
    // block, so the original bytes are kept for afterwards.
    BYTE kept[sizeof m_block.style.gradient];
    std::memcpy(kept, m_block.style.gradient, sizeof kept);
    MirrorGradient(m_block.style.gradient, m_wFlip);
    PushBlock();
    if (IsPathMode())
        m_path.Draw(&dc, box.left, box.top, m_dAngle, m_wFlip, &centre);
    else
        m_deform.Draw(&dc, box.left, box.top, m_dAngle, static_cast<short>(m_wFlip), &centre);
    // Restoring the block alone is not enough. The second push takes the mirrored gradient out of
    // the engine too, which would otherwise be stored by Serialize.
    std::memcpy(m_block.style.gradient, kept, sizeof kept);
    PushBlock();
}
