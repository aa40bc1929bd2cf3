/*
 * Draws solid and dashed lines with arrow heads on a device context and looks after the fill
 * settings kept beside them. DrawLine and DrawPolylineArrows both go through DrawPolyline and add
 * heads only if it reports a visible line. DrawPolyline resets the dash state, then either hands
 * the points to GDI with a thin pen or walks them through DrawDashedSegment. The dash state lives
 * in members, so the pattern runs on round the corners from one segment to the next. Coordinates
 * stay double until just before a drawing call.
 */
#include "render/FDC.h"

#include "render/PointBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

using platform::Brush;
using platform::Pen;

namespace {

// One row per line kind 1..5: element count, then dash and gap lengths in line widths.
constexpr int kDashTable[5][7] = {
    {1, 3, 0, 0, 0, 0, 0}, // solid (never dashed)
    {2, 1, 1, 0, 0, 0, 0}, // dot
    {2, 3, 1, 0, 0, 0, 0}, // dash
    {4, 3, 1, 1, 1, 0, 0}, // dash-dot
    {6, 3, 1, 1, 1, 1, 1}, // dash-dot-dot
};

// A segment longer than this many dash elements is stroked in one piece: at that scale the
// pattern cannot be seen, and the walk along it would take too long.
constexpr double kMaxDashElements = 1 << 20;

constexpr double kDegree = std::numbers::pi / 180.0;

// Used for thin lines, where GDI makes the pattern itself. Kind 0 and unknown kinds get the null
// pen, which draws nothing.
DWORD CosmeticStyle(int lineKind)
{
    switch (lineKind) {
    case 1:
        return PS_SOLID;
    case 2:
        return PS_DOT;
    case 3:
        return PS_DASH;
    case 4:
        return PS_DASHDOT;
    case 5:
        return PS_DASHDOTDOT;
    default:
        return PS_NULL;
    }
}

bool Finite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Selects pen and brush for a scope and puts the previous ones back.
class ObjectScope
{
public:
    explicit ObjectScope(platform::DeviceContext& dc)
        : m_dc(dc), m_pen(dc.GetCurrentPen()), m_brush(dc.GetCurrentBrush())
    {
    }
    // Runs at each return of DrawArrowHead, so its branches may select objects and leave without
    // restoring them.
    ~ObjectScope()
    {
        m_dc.SelectObject(m_pen);
        m_dc.SelectObject(m_brush);
    }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    platform::DeviceContext& m_dc;
    Pen m_pen;
    Brush m_brush;
};

} // namespace

CPoint DPointToPoint(double x, double y)
{
    return CPoint(RoundToInt(x), RoundToInt(y));
}

CPoint DPointToPoint(const DPoint& p)
{
    return DPointToPoint(p.x, p.y);
}

// Treats both pairs as endless lines y = t*x + u and y = m*x + r. Returns 1 with the rounded
// crossing point, or 0 for parallel lines, leaving out untouched; out may be null. For (0,0)-(2,2)
// and (0,4)-(4,0), t = 1, u = 0, m = -1 and r = 4, so x = 4 / 2 = 2 and y = 2.
int IntersectLines(const POINT line1[2], const POINT line2[2], POINT* out)
{
    const double a = line1[0].x, b = line1[0].y, c = line1[1].x, d = line1[1].y;
    const double e = line2[0].x, f = line2[0].y, g = line2[1].x, h = line2[1].y;
    // Slopes are taken only of lines that are not vertical, so nothing divides by zero.
    double x = 0.0, y = 0.0;
    if (a != c) {
        const double t = (b - d) / (a - c);
        const double u = b - t * a;
        if (e != g) {
            const double m = (f - h) / (e - g);
            const double r = f - m * e;
            // Identical lines end here as well, since they have no single crossing point.
            if (t == m)
                return 0;
            x = (r - u) / (t - m);
            y = u + t * x;
        } else {
            x = e;
            y = u + t * e;
        }
    } else {
        if (e == g)
            return 0;
        const double m = (f - h) / (e - g);
        const double r = f - m * e;
        x = a;
        y = r + m * a;
    }
    if (out)
        *out = POINT{RoundToInt(x), RoundToInt(y)};
    return 1;
}

CFDC::CFDC(const platform::DeviceContext& dc) : platform::DeviceContext(dc) {}

CFDC::~CFDC()
{
    FreeFillMask();
}

// Hands back the previous flag, so a caller can put it back later.
int CFDC::SetPrintInvert(int flag)
{
    return std::exchange(m_printInvert, flag);
}

