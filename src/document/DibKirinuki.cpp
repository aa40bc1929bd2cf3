/*
 * Turns the label shapes of a page into rectangles around the page's centre, fits them into a
 * preview box and lets the mouse edit the crop frame over the picture. LoadLayoutAreas fills
 * m_areas, and LayoutPreview takes their bounds to set the area box, the full frame and the crop
 * frame. BeginDrag, DragTo and EndDrag then change the crop frame and write it back to the effect
 * record as percentages. A layout has to come before a drag, because those percentages are
 * measured against m_fullFrame and m_areaBox. The free functions at the end hold the geometry that
 * needs no object.
 */
#include "document/DibKirinuki.h"

#include "document/PondrelDoc.h"
#include "forms/FormData.h"
#include "forms/FormRecords.h"
#include "image/CropFrame.h"
#include "platform/geometry/IntGeometry.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"

#include <algorithm>
#include <cmath>

namespace {

RECT Normalised(RECT r)
{
    return NormalizedRect(r);
}

int Round(double v)
{
    return static_cast<int>(std::clamp(v, -1e9, 1e9) + 0.5);
}

// A length against one of no length counts as 1, so that a flat frame still follows the mouse.
double Ratio(double length, double of)
{
    return of == 0 ? 1.0 : length / of;
}

// The right and bottom edges lie outside, so a rectangle without width or height contains no
// point.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Cuts toward zero, so coordinates on either side of the centre are treated alike: 50.5 gives 50
// and -50.5 gives -50.
LONG Trunc(double v)
{
    return static_cast<LONG>(std::trunc(std::clamp(v, -1e9, 1e9)));
}

} // namespace

void CDibKirinuki::AddArea(int shapeCode, const RECT& rect)
{
    // A shape code without a case below is kept as a plain rectangle.
    WORD kind = 3;
    bool normalise = false;
    switch (shapeCode) {
    case 0:
    case 4:
        kind = 0;
        normalise = true;
        break;
    case 7:
        kind = 1;
        break;
    case 6:
        kind = 2;
        break;
    case 8:
        kind = 4;
        normalise = true;
        break;
    case 9:
        kind = 5;
        normalise = true;
        break;
    default:
        break;
    }
    // Kinds 1, 2 and 3 keep their edges as given, possibly crossed, so code that reads m_areas has
    // to normalise before it compares edges.
    m_areas.push_back(Area{kind, normalise ? Normalised(rect) : rect});
}

void CDibKirinuki::LoadLayoutAreas(const CPondrelDoc& document)
{
    const CKxPartsContainer* page = document.GetCurrentPage();
    const CFormData& form = document.m_formData;
    const FORMDATA_FIXED* fixed = form.IsFixed() ? document.GetFixedLabelRecord(page) : nullptr;
    const FORMDATA_FREE* free = nullptr;
    if (form.IsFree()) {
        // A page for which the Free lookup throws out_of_range is laid out as a plain sheet, since
        // both record pointers are then null.
        try {
            free = document.GetFreeLabelRecord(page);
        } catch (const std::out_of_range&) {
            free = nullptr;
        }
    }
    LoadLayoutAreas(form, fixed, free);
}

void CDibKirinuki::LoadLayoutAreas(const CFormData& form, const FORMDATA_FIXED* fixed,
                                   const FORMDATA_FREE* free)
{
    // The label has to be added first: AddHoleArea centres the hole on the front area, and
    // MakeAreaRegion takes its region from the first area that is not a line.
    m_areas.clear();
    if (fixed) {
        // The record holds the bleed in hundredths of the areas' unit, and the fraction is
        // dropped: 250 becomes 2.
        const int bleed = static_cast<int>(fixed->bleed / 100);
        AddLabelArea(fixed->shape, fixed->width, fixed->height, bleed);
        AddHoleArea(fixed->hole.diameter, bleed);
        AddDecoAreas(fixed->decos, fixed->width, fixed->height, bleed);
        return;
    }
    if (free) {
        const int bleed = static_cast<int>(free->bleed / 100);
        AddLabelArea(free->shape, free->width, free->height, bleed);
        AddHoleArea(free->hole.diameter, bleed);
        AddDecoAreas(free->decos, free->width, free->height, bleed);
        return;
    }
    // With neither record the whole sheet takes the label's place, without bleed or hole.
    AddLabelArea(0, form.m_dSheetWidth, form.m_dSheetHeight, 0);
    AddDecoAreas(form.m_sheetDecos, form.m_dSheetWidth, form.m_dSheetHeight, 0);
}

