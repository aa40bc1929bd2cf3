#pragma once

#include "platform/geometry/IntGeometry.h"
#include "platform/memory/GlobalMemory.h"

#include <type_traits>
#include <vector>

namespace platform {
class Archive;
}

// Points and rectangles in document units (0.1 mm, y growing downwards). Angles are radians unless a
// name says degrees; a positive angle turns counter-clockwise as seen on the screen.

struct DPoint
{
    double x = 0.0;
    double y = 0.0;

    // Exact comparison: the render caches compare stored offsets bit for bit.
    bool IsEqual(double px, double py) const { return x == px && y == py; }
};

struct DRect
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // Half-open: the right and bottom edges are outside; a not-a-number coordinate is never inside.
    bool PtInRect(double x, double y) const { return left <= x && x < right && top <= y && y < bottom; }
    void Inflate(double dx, double dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void Deflate(double dx, double dy) { Inflate(-dx, -dy); }
    // A copy moved by (dx, dy) into out.
    void OffsetCopy(DRect* out, double dx, double dy) const
    {
        if (out)
            *out = DRect{left + dx, top + dy, right + dx, bottom + dy};
    }
    void OffsetByDoubles(double dx, double dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // This becomes the common area of a and b (all zero when they are apart); false when it has no
    // width or no height. a or b may be this rectangle.
    bool Intersect(const DRect& a, const DRect& b);
    bool IsEqual(const DRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    DPoint CenterPoint() const { return DPoint{(left + right) / 2, (top + bottom) / 2}; }
};

// Both are stored as raw bytes inside records and archives.
static_assert(sizeof(DPoint) == 16 && std::is_standard_layout_v<DPoint> &&
              std::is_trivially_copyable_v<DPoint>);
static_assert(sizeof(DRect) == 32 && std::is_standard_layout_v<DRect> && std::is_trivially_copyable_v<DRect>);

// Rounding and conversion. Values beyond the int range saturate and not-a-number gives 0, so absurd
// coordinates from a damaged file cannot make the conversion undefined.
// Half away from zero: 2.5 -> 3, -2.5 -> -3.
int RoundToInt(double v);
// Toward zero: -1.9 -> -1.
int TruncToInt(double v);
// Each coordinate truncated toward zero, not rounded.
CRect DRectToRect(const DRect& r);
// Drawing: a logical coordinate or length handed to the device, truncated toward zero and held within
// kDeviceLimit either side (ten kilometres of document), so that sums and differences of two still fit
// an int; not-a-number gives 0. Every double that becomes a drawing integer goes through these.
inline constexpr double kDeviceLimit = 1.0e8;
int ToDeviceInt(double v);
CRect ToDeviceRect(const DRect& r);
// mode 0: each coordinate rounded to an integer; mode 2: to two decimals; any other mode: to one
// decimal (through the decimal text, so the result is the double nearest to the printed value).
DPoint* RoundDPoint(DPoint* out, DPoint p, int mode);

// Rectangles.
void NormalizeDRect(DRect& r);
// left and top move out by m.left and m.top, right and bottom by m.right and m.bottom.
void InflateDRect(DRect& r, const DRect& m);
void InflateDRectBy(DRect& r, double l, double t, double rt, double b);
// Empty inputs are not skipped: the all-zero rectangle adds the origin. False when out has no width
// or no height. out may be a or b.
bool UnionDRect(DRect* out, const DRect& a, const DRect& b);
// The smallest rectangle holding the n points; all zero when there are none.
DRect* BoundingDRect(DRect* out, const DPoint* pts, int n);
// Corners top-left, top-right, bottom-right, bottom-left.
DPoint* RectToQuad(double l, double t, double r, double b, DPoint out[4]);

// The part of a closed polygon inside the box (edges included), cut side by side. Every point inside
// the box keeps the winding number the polygon has around it, so a fill by either rule is the same
// there; the cuts add edges along the box's sides only.
std::vector<DPoint> ClipPolygonToDRect(std::vector<DPoint> polygon, const DRect& box);

// Angles.
double NormalizeRadians(double a); // [0, 2*pi)
double NormalizeDegrees(double a); // [0, 360)
// Counter-clockwise on the screen from the positive x axis, in [0, 2*pi); (0, -1) gives pi/2.
double VectorAngle(double dx, double dy);
double SegmentAngle(double x1, double y1, double x2, double y2);

// Rotation about a centre, counter-clockwise on the screen for a positive angle.
void RotatePoint(double angle, DPoint centre, DPoint* p);
void RotatePoints(double angle, DPoint centre, DPoint* pts, int n);
// The corners of the rectangle (in RectToQuad order) turned about its centre.
DPoint* RotatedRectQuad(double angle, double l, double t, double r, double b, DPoint out[4]);
// The four corners of a rectangle turned by angle, from two opposite corners; pair[1] is the pivot.
// firstIsCorner0 true: pair[0], its neighbour along the rectangle's x side, pair[1], the last corner;
// false: the neighbour, pair[0], the last corner, pair[1].
void RotatedRectCorners(double angle, const DPoint pair[2], DPoint out[4], bool firstIsCorner0);
// The largest rectangle with r's centre and aspect ratio that, turned by angle, still lies inside r.
DRect* FitRotatedRect(DRect* out, double angle, DRect r);

// Periodic waves of period 2*pi for the gradient fills.
// Piecewise-linear sine: 0 at 0, 1 at pi/2, 0 at pi, -1 at 3*pi/2.
double TriangleSine(double x);
double TriangleCosine(double x);
// Rises from -1 at x = -pi/2 towards 1 over one period, then jumps back.
double SawWave(double x);
double SawWaveShifted(double x);

// Archive form: the doubles in field order, no header. The archive throws on a wrong direction or a
// short read.
void WriteDPoint(platform::Archive& ar, DPoint p);
void ReadDPoint(platform::Archive& ar, DPoint* p);
void WriteDRect(platform::Archive& ar, const DRect& r);
void ReadDRect(platform::Archive& ar, DRect* r);

// A new zero-initialised block with a copy of h's bytes; nullptr when it cannot be made or h cannot
// be locked.
platform::HGLOBAL DuplicateGlobalBlock(platform::HGLOBAL h);
