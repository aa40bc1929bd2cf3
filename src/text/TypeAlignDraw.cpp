/*
 * Draws the text that the layout has placed along its path, either flat or solid. ForEachGlyph is
 * the common walk: it works out each character's font, cell and anchor and hands the glyph's
 * contours to a visitor. For flat text CharacterFigures collects them turned and mirrored; for
 * solid text BuildOutlinePolygons flattens them and CText3D receives the angle and flip bits. A
 * layout must come first, because Draw relies on m_offsetToOrigin and, for solid text, on
 * m_extent3D and m_offset3D.
 */
#include "text/TypeAlign.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pen.h"
#include "platform/glyphs/Font.h"
#include "render/FDC.h"
#include "text/ArtPaint.h"
#include "text/ArtShared.h"
#include "text/TTBezier.h"
#include "text/Text3D.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kMaxFlatPoints = 5000;

} // namespace

bool CTypeAlign::ForEachGlyph(platform::DeviceContext* dc, DPoint p0, double rot, const DPoint& centre,
                              const GlyphVisitor& visit) const
{
    const std::vector<Place> places = GetCharPositions();
    double advances[kMaxChars]{};
    CArtShared shared(m_unitsPerInch);
    shared.GetGlyphSizes(advances, nullptr, &m_block);
    const double half = m_block.extentX / 2.0;
    int index = 0;
    // i counts characters while index runs over the text bytes; ReadMbcsChar gets its address and
    // may move it on within a character.
    for (std::size_t i = 0; i < places.size(); ++i, ++index) {
        const double u = GetGlyphAngle(places[i].tangent);
        platform::Font font;
        // Without a font the walk ends early but still answers true, so the characters gathered so
        // far are painted.
        if (!shared.CreateStyleFont(&font, &m_block.style, u + rot))
            return true;
        // font is destroyed at the end of each pass, and GDI needs it deselected by then. The
        // previous font is therefore selected back before the visitor's answer is looked at.
        const platform::Font previous = dc->SelectObject(font);
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        const double a = tm.tmHeight;
        const DPoint p = places[i].point;
        // The cell's centre lies half a cell height from the path point in the glyph's own upward
        // direction, or half the block width to its right for vertical text. At u = 0 and height
        // 100 the horizontal centre is (p.x, p.y - 50).
        const DPoint c = Horizontal() ? DPoint{p.x - a / 2 * std::sin(u), p.y - a / 2 * std::cos(u)}
                                      : DPoint{p.x + half * std::cos(u), p.y - half * std::sin(u)};
        DPoint quad[4];
        RotatedRectQuad(u, c.x - advances[i] / 2, c.y - a / 2, c.x + advances[i] / 2, c.y + a / 2, quad);
        for (DPoint& q : quad)
            q = DPoint{q.x + p0.x, q.y + p0.y};
        // The turn of the whole text follows the shift by p0, because centre is given in drawing
        // coordinates. The font already carries the same rotation through u + rot.
        if (rot != 0)
            RotatePoints(rot, centre, quad, 4);
        // The glyph's points are added to the anchor, so it is held within the device range.
        const POINT anchor{ToDeviceInt(quad[3].x), ToDeviceInt(quad[3].y)};
        const UINT code = CArtShared::ReadMbcsChar(&m_block, &index);
        CTTBezier outline;
        GLYPH_CONTOUR* first = nullptr;
        const int contours = outline.GetGlyphBeziers(dc, code, &first);
        // A blank such as a space has no contours; it is passed over without ending the walk.
        const bool goOn = contours == 0 || visit(dc, first, contours, anchor);
        dc->SelectObject(previous);
        if (!goOn)
            return false;
    }
    return true;
}

std::vector<ArtFigures> CTypeAlign::CharacterFigures(platform::DeviceContext* dc, DPoint p0, double rot,
                                                     const DPoint& centre) const
{
    std::vector<ArtFigures> figures;
    ForEachGlyph(dc, p0, rot, centre,
                 [&](platform::DeviceContext* on, const GLYPH_CONTOUR* contour, int count, POINT anchor) {
                     ArtFigures character;
                     for (int k = 0; k < count; ++k, contour = contour->Next()) {
                         std::vector<POINT> points(static_cast<std::size_t>(contour->pointCount));
                         CTTBezier::ToLogicalPoints(on, contour, points.data(), anchor.x, anchor.y);
                         for (POINT& q : points) {
                             // Mirroring comes after the rotation and works point by point: about
                             // a centre of 500, x 300 becomes 700.
                             if (m_flip & 1)
                                 q.x = RoundToInt(2 * centre.x - q.x);
                             if (m_flip & 2)
                                 q.y = RoundToInt(2 * centre.y - q.y);
                         }
                         character.push_back(std::move(points));
                     }
                     figures.push_back(std::move(character));
                     return true;
                 });
    return figures;
}

