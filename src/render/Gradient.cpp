/*
 * Turns a fill's gradient settings into a square 24-bit DIB. MakeGradientSpec folds the settings
 * and the shape's geometry into a GradientSpec, while GradientRamp prepares the stop lookup and
 * the gamma table. MakeGradientDib takes both, allocates the block, lets the generator of the kind
 * fill the rows and then applies the mirror flags. A generator is mainly a formula from pixel to
 * position; the ramp turns that position, measured against a total length, into a colour. Kinds 0
 * to 3 measure in pixels or degrees, kind 4 draws pseudo-random positions, and kinds 5 to 13 work
 * on a unit grid scaled by p1.
 */
#include "render/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDegree = kPi / 180;

// The wave range -1..1 maps onto the whole ramp of these kinds.
constexpr double kWaveTotal = 10000.0;

// A double that should be a byte; not-a-number gives 0.
int ClampByte(double v)
{
    // Written as a negated test because comparisons with not-a-number are false; v <= 0 would let
    // it through to the cast, which is undefined for it.
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<int>(v);
}

// The turn of the fills: x' = cx + dx cos a + dy sin a, y' = cy + dy cos a - dx sin a (a in degrees).
DPoint TurnAbout(DPoint p, DPoint centre, double degrees)
{
    const double a = degrees * kDegree;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return DPoint{centre.x + dx * c + dy * s, centre.y + dy * c - dx * s};
}

// From the shape's logical units into the picture, which is stretched over box.
DPoint ToPicture(DPoint p, const DRect& box, int side)
{
    // With box.left 100, box.right 300 and side 256, x = 150 lands on 256 * 50 / 200 = 64.
    return DPoint{side * (p.x - box.left) / (box.right - box.left),
                  side * (p.y - box.top) / (box.bottom - box.top)};
}

// A 24-bit DIB stores blue first, then green, then red, the reverse of the order in RGB().
void PutPixel(BYTE* p, COLORREF c)
{
    p[0] = static_cast<BYTE>(GetBValue(c));
    p[1] = static_cast<BYTE>(GetGValue(c));
    p[2] = static_cast<BYTE>(GetRValue(c));
}

// Colours every pixel from position(x, y) along total, rows from the top, pixels from the left.
template <typename Position>
void Paint(const GradientPixels& out, const GradientRamp& ramp, double total, Position position)
{
    // Position is called once per pixel in this fixed order. GenerateNoiseGradient relies on it,
    // as its position advances a generator's state and another order would change the picture.
    for (int y = 0; y < out.side; ++y) {
        BYTE* p = out.Row(y);
        for (int x = 0; x < out.side; ++x, p += 3)
            PutPixel(p, ramp.ColorAt(total, position(x, y)));
    }
}

// The unit grid of kinds 5..13: pixel x lies at origin.x + x * step.
struct UnitGrid
{
    DPoint origin;
    double step = 0.0;
};

// The grid spans 2 * s over the picture: p1 = 50 gives s = 1, so with a centre of 0 it runs from
// -1 to just below 1. For kind 11 the centre is scaled by s as well, which keeps the pattern's
// origin on the same pixel whatever p1 is; for the other kinds an off-centre origin shifts as p1
// changes.
UnitGrid GridOf(const GradientSpec& spec)
{
    const double s = spec.p1 / 50;
    UnitGrid grid;
    grid.step = 2 * s / spec.side;
    if (spec.kind == 11)
        grid.origin = DPoint{s * spec.unitCentre.x - s, s * spec.unitCentre.y - s};
    else
        grid.origin = DPoint{spec.unitCentre.x - s, spec.unitCentre.y - s};
    return grid;
}

double Theta(const GradientSpec& spec)
{
    return (spec.shapeAngle + spec.gradientAngle) * kDegree;
}

bool SawShape(const GradientSpec& spec)
{
    return (spec.flags & kGradientSawWave) != 0;
}

// f of the wave kinds: a triangle cosine, or the shifted saw wave with the saw-tooth flag.
double WaveF(bool saw, double x)
{
    return saw ? SawWaveShifted(x) : TriangleCosine(x);
}

