/*
 * Draws label outlines and guide marks through GDI, and builds the regions that clip painting to
 * one label of a sheet. Drawing works in logical units, while the regions are made in device
 * units, because GDI clip regions are in device units. The region builders assume the label is
 * centred on the logical origin, so the two clip setters move the window origin to a label, build
 * its region and put the saved origin back before going on. They then subtract the shapes of
 * neighbouring labels and narrow the result to the clip the device already had. The frame and
 * guide drawing choose pens and hand the actual strokes to DrawLabelShape.
 */
#include "document/PondrelDoc.h"

#include "document/LabelShape.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGuideGrey = RGB(0x80, 0x80, 0x80);
// Upper limit of a corner mark in logical units; small rectangles get shorter marks, see
// DrawLabelShape.
constexpr int kCornerMarkLength = 20;

// Width 0 gives a pen one device pixel wide at any mapping scale; GDI draws dotted pens only at
// such thin widths.
platform::Pen DottedHairline()
{
    return platform::Pen(static_cast<int>(PS_DOT), 0, kBlack);
}

// Without a brush the null brush is used, so closed shapes are outlined and what lies under them
// stays visible.
platform::Brush BrushOrNull(const platform::Brush* brush)
{
    return brush ? *brush : platform::Brush::Null();
}

// A mapping whose axis runs upwards turns top and bottom round in LPtoDP. GrowRect needs ordered
// edges, as it would otherwise shrink where it should grow.
RECT NormalizedRect(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// A logical rectangle in device units, ordered.
RECT ToDevice(const platform::DeviceContext& dc, RECT r)
{
    dc.LPtoDP(&r);
    return NormalizedRect(r);
}

// Moves each edge outwards by dx or dy; negative amounts shrink the rectangle. The sums are made
// in 64 bits and then saturated, so extreme coordinates cannot wrap round.
void GrowRect(RECT& r, int dx, int dy)
{
    r.left = SaturateToInt(std::int64_t{r.left} - dx);
    r.right = SaturateToInt(std::int64_t{r.right} + dx);
    r.top = SaturateToInt(std::int64_t{r.top} - dy);
    r.bottom = SaturateToInt(std::int64_t{r.bottom} + dy);
}

RECT TruncRect(const DRect& r)
{
    return RECT{TruncToInt(r.left), TruncToInt(r.top), TruncToInt(r.right), TruncToInt(r.bottom)};
}

// The centred label rectangle of double sizes: left = (int)(w * -0.5), right = left + (int)w.
RECT CentredRectOfDoubles(double width, double height)
{
    // The right edge comes from left plus the truncated size, not from half the size, which keeps
    // the full width for odd sizes: 5.0 gives left -2 and right 3.
    const int left = TruncToInt(width * -0.5);
    const int top = TruncToInt(height * -0.5);
    return RECT{left, top, SaturateToInt(std::int64_t{left} + TruncToInt(width)),
                SaturateToInt(std::int64_t{top} + TruncToInt(height))};
}

// A fifth of the span from a to b: the corner ellipse of a rounded label.
int Fifth(int a, int b)
{
    // Subtracts in 64 bits so that a span between far apart coordinates cannot overflow. A span
    // from -50 to 50 gives 20.
    return SaturateToInt((std::int64_t{b} - a) / 5);
}

// The outline region of a shape over a device rectangle.
platform::Region ShapeRegion(int shape, const RECT& r)
{
    // Expects r in device units with ordered edges. A line label has no case of its own and gets
    // the plain rectangle.
    platform::Region region;
    switch (shape) {
    case LABEL_SHAPE_ELLIPSE:
    case LABEL_SHAPE_DISC:
        region.CreateEllipticRgnIndirect(r);
        break;
    case LABEL_SHAPE_ROUND_RECT:
        // The corner ellipse is a fifth of each side, the same rule that DrawLabelShape uses, so
        // clip and outline have matching corners. Change both together.
        region.CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, Fifth(r.left, r.right),
                                  Fifth(r.top, r.bottom));
        break;
    case LABEL_SHAPE_CIRCLE_CUT: {
        platform::Region box;
        box.CreateRectRgnIndirect(r);
        platform::Region circle;
        // The shape is the part common to the rectangle and the circle; LabelCircleSquare gives
        // the circle's bounding square here and in DrawLabelShape, so the two agree.
        circle.CreateEllipticRgnIndirect(LabelCircleSquare(r.left, r.top, r.right, r.bottom));
        region.CombineRgn(box, circle, RGN_AND);
        break;
    }
    default:
        region.CreateRectRgnIndirect(r);
        break;
    }
    return region;
}

