/*
 * Draws envelope text in two stages. MapCharacters lays the characters out in fractions of the
 * text extent and bends each outline between two guide curves cut or blended from the top and
 * bottom curve. Draw then turns flat contours into device points through ScreenPoints and paints
 * them as Beziers, or passes them to Draw3D, which flattens them and lets CText3D build the
 * polygons. Draw must set origin, angle and flip before either stage, since both read them from
 * the members.
 */
#include "text/Henkei.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/glyphs/Font.h"
#include "records/StyleRecords.h"
#include "render/FDC.h"
#include "render/KxFDC.h"
#include "text/ArtPaint.h"
#include "text/ArtShared.h"
#include "text/BezierMath.h"
#include "text/Text3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Bounds the advance and height arrays in MapCharacters; characters past the 64th are not laid
// out.
constexpr int kMaxChars = 64;
// The room for one flattened contour in Draw3D, not for the whole text.
constexpr int kMaxFlatPoints = 5000;

double LogicalX(const platform::DeviceContext* dc, double v)
{
    // DPtoLP works on integers, so the value is scaled by 1024 to keep a fraction. At 0.3 logical
    // units per device unit, 1 would come back as 0, while 1024 gives 307, or about 0.2998.
    SIZE s{RoundToInt(v * 1024), 0};
    dc->DPtoLP(&s);
    return s.cx / 1024.0;
}

double LogicalY(const platform::DeviceContext* dc, double v)
{
    // The vertical scale is converted separately because it can differ from the horizontal one.
    SIZE s{0, RoundToInt(v * 1024)};
    dc->DPtoLP(&s);
    return s.cy / 1024.0;
}

} // namespace

