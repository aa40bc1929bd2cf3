#include "platform/glyphs/RealisedFont.h"

#include "platform/cp932/Cp932.h"

#include <algorithm>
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

int Round(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

POINTFX ToPointFx(double x, double y)
{
    return POINTFX{ToFixed(std::clamp(x, -kFixedLimit, kFixedLimit)),
                   ToFixed(std::clamp(y, -kFixedLimit, kFixedLimit))};
}

// A device point on the 16.16 grid: its coordinates are the fixed values read back (raw / 65536 is
// exactly the whole part plus the fraction).
DevicePoint OnGrid(double x, double y, UnitOutline::Tag tag)
{
    const std::int32_t rx = ToFixedRaw(std::clamp(x, -kFixedLimit, kFixedLimit));
    const std::int32_t ry = ToFixedRaw(std::clamp(y, -kFixedLimit, kFixedLimit));
    return {rx / 65536.0, ry / 65536.0, tag, POINTFX{FixedOfRaw(rx), FixedOfRaw(ry)}};
}

// Writes contour headers and curve records straight into the glyph's bytes, sized for the most a
// contour of n points can take (a header, n + 1 points, a record per point); a record's count is
// filled in when its type changes.
class NativeWriter
{
public:
    NativeWriter(std::vector<unsigned char>& out, std::size_t points, std::size_t contours) : m_out(out)
    {
        m_out.resize((sizeof(POINTFX) + 4) * points + 32 * contours);
    }
    // Trims the bytes to what was written.
    void Finish() { m_out.resize(m_size); }

    void BeginContour(const DevicePoint& start)
    {
        m_contourStart = m_size;
        TTPOLYGONHEADER header{0, TT_POLYGON_TYPE, start.fx};
        Append(&header, sizeof header);
    }
    void Add(WORD type, const DevicePoint& p)
    {
        if (m_count == 0 || type != m_type || (type == TT_PRIM_QSPLINE && m_closedRun))
            Open(type);
        Append(&p.fx, sizeof p.fx);
        ++m_count;
        m_closedRun = false;
    }
    // Ends a quadratic run on its on-curve point.
    void EndRun() { m_closedRun = true; }
    void EndContour()
    {
        Close();
        const auto cb = static_cast<DWORD>(m_size - m_contourStart);
        std::memcpy(m_out.data() + m_contourStart, &cb, sizeof cb);
    }

private:
    void Open(WORD type)
    {
        Close();
        m_type = type;
        m_recordStart = m_size;
        const WORD head[2] = {type, 0};
        Append(head, sizeof head);
    }
    void Close()
    {
        if (m_count == 0)
            return;
        const WORD count = static_cast<WORD>(m_count);
        std::memcpy(m_out.data() + m_recordStart + 2, &count, sizeof count);
        m_count = 0;
    }
    void Append(const void* data, std::size_t size)
    {
        std::memcpy(m_out.data() + m_size, data, size);
        m_size += size;
    }

    std::vector<unsigned char>& m_out;
    std::size_t m_size = 0;
    std::size_t m_contourStart = 0;
    std::size_t m_recordStart = 0;
    std::size_t m_count = 0;
    WORD m_type = 0;
    bool m_closedRun = false;
};

// One contour of the font's outline in the record form: lines, quadratic runs ending on their
// on-curve point, cubic segments three points each; a run that wraps past the last point ends on the
// start point.
void WriteContour(NativeWriter& writer, const DevicePoint* pts, int n)
{
    if (n < 2)
        return;
    int first = 0;
    DevicePoint start = pts[0];
    int count = n - 1;
    if (pts[0].tag != UnitOutline::On) {
        if (pts[n - 1].tag == UnitOutline::On) {
            start = pts[n - 1];
            first = -1;
        } else {
            const double x = (pts[n - 1].x + pts[0].x) / 2;
            const double y = (pts[n - 1].y + pts[0].y) / 2;
            start = {x, y, UnitOutline::On, ToPointFx(x, y)};
            first = -1;
            count = n;
        }
    }
    writer.BeginContour(start);
    auto at = [&](int i) -> const DevicePoint& {
        const int k = first + 1 + i;
        return pts[k >= n ? k - n : k];
    };
    UnitOutline::Tag previous = UnitOutline::On;
    for (int i = 0; i < count; ++i) {
        const DevicePoint& p = at(i);
        if (p.tag == UnitOutline::On) {
            if (previous != UnitOutline::On) {
                writer.Add(previous == UnitOutline::Conic ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE, p);
                writer.EndRun();
            } else
                writer.Add(TT_PRIM_LINE, p);
        } else
            writer.Add(p.tag == UnitOutline::Conic ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE, p);
        previous = p.tag;
    }
    const DevicePoint& last = at(count - 1);
    if (last.tag != UnitOutline::On) {
        writer.Add(last.tag == UnitOutline::Conic ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE, start);
        writer.EndRun();
    }
    writer.EndContour();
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

RealisedFont::RealisedFont(const Realisation& how) : m_how(how)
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
    // Locals, not members: stores through the point array could otherwise alias them.
    const double scale = m_scale;
    const bool slanted = m_how.slanted;
    // The box of the on-curve points is the ink's when no control point lies outside it; otherwise
    // the curves' own extremes are worked out.
    double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
    double cMinX = minX, cMaxX = maxX, cMinY = minY, cMaxY = maxY;
    const bool loaded = face.VisitOutline(index, m_how.emboldening, [&](const OutlineView& view) {
        const int n = view.pointCount;
        pts.resize(static_cast<std::size_t>(n));
        DevicePoint* out = pts.data();
        const OutlineView::Point* in = view.points;
        const double half = view.advance / 2;
        double x0 = minX, x1 = maxX, y0 = minY, y1 = maxY, cx0 = cMinX, cx1 = cMaxX, cy0 = cMinY, cy1 = cMaxY;
        for (int i = 0; i < n; ++i) {
            double u0 = double(in[i].x);
            double v0 = double(in[i].y);
            if (turned) {
                const double x = u0;
                u0 = top - v0;
                v0 = x - half + across;
            }
            if (slanted)
                u0 += kSlant * v0;
            const double us = u0 * sx;
            const double vs = v0 * scale;
            const DevicePoint p = OnGrid(us * cosE - vs * sinE, us * sinE + vs * cosE, view.TagAt(i));
            out[i] = p;
            Extend(cx0, cx1, p.x);
            Extend(cy0, cy1, p.y);
            if (p.tag == UnitOutline::On) {
                Extend(x0, x1, p.x);
                Extend(y0, y1, p.y);
            }
        }
        minX = x0, maxX = x1, minY = y0, maxY = y1, cMinX = cx0, cMaxX = cx1, cMinY = cy0, cMaxY = cy1;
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

    NativeWriter writer(glyph->native, pts.size(), ends.size());
    const bool exact = cMinX == minX && cMaxX == maxX && cMinY == minY && cMaxY == maxY;
    int begin = 0;
    for (const int end : ends) {
        const int n = end + 1 - begin;
        if (begin < 0 || end >= int(pts.size()) || n < 2) {
            begin = end + 1;
            continue;
        }
        WriteContour(writer, pts.data() + begin, n);
        if (!exact) {
            ContourRange(
                pts.data() + begin, n, [](const DevicePoint& p) { return p.x; }, minX, maxX);
            ContourRange(
                pts.data() + begin, n, [](const DevicePoint& p) { return p.y; }, minY, maxY);
        }
        begin = end + 1;
    }
    writer.Finish();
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
