#pragma once

#include "platform/geometry/Geometry.h"

// Cubic Bezier arithmetic for text set along curves and between curves. A curve is given as the x
// and y coordinates of its four points P0..P3; power-basis coefficients a0..a3 give
// B(t) = a0 + a1 t + a2 t^2 + a3 t^3.

double BezierPoint(const double c[4], double t);
double BezierDerivative(const double c[4], double t);
void BezierCoefficients(const double x[4], const double y[4], double ax[4], double ay[4]);
// The parameter of the point nearest to (px, py) where the curve's tangent allows a quadratic
// solution; outside [0, 1] only when that equation degenerates to a linear one.
double BezierNearestParam(const double x[4], const double y[4], double px, double py);
// The chord length at steps of 0.1, rounded.
int BezierLength(const double x[4], const double y[4], const double ax[4], const double ay[4]);
// The chord length at steps of 1/n; a straight curve gives its exact length.
double BezierLengthSteps(const double x[4], const double y[4], const double ax[4], const double ay[4], int n);
// The first sample at which the chord length from P0 reaches length; P3 when none does.
void BezierPointAtLength(const double x[4], const double y[4], double length, double* px, double* py);
// The minimum and maximum of one coordinate over samples of the curve.
void BezierRange(const double c[4], double out[2]);
// The exact bounding rectangle.
void BezierBounds(const double x[4], const double y[4], DRect* out);

// One cubic curve as its x and y coordinates.
struct BezierCurve
{
    double x[4];
    double y[4];
};

BezierCurve BezierFromPoints(const DPoint p[4]);
// The cubic through c(a) and c(b) with end tangents scaled to the interval.
BezierCurve BezierSubCurve(const BezierCurve& c, double a, double b);
// Each point p + f (q - p).
BezierCurve BezierBlend(const BezierCurve& p, const BezierCurve& q, double f);