void CDibKirinuki::AddLabelArea(int shape, double width, double height, int bleed)
{
    const LONG w = Trunc(width);
    const LONG h = Trunc(height);
    // The far edges are counted from the near ones, so an odd size loses nothing to the halving: a
    // width of 101 runs from -50 to 51, and a bleed of 2 widens that to -52 to 53.
    RECT r{Trunc(-w / 2.0), Trunc(-h / 2.0), 0, 0};
    r.right = r.left + w;
    r.bottom = r.top + h;
    r.left -= bleed;
    r.top -= bleed;
    r.right += bleed;
    r.bottom += bleed;
    AddArea(shape, r);
}

void CDibKirinuki::AddHoleArea(double diameter, int bleed)
{
    // Written as a negated comparison so that a diameter that is not a number is refused as well.
    if (!(diameter > 0) || m_areas.empty())
        return;
    const RECT& label = m_areas.front().rect;
    const LONG cx = (label.left + label.right) / 2;
    const LONG cy = (label.top + label.bottom) / 2;
    const double half = diameter / 2;
    RECT r{Trunc(cx - half), Trunc(cy - half), Trunc(cx + half), Trunc(cy + half)};
    // Bleed shrinks the hole while it widens the label: a diameter of 150 around 0 with a bleed of
    // 2 runs from -73 to 73. If the bleed exceeds the radius the edges cross, and AddArea puts
    // them in order for code 4.
    r.left += bleed;
    r.top += bleed;
    r.right -= bleed;
    r.bottom -= bleed;
    AddArea(4, r);
}

void CDibKirinuki::AddDecoAreas(const std::vector<FORMDATA_DECO>& decos, double width, double height,
                                int bleed)
{
    for (const FORMDATA_DECO& deco : decos) {
        // The form measures from the page's top-left corner and the areas from its centre, hence
        // half the size is subtracted: x1 = 100 on a width of 600 becomes -200.
        RECT r{Trunc(deco.x1 - width / 2), Trunc(deco.y1 - height / 2), Trunc(deco.x2 - width / 2),
               Trunc(deco.y2 - height / 2)};
        // The form is already turned: every side moves inward whatever the orientation.
        r.left += bleed;
        r.top += bleed;
        r.right -= bleed;
        r.bottom -= bleed;
        AddArea(deco.kind, r);
    }
}

bool CDibKirinuki::GetAreaBounds(RECT* out) const
{
    bool first = true;
    for (const Area& area : m_areas) {
        if (area.kind == 2)
            continue;
        // Taking the minimum and maximum of edges is only right on ordered ones. When no area
        // counts, out is left untouched and the caller needs its own bounds.
        const RECT r = Normalised(area.rect);
        if (first) {
            *out = r;
            first = false;
            continue;
        }
        out->left = std::min(out->left, r.left);
        out->top = std::min(out->top, r.top);
        out->right = std::max(out->right, r.right);
        out->bottom = std::max(out->bottom, r.bottom);
    }
    return !first;
}

RECT CDibKirinuki::GetAreaRect(int index, const RECT& target, const RECT& bounds) const
{
    // A negative index turns into a huge unsigned one, so at() throws for it as it does for one
    // past the end.
    const Area& area = m_areas.at(static_cast<std::size_t>(index));
    const LONG boundsWidth = bounds.right - bounds.left;
    if (area.kind == 2 || boundsWidth == 0)
        return RECT{};
    // One scale from the widths serves both axes, so the areas fill target's height only if target
    // has the aspect of bounds. With bounds from -300 to 300 and a target 150 wide the scale is
    // 0.25, and an area starting at -200 is placed at 25.
    const double s = static_cast<double>(target.right - target.left) / boundsWidth;
    const RECT& a = area.rect;
    const LONG left = static_cast<LONG>(std::lround(s * (a.left - bounds.left)));
    const LONG top = static_cast<LONG>(std::lround(s * (a.top - bounds.top)));
    // The size is rounded apart from the position, so areas of equal size stay equal wherever they
    // lie.
    return RECT{left, top, left + static_cast<LONG>(std::lround(s * (a.right - a.left))),
                top + static_cast<LONG>(std::lround(s * (a.bottom - a.top)))};
}