// Brings the line and fill kinds into range, unknown ones becoming solid. The stops are touched
// only for a gradient fill, kind 3.
void CFDC::Normalize()
{
    if (m_lineKind < 0 || m_lineKind > 5)
        m_lineKind = 1;
    if (m_fillKind < 0 || m_fillKind > 4)
        m_fillKind = 1;
    if (m_fillKind != 3)
        return;
    if (m_stopCount < 2 || m_stopCount > 8)
        m_stopCount = 2;
    for (int i = 0; i < m_stopCount; ++i)
        m_stopPositions[i] = std::clamp(m_stopPositions[i], 0, 100);
    // Sorts the stops by position and moves each colour with its position: 100, 0, 50 becomes 0,
    // 100, 50 and then 0, 50, 100.
    for (int i = 0; i < m_stopCount; ++i) {
        for (int j = i + 1; j < m_stopCount; ++j) {
            if (m_stopPositions[j] < m_stopPositions[i]) {
                std::swap(m_stopPositions[i], m_stopPositions[j]);
                std::swap(m_stopColors[i], m_stopColors[j]);
            }
        }
    }
}

void CFDC::SetFillImage(platform::HGLOBAL image, const MASK_INFO& maskCopy)
{
    // The mask handle is owned here and the old one is freed on a change. Passing the current
    // handle again must not free it, or the record stored below would hold a dead handle. The
    // image handle is only kept; neither this nor the destructor frees it.
    if (maskCopy.handle != m_fillMask.handle)
        FreeFillMask();
    m_fillImage = image;
    m_fillMask = maskCopy;
}

void CFDC::FreeFillMask()
{
    platform::GlobalFree(m_fillMask.handle);
    // Clearing the record keeps the destructor or a later SetFillImage from freeing the same
    // handle twice.
    m_fillMask = MASK_INFO{};
}

int CFDC::LogicalToDeviceWidth(int logical) const
{
    SIZE size{logical, 0};
    LPtoDP(&size);
    return size.cx;
}

// Elements count from 1, because row[0] holds their number. A kind outside 1..5 falls back to the
// solid row.
const int* CFDC::DashRow() const
{
    const int kind = (m_dashLineKind >= 1 && m_dashLineKind <= 5) ? m_dashLineKind : 1;
    return kDashTable[kind - 1];
}

// Steps to the next element and wraps to the first after the last; odd elements are dashes, even
// ones gaps. With width 4 and the dash kind, the dash is 3 * 4 - 4 = 8 and the gap 1 * 4 + 4 = 8,
// which the round pen ends turn into 12 and 4 on paper. A dot comes out as length 0, leaving just
// the two round ends.
void CFDC::RefillDash()
{
    const int* row = DashRow();
    ++m_dashIndex;
    if (m_dashIndex > row[0] || m_dashIndex < 1)
        m_dashIndex = 1;
    m_penDown = m_dashIndex % 2;
    const double element = row[m_dashIndex];
    const double w = m_lineWidth;
    if (w > 1.0)
        // The round ends of the pen add half a width at each end of a dash.
        m_dashRemaining = m_penDown ? w * element - w : w * element + w;
    else
        m_dashRemaining = element;
}

// Returns false only when the line is invisible, which tells the callers to leave out the arrow
// heads too; an empty point list still returns true.
bool CFDC::DrawPolyline(const DPoint* points, int count, bool closed)
{
    if (m_lineKind == 0 || m_lineColor == kNoColor)
        return false;
    // No remainder and index 0 make the first RefillDash start at element 1, so each polyline
    // begins with a dash.
    m_dashRemaining = 0.0;
    m_dashIndex = 0;
    m_penDown = 1;
    m_dashLineKind = m_lineKind;
    if (!points || count <= 0)
        return true;

    const int logicalWidth = TruncToInt(m_lineWidth);
    // In opaque mode GDI would paint the gaps of a styled thin pen in the background colour.
    const int previousBkMode = SetBkMode(TRANSPARENT);
    // The choice depends on the width in device pixels, so the same line may take either way at
    // different scales.
    if (LogicalToDeviceWidth(logicalWidth) > 1) {
        const Pen pen = Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                      static_cast<DWORD>(logicalWidth), m_lineColor);
        const Pen previousPen = SelectObject(pen);
        for (int i = 1; i < count; ++i)
            DrawDashedSegment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        const DPoint& first = points[0];
        const DPoint& last = points[count - 1];
        // A last point that already repeats the first needs no closing segment.
        if (closed && !last.IsEqual(first.x, first.y))
            DrawDashedSegment(last.x, last.y, first.x, first.y);
        SelectObject(previousPen);
    } else {
        const Pen previousPen =
            SelectObject(Pen(static_cast<int>(CosmeticStyle(m_lineKind)), 0, m_lineColor));
        const PointBuffer converted(points, count);
        if (closed) {
            // Polygon also fills its inside with the selected brush; the null brush leaves only
            // the outline.
            const Brush previousBrush = SelectObject(Brush::Null());
            Polygon(converted.data(), count);
            SelectObject(previousBrush);
        } else {
            Polyline(converted.data(), count);
        }
        SelectObject(previousPen);
    }
    SetBkMode(previousBkMode);
    return true;
}

