// Single outlines, outline rings and the ring road of glyph outlines.
#include "text/PondrelTextParts.h"

#include "model/KxEventDefine.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SavedDc.h"
#include "platform/memory/GlobalMemory.h"
#include "text/LayFont.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// ReadFloatContours copies the points as raw bytes, so padding between the two floats would shift
// every point after the first.
static_assert(sizeof(platform::PointF) == 2 * sizeof(float));

// The width type that takes its value from outlineWidth; the other types are fixed steps.
constexpr WORD kCustomWidth = 6;
constexpr WORD kRingsOn = 0x0001;
constexpr WORD kRingsAsOnePath = 0x0002;
constexpr WORD kJoinMiter = 1;
constexpr WORD kJoinBevel = 2;
constexpr float kRingMiterLimit = 5.0f;
constexpr float kRingFlatness = 0.25f;
// Doubled cumulative ring widths from this many thousandths on are widened contour by contour.
constexpr int kWidenFromPerMille = 200;

// The contours of a float GLYPH_PATH block; reading stops where the block ends.
std::vector<platform::BezierFigure> ReadFloatContours(platform::HGLOBAL block)
{
    // The block starts with a WORD holding the number of contours; each contour is a WORD with its
    // number of points, followed by that many float pairs. The values are copied out with memcpy
    // because a float after a WORD need not be aligned.
    std::vector<platform::BezierFigure> contours;
    platform::GlobalLockGuard lock(block);
    if (!lock)
        return contours;
    const auto* at = lock.as<const std::byte>();
    const std::byte* end = at + platform::GlobalSize(block);
    WORD count = 0;
    if (end - at < 2)
        return contours;
    std::memcpy(&count, at, sizeof count);
    at += sizeof count;
    for (int c = 0; c < count && end - at >= 2; ++c) {
        WORD points = 0;
        std::memcpy(&points, at, sizeof points);
        at += sizeof points;
        const std::size_t bytes = sizeof(platform::PointF) * points;
        // A contour that does not fit in the rest of the block ends the reading; the whole
        // contours before it are still returned.
        if (static_cast<std::size_t>(end - at) < bytes)
            break;
        platform::BezierFigure figure(points);
        std::memcpy(figure.data(), at, bytes);
        at += bytes;
        contours.push_back(std::move(figure));
    }
    return contours;
}

} // namespace

// The outline width in thousandths of the text size. Types 0 to 5 give 0 to 50 in steps of 10, so
// type 3 is 30, and types above the custom one are held at 50.
int CPondrelTextParts::OutlinePerMille() const
{
    if (m_style.outlineWidthType == kCustomWidth)
        return m_style.outlineWidth;
    return std::min<int>(m_style.outlineWidthType, 5) * 10;
}

// Works in tenths of a millimetre, of which OutlineWidth counts 254 to the inch. A size of 720
// becomes 254, and at 50 thousandths that is 12.7, rounded to 13.
int CPondrelTextParts::OutlineWidthTenths() const
{
    const double size01 = m_style.size * 25.4 / 72.0;
    return RoundToInt(size01 * OutlinePerMille() / 1000.0);
}

int CPondrelTextParts::OutlineWidth(platform::DeviceContext& dc, bool deviceUnits) const
{
    // A pen is never wider than the largest page: a damaged size or width would make every drawing
    // widen outlines by millions of pixels.
    const double logical = OutlineWidthTenths() / 254.0 * UsedUnitsPerInch();
    int width = RoundToInt(std::min(logical, CKxEventDefine::kPageExtent));
    if (deviceUnits) {
        // Converted as a size, so the window and viewport origins do not count. The sign is
        // dropped because a mapping may run backwards.
        SIZE size{width, width};
        dc.LPtoDP(&size);
        width = std::abs(size.cx);
    }
    // A width that rounds to zero becomes 1, so a very thin outline is still drawn.
    return width == 0 ? 1 : width;
}

// Returns false and leaves the pen alone when the outline is off. The width of a geometric pen is
// in logical units, so deviceUnits must be set when the stroke is made under MM_TEXT. Join values
// other than 1 and 2 give round corners.
bool CPondrelTextParts::CreateOutlinePen(platform::DeviceContext& dc, platform::Pen& pen, WORD join,
                                         bool deviceUnits) const
{
    if (!m_style.outline)
        return false;
    const DWORD joinStyle = join == kJoinMiter   ? PS_JOIN_MITER
                            : join == kJoinBevel ? PS_JOIN_BEVEL
                                                 : PS_JOIN_ROUND;
    pen = platform::Pen::Extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | joinStyle,
                                  static_cast<DWORD>(OutlineWidth(dc, deviceUnits)), m_style.outlineColor);
    return true;
}