bool CTypeAlign::BuildOutlinePolygons(platform::DeviceContext* dc, DPoint p0, std::vector<DPoint>* points,
                                      std::vector<int>* counts)
{
    m_pointTotal = 0;
    m_polygonCount = 0;
    const double device = dc->IsPrinting() ? 64 : 2048;
    const int divisor = std::max(6, RoundToInt(textdc::DeviceToLogical(*dc, device, false)));
    std::vector<DPoint> flat(kMaxFlatPoints);
    // Rotation is zero here because Draw3D passes the angle to CText3D; applying it in the walk
    // too would turn the text twice.
    return ForEachGlyph(
        dc, p0, 0, DPoint{},
        [&](platform::DeviceContext* on, const GLYPH_CONTOUR* contour, int count, POINT anchor) {
            // Tested before any contour of the glyph is stored, so m_polygonPoints cannot overrun.
            // With 298 polygons held, a glyph of three contours stops the walk and Draw answers
            // false.
            if (m_polygonCount + count > kMaxPolygons)
                return false;
            for (int k = 0; k < count; ++k, contour = contour->Next()) {
                std::vector<DPoint> curve(static_cast<std::size_t>(contour->pointCount));
                CTTBezier::ToDoublePoints(on, contour, curve.data(), anchor.x, anchor.y);
                const int n =
                    FlattenBezierFit(curve.data(), contour->pointCount, flat.data(), kMaxFlatPoints, divisor);
                if (n <= 0)
                    continue;
                m_pointTotal += n;
                if (m_pointTotal > kMaxPoints)
                    return false;
                m_polygonPoints[m_polygonCount++] = n;
                points->insert(points->end(), flat.begin(), flat.begin() + n);
                counts->push_back(n);
            }
            return true;
        });
}

bool CTypeAlign::Draw3D(platform::DeviceContext* dc, DPoint p0)
{
    std::vector<DPoint> points;
    std::vector<int> counts;
    if (!BuildOutlinePolygons(dc, p0, &points, &counts))
        return false;
    // Text without outlines, such as blanks alone, counts as drawn.
    if (points.empty())
        return true;
    CText3D solid;
    solid.m_zAngle = m_angle;
    solid.m_flip = m_flip;
    solid.Setup(&m_block, m_origin.x, m_origin.y, m_size.x, m_size.y, &m_extent3D, &m_offset3D);
    // Both counts are passed by address, and the loop below uses what Draw leaves in polygonCount
    // and counts. The polygons lie one after another in points, so at runs on across them.
    int pointCount = static_cast<int>(points.size());
    int polygonCount = static_cast<int>(counts.size());
    if (!solid.Draw(dc, points.data(), &pointCount, counts.data(), &polygonCount))
        return false;
    ArtFigures polygons;
    int at = 0;
    for (int p = 0; p < polygonCount; ++p) {
        std::vector<POINT> polygon;
        for (int i = 0; i < counts[static_cast<std::size_t>(p)]; ++i, ++at) {
            const DPoint& q = points[static_cast<std::size_t>(at)];
            polygon.push_back(POINT{RoundToInt(q.x), RoundToInt(q.y)});
        }
        polygons.push_back(std::move(polygon));
    }
    if (m_block.style.fillKind == 3)
        FillArtGradient(dc, m_block.style, polygons, false);
    PaintArtFigures(dc, m_block.style, polygons, false);
    return true;
}

bool CTypeAlign::Draw(platform::DeviceContext* dc, double left, double top, double angle, WORD flip,
                      const DPoint* centre)
{
    if (!dc)
        return false;
    m_origin = DPoint{left, top};
    m_flip = flip;
    m_angle = angle;
    DPoint p0{left + m_offsetToOrigin.x, top + m_offsetToOrigin.y};
    const DPoint c = centre ? *centre : DPoint{left + m_display.x / 2, top + m_display.y / 2};
    const ArtDrawState kept(*dc);
    if (Is3D())
        return Draw3D(dc, p0);
    p0 = DPoint{double(TruncToInt(p0.x)), double(TruncToInt(p0.y))};
    const std::vector<ArtFigures> figures = CharacterFigures(dc, p0, angle * std::numbers::pi / 180.0, c);
    if (m_block.style.fillKind == 3) {
        // The gradient gets the figures of the whole text at once, so it is not started anew for
        // each character. Painting character by character follows on top.
        ArtFigures all;
        for (const ArtFigures& character : figures)
            all.insert(all.end(), character.begin(), character.end());
        FillArtGradient(dc, m_block.style, all, true);
    }
    for (const ArtFigures& character : figures)
        PaintArtFigures(dc, m_block.style, character, true);
    return true;
}