// rgn ^= ellipse in hole; true when the result is a complex region (a real cut).
bool CutHole(platform::Region& rgn, const RECT& hole)
{
    // XOR removes the ellipse where it lies inside the shape. On a false answer rgn has still been
    // replaced by the combined region, so a caller cannot go on with the uncut shape.
    platform::Region ellipse;
    ellipse.CreateEllipticRgnIndirect(hole);
    const platform::Region shape = rgn;
    return rgn.CombineRgn(shape, ellipse, RGN_XOR) == COMPLEXREGION;
}

// The device rectangle of a shape-0 label's hole taken from a decoration record of kind 4.
RECT DecoHoleRect(const platform::DeviceContext& dc, const FORMDATA_DECO& deco, int width, int height,
                  SIZE shrink)
{
    // Decoration coordinates count from the label's top-left corner, so half the size is taken off
    // to centre them. The halves are whole numbers: a width of 101 shifts by -50.
    const std::int64_t dx = -(width / 2);
    const std::int64_t dy = -(height / 2);
    RECT hole{SaturateToInt(TruncToInt(deco.x1) + dx), SaturateToInt(TruncToInt(deco.y1) + dy),
              SaturateToInt(TruncToInt(deco.x2) + dx), SaturateToInt(TruncToInt(deco.y2) + dy)};
    hole = ToDevice(dc, hole);
    // Shrinking happens after the conversion, since shrink is already in device units.
    GrowRect(hole, -shrink.cx, -shrink.cy);
    return hole;
}

// The device rectangle of a centred round hole of the diameter, shrunk by shrink.
RECT CentredHoleRect(const platform::DeviceContext& dc, int width, int height, double diameter, SIZE shrink)
{
    const RECT label = CentredLabelRect(width, height);
    // The midpoint is an integer division, done before the change to double. With the centre at 0,
    // a diameter of 25 gives r = 12.5 and edges at -12 and 12.
    const double cx = (label.left + label.right) / 2;
    const double cy = (label.top + label.bottom) / 2;
    const double r = diameter / 2;
    RECT hole =
        ToDevice(dc, RECT{TruncToInt(cx - r), TruncToInt(cy - r), TruncToInt(cx + r), TruncToInt(cy + r)});
    // The callers pass their grow size here, so as the bleed pushes the outer edge out by the
    // margin, the hole's edge moves inwards by as much.
    GrowRect(hole, -shrink.cx, -shrink.cy);
    return hole;
}

// One label of the sheet in label order.
struct SheetLabel
{
    // Counts from 0 across the whole sheet, not within a block.
    int number = 0;
    LabelRecordInfo info;
    double x = 0.0; // from the sheet's top-left corner
    double y = 0.0;
    // True for a label from a Fixed block, false for a record of a Free form.
    bool fixed = true;
};

// Calls visit for every label of a Fixed or Free form in label order; visit answers false to stop.
template <class Visit> void ForEachSheetLabel(const CFormData& form, Visit&& visit)
{
    // The number runs on from block to block, and inside a block row by row: with 3 columns,
    // number 4 is the second label of the second row. SetLabelBleedClip works out the same numbers
    // by arithmetic, so the two orders must stay alike. Forms of other kinds visit nothing.
    int number = 0;
    if (form.IsFixed()) {
        for (const FORMDATA_FIXED& block : form.m_fixed) {
            const LabelRecordInfo info = MakeLabelRecordInfo(block);
            for (double y : block.vertPos) {
                for (double x : block.horzPos) {
                    if (!visit(SheetLabel{number++, info, x, y, true}))
                        return;
                }
            }
        }
    } else if (form.IsFree()) {
        for (const FORMDATA_FREE& record : form.m_free) {
            if (!visit(SheetLabel{number++, MakeLabelRecordInfo(record), record.x, record.y, false}))
                return;
        }
    }
}

// A rectangle at (x, y) of the size, snapped to whole device pixels (through device units and back).
RECT SnapToDevice(const platform::DeviceContext& dc, int left, int top, int width, int height)
{
    // The device context must still have the sheet's window origin here; after an origin move the
    // result would belong to another place.
    RECT r{left, top, SaturateToInt(std::int64_t{left} + width), SaturateToInt(std::int64_t{top} + height)};
    dc.LPtoDP(&r);
    dc.DPtoLP(&r);
    return NormalizedRect(r);
}

int RoundUpEven(std::int64_t v)
{
    // Rounds away from zero: 7 becomes 8 and -7 becomes -8. An even size halves exactly, so
    // centring it on the origin loses no unit.
    return SaturateToInt(v + v % 2);
}

int RoundDownEven(int v)
{
    // Rounds towards zero: 7 becomes 6 and -7 becomes -6.
    return v - v % 2;
}