void CFDC::DrawDashedSegment(double x1, double y1, double x2, double y2)
{
    if (m_lineKind == 0 || m_lineColor == kNoColor)
        return;
    // Solid segments need no walk. A dashed one with a NaN or infinite end draws nothing, since
    // its length cannot be walked.
    if (m_lineKind == 1 || !Finite(x1, y1, x2, y2)) {
        if (m_lineKind == 1) {
            const CPoint a = DPointToPoint(x1, y1), b = DPointToPoint(x2, y2);
            MoveTo(a.x, a.y);
            LineTo(b.x, b.y);
        }
        return;
    }

    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // A segment of zero length counts as horizontal, which keeps pointAt below from dividing by
    // it.
    const bool horizontal = y1 == y2;
    const bool vertical = !horizontal && x1 == x2;
    const double length = horizontal ? std::fabs(dx)
                          : vertical ? std::fabs(dy)
                                     : std::sqrt(dx * dx + dy * dy);

    const int* row = DashRow();
    // Length of one full run of the row, with the same width correction as RefillDash; the two
    // must change together. Dash-dot at width 4 gives 8 + 8 + 0 + 8 = 24.
    double period = 0.0;
    for (int i = 1; i <= row[0]; ++i) {
        const double w = m_lineWidth;
        period += w > 1.0 ? (i % 2 ? w * row[i] - w : w * row[i] + w) : row[i];
    }
    // Written as a negated comparison so that a NaN is stroked in one piece too, as is a length
    // that overflowed to infinity; neither may reach the loop below.
    if (!(length / period * row[0] <= kMaxDashElements)) {
        const CPoint a = DPointToPoint(x1, y1), b = DPointToPoint(x2, y2);
        MoveTo(a.x, a.y);
        LineTo(b.x, b.y);
        return;
    }

    // Axis-parallel segments keep their fixed coordinate converted once; every position is taken
    // from the segment's start, never accumulated.
    const int fixedX = RoundToInt(x1);
    const int fixedY = RoundToInt(y1);
    const double sx = dx < 0 ? -1.0 : 1.0;
    const double sy = dy < 0 ? -1.0 : 1.0;
    auto pointAt = [&](double s) -> CPoint {
        if (horizontal)
            return CPoint(RoundToInt(x1 + sx * s), fixedY);
        if (vertical)
            return CPoint(fixedX, RoundToInt(y1 + sy * s));
        return DPointToPoint(x1 + s / length * dx, y1 + s / length * dy);
    };
    // Taken from the segment's own end rather than from the walked distance, so the next segment
    // starts on the same pixel.
    auto endPoint = [&]() -> CPoint {
        if (horizontal)
            return CPoint(RoundToInt(x2), fixedY);
        if (vertical)
            return CPoint(fixedX, RoundToInt(y2));
        return DPointToPoint(x2, y2);
    };

    double s = 0.0;
    bool done = false;
    while (!done) {
        // A remainder left by the previous segment is used up first; only at zero does the next
        // element begin.
        if (m_dashRemaining == 0.0)
            RefillDash();
        const CPoint from = pointAt(s);
        MoveTo(from.x, from.y);
        const double next = s + m_dashRemaining;
        CPoint to;
        if (next < length) {
            s = next;
            m_dashRemaining = 0.0;
            to = pointAt(s);
        } else {
            // The unused part carries over to the next segment. With length 10 and dash and gap of
            // 8 each, the gap starts at 8, ends at 16 and leaves 6.
            m_dashRemaining = next - length;
            to = endPoint();
            done = true;
        }
        if (m_penDown)
            LineTo(to.x, to.y);
    }
}