std::vector<CDeformOutline> CHenkei::MapCharacters(platform::DeviceContext* dc) const
{
    std::vector<CDeformOutline> glyphs;
    const bool horizontal = m_block.direction == 1;
    const double along = horizontal ? m_block.extentX : m_block.extentY;
    // Both extents serve as divisors below, so zero or negative ones end here with an empty
    // result.
    if (!dc || m_block.extentX <= 0 || m_block.extentY <= 0)
        return glyphs; // nothing to lay out along or across
    const CArtShared shared(m_unitsPerInch);
    platform::Font font;
    if (!shared.CreateStyleFont(&font, &m_block.style, 0))
        return glyphs;
    // The metrics, glyph sizes and outlines below depend on this font being selected. The exits
    // above come before the selection and have nothing to restore.
    const platform::Font previous = dc->SelectObject(font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    double advances[kMaxChars]{};
    double heights[kMaxChars]{};
    shared.GetGlyphSizes(advances, heights, &m_block);

    const BezierCurve top = BezierFromPoints(m_top);
    const BezierCurve bottom = BezierFromPoints(m_bottom);
    // True for horizontal text with upright 0 and for vertical text with upright set. It decides
    // whether the characters follow the two curves or run from one to the other.
    const bool alongCurves = (m_block.upright == 0) == horizontal;
    const int count = std::min<int>(m_block.charCount, kMaxChars);
    double pos = 0;
    int index = 0;
    // n counts characters and picks the advance, while index counts bytes in the text.
    // ReadMbcsChar takes index by address, so the two can drift apart at double-byte characters.
    for (int n = 0; n < count && index < int(sizeof m_block.text); ++n, ++index) {
        const UINT code = CArtShared::ReadMbcsChar(&m_block, &index);
        if (code == 0)
            break;
        CDeformOutline glyph;
        const bool has = glyph.Load(dc, code);
        const GLYPHMETRICS& gm = glyph.Metrics();
        const double ox = LogicalX(dc, gm.gmptGlyphOrigin.x);
        const double oy = LogicalY(dc, gm.gmptGlyphOrigin.y);
        const double bw = LogicalX(dc, gm.gmBlackBoxX);
        const double bh = LogicalY(dc, gm.gmBlackBoxY);
        double a0 = 0, a1 = 0, c0 = 0, c1 = 0;
        if (horizontal) {
            // Position along the text as a fraction of its extent: with extent 400, pos 100, ox 10
            // and bw 80 the span is 0.25 to 0.475.
            a0 = pos / along;
            a1 = (pos + ox + bw) / along;
            // Position across, measured down from the ascent line: ascent 80, height 100, oy 70
            // and bh 70 give 0.1 to 0.8. A zero font height falls back to the full span.
            c0 = tm.tmHeight ? (tm.tmAscent - oy) / tm.tmHeight : 0;
            c1 = tm.tmHeight ? (tm.tmAscent - oy + bh) / tm.tmHeight : 1;
        } else {
            a0 = (pos - oy) / along;
            a1 = (pos - oy + bh) / along;
            // Centres the character in the column: an advance of 100 in an extent of 200 gives d =
            // 0.25 and a span of 0.25 to 0.75. A character wider than the column gets d = 0 and
            // the whole width.
            const double d = std::max(0.0, (m_block.extentX - advances[n]) / (2.0 * m_block.extentX));
            c0 = d;
            c1 = 1 - d;
        }
        // The position moves on before the test for an outline, so a character without one still
        // takes up its space.
        pos += horizontal ? advances[n] : heights[n];
        if (!has)
            continue;
        BezierCurve first{};
        BezierCurve second{};
        if (alongCurves) {
            // Both curves are cut to the character's stretch and then blended at its two edges
            // across. The other branch swaps the roles: it blends at the start and end along the
            // text, then cuts to the span across.
            const BezierCurve st = BezierSubCurve(top, a0, a1);
            const BezierCurve sb = BezierSubCurve(bottom, a0, a1);
            first = BezierBlend(st, sb, c0);
            second = BezierBlend(st, sb, c1);
        } else {
            first = BezierSubCurve(BezierBlend(top, bottom, a0), c0, c1);
            second = BezierSubCurve(BezierBlend(top, bottom, a1), c0, c1);
        }
        glyph.Map(first, second, m_block.upright != 0);
        // Applied after the mapping, since the curves are in envelope coordinates that know
        // nothing of the drawing position.
        glyph.Offset(m_origin.x, m_origin.y);
        glyphs.push_back(std::move(glyph));
    }
    dc->SelectObject(previous);
    return glyphs;
}

std::vector<POINT> CHenkei::ScreenPoints(const std::vector<DPoint>& points, const DPoint& centre) const
{
    std::vector<POINT> out;
    out.reserve(points.size());
    const double radians = m_angle * std::numbers::pi / 180.0;
    // The turn comes before the mirroring, and swapping them would reverse the visible direction
    // of a single flip. Rounding is left to the end so that errors do not add up. With centre x
    // 100, flip bit 1 moves x from 130 to 70.
    for (DPoint p : points) {
        if (m_angle != 0)
            RotatePoint(radians, centre, &p);
        if (m_flip & 1)
            p.x = 2 * centre.x - p.x;
        if (m_flip & 2)
            p.y = 2 * centre.y - p.y;
        out.push_back(POINT{RoundToInt(p.x), RoundToInt(p.y)});
    }
    return out;
}

void CHenkei::FillGradient(platform::DeviceContext* dc, const std::vector<std::vector<POINT>>& polygons,
                           bool beziers) const
{
    FillArtGradient(dc, m_block.style, polygons, beziers);
}

void CHenkei::PaintFace(platform::DeviceContext* dc, const std::vector<std::vector<POINT>>& polygons,
                        bool beziers) const
{
    // Hatches of every kind but the opaque one leave the background showing.
    if (m_block.style.fillKind != 2)
        dc->SetBkMode(TRANSPARENT);
    PaintArtFigures(dc, m_block.style, polygons, beziers);
}

bool CHenkei::Draw(platform::DeviceContext* dc, double x, double y, double angle, short flip,
                   const DPoint* centre)
{
    if (!dc)
        return false;
    // The offset from Recalc puts the envelope box's top left, not its coordinate zero, at (x, y).
    m_origin = DPoint{x + m_offsetToOrigin.x, y + m_offsetToOrigin.y};
    m_angle = angle;
    m_flip = flip;
    // Without a given centre, the text turns and mirrors about the middle of its display extent.
    const DPoint c = centre ? *centre : DPoint{x + m_display.x / 2, y + m_display.y / 2};
    const platform::Pen oldPen = dc->SelectObject(platform::Pen::Stock(NULL_PEN));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
    // The setter returns the colour that was in force. White is therefore set for a moment to
    // learn it, and the old colour goes back two lines down.
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(oldBk);

    const std::vector<CDeformOutline> glyphs = MapCharacters(dc);
    bool ok = true;
    if (Is3D()) {
        ok = Draw3D(dc, glyphs, x, y);
    } else {
        std::vector<std::vector<std::vector<POINT>>> perChar;
        for (const CDeformOutline& g : glyphs) {
            std::vector<std::vector<POINT>> contours;
            for (int k = 0; k < g.ContourCount(); ++k)
                contours.push_back(ScreenPoints(g.ContourPoints(k), c));
            perChar.push_back(std::move(contours));
        }
        // A gradient gets the contours of all characters in a single call, where PaintFace is
        // called per character. It comes first so that the painting below lies on top.
        if (m_block.style.fillKind == 3) {
            std::vector<std::vector<POINT>> all;
            for (const auto& contours : perChar)
                all.insert(all.end(), contours.begin(), contours.end());
            FillGradient(dc, all, true);
        }
        for (const auto& contours : perChar)
            PaintFace(dc, contours, true);
    }
    // The 3-D branch keeps its result in ok rather than returning, so the device context is
    // restored after a failure too.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBk);
    return ok;
}

bool CHenkei::Draw3D(platform::DeviceContext* dc, const std::vector<CDeformOutline>& glyphs, double x,
                     double y)
{
    // The length is converted from device units and may come out very small, so the call below
    // raises it to at least 6.
    const int divisor = RoundToInt(LogicalX(dc, dc->IsPrinting() ? 64 : 2048));
    std::vector<DPoint> points;
    std::vector<int> counts;
    std::vector<DPoint> flat(kMaxFlatPoints);
    for (const CDeformOutline& g : glyphs) {
        const std::size_t pointsBefore = points.size();
        const std::size_t polygonsBefore = counts.size();
        for (int k = 0; k < g.ContourCount(); ++k) {
            const std::vector<DPoint> curve = g.ContourPoints(k);
            const int n = FlattenBezierFit(curve.data(), int(curve.size()), flat.data(), kMaxFlatPoints,
                                           std::max(divisor, 6));
            if (n <= 0)
                continue;
            points.insert(points.end(), flat.begin(), flat.begin() + n);
            counts.push_back(n);
        }
        // A character that does not fit the limits ends the drawing.
        if (points.size() > std::size_t(kMax3DPoints) || counts.size() > std::size_t(kMax3DPolygons)) {
            points.resize(pointsBefore);
            counts.resize(polygonsBefore);
            return false;
        }
    }
    int pointCount = int(points.size());
    int polygonCount = int(counts.size());
    CText3D solid;
    // ScreenPoints is not used on this path, so the solid has to be given the angle and flip
    // itself.
    solid.m_zAngle = m_angle;
    solid.m_flip = static_cast<WORD>(m_flip);
    solid.Setup(&m_block, x, y, m_size.x, m_size.y, &m_extent3D, &m_offset3D);
    // A text without any points counts as drawn and gives true.
    if (pointCount == 0 || !solid.Draw(dc, points.data(), &pointCount, counts.data(), &polygonCount))
        return pointCount == 0;
    std::vector<std::vector<POINT>> polygons;
    // Runs on across all polygons, as their points lie end to end: counts of 4 and 3 give points 0
    // to 3 and 4 to 6. A polygon dropped below for having fewer than two points has still been
    // stepped over.
    int at = 0;
    for (int p = 0; p < polygonCount; ++p) {
        std::vector<POINT> poly;
        for (int i = 0; i < counts[std::size_t(p)]; ++i, ++at)
            poly.push_back(
                POINT{RoundToInt(points[std::size_t(at)].x), RoundToInt(points[std::size_t(at)].y)});
        if (poly.size() >= 2)
            polygons.push_back(std::move(poly));
    }
    // The points were flattened above, so false has them painted as straight-sided polygons, with
    // the gradient again first.
    if (m_block.style.fillKind == 3)
        FillGradient(dc, polygons, false);
    PaintFace(dc, polygons, false);
    return true;
}