// Where a neighbour's shape can still take something out of a label's clip: the label's rectangle on
// the sheet (logical units of the sheet's mapping) within the device's clip box, widened by a few device
// pixels for the snapping and rounding of the regions. Only the neighbours that meet it are built, so a
// sheet of n labels builds a few regions per label instead of n.
class NeighbourWindow
{
public:
    // Build it while the sheet's window origin is set, because GetClipBox answers in logical units
    // and the label rectangles are compared with it.
    NeighbourWindow(const platform::DeviceContext& dc, const DRect& paper, double x, double y, double width,
                    double height, double margin)
        : m_paper(paper)
    {
        SIZE pixels{4, 4};
        dc.DPtoLP(&pixels);
        // Adds both axes together and 4 units more, so the slack errs on the large side. At 10
        // logical units per pixel it is 40 + 40 + 4 = 84.
        m_slack = std::abs(static_cast<double>(pixels.cx)) + std::abs(static_cast<double>(pixels.cy)) + 4.0;
        const DRect own = Grown(SheetRect(x, y, width, height), margin + m_slack);
        RECT clip{};
        // With an empty clip box nothing can be painted, so Meets turns down each neighbour and no
        // region is built for them.
        if (dc.GetClipBox(&clip) == NULLREGION) {
            m_empty = true;
            return;
        }
        clip = NormalizedRect(clip);
        const DRect box = Grown(DRect{double(clip.left), double(clip.top), double(clip.right),
                                      double(clip.bottom)},
                                m_slack);
        m_empty = !m_area.Intersect(own, box);
    }

    // Whether the label at (x, y) of the size, grown by margin on every side, may reach the window.
    bool Meets(double x, double y, double width, double height, double margin) const
    {
        if (m_empty)
            return false;
        const DRect r = Grown(SheetRect(x, y, width, height), margin);
        // Edges that merely touch do not count as meeting; the slack already in m_area covers
        // rounding at the border.
        return r.left < m_area.right && m_area.left < r.right && r.top < m_area.bottom && m_area.top < r.bottom;
    }

private:
    DRect SheetRect(double x, double y, double width, double height) const
    {
        // Label positions are relative to the paper's corner. The min and max keep the rectangle
        // ordered even when a size is negative.
        const double left = m_paper.left + x;
        const double top = m_paper.top + y;
        return DRect{std::min(left, left + width), std::min(top, top + height), std::max(left, left + width),
                     std::max(top, top + height)};
    }

    static DRect Grown(DRect r, double by)
    {
        // A negative margin widens too: building a neighbour needlessly costs only time, whereas
        // missing one would leave its area in the clip.
        r.Inflate(std::abs(by), std::abs(by));
        return r;
    }

    DRect m_paper;
    // The label's grown rectangle cut by the grown clip box, in logical units; it has no meaning
    // while m_empty is true.
    DRect m_area;
    double m_slack = 0.0;
    bool m_empty = false;
};

// The clip region ends inside the clip the device had: what lies outside it was never to be painted,
// and the neighbours there were not taken out.
void SelectWithinOldClip(platform::DeviceContext& dc, platform::Region& region)
{
    platform::Region old;
    // GetClipRgn answers 1 only when a clip region is set. SelectClipRgn replaces the old clip, so
    // the intersection has to come first or painting could spill beyond it.
    if (dc.GetClipRgn(old) == 1) {
        const platform::Region mine = region;
        region.CombineRgn(mine, old, RGN_AND);
    }
    dc.SelectClipRgn(&region);
}

} // namespace

