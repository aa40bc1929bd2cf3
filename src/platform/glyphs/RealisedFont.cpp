#include "platform/glyphs/RealisedFont.h"

#include "platform/cp932/Cp932.h"
#include "platform/glyphs/OutlineRules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::glyphs {
namespace {

// Synthetic italic: a slant of 12 degrees, inside the 14 degrees drawing leaves room for.
constexpr double kSlant = 0.21255656167002213;
// Glyph caches are dropped whole when they grow past this many glyphs.
constexpr std::size_t kMaxGlyphs = 16384;
// Device points stay inside the 16.16 range.
constexpr double kFixedLimit = 32767.0;

using DevicePoint = GlyphPoint;

static_assert(std::endian::native == std::endian::little,
              "a raw 16.16 value's bytes are its FIXED's (fraction, then whole part)");

int Round(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

constexpr double kGridLimit = kFixedLimit * 65536.0;

// A device coordinate times 65536 on the 16.16 grid: ToFixedRaw of the coordinate clamped, limit
// being the grid's limit times 65536. Scaling by a power of two is exact, so the clamp and the
// rounding see the same values.
std::int32_t OnGridScaled(double v, double limit = kGridLimit)
{
    v = v > -limit ? v : -limit;
    v = v < limit ? v : limit;
    return static_cast<std::int32_t>(v + std::copysign(0.5, v));
}

// A device coordinate on the 16.16 grid.
std::int32_t OnGrid(double v)
{
    return OnGridScaled(v * 65536.0);
}

// What a raw 16.16 value stands for (raw / 65536 is exactly the whole part plus the fraction).
double Coordinate(std::int32_t raw)
{
    return raw / 65536.0;
}

// Writes curve records at a cursor: a record's count is filled in when its type changes. It keeps
// the counts CountOutline would find in what it wrote. Kept in locals, so that the stores of the
// bytes cannot be taken to change it.
struct RecordCursor
{
    unsigned char* at;
    unsigned char* record = nullptr; // the open record's head
    std::size_t count = 0;           // points in the open record
    WORD type = 0;
    bool closedRun = false;
    bool wellFormed = true;
    long segments = 0;

    void Add(WORD t, const DevicePoint& p)
    {
        if (count == 0 || t != type || (t == TT_PRIM_QSPLINE && closedRun))
            Open(t);
        PutPoint(p);
        ++count;
        closedRun = false;
    }
    // Ends a quadratic run on its on-curve point.
    void EndRun() { closedRun = true; }
    void Close()
    {
        if (count == 0)
            return;
        const WORD n = static_cast<WORD>(count);
        std::memcpy(record + 2, &n, sizeof n);
        if (count > 0xFFFF || !IsWellFormedRecord(type, n))
            wellFormed = false;
        segments += RecordSegments(type, n);
        count = 0;
    }
    void PutPoint(const DevicePoint& p)
    {
        const std::int32_t raw[2] = {p.x, p.y};
        Put(raw, sizeof raw);
    }
    void Put(const void* data, std::size_t size)
    {
        std::memcpy(at, data, size);
        at += size;
    }

private:
    void Open(WORD t)
    {
        Close();
        type = t;
        record = at;
        const WORD head[2] = {t, 0};
        Put(head, sizeof head);
    }
};

// The most bytes the records of n points in the given contours can take: per contour a header and a
// record per point, n + 1 points.
std::size_t MostRecordBytes(std::size_t points, std::size_t contours)
{
    return (sizeof(POINTFX) + 4) * points + 32 * contours;
}

// One contour of the font's outline (n >= 2 points) in the record form at out: lines, quadratic
// runs ending on their on-curve point, cubic segments three points each; a run that ends the
// contour off the curve ends on the start point. Answers the end of what it wrote.
unsigned char* WriteContour(unsigned char* out, const DevicePoint* pts, int n, GlyphData& counts)
{
    // The points after the start, in order: the start is the first point when it is on the curve,
    // else the last one when that is, else the middle of the two.
    DevicePoint start = pts[0];
    const DevicePoint* run = pts + 1;
    int count = n - 1;
    if (pts[0].tag != UnitOutline::On) {
        run = pts;
        if (pts[n - 1].tag == UnitOutline::On) {
            start = pts[n - 1];
        } else {
            const double x = (Coordinate(pts[n - 1].x) + Coordinate(pts[0].x)) / 2;
            const double y = (Coordinate(pts[n - 1].y) + Coordinate(pts[0].y)) / 2;
            start = {OnGrid(x), OnGrid(y), UnitOutline::On};
            count = n;
        }
    }
    RecordCursor cursor{out};
    const DWORD head[2] = {0, TT_POLYGON_TYPE};
    cursor.Put(head, sizeof head);
    cursor.PutPoint(start);
    UnitOutline::Tag previous = UnitOutline::On;
    for (int i = 0; i < count; ++i) {
        const DevicePoint& p = run[i];
        if (p.tag == UnitOutline::On) {
            if (previous != UnitOutline::On) {
                cursor.Add(previous == UnitOutline::Conic ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE, p);
                cursor.EndRun();
            } else
                cursor.Add(TT_PRIM_LINE, p);
        } else
            cursor.Add(p.tag == UnitOutline::Conic ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE, p);
        previous = p.tag;
    }
    const DevicePoint& last = run[count - 1];
    if (last.tag != UnitOutline::On) {
        cursor.Add(last.tag == UnitOutline::Conic ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE, start);
        cursor.EndRun();
    }
    cursor.Close();
    const auto cb = static_cast<DWORD>(cursor.at - out);
    std::memcpy(out, &cb, sizeof cb);
    // A closing line when the last point is not the start point.
    if (std::memcmp(cursor.at - sizeof(POINTFX), out + 8, sizeof(POINTFX)) != 0)
        ++cursor.segments;
    ++counts.contours;
    counts.segments += cursor.segments;
    counts.wellFormed = counts.wellFormed && cursor.wellFormed;
    return cursor.at;
}

// The boxes of the placed points before the grid, x and y alike: of all of them, and of the
// on-curve ones. The grid keeps the order of values, so its boxes are these boxes on the grid.
struct PointBoxes
{
    static constexpr double kNone = std::numeric_limits<double>::max();
    double lo[2] = {kNone, kNone}, hi[2] = {-kNone, -kNone};     // all points
    double onLo[2] = {kNone, kNone}, onHi[2] = {-kNone, -kNone}; // on-curve points

    bool AnyOn() const { return onLo[0] <= onHi[0]; }
    // No control point lies outside the box of the on-curve points on the grid.
    bool Exact() const
    {
        for (int k = 0; k < 2; ++k) {
            if (OnGridScaled(lo[k]) != OnGridScaled(onLo[k]) || OnGridScaled(hi[k]) != OnGridScaled(onHi[k]))
                return false;
        }
        return true;
    }
};

// Widens lo..hi to take v, in the form the processor's min and max take (of two equal values it may
// keep the other zero's sign, which the grid drops).
void Widen(double& lo, double& hi, double v)
{
    lo = lo < v ? lo : v;
    hi = hi > v ? hi : v;
}

// The font's points in device units on the 16.16 grid; place maps font units to device units times
// 65536, limit is the grid's. Both coordinates are worked alike, so that the compiler can do them
// together.
template <typename Place>
void PlacePoints(const OutlineView& view, DevicePoint* out, PointBoxes& boxes, Place place, double limit)
{
    const OutlineView::Point* in = view.points;
    PointBoxes b = boxes;
    for (int i = 0; i < view.pointCount; ++i) {
        const auto [x, y] = place(double(in[i].x), double(in[i].y));
        const double v[2] = {x, y};
        std::int32_t raw[2];
        for (int k = 0; k < 2; ++k) {
            raw[k] = OnGridScaled(v[k], limit);
            Widen(b.lo[k], b.hi[k], v[k]);
        }
        const UnitOutline::Tag tag = view.TagAt(i);
        if (tag == UnitOutline::On) {
            for (int k = 0; k < 2; ++k)
                Widen(b.onLo[k], b.onHi[k], v[k]);
        }
        out[i] = {raw[0], raw[1], tag};
    }
    boxes = b;
}

// Exact extremes of one coordinate of a quadratic or cubic piece, for the black box.
void Extend(double& lo, double& hi, double v)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void QuadraticRange(double a, double q, double b, double& lo, double& hi)
{
    if (q >= std::min(a, b) && q <= std::max(a, b))
        return; // monotonic
    const double d = a - 2 * q + b;
    if (d != 0) {
        const double t = (a - q) / d;
        if (t > 0 && t < 1)
            Extend(lo, hi, (1 - t) * (1 - t) * a + 2 * t * (1 - t) * q + t * t * b);
    }
}

void CubicRange(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto at = [&](double t) {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    auto consider = [&](double t) {
        if (t > 0 && t < 1)
            Extend(lo, hi, at(t));
    };
    if (std::abs(a) < 1e-12) {
        if (b != 0)
            consider(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return;
    const double r = std::sqrt(disc);
    consider((-b + r) / (2 * a));
    consider((-b - r) / (2 * a));
}

// The exact bounds of a contour's curves in one axis (get picks x or y).
template <typename Get> void ContourRange(const DevicePoint* pts, int n, Get get, double& lo, double& hi)
{
    for (int i = 0; i < n; ++i) {
        const DevicePoint& p = pts[i];
        if (p.tag == UnitOutline::On)
            Extend(lo, hi, get(p));
    }
    for (int i = 0; i < n; ++i) {
        const DevicePoint& p = pts[i];
        if (p.tag == UnitOutline::Conic) {
            const DevicePoint& prev = pts[(i + n - 1) % n];
            const DevicePoint& next = pts[(i + 1) % n];
            const double a = prev.tag == UnitOutline::On ? get(prev) : (get(prev) + get(p)) / 2;
            const double b = next.tag == UnitOutline::On ? get(next) : (get(next) + get(p)) / 2;
            Extend(lo, hi, a);
            Extend(lo, hi, b);
            QuadraticRange(a, get(p), b, lo, hi);
        } else if (p.tag == UnitOutline::Cubic && pts[(i + n - 1) % n].tag == UnitOutline::On) {
            const DevicePoint& c2 = pts[(i + 1) % n];
            const DevicePoint& e = pts[(i + 2) % n];
            CubicRange(get(pts[(i + n - 1) % n]), get(p), get(c2), get(e), lo, hi);
        }
    }
}

} // namespace

char32_t UnicodeOfCode(UINT code)
{
    if (code > 0xFFFF)
        return 0;
    static std::mutex mutex;
    static std::vector<char32_t> table(0x10000, std::numeric_limits<char32_t>::max());
    std::lock_guard lock(mutex);
    char32_t& cached = table[code];
    if (cached != std::numeric_limits<char32_t>::max())
        return cached;
    std::string bytes;
    if (code > 0xFF)
        bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    bool ok = false;
    const std::u16string text = ToUtf16(bytes, &ok);
    char32_t u = 0;
    if (ok && text.size() == 1)
        u = text[0];
    else if (ok && text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00)
        u = 0x10000 + ((text[0] - 0xD800) << 10) + (text[1] - 0xDC00);
    cached = u;
    return u;
}

RealisedFont::RealisedFont(const Realisation& how) : m_how(how), m_gridLimit(kGridLimit)
{
    const FaceMetrics& fm = m_how.face->Metrics();
    m_scale = m_how.em / fm.unitsPerEm;
    const double sx = m_scale * m_how.widthScale;
    TEXTMETRIC& tm = m_metrics;
    tm.tmAscent = Round(fm.ascent * m_scale);
    tm.tmDescent = Round(fm.descent * m_scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - Round(m_how.em));
    tm.tmExternalLeading = Round(fm.lineGap * m_scale);
    tm.tmAveCharWidth = std::max(1, Round((fm.averageWidth + m_how.emboldening) * sx));
    tm.tmMaxCharWidth = std::max(1, Round((fm.maxAdvance + m_how.emboldening) * sx));
    tm.tmWeight = m_how.logFont.lfWeight > 0 ? m_how.logFont.lfWeight : fm.weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m_how.logFont.lfItalic ? 1 : 0;
    tm.tmUnderlined = m_how.logFont.lfUnderline ? 1 : 0;
    tm.tmStruckOut = m_how.logFont.lfStrikeOut ? 1 : 0;
    // Low bit set for a variable pitch; 2 an outline font; 4 TrueType.
    const bool fixed = (m_how.logFont.lfPitchAndFamily & 0x3) == FIXED_PITCH;
    tm.tmPitchAndFamily = static_cast<BYTE>((m_how.logFont.lfPitchAndFamily & 0xF0) | 0x06 | (fixed ? 0 : 1));
    tm.tmCharSet = m_how.logFont.lfCharSet;
    m_underlineThickness = std::max(1.0, std::round(fm.underlineThickness * m_scale));
    m_underlineTop = std::round((fm.underlinePosition + fm.underlineThickness / 2.0) * m_scale);
}

std::shared_ptr<const GlyphData> RealisedFont::Glyph(UINT code)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_glyphs.find(code); it != m_glyphs.end())
        return it->second;
    if (m_glyphs.size() >= kMaxGlyphs)
        m_glyphs.clear();
    auto glyph = Build(code);
    m_glyphs.emplace(code, glyph);
    return glyph;
}

std::shared_ptr<const GlyphData> RealisedFont::Build(UINT code) const
{
    auto glyph = std::make_shared<GlyphData>();
    const FontFace& face = *m_how.face;
    const FaceMetrics& fm = face.Metrics();
    const char32_t u = UnicodeOfCode(code);
    const bool turned = m_how.vertical && code > 0xFF;
    const unsigned index = u == 0 ? 0 : turned ? face.VerticalGlyph(u) : face.GlyphIndex(u);
    // Font units to device units: quarter turn of a vertical form (its top to the pen, its middle
    // to the middle of the cell), slant, scale, escapement; then onto the 16.16 grid the records
    // carry, so that the black box and the records agree.
    const double top = double(fm.unitsPerEm) * fm.ascent / (fm.ascent + fm.descent);
    const double across = (fm.ascent - fm.descent) / 2.0;
    const double cosE = std::cos(m_how.escapement);
    const double sinE = std::sin(m_how.escapement);
    const double sx = m_scale * m_how.widthScale;
    std::vector<DevicePoint>& pts = m_points;
    std::vector<int>& ends = m_ends;
    double lineAdvance = 0;
    // Locals, not members: stores through the point array could otherwise alias them. The scales
    // carry the grid's 65536 (a power of two: the products are the device units' exactly scaled).
    const double scaleGrid = m_scale * 65536.0;
    const double sxGrid = sx * 65536.0;
    const bool slanted = m_how.slanted;
    PointBoxes boxes;
    const bool loaded = face.VisitOutline(index, m_how.emboldening, [&](const OutlineView& view) {
        pts.resize(static_cast<std::size_t>(view.pointCount));
        const double half = view.advance / 2;
        if (!turned && !slanted && cosE == 1.0 && sinE == 0.0) {
            // Upright: the turn below leaves the scaled point as it is (a zero's sign is lost on the
            // grid).
            PlacePoints(
                view, pts.data(), boxes,
                [&](double u, double v) {
                    return std::pair{u * sxGrid, v * scaleGrid};
                },
                m_gridLimit);
        } else {
            PlacePoints(
                view, pts.data(), boxes,
                [&](double u0, double v0) {
                    if (turned) {
                        const double x = u0;
                        u0 = top - v0;
                        v0 = x - half + across;
                    }
                    if (slanted)
                        u0 += kSlant * v0;
                    const double us = u0 * sxGrid;
                    const double vs = v0 * scaleGrid;
                    return std::pair{us * cosE - vs * sinE, us * sinE + vs * cosE};
                },
                m_gridLimit);
        }
        ends.assign(view.contourEnds, view.contourEnds + view.contourCount);
        lineAdvance = turned ? view.verticalAdvance : view.advance;
    });
    if (!loaded)
        return glyph;

    glyph->advance = Round(lineAdvance * sx);
    glyph->metrics.gmCellIncX =
        static_cast<std::int16_t>(std::clamp(Round(glyph->advance * cosE), -32768, 32767));
    glyph->metrics.gmCellIncY =
        static_cast<std::int16_t>(std::clamp(Round(glyph->advance * sinE), -32768, 32767));
    glyph->metrics.gmBlackBoxX = 1;
    glyph->metrics.gmBlackBoxY = 1;
    glyph->ok = true;

    // The box of the on-curve points is the ink's when no control point lies outside it; otherwise
    // the curves' own extremes are worked out.
    constexpr double kNone = std::numeric_limits<double>::max();
    const bool anyOn = boxes.AnyOn();
    auto edge = [&](double v, double none) { return anyOn ? Coordinate(OnGridScaled(v)) : none; };
    double minX = edge(boxes.onLo[0], kNone), maxX = edge(boxes.onHi[0], -kNone);
    double minY = edge(boxes.onLo[1], kNone), maxY = edge(boxes.onHi[1], -kNone);
    // Written into the scratch bytes, sized for the most they can take, then copied as long as they
    // came out.
    std::vector<unsigned char>& records = m_records;
    records.resize(std::max(records.size(), MostRecordBytes(pts.size(), ends.size())));
    unsigned char* out = records.data();
    const bool exact = boxes.Exact();
    int begin = 0;
    for (const int end : ends) {
        const int n = end + 1 - begin;
        if (begin < 0 || end >= int(pts.size()) || n < 2) {
            begin = end + 1;
            continue;
        }
        out = WriteContour(out, pts.data() + begin, n, *glyph);
        if (!exact) {
            ContourRange(
                pts.data() + begin, n, [](const DevicePoint& p) { return Coordinate(p.x); }, minX, maxX);
            ContourRange(
                pts.data() + begin, n, [](const DevicePoint& p) { return Coordinate(p.y); }, minY, maxY);
        }
        begin = end + 1;
    }
    glyph->native.assign(records.data(), out);
    if (!glyph->native.empty() && minX <= maxX) {
        const int left = static_cast<int>(std::floor(minX));
        const int right = static_cast<int>(std::ceil(maxX));
        const int bottom = static_cast<int>(std::floor(minY));
        const int topEdge = static_cast<int>(std::ceil(maxY));
        glyph->metrics.gmBlackBoxX = static_cast<UINT>(std::max(1, right - left));
        glyph->metrics.gmBlackBoxY = static_cast<UINT>(std::max(1, topEdge - bottom));
        glyph->metrics.gmptGlyphOrigin = POINT{left, topEdge};
    }
    return glyph;
}

} // namespace platform::glyphs