// g of the wave kinds: a triangle sine, or the saw wave.
double WaveG(bool saw, double x)
{
    return saw ? SawWave(x) : TriangleSine(x);
}

// Kinds whose pixels depend on the grid turned by theta: position(v, u).
template <typename Position>
void PaintTurned(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out,
                 Position position)
{
    // The sine and cosine are worked out once per picture, and the lambda then turns the grid
    // point: v is the coordinate across the stripes of the wave kinds, u the one at right angles
    // to it.
    const UnitGrid grid = GridOf(spec);
    const double c = std::cos(Theta(spec));
    const double s = std::sin(Theta(spec));
    Paint(out, ramp, kWaveTotal, [&](int x, int y) {
        const double gx = grid.origin.x + x * grid.step;
        const double gy = grid.origin.y + y * grid.step;
        return position(gx * c - gy * s, gx * s + gy * c);
    });
}

// Kinds whose pixels depend on the polar form of the grid: position(psi, r).
template <typename Position>
void PaintPolar(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out,
                Position position)
{
    const UnitGrid grid = GridOf(spec);
    // atan2 gives -pi..pi, so the added full turn puts psi between Theta + pi and Theta + 3 pi,
    // positive whenever Theta is not negative.
    const double offset = Theta(spec) + kTwoPi;
    Paint(out, ramp, kWaveTotal, [&](int x, int y) {
        const double gx = grid.origin.x + x * grid.step;
        const double gy = grid.origin.y + y * grid.step;
        return position(std::atan2(gy, gx) + offset, std::hypot(gx, gy));
    });
}