std::optional<platform::StrokePen> CPondrelTextParts::SetupRingPen(platform::DeviceContext& dc, WORD join,
                                                                   bool deviceUnits) const
{
    // No value means that the rings are off. DrawGlyphOutline chooses DrawGlyphRings by whether a
    // ring pen is present.
    if (!(m_style.ringFlags & kRingsOn))
        return std::nullopt;
    platform::StrokePen pen;
    pen.width = static_cast<float>(OutlineWidth(dc, deviceUnits));
    pen.color = m_style.outlineColor & 0xFFFFFF;
    if (join == kJoinMiter) {
        pen.join = platform::StrokeJoin::Miter;
        pen.miterLimit = kRingMiterLimit;
    } else
        pen.join = join == kJoinBevel ? platform::StrokeJoin::Bevel : platform::StrokeJoin::Round;
    return pen;
}

void CPondrelTextParts::FillRingSubpath(platform::PathStroker& stroker,
                                        const platform::WidenedSubpath& subpath) const
{
    stroker.FillSubpath(subpath, m_style.outlineColor & 0xFFFFFF);
}

// A negative ring width counts as 0. StrokeOutlineRings subtracts by the same rule, so its running
// total comes down to exactly 0.
int CPondrelTextParts::RingWidthSum() const
{
    int sum = 0;
    for (int i = 0; i < UsableRingCount(m_style); ++i)
        sum += std::max<int>(m_style.rings[i].width, 0);
    return sum;
}

namespace {

// A doubled ring width as the WORD custom width holds it.
WORD DoubledWidth(int perMille)
{
    // A stroke lies half inside its contour, so a ring reaching 30 outwards needs a pen of 60.
    // Doubling 40000 is held at 65535; a plain cast would wrap it to 14464.
    return static_cast<WORD>(std::clamp(2 * perMille, 0, 0xFFFF));
}

} // namespace

// Folds the rings into one outline as wide as all of them together. The outline keeps the colour
// in outlineColor and the ring records stay as they are. Nothing happens when the rings are off.
void CPondrelTextParts::RingsToSingleOutline()
{
    if (!(m_style.ringFlags & kRingsOn))
        return;
    SetRingsFlag(m_style, false);
    m_style.outline = 1;
    m_style.outlineWidthType = kCustomWidth;
    m_style.outlineWidth = DoubledWidth(RingWidthSum());
}

void CPondrelTextParts::SetRingsFlag(TEXT_STYLE& style, bool on)
{
    if (on)
        style.ringFlags |= kRingsOn;
    else
        style.ringFlags &= static_cast<WORD>(~kRingsOn);
}

// Strokes from the outermost ring inwards, so each narrower stroke covers the middle of the wider
// one and leaves only its rim showing. Rings of 20 and 30 are stroked at widths 100 and then 40.
// The callback must make its pen when it is called, because the ring's width and colour are in
// m_style only for that time.
void CPondrelTextParts::StrokeOutlineRings(platform::DeviceContext& dc,
                                           const std::function<void()>& strokeRing)
{
    if (!(m_style.ringFlags & kRingsOn))
        return;
    // Puts the single outline and the miter limit back, also when a ring throws.
    struct Restore
    {
        TEXT_STYLE& style;
        platform::DeviceContext& dc;
        // These initialisers read the style as it is before the loop changes it, so the guard has
        // to be built before the first ring.
        WORD outline = style.outline;
        WORD widthType = style.outlineWidthType;
        WORD width = style.outlineWidth;
        COLORREF color = style.outlineColor;
        bool limitSet = false;
        float limit = 0;
        ~Restore()
        {
            style.outline = outline;
            style.outlineWidthType = widthType;
            style.outlineWidth = width;
            style.outlineColor = color;
            if (limitSet)
                dc.SetMiterLimit(limit);
        }
    } restore{m_style, dc};
    // The limit matters only for miter joins. It is put back only if setting it succeeded, since
    // otherwise no old value was read.
    if (m_style.ringJoin == kJoinMiter)
        restore.limitSet = dc.SetMiterLimit(kRingMiterLimit, &restore.limit);
    int cumulative = RingWidthSum();
    for (int k = UsableRingCount(m_style) - 1; k >= 0; --k) {
        m_style.outline = 1;
        m_style.outlineWidthType = kCustomWidth;
        m_style.outlineWidth = DoubledWidth(cumulative);
        m_style.outlineColor = m_style.rings[k].color;
        strokeRing();
        cumulative -= std::max<int>(m_style.rings[k].width, 0);
    }
}