// Takes logical coordinates and draws with the caller's pen unless style 3 asks for dots on an
// ellipse, disc or cut circle. The pen and brush found on entry are selected again before
// returning.
void CPondrelDoc::DrawLabelShape(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                                 int shape, int style, const platform::Brush* brush)
{
    const bool dotted = style == 3;
    switch (shape) {
    case LABEL_SHAPE_ELLIPSE:
    case LABEL_SHAPE_DISC: {
        const platform::Brush oldBrush = dc.SelectObject(BrushOrNull(brush));
        // In the undotted case the current pen is remembered, so the later SelectObject is
        // harmless and both cases share one way out.
        const platform::Pen oldPen = dotted ? dc.SelectObject(DottedHairline()) : dc.GetCurrentPen();
        dc.Ellipse(left, top, right, bottom);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        return;
    }
    case LABEL_SHAPE_LINE:
        dc.MoveTo(left, top);
        dc.LineTo(right, bottom);
        return;
    case LABEL_SHAPE_ROUND_RECT: {
        const platform::Brush oldBrush = dc.SelectObject(BrushOrNull(brush));
        // The rounded rectangle keeps the caller's pen even in style 3.
        dc.RoundRect(left, top, right, bottom, Fifth(left, right), Fifth(top, bottom));
        dc.SelectObject(oldBrush);
        return;
    }
    case LABEL_SHAPE_CIRCLE_CUT: {
        const platform::Brush oldBrush = dc.SelectObject(BrushOrNull(brush));
        const platform::Pen oldPen = dotted ? dc.SelectObject(DottedHairline()) : dc.GetCurrentPen();
        const RECT square = LabelCircleSquare(left, top, right, bottom);
        // The rectangle's edges inside the circle, then the circle's arcs inside the rectangle.
        int saved = dc.SaveDC();
        platform::Region circle;
        // Clip regions are in device units, so the square is converted first while the drawing
        // below stays logical.
        circle.CreateEllipticRgnIndirect(ToDevice(dc, square));
        dc.ExtSelectClipRgn(&circle, RGN_AND);
        dc.Rectangle(left, top, right, bottom);
        // Lifts the circle clip; without this the second pass would be confined to the circle and
        // the rectangle together. Pen and brush were selected before SaveDC, so they survive the
        // restore.
        dc.RestoreDC(saved);
        saved = dc.SaveDC();
        platform::Region box;
        box.CreateRectRgnIndirect(ToDevice(dc, RECT{left, top, right, bottom}));
        dc.ExtSelectClipRgn(&box, RGN_AND);
        dc.Ellipse(square);
        dc.RestoreDC(saved);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        return;
    }
    default:
        break;
    }
    const platform::Brush oldBrush = dc.SelectObject(BrushOrNull(brush));
    // In style 3 a rectangle is shown by its four corners only, two strokes each, in the caller's
    // pen and without a fill.
    if (dotted) {
        // A third of the side is the limit, so marks from opposite corners cannot meet on small
        // labels: a height of 30 gives 10, a height of 300 gives the full 20.
        const int ly =
            static_cast<int>(std::min<std::int64_t>((std::int64_t{bottom} - top) / 3, kCornerMarkLength));
        const int lx =
            static_cast<int>(std::min<std::int64_t>((std::int64_t{right} - left) / 3, kCornerMarkLength));
        const POINT strokes[8][2] = {
            {{left, top}, {left, top + ly}},         {{left, top}, {left + lx, top}},
            {{right, top}, {right, top + ly}},       {{right, top}, {right - lx, top}},
            {{left, bottom}, {left, bottom - ly}},   {{left, bottom}, {left + lx, bottom}},
            {{right, bottom}, {right, bottom - ly}}, {{right, bottom}, {right - lx, bottom}},
        };
        for (const auto& stroke : strokes) {
            dc.MoveTo(stroke[0].x, stroke[0].y);
            dc.LineTo(stroke[1].x, stroke[1].y);
        }
    } else {
        dc.Rectangle(left, top, right, bottom);
    }
    dc.SelectObject(oldBrush);
}

// Needs the label centred on the logical origin, so callers move the window origin first. The
// answer is true for an uncut shape; after a hole cut it tells whether a complex region came out.
// Even on false, rgn can hold a usable area, which SetSheetLabelClip checks with IsEmpty.
bool CPondrelDoc::CreateLabelShapeRegion(platform::DeviceContext& dc, platform::Region& rgn, int width,
                                         int height, int shape, int margin, const FORMDATA_DECO* deco,
                                         const double* holeDiameter)
{
    SIZE grow{margin, margin};
    dc.LPtoDP(&grow);
    // At orientation 0 the x amount is negated, as for the inner rectangles in
    // DrawLabelAreaGuides. Only the decoration hole uses this size; the round hole uses grow.
    SIZE shrink{m_nOrientation == 0 ? -margin : margin, margin};
    dc.LPtoDP(&shrink);

    // A plain sheet ignores shape, decoration and hole. When printing is split into tiles, the
    // current tile takes the place of the whole sheet.
    if (m_formData.IsPlainSheet()) {
        RECT sheet = CentredLabelRect(width, height);
        DRect tile;
        if (GetSplitPrintTileRect(dc, &tile))
            sheet = TruncRect(tile);
        RECT device = ToDevice(dc, sheet);
        GrowRect(device, grow.cx, grow.cy);
        return rgn.CreateRectRgnIndirect(device);
    }

    RECT device = ToDevice(dc, CentredLabelRect(width, height));
    GrowRect(device, grow.cx, grow.cy);
    rgn = ShapeRegion(shape, device);
    bool result = true;
    // IsDecoHoleCase has to answer false for a null deco, since the record is read straight after.
    if (IsDecoHoleCase(shape, deco))
        result = CutHole(rgn, DecoHoleRect(dc, *deco, width, height, shrink));
    // A diameter of 0 or less means no hole. The round hole is cut in addition to a decoration
    // hole, but not after a decoration cut that answered false.
    if (holeDiameter && *holeDiameter > 0 && result)
        result = CutHole(rgn, CentredHoleRect(dc, width, height, *holeDiameter, grow));
    return result;
}

