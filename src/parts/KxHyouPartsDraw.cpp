// The table's drawing: fills and borders in runs of equal records, and its cell-mode selection.
#include "parts/KxHyouParts.h"

#include "model/KxEventDefine.h"
#include "parts/HyouFDC.h"
#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <cstring>

namespace {

// Borders of kind none show in cell mode as grey dotted guides.
constexpr COLORREF kGuideColor = 0xA0A0A0;
// The selection frame's diagonal stripes.
constexpr std::uint8_t kFramePattern[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
// Paints the inverted pattern.
constexpr DWORD kNotPatCopy = 0x000F0001;

// Compares raw bytes, so equal values held in different bit patterns, such as 0.0 and -0.0, count
// as different. That does no harm to the drawing: the run is split and its two pieces are drawn
// one after the other.
template <typename Record> bool SameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Inverts the box with its sides truncated.
void InvertBox(platform::DeviceContext& dc, const DRect& r)
{
    // The size is the difference of the truncated sides, so boxes that share a side neither
    // overlap nor leave a gap: sides 10.6 and 20.4 give left 10 and width 10. Inverting the same
    // box twice restores the pixels.
    const int left = TruncToInt(r.left);
    const int top = TruncToInt(r.top);
    dc.PatBlt(left, top, TruncToInt(r.right) - left, TruncToInt(r.bottom) - top, DSTINVERT);
}

} // namespace

void CKxHyouParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    // A table that is not visible is left out on screen only; a printing context still gets it.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    CHyouFDC fdc(dc);
    DrawTable(fdc, ctx);
}

void CKxHyouParts::DrawTable(CKxFDC& fdc, CKxEventDefine* ctx)
{
    const bool cellMode = IsCellMode(ctx);
    // Taken once from the upright box, so that fills and borders turn about the same point and
    // stay aligned.
    const DPoint centre = PointsBounds().CenterPoint();
    // Fills go first, because borders run along the cell edges and a later fill would cover part
    // of them.
    DrawFills(fdc, centre);
    DrawRowLines(fdc, centre, cellMode);
    DrawColumnLines(fdc, centre, cellMode);
}

void CKxHyouParts::DrawFills(CKxFDC& fdc, DPoint centre)
{
    const LINE_STYLE noLine{};
    const ARROW_STYLE noArrow{};
    for (int r = 0; r < m_info.rows; ++r) {
        for (int c = 0; c < m_info.columns; ++c) {
            DRect rect;
            if (!GetCellRect(r, c, &rect))
                continue;
            const FILL_STYLE& fill = Cell(r, c).fill;
            // Joins neighbours to the right into one rectangle: fills A, A, B in a row give two
            // rectangles, not three. GetCellRect's result can be ignored here, since a fill with
            // the same bytes has the same non-zero kind and so does yield a box.
            while (c + 1 < m_info.columns && SameBytes(Cell(r, c + 1).fill, fill)) {
                DRect next;
                GetCellRect(r, c + 1, &next);
                UnionDRect(&rect, rect, next);
                ++c;
            }
            fdc.SetStyles(&noLine, &noArrow, &fill, nullptr, nullptr);
            fdc.FillRotatedRect(rect, m_dAngle, centre);
        }
    }
}

void CKxHyouParts::DrawRowLines(CKxFDC& fdc, DPoint centre, bool cellMode)
{
    const int rows = m_info.rows;
    for (int j = 0; j <= rows; ++j) {
        const auto border = [&](int c) -> const LINE_STYLE& {
            return j < rows ? Cell(j, c).top : Cell(rows - 1, c).bottom;
        };
        const double y = m_pRowRules[j].start.y;
        for (int c = 0; c < m_info.columns; ++c) {
            const int first = c;
            // Leaves c on the last cell of the run, so the line ends at rule c + 1: equal borders
            // in columns 1 to 3 give one line from column rule 1 to column rule 4.
            while (c + 1 < m_info.columns && SameBytes(border(c + 1), border(first)))
                ++c;
            DrawBorder(fdc, border(first), 0, centre, DPoint{m_pColumnRules[first].start.x, y},
                       DPoint{m_pColumnRules[c + 1].start.x, y}, cellMode);
        }
    }
}

void CKxHyouParts::DrawColumnLines(CKxFDC& fdc, DPoint centre, bool cellMode)
{
    const int columns = m_info.columns;
    // The counterpart of DrawRowLines with the axes exchanged: left borders for each column, then
    // the right borders of the last column for the closing line.
    for (int j = 0; j <= columns; ++j) {
        const auto border = [&](int r) -> const LINE_STYLE& {
            return j < columns ? Cell(r, j).left : Cell(r, columns - 1).right;
        };
        const double x = m_pColumnRules[j].start.x;
        for (int r = 0; r < m_info.rows; ++r) {
            const int first = r;
            while (r + 1 < m_info.rows && SameBytes(border(r + 1), border(first)))
                ++r;
            DrawBorder(fdc, border(first), 1, centre, DPoint{x, m_pRowRules[first].start.y},
                       DPoint{x, m_pRowRules[r + 1].start.y}, cellMode);
        }
    }
}