// The tip is at (x, y), and (dx, dy) points from it back along the line; only its direction
// counts, not its length.
void CFDC::DrawArrowHead(double x, double y, double dx, double dy)
{
    if (m_lineKind == 0 || m_lineColor == kNoColor || !Finite(x, y, dx, dy))
        return;
    // A line without direction still gets a head, opened towards positive x.
    if (dx == 0.0 && dy == 0.0)
        dx = 100.0;
    const double D = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / D, uy = dy / D;
    const double wPrime = std::max(m_lineWidth, 1.0);
    const double h = (wPrime + 1.0) / 2.0;
    double L = m_arrowLength;
    const bool filledTriangle = m_arrowKind == 1 || m_arrowKind == 2;
    if (filledTriangle)
        L += h;
    // The limits keep the tangent positive and finite. W is half the base: L = 20 at 60 degrees
    // gives about 11.5.
    const double A = std::clamp(m_arrowAngle, 1.0, 80.0);
    const double W = L * std::tan(A / 2.0 * kDegree);
    const DPoint tip{x, y};
    const DPoint B{x + L * ux, y + L * uy};
    const DPoint P1{B.x + W * uy, B.y - W * ux};
    const DPoint P2{B.x - W * uy, B.y + W * ux};

    ObjectScope scope(*this);
    if (filledTriangle) {
        // Each side moved outward by half the pen, so the filled head covers what a head stroked
        // with the line's own pen would.
        auto outwardSide = [&](const DPoint& wing, POINT line[2]) {
            double nx = wing.y - tip.y, ny = -(wing.x - tip.x);
            const double n = std::sqrt(nx * nx + ny * ny);
            if (n > 0.0) {
                nx /= n;
                ny /= n;
                // Of the two normals the one pointing away from the base centre B is wanted; the
                // other would shrink the head.
                if (nx * (wing.x - B.x) + ny * (wing.y - B.y) < 0.0) {
                    nx = -nx;
                    ny = -ny;
                }
            } else {
                nx = ny = 0.0;
            }
            line[0] = DPointToPoint(tip.x + h * nx, tip.y + h * ny);
            line[1] = DPointToPoint(wing.x + h * nx, wing.y + h * ny);
        };
        POINT side1[2], side2[2];
        outwardSide(P1, side1);
        outwardSide(P2, side2);
        const POINT base[2] = {DPointToPoint(P1), DPointToPoint(P2)};
        // Parallel sides cannot occur with the clamped angle; the unmoved corners stand in anyway.
        POINT corners[4] = {base[0], DPointToPoint(tip), base[1], {}};
        // The moved sides are cut with each other and with the unmoved base, so the tip shifts
        // outward while the base stays on its line.
        IntersectLines(side1, base, &corners[0]);
        IntersectLines(side1, side2, &corners[1]);
        IntersectLines(side2, base, &corners[2]);
        int n = 3;
        if (m_arrowKind == 2) {
            // The fourth corner lies midway between the unmoved tip and the base centre and
            // notches the base: 0 and 20 give 10.
            corners[3] = POINT{TruncToInt((tip.x + B.x) / 2.0 + 0.5), TruncToInt((tip.y + B.y) / 2.0 + 0.5)};
            n = 4;
        }
        SelectObject(Brush(m_lineColor));
        // The sides already include the pen's half width, so an outline would make the head too
        // large.
        SelectStockObject(NULL_PEN);
        Polygon(corners, n);
        return;
    }
    const int penWidth = TruncToInt(wPrime);
    if (m_arrowKind == 3) {
        SelectObject(Brush(m_lineColor));
        SelectObject(Pen(static_cast<int>(PS_SOLID), penWidth, m_lineColor));
        // Held to the device's numbers, so that a tip at a far end and its size still sum within an int.
        const int left = ToDeviceInt(x - L / 2.0);
        const int top = ToDeviceInt(y - L / 2.0);
        const int size = ToDeviceInt(L);
        // The circle is centred on the tip: x = 100 and L = 20 reach from 90 to 110.
        Ellipse(left, top, left + size, top + size);
        return;
    }
    // The open head is one stroke from wing to tip to wing, with a solid pen even on a dashed
    // line.
    SelectObject(Pen(static_cast<int>(PS_SOLID), penWidth, m_lineColor));
    MoveTo(TruncToInt(P1.x), TruncToInt(P1.y));
    LineTo(TruncToInt(x), TruncToInt(y));
    LineTo(TruncToInt(P2.x), TruncToInt(P2.y));
}

void CFDC::DrawLine(double x1, double y1, double x2, double y2)
{
    const DPoint points[2] = {{x1, y1}, {x2, y2}};
    if (!DrawPolyline(points, 2, false))
        return;
    // Each head gets the vector towards the other end, so it opens back along the line.
    if (m_arrowEnds & 1)
        DrawArrowHead(x1, y1, x2 - x1, y2 - y1);
    if (m_arrowEnds & 2)
        DrawArrowHead(x2, y2, x1 - x2, y1 - y2);
}

void CFDC::DrawPolylineArrows(const DPoint* points, int count)
{
    // A head takes its direction from the neighbouring point, so at least two points are needed.
    if (!points || count < 2)
        return;
    if (!DrawPolyline(points, count, false))
        return;
    const DPoint& first = points[0];
    const DPoint& second = points[1];
    const DPoint& last = points[count - 1];
    const DPoint& beforeLast = points[count - 2];
    if (m_arrowEnds & 1)
        DrawArrowHead(first.x, first.y, second.x - first.x, second.y - first.y);
    if (m_arrowEnds & 2)
        DrawArrowHead(last.x, last.y, beforeLast.x - last.x, beforeLast.y - last.y);
}