// Mode 0 starts from a rectangle whatever the shape, mode 1 gives the bare shape without holes,
// and other modes give the shape with a hole. In contrast to CreateLabelShapeRegion, at most one
// hole is cut.
bool CPondrelDoc::CreateLabelClipRegion(platform::DeviceContext& dc, platform::Region& rgn, int width,
                                        int height, int shape, int margin, int mode,
                                        const FORMDATA_DECO* deco, const double* holeDiameter)
{
    SIZE grow{margin, margin};
    dc.LPtoDP(&grow);
    SIZE shrink{m_nOrientation == 0 ? -margin : margin, margin};
    dc.LPtoDP(&shrink);

    RECT device = ToDevice(dc, CentredLabelRect(width, height));
    GrowRect(device, grow.cx, grow.cy);
    rgn.CreateRectRgnIndirect(device);
    if (m_formData.IsPlainSheet())
        return true;

    const platform::Region shapeRegion = ShapeRegion(mode == 0 ? LABEL_SHAPE_RECT : shape, device);
    // CopyRgn answers the kind of region. A plain rectangle is a simple region and gives false, an
    // ellipse gives true; rgn is filled either way.
    if (mode == 1)
        return rgn.CopyRgn(shapeRegion) == COMPLEXREGION;
    rgn = shapeRegion;
    // The round hole comes first; the decoration is looked at only when there is no diameter.
    if (holeDiameter && *holeDiameter > 0)
        return CutHole(rgn, CentredHoleRect(dc, width, height, *holeDiameter, grow));
    if (IsDecoHoleCase(shape, deco))
        return CutHole(rgn, DecoHoleRect(dc, *deco, width, height, shrink));
    return true;
}

void CPondrelDoc::DrawLabelFrames(platform::DeviceContext& dc, CKxPartsContainer* page, int width, int style,
                                  const platform::Brush* brush)
{
    if (style == 0)
        return;
    const COLORREF colour = width < 0 ? kWhite : kBlack;
    width = std::abs(width);
    int penWidth = 0;
    // The width is meant in screen pixels, so it is converted to logical units for the pen. When
    // printing, or with width 0, the pen stays a hairline.
    if (width >= 1 && !dc.IsPrinting()) {
        SIZE size{width, width};
        dc.DPtoLP(&size);
        penWidth = size.cx;
    }
    // Paper shows no outline: its shapes are edged in white, so that the fill reaches their edges.
    const platform::Pen paperPen(PS_SOLID, 0, kWhite);
    const bool paper = style == kLabelPaperStyle;
    // Style 2 is dotted through the pen chosen here, while style 3 gets its dots or corner marks
    // inside DrawLabelShape.
    const platform::Pen mainPen = paper        ? paperPen
                                  : style == 2 ? DottedHairline()
                                               : platform::Pen(PS_SOLID, penWidth, colour);
    const platform::Pen secondPen = paper        ? paperPen
                                    : style == 2 ? DottedHairline()
                                                 : platform::Pen(PS_SOLID, 0, colour);
    const platform::Pen dottedPen = paper ? paperPen : DottedHairline();
    const platform::Pen oldPen = dc.SelectObject(mainPen);

    LabelRecordInfo info;
    if (GetLabelRecordInfo(page, &info)) {
        const RECT r = CentredRectOfDoubles(info.width, info.height);
        const int margin = info.BleedMargin();
        // The bleed frame goes first, because both frames are filled with the brush and the
        // label's own outline must end up on top.
        if (margin != 0) {
            dc.SelectObject(dottedPen);
            RECT bleed = r;
            GrowRect(bleed, margin, margin);
            DrawLabelShape(dc, bleed.left, bleed.top, bleed.right, bleed.bottom, info.shape, style, brush);
            dc.SelectObject(mainPen);
        }
        DrawLabelShape(dc, r.left, r.top, r.right, r.bottom, info.shape, style, brush);
        if (info.holeDiameter > 0) {
            const double d = info.holeDiameter / 2;
            const DRect nominal{-d, -d, d, d};
            DRect inner = nominal;
            // The bleed is divided by 100 to get logical units. With a diameter of 50 and a bleed
            // of 300 the nominal circle runs from -25 to 25 and the inner one from -22 to 22.
            inner.Deflate(info.bleed / 100.0, info.bleed / 100.0);
            const RECT n = TruncRect(nominal);
            const RECT i = TruncRect(inner);
            dc.SelectObject(dottedPen);
            // Both hole circles are drawn without a brush, so they do not paint over the label's
            // fill.
            DrawLabelShape(dc, n.left, n.top, n.right, n.bottom, LABEL_SHAPE_DISC, style, nullptr);
            dc.SelectObject(secondPen);
            DrawLabelShape(dc, i.left, i.top, i.right, i.bottom, LABEL_SHAPE_DISC, style, nullptr);
        }
    } else if (m_formData.IsPlainSheet()) {
        DPoint sheet;
        GetPaperSize(&sheet, false);
        const RECT r = CentredRectOfDoubles(sheet.x, sheet.y);
        DrawLabelShape(dc, r.left, r.top, r.right, r.bottom, LABEL_SHAPE_RECT, style, brush);
    }
    dc.SelectObject(oldPen);
}