bool CDibKirinuki::MakeAreaRegion(RECT* region, const RECT& target, const RECT& bounds, RECT* last) const
{
    bool made = false;
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        const WORD kind = m_areas[i].kind;
        if (kind == 2)
            continue;
        // After the first area only ellipses are examined, and the first other kind that is not a
        // line ends the search. An elliptical label with a hole thus leaves the label in region
        // and the hole in last.
        if (made && kind != 0)
            break;
        *last = Normalised(PlaceByOffset(GetAreaRect(static_cast<int>(i), target, bounds)));
        if (!made) {
            *region = *last;
            made = true;
        }
        if (kind != 0 && kind != 4 && kind != 5)
            break;
    }
    return made;
}

RECT CDibKirinuki::ScaleBySize(const RECT& full) const
{
    // The result starts at the origin and still has to go through PlaceByOffset. A full size of
    // 200 x 100 at 50 and 80 percent gives 100 x 80.
    const int w = full.right - full.left;
    const int h = full.bottom - full.top;
    const int pw = m_pEffect ? m_pEffect->clipWidthPct : 100;
    const int ph = m_pEffect ? m_pEffect->clipHeightPct : 100;
    return RECT{0, 0, platform::MulDiv(w, pw, 100), platform::MulDiv(h, ph, 100)};
}

