#pragma once

#include "image/MaskInfo.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "platform/memory/GlobalMemory.h"

// No line colour or no fill colour.
inline constexpr COLORREF kNoColor = 0xFFFFFFFF;

// A double coordinate as the device context takes it: each value rounded half away from zero.
CPoint DPointToPoint(const DPoint& p);
CPoint DPointToPoint(double x, double y);

// The hatch style (HS_...) a fill draws for its hatch kind; other kinds draw horizontal lines.
int FillHatchStyle(int hatchKind);

// The intersection of two lines, each given by two integer points, rounded half away from zero.
// 1 and *out, or 0 (out untouched) when the lines are parallel or both vertical.
int IntersectLines(const POINT line1[2], const POINT line2[2], POINT* out);

// Flattens segments cubic Bezier segments (3 * segments + 1 control points) into out: about one point
// per divisor units of each segment's city-block size (divisor at least 6). Answers the points
// written, or -k when segment k did not fit into capacity.
int FlattenBezier(const DPoint* points, int segments, int divisor, DPoint* out, int capacity);
// FlattenBezier with the divisor doubled until the points fit (up to 2048); 0 when they never fit or
// there is no whole segment.
int FlattenBezierFit(const DPoint* points, int count, DPoint* out, int capacity, int divisor);

// The drawing context every part draws through: it shares the caller's device context (the caller
// keeps it) and draws in doubles of the caller's logical units with its own dashes for wide lines,
// its own arrowheads, curves, closed shapes and fills. The drawing state mirrors a part's line, arrow
// and fill records; subclasses load it from those records.
class CFDC : public platform::DeviceContext
{
public:
    explicit CFDC(const platform::DeviceContext& dc);
    ~CFDC() override;
    CFDC(const CFDC&) = delete;
    CFDC& operator=(const CFDC&) = delete;

    // Answers the previous flag.
    int SetPrintInvert(int flag);
    // The gamma of gradient colours (1.0: none); set before the styles.
    void SetGamma(double gamma) { m_gamma = gamma; }
    // Brings line kind, fill kind and (for gradients) the stops into range; stops sorted by position.
    void Normalize();

    // Lines. DrawPolyline answers false, drawing nothing, when there is no line to draw. The dash
    // phase runs on across the corners of one call and starts afresh with every call.
    bool DrawPolyline(const DPoint* points, int count, bool closed);
    void DrawDashedSegment(double x1, double y1, double x2, double y2);
    // Tip at (x, y); (dx, dy) points from the tip back along the line.
    void DrawArrowHead(double x, double y, double dx, double dy);
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawPolylineArrows(const DPoint* points, int count);

    // Fills. Reference box, angle (degrees) and rotation centre tell how the shape was built (its
    // unrotated box turned about the centre); they place gradients and images.
    void FillPolygon(const DPoint* points, int count, const DRect& referenceBox, double angle,
                     DPoint rotationCentre);
    void FillPolyPolygon(const DPoint* points, const int* counts, int polygonCount, const DRect& referenceBox,
                         double angle, DPoint rotationCentre);
    void FillGradient(const DRect& box, const DRect& referenceBox, double angle, DPoint rotationCentre);
    void FillImage(const DRect& box, double angle, DPoint rotationCentre);
    void FillImageRotatedRect(const DRect& rect, double angle, DPoint rotationCentre);
    COLORREF GradientColorAt(double total, double position) const;

    // Curves and shapes; angles are degrees, shapes turn counter-clockwise about the rotation centre.
    void DrawBezier(const DPoint* points, int count);
    void DrawClosedBezier(const DPoint* points, int count, double angle);
    // False when nothing could be built.
    bool DrawArc(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre);
    void DrawPie(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre);
    void DrawChord(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre);
    void DrawEllipse(const DRect& rect, double angle, DPoint rotationCentre);
    void DrawRoundRect(const DRect& rect, double cornerWidth, double cornerHeight, double angle,
                       DPoint rotationCentre);
    void DrawPolygon(const DPoint* points, int count, double angle);
    // 1 when drawn, 0 for no polygons, -(i + 1) when outline i has fewer than 2 points (nothing drawn).
    int DrawPolyPolygon(const DPoint* points, const int* counts, int polygonCount, double angle);
    int DrawPolyPolyline(const DPoint* points, const int* counts, int polygonCount);