void CPondrelDoc::DrawLabelOutline(platform::DeviceContext& dc, int labelIndex, const platform::Brush* brush)
{
    DRect rect;
    int shape = LABEL_SHAPE_RECT;
    // A plain sheet has no single labels to outline, and an index without a label draws nothing.
    if (m_formData.IsPlainSheet() || !m_formData.GetLabelRect(labelIndex, &rect, &shape))
        return;
    const RECT r = TruncRect(rect);
    // The rectangle is used where GetLabelRect puts it, not centred on the origin. Style 1 gives
    // an unbroken outline in the caller's pen.
    DrawLabelShape(dc, r.left, r.top, r.right, r.bottom, shape, 1, brush);
}

// Decorations are stored from the page's top-left corner and drawn around its centre: on a page
// 200 wide, x1 = 30 lands at -70. Without pageSize the paper size is used.
void CPondrelDoc::DrawLabelAreaGuides(platform::DeviceContext& dc, CKxPartsContainer* page,
                                      const DPoint* pageSize, const platform::Brush* brush)
{
    const platform::Pen blackPen(PS_SOLID, 0, kBlack);
    const platform::Pen greyPen(PS_SOLID, 0, kGuideGrey);
    const platform::Pen dottedPen = DottedHairline();
    const platform::Pen oldPen = dc.SelectObject(blackPen);

    DPoint size;
    if (pageSize)
        size = *pageSize;
    else
        GetPaperSize(&size, false);
    const double halfWidth = size.x / 2;
    const double halfHeight = size.y / 2;

    LabelRecordInfo info;
    if (GetLabelRecordInfo(page, &info)) {
        const double v = info.bleed / 100.0;
        const double h = m_nOrientation == 1 ? v : -v;
        for (const FORMDATA_DECO& deco : *info.decos) {
            const DRect outer{deco.x1 - halfWidth, deco.y1 - halfHeight, deco.x2 - halfWidth,
                              deco.y2 - halfHeight};
            const DRect inner{outer.left + h, outer.top + v, outer.right - h, outer.bottom - v};
            // Holes are dotted and other decorations grey. The kind of a record is passed on as
            // the shape to draw.
            dc.SelectObject(deco.kind == LABEL_DECO_HOLE ? dottedPen : greyPen);
            const RECT o = TruncRect(outer);
            DrawLabelShape(dc, o.left, o.top, o.right, o.bottom, deco.kind, 1, brush);
            dc.SelectObject(blackPen);
            // Rectangles, lines and rounded rectangles get the one outline only; the remaining
            // kinds also get a black one moved by the bleed.
            if (deco.kind == LABEL_SHAPE_RECT || deco.kind == LABEL_SHAPE_LINE ||
                deco.kind == LABEL_SHAPE_ROUND_RECT)
                continue;
            const RECT i = TruncRect(inner);
            DrawLabelShape(dc, i.left, i.top, i.right, i.bottom, deco.kind, 1, brush);
        }
    } else if (m_formData.IsPlainSheet()) {
        for (const FORMDATA_DECO& deco : m_formData.m_sheetDecos) {
            if (deco.kind == LABEL_SHAPE_RECT || deco.kind == LABEL_SHAPE_LINE ||
                deco.kind == LABEL_SHAPE_ROUND_RECT)
                break;
            const RECT o = TruncRect(
                DRect{deco.x1 - halfWidth, deco.y1 - halfHeight, deco.x2 - halfWidth, deco.y2 - halfHeight});
            DrawLabelShape(dc, o.left, o.top, o.right, o.bottom, deco.kind, 1, brush);
        }
    }
    dc.SelectObject(oldPen);
}

