#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"
#include "platform/memory/GlobalMemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Gradient pictures: the colour ramp of 2 to 8 stops that may repeat, the fourteen generators that
// colour a square 24-bit picture from it, and the packed DIB that the fills stretch over a shape.
// Everything here is a pure function of its parameters: the same settings give the same pixels.

inline constexpr WORD kGradientSawWave = 0x0001;       // saw-tooth instead of triangle waves
inline constexpr WORD kGradientMirrorRows = 0x0100;    // picture mirrored top to bottom
inline constexpr WORD kGradientMirrorColumns = 0x0200; // picture mirrored left to right

inline constexpr int kGradientMinSide = 16;
inline constexpr int kGradientMaxSide = 512;
inline constexpr int kGradientMaxStops = 8;
inline constexpr int kGradientKindCount = 14;

// Per percent 0..100 of a gradient's length, the index of the stop segment covering it: -1 before the
// first stop, i between stops i and i + 1, count - 1 at and after the last stop.
using StopLookup = std::array<int, 101>;

struct GradientStops
{
    int count = 2;
    int positions[kGradientMaxStops] = {0, 100};
    COLORREF colors[kGradientMaxStops] = {RGB(0, 0, 0), RGB(255, 255, 255)};
    int repeat = 1;     // how often the stop sequence runs over the gradient
    double gamma = 1.0; // exponent applied to every colour; 1 means none
};

// The stored gradient settings of a fill, as the drawing context holds them.
struct GradientSettings
{
    int kind = 0; // 0..13; anything outside 1..13 draws the linear gradient
    int resolution = 256;
    double angle = 0.0; // degrees
    DPoint centre;      // percent of the filled area
    WORD flags = 0;
    WORD param1 = 0; // scale of kinds 4..13
    WORD param2 = 0; // frequency or level of kinds 4, 6 and 8..13
    GradientStops stops;
};

// Stored repeat counts come from documents and the settings: drawing counts one below 1 as 1 and
// one above 100 as 100, where the ramp would divide by zero or index past its lookup.
int EffectiveRepeat(int repeat);
// A stop count outside 2..8 counts as 2, as the drawing context's normalisation makes it.
int EffectiveStopCount(int count);
// Side of the square picture: resolution times the effective repeat, clamped to 16..512.
int GradientSide(int resolution, int repeat);

// clamp(c0 + trunc(delta * t), 0, 255). Inline, as the ramp's colour below: called for every pixel of a
// gradient, and a call into the shared library goes through its procedure table.
inline int InterpolateChannel(int c0, int delta, double t)
{
    const double v = c0 + std::trunc(delta * t);
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : static_cast<int>(v);
}

StopLookup BuildStopLookup(const GradientStops& stops);

// The colour ramp of a set of stops, with its lookup and gamma table worked out once.
class GradientRamp
{
public:
    explicit GradientRamp(const GradientStops& stops);

    // The colour at position along a length of total; total <= 0 gives stop 0's colour, positions
    // outside 0..total the end colours.
    COLORREF ColorAt(double total, double position) const;
    const StopLookup& Lookup() const { return m_lookup; }

private:
    COLORREF Corrected(int r, int g, int b) const { return RGB(m_gamma[r], m_gamma[g], m_gamma[b]); }

    StopLookup m_lookup{};
    int m_count = 2;
    int m_repeat = 1;
    int m_period = 100; // percent per repeat
    int m_positions[kGradientMaxStops]{};
    COLORREF m_colors[kGradientMaxStops]{};
    COLORREF m_ends[2]{}; // stop 0 and the last stop, gamma applied
    std::array<BYTE, 256> m_gamma{};
};

inline COLORREF GradientRamp::ColorAt(double total, double position) const
{
    if (!(total > 0))
        return m_ends[0];
    // trunc(position * 100 / total) as a percent index 0..100; not-a-number gives 0.
    const double percent = position * 100 / total;
    const int e = !(percent > 0) ? 0 : percent >= 100 ? 100 : static_cast<int>(percent);
    const int i = m_lookup[static_cast<std::size_t>(e)];
    if (i < 0)
        return m_ends[0];
    if (i >= m_count - 1)
        return m_ends[1];

    const int m = m_period * (e / m_period);
    const double s0 = total * (m + m_positions[i] / m_repeat) / 100;
    const double s1 = total * (m + m_positions[i + 1] / m_repeat) / 100;
    double t = 0.0;
    if (s1 != s0) {
        t = (position - s0) / (s1 - s0);
        t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    }
    const COLORREF a = m_colors[i];
    const COLORREF b = m_colors[i + 1];
    return Corrected(InterpolateChannel(GetRValue(a), GetRValue(b) - GetRValue(a), t),
                     InterpolateChannel(GetGValue(a), GetGValue(b) - GetGValue(a), t),
                     InterpolateChannel(GetBValue(a), GetBValue(b) - GetBValue(a), t));
}

// The ends of a linear gradient's axis in the box for a gradient angle in degrees (counter-clockwise,
// y growing downwards): at 0 from the middle of the left side to the middle of the right side, at
// 90 from the bottom middle to the top middle, between them from corner to corner.
void LinearGradientAxis(double left, double top, double right, double bottom, double angle, DPoint* start,
                        DPoint* end);

// What a picture's pixels depend on once the shape's geometry has been taken into account.
struct GradientSpec
{
    int kind = 0;
    int side = kGradientMinSide;
    WORD flags = 0;
    double shapeAngle = 0.0;    // degrees, after the mirror flags
    double gradientAngle = 0.0; // degrees as stored
    DPoint pixelCentre;         // kinds 1..3, in pixels
    DPoint unitCentre;          // kinds 4..13, in the unit grid, turned against the shape
    double p1 = 1e-30;          // parameter 1, never 0
    double p2 = 0.0;
    DPoint axisStart; // kind 0, in pixels, moved by the centre
    DPoint axisEnd;
};

// The gradient geometry for a shape whose points have the bounding box box and that was built as referenceBox
// turned by shapeAngle degrees about rotationCentre.
GradientSpec MakeGradientSpec(const GradientSettings& settings, const DRect& box, const DRect& referenceBox,
                              double shapeAngle, DPoint rotationCentre);

// A side x side picture in the rows of a 24-bit bottom-up DIB; (x, y) counts y from the top.
struct GradientPixels
{
    BYTE* bits = nullptr;
    int side = 0;
    std::size_t stride = 0;

    BYTE* Row(int y) const { return bits + static_cast<std::size_t>(side - 1 - y) * stride; }
};

// The generators: each colours every pixel of out (out.side must equal spec.side).
using GradientGenerator = void (*)(const GradientSpec& spec, const GradientRamp& ramp,
                                   const GradientPixels& out);
void GenerateLinearGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateCircleGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateSquareGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateConeGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateNoiseGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateHyperbolaGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateCrossWaveGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateStripeGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateLatticeGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateSpiralGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateRosetteGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateSwirlGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateZigzagGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out);
void GenerateRingSectorGradient(const GradientSpec& spec, const GradientRamp& ramp,
                                const GradientPixels& out);

// The generator of a gradient kind; kinds outside 1..13 give the linear one.
GradientGenerator GradientGeneratorFor(int kind);

// Applies the mirror flags: 0x0100 reverses the rows, 0x0200 the pixels of each row.
void MirrorGradientPixels(const GradientPixels& pixels, WORD flags);

// The picture as a packed DIB (40-byte header, then the pixels), mirrored by the gradient's flags; an empty
// block when the memory cannot be had.
platform::GlobalBlock MakeGradientDib(const GradientSpec& spec, const GradientRamp& ramp);