// Glyph points have y growing upwards and the device downwards, so y is subtracted: with the
// origin at 100, 200 the point 5, 10 lands on 105, 190.
void CPondrelTextParts::GlyphPointsToDeviceF(platform::PointF* points, int count, double ox, double oy)
{
    for (int i = 0; i < count; ++i)
        points[i] = {static_cast<float>(ox + points[i].x), static_cast<float>(oy - points[i].y)};
}

// The centre must be in the same coordinates as the points, which means before OffsetGlyphPointsF
// adds the frame's corner. With both flags set a point is mirrored on both axes.
void CPondrelTextParts::MirrorGlyphPointsF(platform::PointF* points, int count, WORD flips, double cx,
                                           double cy)
{
    for (int i = 0; i < count; ++i) {
        if (flips & KXRECT_FLIP_HORZ)
            points[i].x = static_cast<float>(2 * cx - points[i].x);
        if (flips & KXRECT_FLIP_VERT)
            points[i].y = static_cast<float>(2 * cy - points[i].y);
    }
}

void CPondrelTextParts::OffsetGlyphPointsF(platform::PointF* points, int count, double dx, double dy)
{
    for (int i = 0; i < count; ++i)
        points[i] = {static_cast<float>(points[i].x + dx), static_cast<float>(points[i].y + dy)};
}

// The float counterpart of the integer road in DrawGlyphOutline: place, mirror, then offset, in
// the same order, so rings and plain outlines land on the same spot. Returns false for a character
// without contours, such as a space.
bool CPondrelTextParts::DrawGlyphRings(platform::DeviceContext& dc, int code, double x, double y,
                                       const DPoint& frameCentre, WORD flips, const platform::StrokePen& pen)
{
    GLYPH_REQUEST request{&dc, static_cast<UINT>(code), 0, 0, 0.0, 0.0};
    platform::GlobalBlock block(CLayFont::CharToTransformedPath(&request));
    if (!block)
        return false;
    std::vector<platform::BezierFigure> contours = ReadFloatContours(block.get());
    // The contours have been copied, so the block can go before the stroking starts.
    block.reset();
    if (contours.empty())
        return false;

    // Where the GDI road puts the integer contours: origin and centre as sizes, the box as a point.
    SIZE origin{RoundToInt(x), RoundToInt(y)};
    SIZE centre{RoundToInt(frameCentre.x), RoundToInt(frameCentre.y)};
    const DRect frame = Frame();
    POINT topLeft{RoundToInt(frame.left), RoundToInt(frame.top)};
    // These conversions need the caller's mapping and so must come before MM_TEXT is set below.
    dc.LPtoDP(&origin);
    dc.LPtoDP(&centre);
    dc.LPtoDP(&topLeft);

    // Puts the mapping back when the function is left, also if stroking throws.
    const platform::SavedDc saved(dc);
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    for (platform::BezierFigure& c : contours) {
        const int n = static_cast<int>(c.size());
        GlyphPointsToDeviceF(c.data(), n, origin.cx, origin.cy);
        MirrorGlyphPointsF(c.data(), n, flips, centre.cx, centre.cy);
        OffsetGlyphPointsF(c.data(), n, topLeft.x, topLeft.y);
    }
    StrokeRingFigures(dc, contours, pen);
    return true;
}

void CPondrelTextParts::StrokeRingFigures(platform::DeviceContext& dc,
                                          const std::vector<platform::BezierFigure>& contours,
                                          const platform::StrokePen& pen)
{
    platform::PathStroker stroker(dc);
    // The limit is compared with the doubled width of the ring being drawn, so rings adding up to
    // 100 thousandths reach it. Below it, or with the one-path flag set, all contours are handed
    // over together.
    if (OutlinePerMille() < kWidenFromPerMille || (m_style.ringFlags & kRingsAsOnePath)) {
        stroker.DrawFigures(contours, pen);
        return;
    }
    // Each subpath is filled by itself, so the inner edge of a widened contour does not cut a hole
    // in the outer one and overlapping contours do not cancel each other. The inside of the glyph
    // is covered as well.
    for (const platform::BezierFigure& c : contours) {
        for (const platform::WidenedSubpath& sub : platform::PathStroker::Widen(c, pen, kRingFlatness)) {
            // An open subpath or a single point encloses no area, so there is nothing to fill.
            if (sub.closed && sub.points.size() > 1)
                FillRingSubpath(stroker, sub);
        }
    }
}