// The generator of kind 4: any generator of 0..32767 will do, as long as a seed always gives the same
// sequence.
class NoiseSource
{
public:
    explicit NoiseSource(std::uint32_t seed) : m_state(seed) {}
    int Next()
    {
        // The unsigned product wraps modulo 2^32, which is well defined and part of the sequence;
        // a signed state would overflow.
        m_state = m_state * 214013u + 2531011u;
        // Takes bits 16 to 30, hence 0..32767. Seed 1 gives the state 2745024 and so returns 41.
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

} // namespace

int EffectiveRepeat(int repeat)
{
    return std::clamp(repeat, 1, 100);
}

int EffectiveStopCount(int count)
{
    return count < 2 || count > kGradientMaxStops ? 2 : count;
}

int GradientSide(int resolution, int repeat)
{
    // Multiplied in 64 bits so that a large resolution times up to 100 cannot overflow before the
    // clamp. Resolution 256 with 3 repeats gives 768, which becomes 512.
    const std::int64_t side = static_cast<std::int64_t>(resolution) * EffectiveRepeat(repeat);
    return static_cast<int>(std::clamp<std::int64_t>(side, kGradientMinSide, kGradientMaxSide));
}

// Writes the stop sequence once per period of 100 / repeat percent. Stops at 0 and 100 with repeat
// 2 give a period of 50: entries 0..48 hold 0, entry 49 holds 1, entries 50..99 hold 0 and entry
// 100 holds 1.
StopLookup BuildStopLookup(const GradientStops& stops)
{
    const int count = EffectiveStopCount(stops.count);
    const int repeat = EffectiveRepeat(stops.repeat);
    const int period = 100 / repeat;
    StopLookup lookup;
    // Percents that a period's stops leave uncovered lie after its last stop.
    lookup.fill(count - 1);
    int prev = 0;
    int idx = -1;
    for (int o = 0; o < repeat; ++o) {
        const int base = o * period;
        prev = 0;
        idx = -1;
        for (int j = 0; j < count; ++j) {
            // Scales the stop into the period and forces the positions to ascend within 0..period,
            // so the fill below stays inside the array. Stops at 0, 60 and 40 act as 0, 60 and 60,
            // which leaves the segment between the last two empty.
            const int w = std::min(std::max(stops.positions[j] / repeat, prev), period);
            if (prev < w) {
                // idx still names the previous stop here, so the percents before stop 0 receive
                // -1, which ColorAt answers with the first end colour.
                std::fill(lookup.begin() + base + prev, lookup.begin() + base + w, idx);
                // Every period but the last ends on its last stop's colour.
                if (w == period && o < repeat - 1)
                    lookup[base + period - 1] = idx + 1;
            }
            prev = w;
            ++idx;
        }
    }
    // Covers the rest after the last period's final stop, including entry 100 and what the integer
    // division leaves over: with 3 repeats the periods cover 0..98, and 99 and 100 are filled
    // here.
    std::fill(lookup.begin() + prev + (repeat - 1) * period, lookup.end(), idx);
    return lookup;
}

// Members are initialised in the order the class declares them, so m_repeat has to stay declared
// before m_period, which divides by it.
GradientRamp::GradientRamp(const GradientStops& stops)
    : m_lookup(BuildStopLookup(stops)), m_count(EffectiveStopCount(stops.count)),
      m_repeat(EffectiveRepeat(stops.repeat)), m_period(100 / m_repeat)
{
    // Copies the full arrays whatever the count, so the ramp does not depend on stops after
    // construction.
    std::copy(stops.positions, stops.positions + kGradientMaxStops, m_positions);
    std::copy(stops.colors, stops.colors + kGradientMaxStops, m_colors);
    for (int c = 0; c < 256; ++c) {
        // The exponent is 1 / gamma, so a gamma above 1 brightens the middle tones: with gamma 2,
        // 64 becomes 128. The 0.5 rounds to nearest, and ClampByte catches results outside the
        // byte range. Gamma 1 skips pow and keeps each value exactly.
        if (stops.gamma == 1.0)
            m_gamma[c] = static_cast<BYTE>(c);
        else
            m_gamma[c] = static_cast<BYTE>(ClampByte(std::pow(c / 255.0, 1 / stops.gamma) * 255 + 0.5));
    }
    // Has to follow the gamma loop, because Corrected reads m_gamma.
    for (int end = 0; end < 2; ++end) {
        const COLORREF c = m_colors[end == 0 ? 0 : m_count - 1];
        m_ends[end] = Corrected(GetRValue(c), GetGValue(c), GetBValue(c));
    }
}

// Inside a quadrant the exact angle makes no difference: 30 and 60 degrees both run from the
// bottom left to the top right corner. The slope of the colour bands comes from the angle later,
// in GenerateLinearGradient.
void LinearGradientAxis(double left, double top, double right, double bottom, double angle, DPoint* start,
                        DPoint* end)
{
    const double g = NormalizeDegrees(angle);
    const double midX = (left + right) / 2;
    const double midY = (top + bottom) / 2;
    DPoint s, e;
    if (g == 0) {
        s = {left, midY};
        e = {right, midY};
    } else if (g < 90) {
        s = {left, bottom};
        e = {right, top};
    } else if (g == 90) {
        s = {midX, bottom};
        e = {midX, top};
    } else if (g < 180) {
        s = {right, bottom};
        e = {left, top};
    } else if (g == 180) {
        s = {right, midY};
        e = {left, midY};
    } else if (g < 270) {
        s = {right, top};
        e = {left, bottom};
    } else if (g == 270) {
        s = {midX, top};
        e = {midX, bottom};
    } else {
        s = {left, top};
        e = {right, bottom};
    }
    *start = s;
    *end = e;
}

GradientSpec MakeGradientSpec(const GradientSettings& settings, const DRect& box, const DRect& referenceBox,
                              double shapeAngle, DPoint rotationCentre)
{
    GradientSpec spec;
    // Folding unknown kinds to 0 here lets the later tests on spec.kind and the choice of
    // generator agree.
    spec.kind = settings.kind >= 1 && settings.kind <= 13 ? settings.kind : 0;
    spec.side = GradientSide(settings.resolution, settings.stops.repeat);
    spec.flags = settings.flags;
    double a = shapeAngle;
    // The finished picture is mirrored after drawing, and one mirroring reverses the sense of a
    // turn, so the angle is reversed beforehand. With both flags the two reversals cancel: 30
    // becomes 330 and then 30 again. An angle of 0 with one flag becomes 360 and takes the turned
    // branch below.
    if (settings.flags & kGradientMirrorRows)
        a = 360 - a;
    if (settings.flags & kGradientMirrorColumns)
        a = 360 - a;
    spec.shapeAngle = a;
    spec.gradientAngle = settings.angle;
    // A tiny value instead of 0 shrinks the grid almost to a point but keeps its pixels apart
    // where the origin scales along, as for kind 11. PaintPolar can then still get a direction
    // from atan2, which a step of 0 would lose.
    spec.p1 = settings.param1 == 0 ? 1e-30 : settings.param1;
    spec.p2 = settings.param2;

    const DPoint centre = settings.centre;
    DPoint unit{centre.x / 50 - 1, centre.y / 50 - 1};
    // GridOf adds this centre to the coordinates, so it is negated to move the pattern towards the
    // chosen point. Centre 75 at angle 0 gives 0.5, then -0.5; with p1 = 50 the grid starts at
    // -1.5 and crosses 0 at three quarters of the side. The turn by -a expresses the offset in the
    // shape's own directions.
    if (spec.kind >= 4) {
        const double phi = -a * kDegree;
        const double c = std::cos(phi);
        const double s = std::sin(phi);
        unit = DPoint{-(unit.x * c - unit.y * s), -(unit.x * s + unit.y * c)};
    }
    spec.unitCentre = unit;

    const int side = spec.side;
    const double refWidth = referenceBox.right - referenceBox.left;
    const double refHeight = referenceBox.bottom - referenceBox.top;
    DPoint start, end;
    // For a turned shape the centre and the axis are found in the unturned reference box, turned
    // in logical units and only then scaled to the picture. Scaling first would distort the turn
    // whenever box is not square. Without a turn the picture's own square serves as the frame.
    if (a != 0) {
        const DPoint inRef{referenceBox.left + refWidth * centre.x / 100,
                           referenceBox.top + refHeight * centre.y / 100};
        spec.pixelCentre = ToPicture(TurnAbout(inRef, rotationCentre, a), box, side);
        LinearGradientAxis(referenceBox.left, referenceBox.top, referenceBox.right, referenceBox.bottom,
                           NormalizeDegrees(settings.angle), &start, &end);
        start = ToPicture(TurnAbout(start, rotationCentre, a), box, side);
        end = ToPicture(TurnAbout(end, rotationCentre, a), box, side);
    } else {
        spec.pixelCentre = DPoint{side * centre.x / 100, side * centre.y / 100};
        LinearGradientAxis(0, 0, side, side, settings.angle, &start, &end);
    }
    // Moves both ends by the centre's percentage of the axis, leaving its length unchanged. At
    // angle 0, side 256 and centre 50 the axis 0..256 becomes 128..384; the generator measures the
    // distance from the start both ways, so pixel 0 lies at 128 of 256, or 50 percent.
    const double shiftX = (end.x - start.x) * centre.x / 100;
    const double shiftY = (end.y - start.y) * centre.y / 100;
    spec.axisStart = DPoint{start.x + shiftX, start.y + shiftY};
    spec.axisEnd = DPoint{end.x + shiftX, end.y + shiftY};
    return spec;
}

void GenerateLinearGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const double beta = -spec.shapeAngle - NormalizeDegrees(spec.gradientAngle);
    const DPoint s = spec.axisStart;
    const DPoint e = spec.axisEnd;
    // Multiples of 90 degrees go to the branches below, since the tangent has no usable value at
    // odd ones and the colour then depends on a single coordinate.
    if (std::fmod(beta, 180) != 0 && std::fmod(beta, 90) != 0) {
        // The bands of equal colour are lines x = k * y + constant, and the position is the
        // horizontal distance from the one through the start. On a side of 100 at 45 degrees k is
        // 1, the axis runs from (0, 100) to (100, 0) and total is 200; pixel (0, 0) lies at 100,
        // half way.
        const double k = -std::tan(beta * kDegree);
        const double total = std::fabs(k * (e.y - s.y)) + std::fabs(e.x - s.x);
        Paint(out, ramp, total, [&](int x, int y) { return std::fabs(x - (k * (y - s.y) + s.x)); });
        return;
    }
    if (std::fmod(beta, 180) != 0) {
        // Vertical axis: one colour per row.
        const double total = std::fabs(e.y - s.y);
        for (int y = 0; y < out.side; ++y) {
            const COLORREF c = ramp.ColorAt(total, std::fabs(y - s.y));
            BYTE* p = out.Row(y);
            for (int x = 0; x < out.side; ++x, p += 3)
                PutPixel(p, c);
        }
        return;
    }
    // Horizontal axis: every row is the first one.
    const double total = std::fabs(e.x - s.x);
    BYTE* first = out.Row(0);
    for (int x = 0; x < out.side; ++x)
        PutPixel(first + 3 * x, ramp.ColorAt(total, std::fabs(x - s.x)));
    // Copies the pixel bytes alone; the padding up to stride is not touched. Row 0 must be
    // complete before this loop.
    for (int y = 1; y < out.side; ++y)
        std::memcpy(out.Row(y), first, static_cast<std::size_t>(out.side) * 3);
}

void GenerateCircleGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const DPoint c = spec.pixelCentre;
    // Half the side is the full ramp length, so pixels farther away take the last stop's colour.
    // With side 256 and the centre at 128, the corner at distance 181 is already past the end.
    Paint(out, ramp, spec.side / 2.0, [&](int x, int y) {
        const double dx = x - c.x;
        const double dy = y - c.y;
        return std::sqrt(dx * dx + dy * dy);
    });
}

void GenerateSquareGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const DPoint c = spec.pixelCentre;
    const double beta = -spec.shapeAngle - NormalizeDegrees(spec.gradientAngle);
    if (beta == 0) {
        Paint(out, ramp, spec.side / 2.0,
              [&](int x, int y) { return std::max(std::fabs(x - c.x), std::fabs(y - c.y)); });
        return;
    }
    // Turns the pixel's offset into the square's own axes; the larger of the two distances then
    // makes the lines of equal colour squares. The branch above gives the same measure without the
    // trigonometry.
    const double cb = std::cos(beta * kDegree);
    const double sb = std::sin(beta * kDegree);
    Paint(out, ramp, spec.side / 2.0, [&](int x, int y) {
        const double dx = x - c.x;
        const double dy = y - c.y;
        return std::max(std::fabs(dx * cb + dy * sb), std::fabs(dy * cb - dx * sb));
    });
}

void GenerateConeGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const DPoint c = spec.pixelCentre;
    const double offset = spec.shapeAngle + NormalizeDegrees(spec.gradientAngle);
    // The ramp runs once round the centre, starting at offset. The fmod turns a result of exactly
    // 360 into 0, so the start direction takes stop 0's colour and not the last one's.
    Paint(out, ramp, 360.0, [&](int x, int y) {
        const double degrees = VectorAngle(x - c.x, y - c.y) / kDegree;
        return std::fmod(NormalizeDegrees(degrees - offset), 360.0);
    });
}

void GenerateNoiseGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    // p2 sets the number of levels: 0 with side 256 gives a total of 129, 100 gives 1.
    const double total = std::trunc((100 - spec.p2) * (spec.side / 2.0) / 100 + 1);
    // q is the width of one level in generator units. With total 129, p1 near 0 gives about 254,
    // so the numbers spread over 0..129. With p1 = 50 it is about 127, positions reach 258, and
    // roughly half of the pixels pass the end and take the last colour.
    const double q = (32767 - spec.p1 * 32767 / 100 + 1) / total;
    // Seeded from the side alone, so pictures of the same size share one grain whatever their
    // colours are.
    NoiseSource noise(static_cast<std::uint32_t>(spec.side) * static_cast<std::uint32_t>(spec.side));
    Paint(out, ramp, total, [&](int, int) { return std::trunc(noise.Next() / q + 0.5); });
}

void GenerateHyperbolaGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    PaintTurned(spec, ramp, out, [&](double v, double u) {
        // Points with the same product u * v form hyperbolas. The product is 0 along both turned
        // axes, so these share one colour.
        const double w = 4 * u * v;
        if (saw)
            return SawWaveShifted(3 * kPi * std::fabs(w) + kPi) * 5000 + 5000;
        return 5000 - TriangleCosine(1.5 * kPi * w) * 5000;
    });
}

void GenerateCrossWaveGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const double p2 = spec.p2;
    // Uses true cosines whatever the saw flag says. Two waves of -1..1 times 2500 around 5000 stay
    // within 0..10000. p2 sets the frequency along u: 50 matches the one along v, and 0 makes that
    // term constant, leaving plain stripes in 0..5000.
    PaintTurned(spec, ramp, out, [&](double v, double u) {
        return (-std::cos(5 * kPi * v) - std::cos(kPi * u * p2 / 10)) * 2500 + 5000;
    });
}

void GenerateStripeGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    // Ignores u, so the stripes are straight. With p1 = 50 and no turn, v covers a range of 2 and
    // the picture shows five waves.
    PaintTurned(spec, ramp, out, [&](double v, double) { return 5000 - WaveF(saw, 5 * kPi * v) * 5000; });
}

void GenerateLatticeGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    const double p2 = spec.p2;
    // Adds two waves at right angles, as the cross wave does, but with the shape the saw flag
    // selects and without the sign change.
    PaintTurned(spec, ramp, out, [&](double v, double u) {
        return (WaveF(saw, 5 * kPi * v) + WaveF(saw, kPi * u * p2 / 10)) * 2500 + 5000;
    });
}

void GenerateSpiralGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    // p2 is not negative, so k is at least 1 and the division by k * kPi below is defined.
    const double k = std::trunc(spec.p2 / 10 + 1);
    PaintPolar(spec, ramp, out, [&](double psi, double r) {
        const double t = 4 * kPi * r;
        // Numbers rings of width k / 4 in r; even and odd rings wind in opposite directions. With
        // p2 = 10, k is 2: r = 0.3 falls in ring 0 and r = 0.6 in ring 1.
        const int n = TruncToInt(t / (k * kPi));
        double w;
        if (n % 2 == 0)
            w = saw ? -WaveF(saw, t - psi) : WaveF(saw, t - psi);
        else
            w = WaveF(saw, t + psi);
        return w * 5000 + 5000;
    });
}

void GenerateRosetteGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    // Sums two spirals that wind in opposite directions, the second with twice the radial
    // frequency; their crossings form the petals.
    PaintPolar(spec, ramp, out, [&](double psi, double r) {
        const double b = kPi * r;
        return (WaveG(saw, 2 * b + psi) + WaveG(saw, 4 * b - psi)) * 2500 + 5000;
    });
}

void GenerateSwirlGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    // k counts the arms. It is cut to a whole number so that a full turn of psi adds whole waves
    // and no seam shows where atan2 jumps. With p2 = 15 there are three arms; below 5 there are
    // none and concentric rings remain.
    const double k = std::trunc(spec.p2 / 5);
    PaintPolar(spec, ramp, out, [&](double psi, double r) {
        const double h = k * psi + 4 * kPi * r;
        if (saw)
            return SawWaveShifted(h + kPi) * 5000 + 5000;
        return -TriangleCosine(h) * 5000 + 5000;
    });
}

void GenerateZigzagGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const bool saw = SawShape(spec);
    const double k = std::trunc(spec.p2 / 10);
    PaintTurned(spec, ramp, out, [&](double v, double u) {
        const double c = k * kPi * v;
        const double d = 2 * kPi * u;
        // c / (k * kPi) is v again, so the bands are one unit wide. With k = 0 the quotient would
        // be 0 / 0, and the whole picture counts as band 0.
        const int n = k == 0 ? 0 : TruncToInt(c / (k * kPi));
        // Truncation towards zero puts both -1..0 and 0..1 in band 0, so a negative c adds 1 to
        // keep neighbours alternating. v = -0.5 gives 0 + 1, odd; v = 0.5 gives 0, even; v = -1.5
        // gives -1 + 1, even. The slant of the waves flips between the two cases, which makes the
        // zigzag.
        const bool odd = (n % 2) + (c < 0 ? 1 : 0) != 0;
        double w;
        if (!saw)
            w = TriangleCosine(odd ? c + d : c - d);
        else
            w = odd ? SawWaveShifted(c + d) : -SawWaveShifted(c - d);
        return w * 5000 + 5000;
    });
}