void CKxHyouParts::DrawBorder(CKxFDC& fdc, const LINE_STYLE& border, int direction, DPoint centre,
                              DPoint from, DPoint to, bool cellMode) const
{
    const ARROW_STYLE noArrow{};
    const FILL_STYLE noFill{};
    if (border.kind != 0) {
        DPoint pair[2] = {from, to};
        // The end points arrive upright and are turned here; direction is 0 for a row line and 1
        // for a column line, which decides the axis that is straightened at quarter turns.
        ConstrainRuleLine(direction, centre, pair);
        fdc.SetStyles(&border, &noArrow, &noFill, nullptr, nullptr);
        fdc.DrawLine(pair[0].x, pair[0].y, pair[1].x, pair[1].y);
        return;
    }
    if (!cellMode)
        return;
    LINE_STYLE guide{};
    guide.kind = 2;
    guide.color = kGuideColor;
    fdc.SetStyles(&guide, &noArrow, &noFill, nullptr, nullptr);
    fdc.DrawLine(from.x, from.y, to.x, to.y);
}

DRect CKxHyouParts::RangeBox() const
{
    HyouCellPos first;
    HyouCellPos last;
    GetMergedRange(&first, &last);
    DRect box;
    // GetCellBox takes the column before the row. The union of the two corner cells also spans the
    // cells between them, so first at row 0, column 1 and last at row 2, column 3 cover nine
    // cells.
    UnionDRect(&box, GetCellBox(first.column, first.row), GetCellBox(last.column, last.row));
    return box;
}

void CKxHyouParts::DrawCellModeFrame(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    DRect inner = PlacedCornersBounds();
    // The margins are added in device units and the box is then converted back, so the gap around
    // the table does not grow or shrink with the zoom.
    ctx->RectToDevice(&inner);
    inner.left -= 1;
    inner.top -= 1;
    inner.right += 2;
    inner.bottom += 2;
    ctx->RectToDoc(&inner);
    const CRect in(RoundToInt(inner.left), RoundToInt(inner.top), RoundToInt(inner.right),
                   RoundToInt(inner.bottom));
    const int grow = TruncToInt(ctx->GetHandleSize(this).x);
    // Derived from the rounded inner box, so the stripes have the same whole-number thickness on
    // all four sides.
    const CRect out(in.left - grow, in.top - grow, in.right + grow, in.bottom + grow);
    platform::Brush stripes;
    stripes.CreateMonoPatternBrush(kFramePattern);
    const int saved = dc.SaveDC();
    dc.SelectObject(stripes);
    dc.SetBkMode(OPAQUE);
    const int width = out.right - out.left;
    // The top and bottom strips take the corners and the side strips fill only the height between
    // them, so no pixel is painted twice.
    dc.PatBlt(out.left, out.top, width, in.top - out.top, kNotPatCopy);
    dc.PatBlt(out.left, in.bottom, width, out.bottom - in.bottom, kNotPatCopy);
    dc.PatBlt(out.left, in.top, in.left - out.left, in.bottom - in.top, kNotPatCopy);
    dc.PatBlt(in.right, in.top, out.right - in.right, in.bottom - in.top, kNotPatCopy);
    // Puts the previous brush back before stripes goes out of scope, because a GDI brush must not
    // be deleted while it is selected.
    dc.RestoreDC(saved);
}

void CKxHyouParts::DrawHandles(platform::DeviceContext& dc, CKxEventDefine* ctx, CKxPartsContainer* container,
                               int flag)
{
    // The frame and the inverted range come before the base class's handles, so the inversion does
    // not alter those handles.
    if (IsCellMode(ctx)) {
        DrawCellModeFrame(dc, ctx);
        if (m_bRange)
            InvertBox(dc, RangeBox());
    }
    CKxRectParts::DrawHandles(dc, ctx, container, flag);
}

void CKxHyouParts::DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (!IsCellMode(ctx)) {
        CKxRectParts::DrawHandleFeedback(ctx, handle, dx, dy);
        return;
    }
    if (const HYOU_RULE* rule = RuleOf(m_selected)) {
        // Works on a copy of the placed ends, so the rule itself stays put during feedback. Move
        // and MoveHandle apply the same DragSelectedRule, so the preview obeys the limits that the
        // final move will.
        DPoint pair[2] = {rule->placedStart, rule->placedEnd};
        DragSelectedRule(dx, dy, pair);
        DrawFeedbackPolyline(ctx, pair, 2, false);
        return;
    }
    if (!m_bRange)
        return;
    // The view repaints the page under its feedback and the handles already invert the range, so the
    // range is redrawn rather than inverted a second time on the overlay.
    const HyouCellPos cell = CellAtPoint(DPoint{m_rangeStart.x + dx, m_rangeStart.y + dy});
    // Without this test each small pointer movement inside one cell would repaint the table. The
    // offsets count from m_rangeStart, which stays unchanged here.
    if (cell == m_current)
        return;
    m_current = cell;
    Invalidate(ctx, false);
}