// Clips to the label's shape less its neighbours, and leaves the clip as it was if the label's own
// region cannot be made. Positions are measured from the paper's corner.
void CPondrelDoc::SetSheetLabelClip(platform::DeviceContext& dc, CKxPartsContainer* page, int labelIndex,
                                    double x, double y, double width, double height, int shape)
{
    DRect paper;
    GetPaperRect(&paper);
    // Kept because each MoveOriginToLabelHeld starts from this origin, and it must be back in
    // place before the next snapping or window test.
    const POINT origin = dc.GetWindowOrg();

    const RECT snapped =
        SnapToDevice(dc, TruncToInt(x), TruncToInt(y), TruncToInt(width), TruncToInt(height));
    const int w = RoundUpEven(std::int64_t{snapped.right} - snapped.left);
    const int h = RoundUpEven(std::int64_t{snapped.bottom} - snapped.top);
    const DPoint position{static_cast<double>(snapped.left), static_cast<double>(snapped.top)};
    const DPoint size{static_cast<double>(w), static_cast<double>(h)};

    LabelRecordInfo info;
    int margin = 0;
    const FORMDATA_DECO* deco = nullptr;
    const double* hole = nullptr;
    const bool labels = GetLabelRecordInfo(page, &info);
    if (labels) {
        margin = info.BleedMargin();
        hole = &info.holeDiameter;
        // Only an ellipse label offers its first decoration as a hole.
        if (shape == LABEL_SHAPE_ELLIPSE)
            deco = info.FirstDeco();
    }
    MoveOriginToLabelHeld(dc, origin, paper, position, size);
    platform::Region region;
    if (!CreateLabelShapeRegion(dc, region, w, h, shape, margin, deco, hole)) {
        dc.SetWindowOrg(origin.x, origin.y);
        return;
    }
    dc.SetWindowOrg(origin.x, origin.y);

    // A negative index leaves the neighbours in the clip.
    if (labels && labelIndex >= 0) {
        const NeighbourWindow window(dc, paper, position.x, position.y, size.x, size.y, margin);
        ForEachSheetLabel(m_formData, [&](const SheetLabel& other) {
            // Neighbours in a Fixed block are taken out at their nominal size, those of a Free
            // form with their bleed.
            const int otherMargin = other.fixed ? 0 : other.info.BleedMargin();
            if (other.number == labelIndex ||
                !window.Meets(other.x, other.y, other.info.width, other.info.height, otherMargin))
                return true;
            RECT r = SnapToDevice(dc, TruncToInt(other.x), TruncToInt(other.y), TruncToInt(other.info.width),
                                  TruncToInt(other.info.height));
            // The neighbour is made one unit smaller on each side, so the edge shared with it
            // stays paintable. Snapped to 10..50 it is 40 wide, becomes 38 and starts at 11, thus
            // covers 11..49.
            const int ow = SaturateToInt(std::int64_t{RoundUpEven(std::int64_t{r.right} - r.left)} - 2);
            const int oh = SaturateToInt(std::int64_t{RoundUpEven(std::int64_t{r.bottom} - r.top)} - 2);
            MoveOriginToLabelHeld(dc, origin, paper, DPoint{r.left + 1.0, r.top + 1.0},
                                  DPoint{static_cast<double>(ow), static_cast<double>(oh)});
            platform::Region neighbour;
            // A false answer may only mean that the hole cut gave no complex region, so a
            // neighbour that still has an area is subtracted as well.
            if (CreateLabelShapeRegion(dc, neighbour, ow, oh, other.info.shape, otherMargin, nullptr,
                                       &other.info.holeDiameter) ||
                !neighbour.IsEmpty()) {
                const platform::Region current = region;
                region.CombineRgn(current, neighbour, RGN_DIFF);
            }
            dc.SetWindowOrg(origin.x, origin.y);
            return true;
        });
    }
    SelectWithinOldClip(dc, region);
    dc.SetWindowOrg(origin.x, origin.y);
}