    // Points of the ellipse (cx, cy, rx, ry) from startDeg to endDeg at about one device pixel per
    // step (never finer than 1 degree), turned by angle; appended to out[0..count) up to capacity,
    // skipping a point equal to the last one. Answers the new count.
    int RotatedArcPoints(DPoint* out, int count, int capacity, double cx, double cy, double rx, double ry,
                         double startDeg, double endDeg, double angle, DPoint rotationCentre) const;
    // The arc of the ellipse in rect from the direction of start to the direction of end (equal
    // directions: the full ellipse), optionally led by the centre, turned by angle.
    int BuildArcPoints(DPoint* out, int count, int capacity, const DRect& rect, DPoint start, DPoint end,
                       double angle, DPoint rotationCentre, bool withCentre) const;
    // The box of the same unrotated sweep.
    static DRect ArcBounds(const DRect& rect, DPoint start, DPoint end, bool withCentre);
    void DrawArcArrows(const DRect& rect, DPoint start, DPoint end, double angle, DPoint rotationCentre);
    // The outline of DrawRoundRect: four quarter arcs, corner radii limited to half the sides.
    int RoundRectPoints(DPoint* out, int capacity, const DRect& rect, double cornerWidth, double cornerHeight,
                        double angle, DPoint rotationCentre) const;

    // Point buffers of the shapes.
    static constexpr int kArcCapacity = 370;
    static constexpr int kRoundRectCapacity = 400;
    static constexpr int kBezierCapacity = 8192;

protected:
    // Takes a borrowed image handle and an owned mask copy, freeing the previous mask copy.
    void SetFillImage(platform::HGLOBAL image, const MASK_INFO& maskCopy);
    void FreeFillMask();

    // The current dash-table row: element count, then the elements in line widths.
    const int* DashRow() const;
    void RefillDash();
    // A logical width in device pixels (horizontal component).
    int LogicalToDeviceWidth(int logical) const;
    // Fills the stop lookup from the current stops and repeat count.
    void BuildStopLookup();
    // Stretches a whole packed-DIB picture to the destination: a plain copy, or the invert sequence
    // while printing inverted.
    void StretchPicture(int x, int y, int width, int height, const void* bits, const BITMAPINFO* info);

    // Drawing state.
    double m_gamma = 1.0;
    int m_lineKind = 1;
    double m_lineWidth = 0.0;
    COLORREF m_lineColor = 0;
    int m_arrowKind = 0;
    int m_arrowEnds = 0;
    double m_arrowAngle = 30.0;
    double m_arrowLength = 10.0;
    int m_fillKind = 0;
    int m_hatchKind = 0;
    COLORREF m_fillColor = 0;
    COLORREF m_hatchColor = 0xFFFFFF;
    int m_gradientKind = 0;
    int m_gradientResolution = 256;
    double m_gradientAngle = 0.0;
    double m_gradientCenterX = 0.0;
    double m_gradientCenterY = 0.0;
    // Flags (0x0001 wave shape, 0x0100 and 0x0200 mirror), parameter 1, parameter 2, two unused words.
    WORD m_gradientBlock[5] = {0, 0, 0, 0, 0};
    int m_stopCount = 2;
    int m_stopPositions[8] = {0, 100, 0, 0, 0, 0, 0, 0};
    COLORREF m_stopColors[8] = {0, 0xFFFFFF, 0, 0, 0, 0, 0, 0};
    int m_repeatCount = 1;
    platform::HGLOBAL m_fillImage = nullptr; // borrowed from the image item
    MASK_INFO m_fillMask{};                  // owned copy
    int m_imageSizePercentX = 100;
    int m_imageSizePercentY = 100;
    int m_imageOffsetPercentX = 0;
    int m_imageOffsetPercentY = 0;
    int m_printInvert = 0;

    // Dash state of the current polyline.
    int m_penDown = 1;
    int m_dashLineKind = 1; // row of the dash table
    int m_dashIndex = 0;
    double m_dashRemaining = 0.0;

    // Per percent 0..100 the gradient segment index.
    int m_stopLookup[101] = {};
};