// Only the size of r matters, as its centre is moved to the area box's centre plus the offset. In
// a box from 0 to 400 an offset of 10 percent puts the centre at 240, so a width of 100 runs from
// 190 to 290.
RECT CDibKirinuki::PlaceByOffset(const RECT& r) const
{
    const int boxW = m_areaBox.right - m_areaBox.left;
    const int boxH = m_areaBox.bottom - m_areaBox.top;
    const int ox = m_pEffect ? platform::MulDiv(boxW, m_pEffect->clipOffsetXPct, 100) : 0;
    const int oy = m_pEffect ? platform::MulDiv(boxH, m_pEffect->clipOffsetYPct, 100) : 0;
    const LONG cx = (m_areaBox.left + m_areaBox.right) / 2 + ox;
    const LONG cy = (m_areaBox.top + m_areaBox.bottom) / 2 + oy;
    const LONG dx = cx - (r.left + r.right) / 2;
    const LONG dy = cy - (r.top + r.bottom) / 2;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void CDibKirinuki::LayoutPreview(const RECT& box)
{
    const RECT areaBox = GetImageBox(box, m_imageSize);
    RECT bounds{};
    // Without areas the full frame takes the size of the picture's box.
    if (!GetAreaBounds(&bounds))
        bounds = areaBox;
    LayoutFrames(areaBox, FitAspectRect(bounds, areaBox));
}

void CDibKirinuki::LayoutFrames(const RECT& areaBox, const RECT& fullSize)
{
    m_areaBox = areaBox;
    m_fullFrame = PlaceByOffset(fullSize);
    // The saved frame is set too, so a cancel or a sizing that comes before any drag starts from
    // this layout.
    m_cropFrame = m_savedFrame = PlaceByOffset(ScaleBySize(fullSize));
}

RECT CDibKirinuki::SizeFrame(int handle, POINT p, const RECT& preview) const
{
    // std::clamp needs its lower limit not above the upper one, so the preview is put in order
    // first.
    const RECT box = Normalised(preview);
    p.x = std::clamp(p.x, box.left, box.right);
    p.y = std::clamp(p.y, box.top, box.bottom);
    return SizeCropFrame(m_savedFrame, handle, p);
}

// Reverses ScaleBySize and PlaceByOffset. The record takes whole percentages while m_cropFrame
// keeps its pixels, so a later layout from the record can differ slightly from the dragged frame.
void CDibKirinuki::UpdatePercentages()
{
    m_cropFrame = Normalised(m_cropFrame);
    if (!m_pEffect)
        return;
    const RECT& c = m_cropFrame;
    // A frame or box of no size leaves its percentages as stored.
    const auto percent = [](int length, int of, std::int32_t& field) {
        if (of > 0)
            field = platform::MulDiv(100, length, of);
    };
    const auto size = [&](int length, int of, std::int32_t& field) {
        if (of <= 0)
            return;
        percent(length, of, field);
        // At least 1 percent is stored, so that a tiny frame does not come back with no size: 1
        // pixel of 400 would otherwise be stored as 0.
        field = std::max<std::int32_t>(field, 1);
    };
    size(c.right - c.left, m_fullFrame.right - m_fullFrame.left, m_pEffect->clipWidthPct);
    size(c.bottom - c.top, m_fullFrame.bottom - m_fullFrame.top, m_pEffect->clipHeightPct);
    // Offsets run from centre to centre: a frame centred at 240 in a box from 0 to 400 gives 100 *
    // 40 / 400 = 10. They may be negative, so they have no lower limit.
    percent((c.left + c.right) / 2 - (m_areaBox.left + m_areaBox.right) / 2, m_areaBox.right - m_areaBox.left,
            m_pEffect->clipOffsetXPct);
    percent((c.top + c.bottom) / 2 - (m_areaBox.top + m_areaBox.bottom) / 2, m_areaBox.bottom - m_areaBox.top,
            m_pEffect->clipOffsetYPct);
}

void CDibKirinuki::DrawCropFrame(platform::DeviceContext& dc, const RECT& clip, bool withHandles) const
{
    CCropFrame::DrawCropFrame(dc, m_cropFrame, clip, withHandles);
}

bool CDibKirinuki::BeginDrag(POINT p)
{
    // Handles are tested before the inside, so a press where both apply sizes the frame. A
    // negative result inside the frame is stored as a move.
    const int handle = CCropFrame::HitTestHandle(m_cropFrame, p);
    if (handle < 0 && !Inside(Normalised(m_cropFrame), p))
        return false;
    m_nDragHandle = handle;
    m_dragStart = p;
    m_savedFrame = m_cropFrame;
    return true;
}

bool CDibKirinuki::DragTo(POINT p, const RECT& preview, const RECT& moveBox)
{
    RECT candidate;
    if (m_nDragHandle < 0) {
        // The distance is taken from the press and applied to the saved frame, not to the last
        // position. Rounding and the limits of moveBox therefore do not add up from one mouse move
        // to the next.
        const LONG dx = p.x - m_dragStart.x;
        const LONG dy = p.y - m_dragStart.y;
        const RECT& s = m_savedFrame;
        candidate = KeepTouching(RECT{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy}, moveBox);
    } else {
        candidate = SizeFrame(m_nDragHandle, p, preview);
    }
    // An unchanged frame leaves the record alone and tells the caller that nothing moved.
    if (candidate.left == m_cropFrame.left && candidate.top == m_cropFrame.top &&
        candidate.right == m_cropFrame.right && candidate.bottom == m_cropFrame.bottom)
        return false;
    m_cropFrame = candidate;
    UpdatePercentages();
    return true;
}

void CDibKirinuki::EndDrag(bool cancel)
{
    // The frame has to be put back before the percentages are worked out, because DragTo has
    // already written the dragged ones to the record.
    if (cancel)
        m_cropFrame = m_savedFrame;
    UpdatePercentages();
}

RECT SizeCropFrame(const RECT& s, int handle, POINT p)
{
    if (handle < 0 || handle > 7)
        return Normalised(s);
    // Handles run clockwise from the top-left corner; each drags one or two edges.
    const bool movesLeft = handle == 0 || handle >= 6;
    const bool movesRight = handle >= 2 && handle <= 4;
    const bool movesTop = handle <= 2;
    const bool movesBottom = handle >= 4 && handle <= 6;
    const double L = s.left, T = s.top, R = s.right, B = s.bottom;
    const double w = R - L, h = B - T;
    // Where the dragged edges lie from the fixed ones, as shares of the saved size.
    const double across = Ratio(movesLeft ? R - p.x : p.x - L, w);
    const double down = Ratio(movesTop ? B - p.y : p.y - T, h);
    RECT r = s;
    if (movesLeft)
        r.left = p.x;
    if (movesRight)
        r.right = p.x;
    if (movesTop)
        r.top = p.y;
    if (movesBottom)
        r.bottom = p.y;
    // Odd handles are the middles of the sides. On a frame of 200 x 100 at the origin, handle 3
    // pulled to x = 300 gives a share of 1.5, so the bottom moves to 150.
    if (handle % 2 != 0) {
        // A side handle: the other side follows from the left or top edge.
        if (movesTop || movesBottom)
            r.right = r.left + Round(w * down);
        else
            r.bottom = r.top + Round(h * across);
        return Normalised(r);
    }
    // A corner keeps the smaller of the two shares.
    if (across < down) {
        // The edge that went too far is set again from the fixed one. On a frame of 200 x 100 at
        // the origin, handle 4 pulled to (100, 80) gives shares of 0.5 and 0.8, so the bottom
        // becomes 50 and the frame 100 x 50.
        if (movesTop)
            r.top = s.bottom - Round(across * h);
        else
            r.bottom = s.top + Round(across * h);
    }
    if (across > down) {
        if (movesLeft)
            r.left = s.right - Round(down * w);
        else
            r.right = s.left + Round(down * w);
    }
    // A handle pulled past the fixed edge leaves the edges crossed, and this puts them in order.
    return Normalised(r);
}

RECT KeepTouching(const RECT& r, const RECT& box)
{
    // Each axis is corrected by itself, and a shared edge counts as touching. With a box from 0 to
    // 400, a frame from 410 to 500 moves by -10 to 400 to 490.
    LONG dx = 0;
    LONG dy = 0;
    if (r.right < box.left)
        dx = box.left - r.right;
    else if (r.left > box.right)
        dx = box.right - r.left;
    if (r.bottom < box.top)
        dy = box.top - r.bottom;
    else if (r.top > box.bottom)
        dy = box.bottom - r.top;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT NormalizedRect(RECT r)
{
    CRect normalized(r);
    normalized.NormalizeRect();
    return normalized;
}

RECT FitAspectRect(const RECT& bounds, const RECT& box)
{
    const double bw = bounds.right - bounds.left;
    const double bh = bounds.bottom - bounds.top;
    const int boxW = box.right - box.left;
    const int boxH = box.bottom - box.top;
    // Without a usable aspect the box's own size is returned, with negative lengths raised to 0.
    // This also keeps the divisions below away from zero.
    if (bw <= 0 || bh <= 0 || boxW <= 0 || boxH <= 0)
        return RECT{0, 0, std::max(0, boxW), std::max(0, boxH)};
    const double a = bw / bh;
    // The side that needs the stronger reduction fills the box and the other follows from the
    // aspect: 600 x 300 in 400 x 400 compares 1.5 with 0.75 and gives 400 x 200.
    if (bw / boxW >= bh / boxH)
        return RECT{0, 0, boxW, Round(boxW / a)};
    return RECT{0, 0, Round(boxH * a), boxH};
}

SIZE FitSizeInside(int boxW, int boxH, int w, int h)
{
    if (boxW <= 0 || boxH <= 0 || w <= 0 || h <= 0 || (w <= boxW && h <= boxH))
        return SIZE{w, h};
    // The smaller scale lets both sides fit: 800 x 600 in 400 x 400 takes 0.5 and gives 400 x 300.
    const double s = std::min(static_cast<double>(boxW) / w, static_cast<double>(boxH) / h);
    return SIZE{Round(w * s), Round(h * s)};
}

RECT CenterFitRect(const RECT& box, int width, int height)
{
    const int boxW = box.right - box.left;
    const int boxH = box.bottom - box.top;
    const SIZE fitted = FitSizeInside(boxW, boxH, width, height);
    const LONG left = box.left + (boxW - fitted.cx) / 2;
    const LONG top = box.top + (boxH - fitted.cy) / 2;
    return RECT{left, top, left + fitted.cx, top + fitted.cy};
}

RECT GetImageBox(const RECT& r, SIZE picture)
{
    const RECT shrunk{r.left + 10, r.top + 10, r.right - 10, r.bottom - 10};
    // Fitting the shrunk box into itself returns it unchanged, which gives the layout a box before
    // a picture size is set.
    if (picture.cx <= 0 || picture.cy <= 0)
        return CenterFitRect(shrunk, shrunk.right - shrunk.left, shrunk.bottom - shrunk.top);
    return CenterFitRect(shrunk, picture.cx, picture.cy);
}