// Clips to the label's rectangle with its bleed, whatever its shape, less the neighbours. The clip
// is changed only if a neighbour really took something away.
void CPondrelDoc::SetLabelBleedClip(platform::DeviceContext& dc, CKxPartsContainer* page, int labelIndex)
{
    // The label this clip is for: a page of its own identifies it; a block's page takes labelIndex as
    // the number inside the block.
    const int position = FindPage(page) >= 0 ? FindPage(page) : 0;
    bool found = false;
    SheetLabel own;
    if (m_formData.IsFree()) {
        ForEachSheetLabel(m_formData, [&](const SheetLabel& label) {
            // Each visit overwrites own, so it is valid only when found is true; the walk stops at
            // the match.
            found = label.number == position;
            own = label;
            return !found;
        });
    } else if (m_formData.IsFixed()) {
        const bool perBlock = IsOneDesignPerBlock();
        int blockStart = 0;
        for (std::size_t b = 0; b < m_formData.m_fixed.size() && !found; ++b) {
            const FORMDATA_FIXED& block = m_formData.m_fixed[b];
            const int count = static_cast<int>(block.horzPos.size() * block.vertPos.size());
            // With one design per block the page picks the block and labelIndex the label in it.
            // Otherwise the page position is a sheet number: with blocks of 6 and 4 labels,
            // position 7 is label 1 of the second block.
            const int inBlock =
                perBlock ? (static_cast<int>(b) == position ? labelIndex : -1) : position - blockStart;
            if (inBlock >= 0 && inBlock < count && !block.horzPos.empty()) {
                const std::size_t columns = block.horzPos.size();
                // The remainder gives the column and the quotient the row: label 4 of a block with
                // 3 columns is column 1, row 1. The number must match ForEachSheetLabel, because
                // the label is later told from its neighbours by it.
                own = SheetLabel{blockStart + inBlock, MakeLabelRecordInfo(block),
                                 block.horzPos[static_cast<std::size_t>(inBlock) % columns],
                                 block.vertPos[static_cast<std::size_t>(inBlock) / columns], true};
                found = true;
            }
            blockStart += count;
        }
    }
    if (!found)
        return;

    DRect paper;
    GetPaperRect(&paper);
    const POINT origin = dc.GetWindowOrg();
    const int margin = own.info.BleedMargin();
    MoveOriginToLabelHeld(dc, origin, paper, DPoint{own.x, own.y}, DPoint{own.info.width, own.info.height});
    platform::Region region;
    const bool made =
        CreateLabelShapeRegion(dc, region, TruncToInt(own.info.width), TruncToInt(own.info.height),
                               LABEL_SHAPE_RECT, margin, nullptr, nullptr);
    dc.SetWindowOrg(origin.x, origin.y);
    if (!made)
        return;

    // Kept for the comparison at the end, which shows whether any neighbour overlapped.
    const platform::Region whole = region;
    if (labelIndex >= 0) {
        const NeighbourWindow window(dc, paper, own.x, own.y, own.info.width, own.info.height, margin);
        ForEachSheetLabel(m_formData, [&](const SheetLabel& other) {
            if (other.number == own.number || !window.Meets(other.x, other.y, other.info.width,
                                                            other.info.height, other.info.BleedMargin()))
                return true;
            double ox = other.x;
            double oy = other.y;
            int ow = TruncToInt(other.info.width);
            int oh = TruncToInt(other.info.height);
            // Without a bleed the neighbours are drawn in by about a unit on each side so that the
            // common edge survives: a width of 41 becomes 40, then 38, starting one unit further
            // in. With a bleed they keep their full size.
            if (margin == 0) {
                ow = SaturateToInt(std::int64_t{RoundDownEven(ow)} - 2);
                oh = SaturateToInt(std::int64_t{RoundDownEven(oh)} - 2);
                ox += 1;
                oy += 1;
            }
            MoveOriginToLabelHeld(dc, origin, paper, DPoint{ox, oy},
                                  DPoint{static_cast<double>(ow), static_cast<double>(oh)});
            platform::Region neighbour;
            // No hole is passed, so the neighbour's hole counts as part of it and is taken out
            // too.
            CreateLabelShapeRegion(dc, neighbour, ow, oh, other.info.shape, other.info.BleedMargin(), nullptr,
                                   nullptr);
            const platform::Region current = region;
            region.CombineRgn(current, neighbour, RGN_DIFF);
            dc.SetWindowOrg(origin.x, origin.y);
            return true;
        });
    }
    // If nothing was removed, the device keeps its present clip; this also covers a negative
    // labelIndex.
    if (!region.EqualRgn(whole))
        SelectWithinOldClip(dc, region);
    dc.SetWindowOrg(origin.x, origin.y);
}

// Writes to out only when it answers true. A plain sheet gives false, which is why the drawing
// methods test IsPlainSheet afterwards.
bool CPondrelDoc::GetLabelRecordInfo(const CKxPartsContainer* page, LabelRecordInfo* out) const
{
    if (m_formData.IsFixed()) {
        if (const FORMDATA_FIXED* r = GetFixedLabelRecord(page)) {
            *out = MakeLabelRecordInfo(*r);
            return true;
        }
        return false;
    }
    if (m_formData.IsFree()) {
        if (const FORMDATA_FREE* r = GetFreeLabelRecord(page)) {
            *out = MakeLabelRecordInfo(*r);
            return true;
        }
    }
    return false;
}