void GenerateRingSectorGradient(const GradientSpec& spec, const GradientRamp& ramp, const GradientPixels& out)
{
    const double turn = spec.p2 / 50 * kPi;
    PaintPolar(spec, ramp, out, [&](double psi, double r) {
        // Divides the radius up to the square root of 2, the corner of an untouched unit grid,
        // into five rings; farther out the count starts again at 0. The constant is slightly above
        // the true root, which keeps that corner in ring 4. Ring n is advanced by n * turn, so p2
        // = 25 shifts neighbouring rings by a quarter turn.
        const int n = TruncToInt(r / 1.4142136 * 5) % 5;
        return NormalizeRadians(n * turn + psi) / kTwoPi * kWaveTotal;
    });
}

GradientGenerator GradientGeneratorFor(int kind)
{
    // Indexed by kind, so the order of the entries is the meaning of the stored kind numbers; a
    // new kind needs its entry and a larger kGradientKindCount together.
    static constexpr GradientGenerator kGenerators[kGradientKindCount] = {
        GenerateLinearGradient,  GenerateCircleGradient,    GenerateSquareGradient,    GenerateConeGradient,
        GenerateNoiseGradient,   GenerateHyperbolaGradient, GenerateCrossWaveGradient, GenerateStripeGradient,
        GenerateLatticeGradient, GenerateSpiralGradient,    GenerateRosetteGradient,   GenerateSwirlGradient,
        GenerateZigzagGradient,  GenerateRingSectorGradient};
    return kind >= 1 && kind < kGradientKindCount ? kGenerators[kind] : GenerateLinearGradient;
}

void MirrorGradientPixels(const GradientPixels& pixels, WORD flags)
{
    const int side = pixels.side;
    const std::size_t rowBytes = static_cast<std::size_t>(side) * 3;
    if (flags & kGradientMirrorRows) {
        // Stopping at side / 2 swaps each pair of rows once; running on would undo the mirroring.
        // The middle row of an odd side stays in place.
        for (int y = 0; y < side / 2; ++y)
            std::swap_ranges(pixels.Row(y), pixels.Row(y) + rowBytes, pixels.Row(side - 1 - y));
    }
    if (flags & kGradientMirrorColumns) {
        for (int y = 0; y < side; ++y) {
            BYTE* row = pixels.Row(y);
            // Swaps whole three-byte pixels, so blue, green and red keep their order within a
            // pixel.
            for (int l = 0, r = side - 1; l < r; ++l, --r)
                std::swap_ranges(row + 3 * l, row + 3 * l + 3, row + 3 * r);
        }
    }
}

platform::GlobalBlock MakeGradientDib(const GradientSpec& spec, const GradientRamp& ramp)
{
    // The upper limit also keeps the image size far from overflowing the header's 32-bit
    // biSizeImage.
    if (spec.side < 1 || spec.side > kGradientMaxSide)
        return {};
    const DWORD stride = DibRowBytes(spec.side, 24);
    const std::size_t imageSize = static_cast<std::size_t>(stride) * spec.side;
    platform::GlobalBlock block = platform::GlobalBlock::allocate(sizeof(BITMAPINFOHEADER) + imageSize);
    if (!block)
        return {};
    platform::GlobalLockGuard lock(block.get());
    if (!lock)
        return {};
    auto* header = lock.as<BITMAPINFOHEADER>();
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = spec.side;
    // A positive height marks the rows as bottom-up, which is the order GradientPixels::Row
    // assumes.
    header->biHeight = spec.side;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(imageSize);

    // A 24-bit DIB without a colour table has its pixels directly after the header.
    const GradientPixels pixels{lock.as<BYTE>() + sizeof(BITMAPINFOHEADER), spec.side, stride};
    // Mirroring has to come second, as it rearranges the finished pixels; MakeGradientSpec has
    // already allowed for it in the angle.
    GradientGeneratorFor(spec.kind)(spec, ramp, pixels);
    MirrorGradientPixels(pixels, spec.flags);
    return block;
}
