/*
 * Builds the path for a text block, spaces the characters along it and measures the result.
 * SetupPath turns the shape kind and extents into an ellipse box with arc ends, a line or a Bezier
 * curve. Layout then takes the characters' centres from GetCharPositions and the bounds from
 * MeasureBounds and, for solid text, Measure3D; FitToSize repeats scaling and Layout until the
 * extent suits. Coordinates have y pointing down while angles run counter-clockwise on the screen,
 * which is why y is negated in the trigonometry. m_category tells which geometry members are
 * valid, both in the calculations and in the record that Serialize writes.
 */
#include "text/TypeAlign.h"

#include "platform/archive/Archive.h"
#include "text/ArtShared.h"
#include "text/BezierMath.h"
#include "text/Text3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

PV2_IMPLEMENT_SERIAL(CTypeAlign, ArchiveObject, 0)

namespace {

constexpr double kPi = std::numbers::pi;
// The arc kinds use half the extent as radius, so 2 radians make the arc as long as the extent
// itself: 1000 wide, radius 500, length 1000.
constexpr double kArcHalfGap = kPi / 2 - 1; // an arc from k to pi - k spans 2 radians
constexpr double kOneDegree = 0.017453292519943295;
constexpr double kQuarterDegree = 0.004363323129985824;
constexpr int kLastKind = 9;

bool Finite(const DPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The point of the ellipse at polar angle v, relative to its centre.
DPoint EllipsePoint(double v, double rx, double ry)
{
    const double c = std::cos(v);
    const double s = std::sin(v);
    // This is the ellipse equation solved for the distance in direction v, so v is a real
    // direction and can come straight from AngleOf. With rx 200, ry 100 and v at 90 degrees, d is
    // 1/100 and the point is (0, -100).
    const double d = std::sqrt(c * c / (rx * rx) + s * s / (ry * ry));
    return DPoint{c / d, -s / d};
}

double Distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Has to agree with EllipsePoint in zero direction and sense of rotation, because the angles found
// here start the walks made with it.
double AngleOf(const DPoint& p, const DPoint& c)
{
    return VectorAngle(p.x - c.x, p.y - c.y);
}

} // namespace

void CTypeAlign::Setup(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block, double unitsPerInch)
{
    if (!block)
        return;
    m_unitsPerInch = unitsPerInch;
    m_block = *block;
    SetupPath();
    Layout(dc);
}

// Keeping the path for an unchanged kind preserves the scaling done by FitToSize. New extents or a
// new direction do not reach the path this way; Setup rebuilds it from them.
void CTypeAlign::Update(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block)
{
    if (!block)
        return;
    const WORD previous = m_block.shapeKind;
    m_block = *block;
    if (m_block.shapeKind != previous)
        SetupPath();
    Layout(dc);
}

void CTypeAlign::SetupPath()
{
    const WORD kind = m_block.shapeKind;
    const bool h = Horizontal();
    const double W = m_block.extentX;
    const double H = m_block.extentY;
    const double ck = std::cos(kArcHalfGap);
    const double sk = std::sin(kArcHalfGap);
    // Kinds 0 and 2 are walked clockwise, starting from m_arc[1], although their ends are stored
    // in counter-clockwise order like those of the other kinds.
    m_reverse = (kind == 0 || kind == 2) ? 1 : 0;
    switch (kind) {
    case 0:
    case 1: {
        m_category = kArc;
        const double r = h ? W / 2 : H / 2;
        if (kind == 0 && h) {
            // The circle hangs below y = H and the text runs over its top from left to right. With
            // W 1000 and H 100 the centre is (500, 600) and the ends lie at about x 921 and x 79.
            m_ellipse = DRect{0, H, 2 * r, H + 2 * r};
            m_arc[0] = DPoint{r + r * ck, H + r - r * sk};
            m_arc[1] = DPoint{r - r * ck, H + r - r * sk};
        } else if (kind == 0) {
            // The text runs down the right side of the circle. The box ends at x = 0 because 2 * r
            // equals H.
            m_ellipse = DRect{-H, 0, 2 * r - H, 2 * r};
            m_arc[0] = DPoint{r * sk - r, r + r * ck};
            m_arc[1] = DPoint{r * sk - r, r - r * ck};
        } else if (h) {
            // The circle stands on y = H and the text runs through its lowest point from left to
            // right.
            m_ellipse = DRect{0, H - W, 2 * r, H - W + 2 * r};
            m_arc[0] = DPoint{r - r * ck, H - r + r * sk};
            m_arc[1] = DPoint{r + r * ck, H - r + r * sk};
        } else {
            m_ellipse = DRect{0, 0, 2 * r, 2 * r};
            m_arc[0] = DPoint{r - r * sk, r - r * ck};
            m_arc[1] = DPoint{r - r * sk, r + r * ck};
        }
        return;
    }
    case 2: {
        m_category = kEllipse;
        // The circumference equals the extent along the text. Start and end coincide at the
        // bottom, or at the left for vertical text, so half the path length lies at the opposite
        // point.
        const double R = (h ? W : H) / (2 * kPi);
        m_ellipse = h ? DRect{W / 2 - R, H, W / 2 + R, H + 2 * R} : DRect{-2 * R, H / 2 - R, 0, H / 2 + R};
        m_arc[0] = m_arc[1] = h ? DPoint{W / 2, H + 2 * R} : DPoint{-2 * R, H / 2};
        return;
    }
    case 3: {
        m_category = kEllipse;
        // The circumference is 2 * (W + H), the perimeter of the block. The walk begins at the
        // top, or at the right for vertical text.
        const double R = (W + H) / kPi;
        m_ellipse = h ? DRect{W / 2 - R, H - 2 * R, W / 2 + R, H} : DRect{0, H / 2 - R, 2 * R, H / 2 + R};
        m_arc[0] = m_arc[1] = h ? DPoint{W / 2, H - 2 * R} : DPoint{2 * R, H / 2};
        return;
    }
    case 4:
    case 8:
    case 9: {
        m_category = kLine;
        // The ends are stored in reading order, left to right or top to bottom, since distances
        // are measured from m_line[0].
        if (kind == 4) {
            m_line[0] = h ? DPoint{0, H} : DPoint{0, 0};
            m_line[1] = h ? DPoint{W, H} : DPoint{0, H};
        } else if (kind == 8) {
            m_line[0] = h ? DPoint{0, H} : DPoint{0, 0};
            m_line[1] = h ? DPoint{W, 0} : DPoint{W, H};
        } else {
            m_line[0] = h ? DPoint{0, 0} : DPoint{W, 0};
            m_line[1] = h ? DPoint{W, H} : DPoint{0, H};
        }
        return;
    }
    case 5:
        m_category = kBezier;
        if (h) {
            // An arch: the inner control points sit 0.342 * W above the ends and the curve reaches
            // three quarters of that height. With W 1000 and H 100 the ends are at y 600 and the
            // crest is at y 343.5.
            const double base = H + W / 2;
            m_curve[0] = DPoint{0.0665 * W, base};
            m_curve[1] = DPoint{0.4315 * W, base - 0.342 * W};
            m_curve[2] = DPoint{0.5685 * W, base - 0.342 * W};
            m_curve[3] = DPoint{0.9335 * W, base};
        } else {
            m_curve[0] = DPoint{-H / 2, 0.0665 * H};
            m_curve[1] = DPoint{-H / 2 + 0.342 * H, 0.4315 * H};
            m_curve[2] = DPoint{-H / 2 + 0.342 * H, 0.5685 * H};
            m_curve[3] = DPoint{-H / 2, 0.9335 * H};
        }
        return;
    case 6:
    case 7: {
        m_category = kBezier;
        const double s = kind == 6 ? 1 : -1; // 6 rises first, 7 falls first
        if (h) {
            // The inner control points pull equally far to opposite sides, so the curve crosses
            // its chord in the middle.
            m_curve[0] = DPoint{0, H};
            m_curve[1] = DPoint{W / 3, H - s * 0.192 * W};
            m_curve[2] = DPoint{2 * W / 3, H + s * 0.192 * W};
            m_curve[3] = DPoint{W, H};
        } else {
            m_curve[0] = DPoint{0, 0};
            m_curve[1] = DPoint{s * 0.192 * H, H / 3};
            m_curve[2] = DPoint{-s * 0.192 * H, 2 * H / 3};
            m_curve[3] = DPoint{0, H};
        }
        return;
    }
    default:
        // The geometry members keep their old values here. GeometryFinite answers false for this
        // category, so no length or position is taken from them.
        m_category = kNoPath;
        m_reverse = 0;
        return;
    }
}

DPoint CTypeAlign::EllipseCentre(double* rx, double* ry) const
{
    // Scaling by a negative factor swaps the edges of the box, so a normalised copy is used to
    // keep the radii from turning negative.
    DRect box = m_ellipse;
    NormalizeDRect(box);
    *rx = (box.right - box.left) / 2;
    *ry = (box.bottom - box.top) / 2;
    return box.CenterPoint();
}

bool CTypeAlign::GeometryFinite() const
{
    // Checks just the members that the current category uses. The false for kNoPath doubles as the
    // test that there is a path at all.
    switch (m_category) {
    case kArc:
    case kEllipse:
        return Finite(DPoint{m_ellipse.left, m_ellipse.top}) &&
               Finite(DPoint{m_ellipse.right, m_ellipse.bottom}) && Finite(m_arc[0]) && Finite(m_arc[1]);
    case kLine:
        return Finite(m_line[0]) && Finite(m_line[1]);
    case kBezier:
        return std::all_of(m_curve, m_curve + 4, Finite);
    default:
        return false;
    }
}

double CTypeAlign::GetPathLength() const
{
    const WORD kind = m_block.shapeKind;
    if (kind > kLastKind || !GeometryFinite())
        return 0;
    if (m_category == kLine)
        return Distance(m_line[0], m_line[1]);
    if (m_category == kBezier) {
        const BezierCurve c = BezierFromPoints(m_curve);
        double ax[4];
        double ay[4];
        BezierCoefficients(c.x, c.y, ax, ay);
        // A first length sets the step count of the final sum, one step per five units: 1000 gives
        // 200 steps. The clamp holds the count between 2 and 2047.
        const int n = std::clamp(BezierLength(c.x, c.y, ax, ay) / 5, 2, 2047);
        return BezierLengthSteps(c.x, c.y, ax, ay, n);
    }
    double rx = 0;
    double ry = 0;
    const DPoint c = EllipseCentre(&rx, &ry);
    const bool closed = m_category == kEllipse;
    // Exactly equal radii use the circle formula; other ellipses are summed from chords of one
    // degree.
    if (rx == ry) {
        if (closed)
            return 2 * kPi * rx;
        double sweep = AngleOf(m_arc[1], c) - AngleOf(m_arc[0], c);
        // An arc that crosses the zero direction can end at a smaller angle than it starts, so a
        // full turn is added back.
        if (sweep < 0)
            sweep += 2 * kPi;
        return rx * sweep;
    }
    if (!(rx > 0 && ry > 0))
        return 0;
    double sum = 0;
    if (closed) {
        DPoint prev{rx, 0};
        for (int d = 1; d <= 90; ++d) {
            const DPoint p = EllipsePoint(d * kOneDegree, rx, ry);
            sum += Distance(prev, p);
            prev = p;
        }
        // The quarter from 0 to 90 degrees was summed; the symmetry of the ellipse supplies the
        // other three.
        return 4 * sum;
    }
    const double from = AngleOf(m_arc[0], c);
    double to = AngleOf(m_arc[1], c);
    if (to <= from)
        to += 2 * kPi;
    DPoint prev = m_arc[0];
    for (double v = from + kOneDegree; v < to; v += kOneDegree) {
        const DPoint e = EllipsePoint(v, rx, ry);
        const DPoint p{c.x + e.x, c.y + e.y};
        sum += Distance(prev, p);
        prev = p;
    }
    // The last chord covers the remainder that is shorter than a step, so the sum ends exactly on
    // the stored end point.
    return sum + Distance(prev, m_arc[1]);
}

int CTypeAlign::CharacterCount() const
{
    const int wanted = std::min<int>(m_block.charCount, kMaxChars);
    int n = 0;
    // index counts bytes and n counts characters. The reader gets the address of index so that it
    // can move past a further byte of the same character, and the loop then steps to the next one.
    for (int index = 0; n < wanted && index < kMaxChars; ++index, ++n) {
        if (CArtShared::ReadMbcsChar(&m_block, &index) == 0)
            break;
    }
    return n;
}

std::vector<double> CTypeAlign::Distribute() const
{
    const int n = CharacterCount();
    std::vector<double> pos;
    if (n == 0)
        return pos;
    double advances[kMaxChars]{};
    double heights[kMaxChars]{};
    CArtShared(m_unitsPerInch).GetGlyphSizes(advances, heights, &m_block);
    const double* along = Horizontal() ? advances : heights;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += along[i];
    // A closed path has as many gaps as characters and begins with half a gap, while an open path
    // sets the first and last characters against its ends. Widths 100, 200 and 100 on a length of
    // 1000 give centres 50, 500, 950 when open and 150, 500, 850 when closed.
    const bool closed = m_category == kEllipse;
    const int gaps = closed ? n : n - 1;
    // Text longer than its path gets a negative gap, so the characters overlap. A single character
    // on an open path has no gap and sits at the start.
    const double gap = gaps > 0 ? (GetPathLength() - sum) / gaps : 0;
    double d = closed ? gap / 2 : 0;
    for (int i = 0; i < n; ++i) {
        pos.push_back(d + along[i] / 2);
        d += gap + along[i];
    }
    return pos;
}

std::vector<CTypeAlign::Place> CTypeAlign::EllipsePositions(const std::vector<double>& pos) const
{
    std::vector<Place> places;
    double rx = 0;
    double ry = 0;
    const DPoint c = EllipseCentre(&rx, &ry);
    if (!(rx > 0 && ry > 0))
        return places;
    const DPoint p1 = m_reverse ? m_arc[1] : m_arc[0];
    const double t1 = AngleOf(p1, c);
    // Radii that differ by up to one percent of their mean count as a circle, which needs no walk:
    // 100 and 100.5 do, 100 and 102 do not.
    const bool circle = rx == ry || std::abs(rx - ry) * 2 / (rx + ry) <= 0.01;
    // The tangent of an ellipse is in general not perpendicular to its radius, and these factors
    // correct the components for that. With rx 200 and ry 100, kx is 1 and ky is 0.25. Dividing by
    // the larger square keeps both at or below 1.
    const double kx = ry <= rx ? 1 : rx * rx / (ry * ry);
    const double ky = ry <= rx ? ry * ry / (rx * rx) : 1;
    for (double p : pos) {
        if (circle) {
            // The tangent points counter-clockwise even where the walk goes clockwise;
            // GetGlyphAngle allows for that half turn in kinds 0 and 2.
            const double theta = t1 + (m_reverse ? -1 : 1) * p / rx;
            places.push_back(Place{DPoint{c.x + rx * std::cos(theta), c.y - rx * std::sin(theta)},
                                   DPoint{std::cos(theta + kPi / 2), -std::sin(theta + kPi / 2)}});
            continue;
        }
        // A negative distance, which crowded text on a closed path can produce, is walked the
        // opposite way from the start.
        const double s = ((m_reverse && p >= 0) || (!m_reverse && p < 0)) ? -1 : 1;
        double v = t1 + s * kQuarterDegree;
        DPoint prev = p1;
        DPoint at = p1;
        double sum = 0;
        // One full turn at most: a position beyond the ellipse stops where the walk began.
        for (int step = 0; step < 1440; ++step) {
            const DPoint e = EllipsePoint(v, rx, ry);
            at = DPoint{c.x + e.x, c.y + e.y};
            sum += Distance(prev, at);
            // The walk stops at the first step that reaches the distance, so the place lies less
            // than one quarter-degree step beyond it.
            if (sum >= std::abs(p))
                break;
            prev = at;
            v += s * kQuarterDegree;
        }
        places.push_back(Place{at, DPoint{-std::sin(v) * kx, -std::cos(v) * ky}});
    }
    return places;
}

std::vector<CTypeAlign::Place> CTypeAlign::GetCharPositions() const
{
    // An empty result stands for no path or for numbers that cannot be used; Layout then ends with
    // a zero size.
    if (m_block.shapeKind > kLastKind || !GeometryFinite())
        return {};
    const std::vector<double> pos = Distribute();
    if (std::any_of(pos.begin(), pos.end(), [](double p) { return !std::isfinite(p); }))
        return {};
    if (m_category == kArc || m_category == kEllipse)
        return EllipsePositions(pos);
    std::vector<Place> places;
    if (m_category == kLine) {
        const double length = Distance(m_line[0], m_line[1]);
        // u * d is the unit direction. A line shorter than 1e-6 gets u = 0, which avoids dividing
        // by zero and leaves its characters at the first end.
        const double u = length < 1e-6 ? 0 : 1 / length;
        const DPoint d{m_line[1].x - m_line[0].x, m_line[1].y - m_line[0].y};
        for (double p : pos)
            places.push_back(Place{DPoint{m_line[0].x + p * u * d.x, m_line[0].y + p * u * d.y},
                                   DPoint{u * d.x, u * d.y}});
        return places;
    }
    const BezierCurve c = BezierFromPoints(m_curve);
    for (double p : pos) {
        DPoint at{};
        BezierPointAtLength(c.x, c.y, p, &at.x, &at.y);
        // The point is found by arc length, but the derivative needs the curve parameter, which is
        // recovered from the nearest point. The tangent is not normalised, as GetGlyphAngle uses
        // its direction alone.
        const double t = BezierNearestParam(c.x, c.y, at.x, at.y);
        places.push_back(Place{at, DPoint{BezierDerivative(c.x, t), BezierDerivative(c.y, t)}});
    }
    return places;
}

double CTypeAlign::GetGlyphAngle(const DPoint& tangent) const
{
    if (m_block.upright == 1)
        return 0;
    double x = std::atan2(-tangent.y, tangent.x);
    if (x < 0)
        x += 2 * kPi;
    const WORD kind = m_block.shapeKind;
    // The subtraction makes the angle zero where the path runs in reading direction. At the top of
    // kind 0 the tangent points left, so x is pi and the glyph stands at 0. A vertical line
    // running down gives x = 3 * pi / 2, which also becomes 0.
    if (kind == 0 || kind == 2)
        return Horizontal() ? x - kPi : x - kPi / 2;
    return Horizontal() ? x : x - 3 * kPi / 2;
}

void CTypeAlign::MeasureBounds(const std::vector<Place>& places, std::vector<DPoint>* corners)
{
    double advances[kMaxChars]{};
    double heights[kMaxChars]{};
    CArtShared(m_unitsPerInch).GetGlyphSizes(advances, heights, &m_block);
    const double half = m_block.extentX / 2.0;
    DRect box{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const DPoint p = places[i].point;
        const double a = advances[i];
        const double e = heights[i];
        const double d = m_block.descents[i];
        const double x0 = Horizontal() ? p.x - a / 2 : half + p.x - a / 2;
        // With height 100 and descent 20 the horizontal cell reaches from 80 above the path point
        // to 40 below it, since its height is 1.2 * e. The cell is then turned about the path
        // point, not about its own centre.
        const double y0 = Horizontal() ? p.y - e + d : p.y - e / 2 + d;
        DPoint quad[4];
        RectToQuad(x0, y0, x0 + a, y0 + 1.2 * e, quad);
        RotatePoints(GetGlyphAngle(places[i].tangent), p, quad, 4);
        DRect b{};
        BoundingDRect(&b, quad, 4);
        // The first box replaces the zero rectangle instead of being joined to it; otherwise the
        // origin would count as part of the text.
        box = i == 0 ? b
                     : DRect{std::min(box.left, b.left), std::min(box.top, b.top),
                             std::max(box.right, b.right), std::max(box.bottom, b.bottom)};
        if (corners)
            corners->insert(corners->end(), quad, quad + 4);
    }
    // On a closed path the box keeps its size but is moved onto the centre of the ellipse, so
    // uneven letters around the edge do not push the text off centre.
    if (m_category == kEllipse && !places.empty()) {
        DRect e = m_ellipse;
        NormalizeDRect(e);
        const DPoint want = e.CenterPoint();
        const DPoint have = box.CenterPoint();
        box = DRect{box.left + want.x - have.x, box.top + want.y - have.y, box.right + want.x - have.x,
                    box.bottom + want.y - have.y};
    }
    // Draw adds this offset to the requested corner, which brings the top left of the box there.
    m_offsetToOrigin = DPoint{-box.left, -box.top};
    m_size = DPoint{box.right - box.left, box.bottom - box.top};
}

void CTypeAlign::Measure3D(std::vector<DPoint>& corners)
{
    // One four-point polygon stands for each character's cell, so the solid's extent is found
    // without tracing outlines.
    const int n = static_cast<int>(corners.size() / 4);
    m_extent3D = m_size;
    m_pointTotal = 4 * n;
    m_polygonCount = n;
    std::fill(m_polygonPoints, m_polygonPoints + kMaxPolygons, 0);
    std::fill(m_polygonPoints, m_polygonPoints + std::min(n, kMaxPolygons), 4);
    // The bounds are taken before the resize, because the added points are zero and would pull the
    // box to the origin.
    DRect b{};
    BoundingDRect(&b, corners.data(), static_cast<int>(corners.size()));
    corners.resize(corners.size() * 2); // the projection writes front and back
    DPoint offset = m_offset3D;
    CText3D solid;
    solid.Measure(&offset, &m_block, b.left, b.top, &m_extent3D, corners.data(), &m_pointTotal,
                  m_polygonPoints, &m_polygonCount);
    m_offset3D = offset;
    m_display = m_extent3D;
}

// Glyph sizes are taken from the block, so code that changes the font has to refresh them with
// MeasureGlyphs first, as FitToSize does.
void CTypeAlign::Layout(platform::DeviceContext*)
{
    const std::vector<Place> places = GetCharPositions();
    std::vector<DPoint> corners;
    MeasureBounds(places, Is3D() ? &corners : nullptr);
    // Flat text keeps these values; Measure3D replaces them when there are cells to project.
    m_display = m_size;
    m_extent3D = m_size;
    if (Is3D() && !corners.empty())
        Measure3D(corners);
}

CTypeAlign::Geometry CTypeAlign::SaveGeometry() const
{
    Geometry g{m_ellipse, {m_arc[0], m_arc[1]}, {m_line[0], m_line[1]}, {}};
    std::copy(m_curve, m_curve + 4, g.curve);
    return g;
}

void CTypeAlign::RestoreGeometry(const Geometry& g)
{
    m_ellipse = g.ellipse;
    std::copy(g.arc, g.arc + 2, m_arc);
    std::copy(g.line, g.line + 2, m_line);
    std::copy(g.curve, g.curve + 4, m_curve);
}

// Scales about the coordinate origin, which also shifts the path; the offset that MeasureBounds
// computes afterwards takes the shift out again. Clearly unequal factors turn a circle into an
// ellipse, whose positions then come from the stepwise walk.
void CTypeAlign::ScaleGeometry(double sx, double sy)
{
    auto scale = [sx, sy](DPoint& p) { p = DPoint{p.x * sx, p.y * sy}; };
    switch (m_category) {
    case kArc:
    case kEllipse:
        m_ellipse =
            DRect{m_ellipse.left * sx, m_ellipse.top * sy, m_ellipse.right * sx, m_ellipse.bottom * sy};
        std::for_each(m_arc, m_arc + 2, scale);
        return;
    case kLine:
        std::for_each(m_line, m_line + 2, scale);
        return;
    case kBezier:
        std::for_each(m_curve, m_curve + 4, scale);
        return;
    default:
        return;
    }
}

// The first round applies the caller's factors, later rounds the ratio of target to measured
// extent. Repeats are needed because the extent includes the glyphs and so does not grow in step
// with the path.
void CTypeAlign::FitToSize(platform::DeviceContext* dc, double sx, double sy, double targetWidth,
                           double targetHeight, bool scaleFont)
{
    auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    const CArtShared shared(m_unitsPerInch);
    for (int round = 1; round <= kMaxFitRounds; ++round) {
        // Taken before scaling, so that giving up steps back to the path of the round before.
        const Geometry kept = SaveGeometry();
        const DPoint keptSize = m_size;
        ScaleGeometry(sx, sy);
        if (scaleFont) {
            const long size = std::lround(m_block.style.size * sx);
            // Clamped before the cast, because a WORD would wrap a large or negative size. Size
            // 240 with factor 1.25 gives 300.
            m_block.style.size = static_cast<WORD>(std::clamp<long>(size, 10, 9990));
            shared.MeasureGlyphs(dc, &m_block);
        }
        Layout(dc);
        const DPoint drawn = FitExtent();
        double fx = 1;
        double fy = 1;
        // An extent of 1 or less gives no usable ratio; both factors stay 1 and the fit ends as
        // converged.
        if (drawn.x > 1 && drawn.y > 1) {
            fx = targetWidth / drawn.x;
            fy = targetHeight / drawn.y;
        }
        // A target of 1000 against a drawn 800 gives 1.25 and calls for another round; against a
        // drawn 1050 it gives about 0.95 and is accepted.
        const bool fxIn = within(fx, 0.9, 1.05);
        const bool fyIn = within(fy, 0.9, 1.05);
        // For the straight line of kind 4 one matching axis is enough, since scaling the path does
        // not change how thick the text is across the line.
        const bool converged = m_block.shapeKind == 4 ? (fxIn || fyIn) : (fxIn && fyIn);
        if (converged)
            return;
        // From round 11 on, a factor outside 0.7 to 1.2 on either axis counts as diverging; milder
        // misses may go on to the last round.
        const bool runaway = round > 10 && !(within(fx, 0.7, 1.2) && within(fy, 0.7, 1.2));
        // The last round gives up as a runaway fit does.
        if (runaway || round == kMaxFitRounds) {
            RestoreGeometry(kept);
            m_size = keptSize;
            Layout(dc);
            return;
        }
        sx = fx;
        sy = fy;
    }
}

void CTypeAlign::CopyFrom(const CTypeAlign& source)
{
    if (&source == this)
        return;
    m_unitsPerInch = source.m_unitsPerInch;
    m_origin = source.m_origin;
    m_size = source.m_size;
    m_offsetToOrigin = source.m_offsetToOrigin;
    m_display = source.m_display;
    m_category = source.m_category;
    m_reverse = source.m_reverse;
    // Just the geometry that the copied category uses is taken over. The block has to be brought
    // over separately, or shape kind and category may disagree.
    switch (m_category) {
    case kArc:
    case kEllipse:
        m_ellipse = source.m_ellipse;
        std::copy(source.m_arc, source.m_arc + 2, m_arc);
        break;
    case kLine:
        std::copy(source.m_line, source.m_line + 2, m_line);
        break;
    case kBezier:
        std::copy(source.m_curve, source.m_curve + 4, m_curve);
        break;
    default:
        break;
    }
    // The source's block decides this; when the source is flat, the target keeps its own solid
    // fields.
    if (source.Is3D()) {
        m_extent3D = source.m_extent3D;
        m_offset3D = source.m_offset3D;
        m_flip = source.m_flip;
        m_angle = source.m_angle;
    }
}

namespace {

void WritePoints(platform::Archive& ar, const DPoint* points, int count)
{
    for (int i = 0; i < count; ++i)
        WriteDPoint(ar, points[i]);
}

void ReadPoints(platform::Archive& ar, DPoint* points, int count)
{
    for (int i = 0; i < count; ++i) {
        ReadDPoint(ar, &points[i]);
        platform::RequireFinite({points[i].x, points[i].y});
    }
}

} // namespace

void CTypeAlign::Serialize(platform::Archive& ar)
{
    // The order is the record's format. Category comes before geometry and block before the solid
    // fields, because the reader uses them to tell which parts follow. The block goes out as raw
    // bytes, so its layout in memory is part of the format too.
    if (ar.IsStoring()) {
        ar.WriteDouble(m_unitsPerInch);
        for (const DPoint& p : {m_origin, m_size, m_offsetToOrigin, m_display})
            WriteDPoint(ar, p);
        ar.WriteWord(m_category);
        ar.WriteByte(m_reverse);
        ar.Write(&m_block, sizeof m_block);
        if (m_category == kArc || m_category == kEllipse) {
            WriteDRect(ar, m_ellipse);
            WritePoints(ar, m_arc, 2);
        } else if (m_category == kLine) {
            WritePoints(ar, m_line, 2);
        } else if (m_category == kBezier) {
            WritePoints(ar, m_curve, 4);
        }
        if (Is3D()) {
            WriteDPoint(ar, m_extent3D);
            WriteDPoint(ar, m_offset3D);
            ar.WriteWord(m_flip);
            ar.WriteDouble(m_angle);
        }
        return;
    }
    // Read whole into a copy: a damaged record leaves this engine as it was.
    CTypeAlign loaded;
    loaded.m_unitsPerInch = ar.ReadDouble();
    platform::RequireFinite({loaded.m_unitsPerInch});
    for (DPoint* p : {&loaded.m_origin, &loaded.m_size, &loaded.m_offsetToOrigin, &loaded.m_display})
        ReadPoints(ar, p, 1);
    loaded.m_category = ar.ReadWord();
    loaded.m_reverse = ar.ReadByte();
    ar.ReadExact(&loaded.m_block, sizeof loaded.m_block);
    if (loaded.m_category == kArc || loaded.m_category == kEllipse) {
        ReadDRect(ar, &loaded.m_ellipse);
        const DRect& e = loaded.m_ellipse;
        platform::RequireFinite({e.left, e.top, e.right, e.bottom});
        ReadPoints(ar, loaded.m_arc, 2);
    } else if (loaded.m_category == kLine) {
        ReadPoints(ar, loaded.m_line, 2);
    } else if (loaded.m_category == kBezier) {
        ReadPoints(ar, loaded.m_curve, 4);
    }
    if (loaded.Is3D()) {
        ReadPoints(ar, &loaded.m_extent3D, 1);
        ReadPoints(ar, &loaded.m_offset3D, 1);
        loaded.m_flip = ar.ReadWord();
        loaded.m_angle = ar.ReadDouble();
        platform::RequireFinite({loaded.m_angle});
    }
    // CopyFrom leaves out the block, and for flat text the solid fields as well, so they are
    // assigned here; otherwise old values of this object would remain. The sizes come from the
    // record as they stand, with no new layout.
    m_block = loaded.m_block;
    CopyFrom(loaded);
    m_extent3D = loaded.m_extent3D;
    m_offset3D = loaded.m_offset3D;
    m_flip = loaded.m_flip;
    m_angle = loaded.m_angle;
}
