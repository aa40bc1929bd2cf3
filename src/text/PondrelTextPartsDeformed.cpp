/*
 * Draws text bent into an envelope in two ways. One sends each glyph and its cell through
 * CHenkeiPrc::DeformChar and strokes or fills the contours that come back. The other leaves the
 * glyphs whole, clips to the envelope and places each line along its curves. Both choose pens and
 * brushes first, then select a font, lay the text out with it and only then read Layout(). The
 * draw variants paint glyph by glyph, while the fill variants unite the glyph regions and have
 * them painted in one go.
 */
#include "text/PondrelTextParts.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/geometry/Geometry.h"
#include "platform/memory/GlobalMemory.h"
#include "render/FDC.h"
#include "text/BezierMath.h"
#include "text/HenkeiPrc.h"
#include "text/PenBrushPair.h"
#include "text/TextDeviceContext.h"
#include "text/TextGlyphPoints.h"
#include "text/TextLineWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The contours as one path; false when no path could be begun.
bool PathOfContours(platform::DeviceContext& dc, const std::vector<std::vector<POINT>>& contours)
{
    if (!dc.BeginPath())
        return false;
    // PolyBezier ignores the current position, so each contour starts a figure of its own. It
    // takes one start point and three points per segment, so a contour must hold 3k + 1 points.
    for (const std::vector<POINT>& c : contours)
        dc.PolyBezier(c.data(), static_cast<int>(c.size()));
    dc.EndPath();
    return true;
}

// The first sample from *at on whose coordinate reaches value; the last sample when none does.
int SearchSamples(const std::vector<DPoint>& samples, int* at, double value, bool alongY)
{
    // The index only moves forward, so successive calls have to ask for values that do not fall.
    // With samples at 0, 5 and 10, a value of 6 stops at index 2, and asking for 3 afterwards
    // still gives 2. There must be at least one sample, because the returned index is used
    // unchecked.
    while (*at + 1 < static_cast<int>(samples.size()) &&
           (alongY ? samples[std::size_t(*at)].y : samples[std::size_t(*at)].x) < value)
        ++*at;
    return *at;
}

// Takes the parameter in steps of 1/n from 0, so the curve's end point is not among the samples: n
// = 4 gives 0, 0.25, 0.5 and 0.75.
std::vector<DPoint> Samples(const BezierCurve& c, int n)
{
    std::vector<DPoint> out;
    out.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k)
        out.push_back(DPoint{BezierPoint(c.x, double(k) / n), BezierPoint(c.y, double(k) / n)});
    return out;
}

} // namespace

// Shares the frame height evenly among the lines, one more than there are newlines, and turns
// millimetres into points. A height of 100 with two lines gives 100 / 2 * 72 / 25.4 = 141.7,
// returned as 141. The result is at least 1, also for an empty, inverted or oversized frame.
WORD CPondrelTextParts::LineFontSize() const
{
    const DRect f = Frame();
    int lines = 1;
    for (char c : m_strText)
        lines += c == '\n';
    const double size = (f.bottom - f.top) / lines * 72.0 / 25.4;
    // The range is tested before the cast because converting a double that does not fit a WORD is
    // undefined. A value that is not a number fails both comparisons and becomes 0 as well.
    const WORD w = size > 0 && size < 65535 ? static_cast<WORD>(size) : 0;
    return w == 0 ? 1 : w;
}

// Fills param from the stored layout after the preset has been loaded. With a frame, the control
// points follow the part's turn and flips; with null they stay upright, which PrepareBlockLines
// uses to place its lines.
void CPondrelTextParts::PrepareEnvelope(platform::DeviceContext& dc, const TEXT_DRAW_FRAME* frame,
                                        HENKEI_PARAM* param) const
{
    // A scratch copy: drawing never writes the stored layout.
    TEXT_LAYOUT scratch = m_layout;
    const DRect f = Frame();
    CHenkeiPrc::LoadPreset(reinterpret_cast<WORD*>(&scratch.deformPattern), f.left, f.top, f.right, f.bottom,
                           scratch.textMode);
    *param = HENKEI_PARAM{};
    std::memcpy(param->targetTop, scratch.deformPoints, sizeof scratch.deformPoints);
    param->vertical = static_cast<short>(scratch.presetFlag);
    param->amount = scratch.deformAmount;
    if (frame) {
        DPoint* all = param->targetTop;
        // The code below treats targetTop as the start of 16 consecutive points. The assertion
        // pins the last group of four to its place, so a member inserted before it stops the build
        // instead of letting the loop change other data.
        static_assert(offsetof(HENKEI_PARAM, sourceBottom) == 3 * sizeof(DPoint[4]));
        const DPoint c{frame->cx, frame->cy};
        if (frame->angle != 0)
            RotatePoints(frame->angle, c, all, 16);
        // Mirroring about the centre is 2c - x: with c.x = 50 a point at 30 goes to 70. It follows
        // the rotation because mirroring first would reverse the sense of the turn.
        for (int i = 0; i < 16; ++i) {
            if (frame->flip & KXRECT_FLIP_HORZ)
                all[i].x = 2 * c.x - all[i].x;
            if (frame->flip & KXRECT_FLIP_VERT)
                all[i].y = 2 * c.y - all[i].y;
        }
    }
    param->dc = &dc;
    double l = 0, t = 0, r = 0, b = 0;
    GetDrawMargins(&l, &t, &r, &b, &dc, false);
    // Only the difference between opposite margins counts. An outline widens both sides equally
    // and cancels out, while a shadow that makes the margins 1 on the left and 4 on the right
    // gives an offset of 3.
    param->offsetX = r - l;
    param->offsetY = b - t;
}

// Gives the character's cell as fractions of the text extent: with an extent of 200, a cell from
// 50 to 70 becomes 0.25 to 0.35. The caller must have selected the font and set param->character.
void CPondrelTextParts::GetCharCell(platform::DeviceContext& dc, int line, int n, bool shadow,
                                    HENKEI_PARAM* param) const
{
    DPoint o;
    GetCharOrigin(&o, dc, line, n, true, shadow, nullptr, IsVertical(), 0, 0);
    GLYPHMETRICS gm{};
    const MAT2 identity = IdentityMat2();
    dc.GetGlyphOutline(param->character, GGO_METRICS, &gm, 0, nullptr, &identity);
    SIZE box{static_cast<LONG>(gm.gmBlackBoxX), static_cast<LONG>(gm.gmBlackBoxY)};
    SIZE origin{gm.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.y};
    // Glyph metrics come in device units, whereas the origin and extent are logical. Without the
    // conversion the fractions would change with the resolution.
    dc.DPtoLP(&box);
    dc.DPtoLP(&origin);
    const DPoint extent = GetTextExtent();
    // A zero extent is replaced by 1 to keep the divisions below defined.
    const double w = extent.x != 0 ? extent.x : 1;
    const double h = extent.y != 0 ? extent.y : 1;
    param->cellXStart = o.x / w;
    param->cellXEnd = (o.x + origin.cx + box.cx) / w;
    // The glyph origin's y is measured upwards from the baseline to the top of the black box, so
    // it is subtracted: o.y = 100, a rise of 30 and a box of 40 give 70 to 110 before the
    // division.
    param->cellYStart = (o.y - origin.cy) / h;
    param->cellYEnd = (o.y - origin.cy + box.cy) / h;
}

// Replaces the contours with those of one deformed character. When the block is missing or cannot
// be locked, the vector still holds the previous character's contours, so the result must be
// tested before it is used.
bool CPondrelTextParts::DeformedContours(HENKEI_PARAM* param, std::vector<std::vector<POINT>>* contours) const
{
    platform::GlobalBlock block(CHenkeiPrc::DeformChar(param));
    if (!block)
        return false;
    platform::GlobalLockGuard lock(block.get());
    if (!lock)
        return false;
    const DRect f = Frame();
    contours->clear();
    ForEachGlyphContour(lock.data(), block.size(), [&](std::vector<POINT>& c) {
        // Deformed points are relative to the frame's corner and are moved to their place in the
        // document here.
        OffsetGlyphPoints(c.data(), static_cast<int>(c.size()), f.left, f.top);
        contours->push_back(c);
    });
    return !contours->empty();
}

// Calls fn for each character that yields contours and skips the others. The vector is reused from
// one character to the next, so fn must copy what it wants to keep. The font is created with angle
// 0 because the turn is already in the envelope points.
void CPondrelTextParts::ForEachDeformedChar(
    platform::DeviceContext& dc, bool shadow, const TEXT_DRAW_FRAME& frame,
    const std::function<void(const std::vector<std::vector<POINT>>&)>& fn)
{
    textdc::TextFont font;
    CreateTextFont(dc, font, 0);
    textdc::ScopedFont selected(dc, font);
    LayoutText(dc, false, true);
    HENKEI_PARAM param;
    PrepareEnvelope(dc, &frame, &param);
    const TextLayoutCache& cache = Layout();
    std::vector<std::vector<POINT>> contours;
    for (int line = 0; line < cache.lineCount; ++line) {
        WalkLayoutLine(cache, line, [&](int n, int, int code) {
            // Must be set before GetCharCell, which reads it to ask for the glyph's metrics.
            param.character = static_cast<UINT>(code);
            GetCharCell(dc, line, n, shadow, &param);
            if (DeformedContours(&param, &contours))
                fn(contours);
        });
    }
}

void CPondrelTextParts::DrawCharDeformedText(platform::DeviceContext& dc, bool shadow, bool strokeOnly,
                                             const TEXT_DRAW_FRAME& frame, WORD join)
{
    PenBrushPair pair;
    // Outline widths follow the deformed line height.
    const WORD size = m_style.size;
    // The temporary size covers only the choice of pens and brushes. The stored size is back
    // before ForEachDeformedChar creates the font and lays out the text.
    m_style.size = LineFontSize();
    SelectDrawObjects(pair, dc, true, shadow, strokeOnly, join, false);
    m_style.size = size;
    ForEachDeformedChar(dc, shadow, frame, [&](const std::vector<std::vector<POINT>>& contours) {
        if (pair.ringPen) {
            // The ring road: float figures stroked in document units.
            std::vector<platform::BezierFigure> figures;
            for (const std::vector<POINT>& c : contours) {
                platform::BezierFigure& f = figures.emplace_back();
                for (const POINT& p : c)
                    f.push_back(platform::PointF{float(p.x), float(p.y)});
            }
            StrokeRingFigures(dc, figures, *pair.ringPen);
            return;
        }
        if (!PathOfContours(dc, contours))
            return;
        // A successful call uses up the path. AbortPath discards what a failed one leaves, so that
        // it does not join the next character.
        dc.StrokeAndFillPath();
        dc.AbortPath();
    });
    RestoreDrawObjects(pair, dc);
}

void CPondrelTextParts::FillCharDeformedText(platform::DeviceContext& dc, bool shadow,
                                             const TEXT_DRAW_FRAME& frame, RECT* bounds)
{
    PenBrushPair pair;
    SelectDrawObjects(pair, dc, true, shadow, false, 0, true);
    const int saved = dc.SaveDC();
    platform::Region all;
    bool have = false;
    ForEachDeformedChar(dc, shadow, frame, [&](const std::vector<std::vector<POINT>>& contours) {
        if (!PathOfContours(dc, contours))
            return;
        platform::Region region;
        // Regions are gathered first so that PaintGlyphRegion sees the whole text as one shape;
        // have stays false when no character gave a region, and then nothing is painted.
        if (dc.PathToRegion(region))
            UniteRegion(all, have, region);
        dc.AbortPath();
    });
    if (have)
        PaintGlyphRegion(dc, shadow, all, bounds, false);
    // The state was saved with the chosen pens and brushes selected, so it is restored before
    // RestoreDrawObjects. The other way round, RestoreDC would select them again.
    dc.RestoreDC(saved);
    RestoreDrawObjects(pair, dc);
}

// Clips dc to the turned envelope, then places the lines in the upright one. The text must already
// be laid out, and the clip stays set on return, also when the result is false, so callers enclose
// the call in SaveDC and RestoreDC.
bool CPondrelTextParts::PrepareBlockLines(platform::DeviceContext& dc, const TEXT_DRAW_FRAME& frame,
                                          std::vector<BlockLine>* lines)
{
    const DRect f = Frame();
    HENKEI_PARAM param;
    DPoint t[4];
    DPoint b[4];
    // The clip: top curve, right side, bottom curve backwards, left side.
    PrepareEnvelope(dc, &frame, &param);
    CHenkeiPrc::GetEnvelope(&param, t, b);
    // One start point and four segments of three points. The sides come out straight because their
    // control points repeat their ends, as in t[3], t[3], b[3], b[3].
    const DPoint outline[13] = {t[0], t[1], t[2], t[3], t[3], b[3], b[3], b[2], b[1], b[0], b[0], t[0], t[0]};
    POINT clip[13];
    for (int i = 0; i < 13; ++i)
        clip[i] = POINT{RoundToInt(outline[i].x + f.left), RoundToInt(outline[i].y + f.top)};
    if (dc.BeginPath()) {
        dc.PolyBezier(clip, 13);
        dc.CloseFigure();
        dc.EndPath();
        // RGN_AND keeps a clip that is already in force and narrows it to the envelope.
        dc.SelectClipPath(RGN_AND);
    }

    // The envelope is fetched again without the turn because the lines are measured upright;
    // BlockCharOrigin passes the frame on for each character.
    PrepareEnvelope(dc, nullptr, &param);
    CHenkeiPrc::GetEnvelope(&param, t, b);
    const BezierCurve top = BezierFromPoints(t);
    const BezierCurve bottom = BezierFromPoints(b);
    const TextLayoutCache& cache = Layout();
    const double d = EmHeight();
    lines->assign(std::size_t(cache.lineCount), BlockLine{});
    if (!param.vertical) {
        const double edge = b[0].y - t[0].y;
        // Without a left edge the lines share the height at the middle.
        const double height = edge > 1 ? edge : BezierPoint(bottom.y, 0.5) - BezierPoint(top.y, 0.5);
        if (!(height > 1))
            return false;
        for (int line = 0; line < cache.lineCount; ++line) {
            TextLayoutLine& record = Layout().lines[line];
            // The blend weight is the line's top as a share of the height: y = 30 of 120 gives
            // 0.25.
            const BezierCurve curve = BezierBlend(top, bottom, record.y / height);
            const double shift = edge > 1 ? (b[0].x - t[0].x) * record.height / edge : 0;
            const double length = std::abs(curve.x[3] - curve.x[0]);
            // Long lines keep one em free, short ones use the full length: with d = 10, a length
            // of 50 becomes 40 and 18 stays 18.
            AlignLine(line, length > 2 * d ? length - d : length);
            BlockLine& out = (*lines)[std::size_t(line)];
            out.along = std::max(shift, 0.0) + curve.x[0];
            out.across = curve.y[0] - record.y;
            // Clamped as an int saturated from the double: a damaged curve may be longer than an int counts.
            const int n = std::clamp(TruncToInt(length / 2), 1, 512);
            const std::vector<DPoint> samples = Samples(curve, n);
            // Shared by the line's characters, so each search goes on where the previous character
            // ended.
            int at = 0;
            WalkLayoutLine(cache, line, [&](int, int first, int) {
                double drop = 0;
                if (n >= 2) {
                    const double xs = record.x + curve.x[0] + cache.position[first];
                    const double ys = samples[std::size_t(SearchSamples(samples, &at, xs, false))].y;
                    const double ye =
                        samples[std::size_t(SearchSamples(samples, &at, xs + cache.advance[first], false))].y;
                    // The lower of the curve's heights at the character's two ends counts, since y
                    // grows downwards: heights of 12 and 18 on a curve that starts at 10 give a
                    // drop of 8.
                    drop = std::max(ys, ye) - curve.y[0];
                }
                out.drops.push_back(drop);
            });
        }
        return true;
    }
    // Here t runs down the left side and b down the right, so the samples are searched by y and a
    // line's length is the distance between the sides. There is about one sample for two units of
    // height, and at most 256.
    const int n = std::clamp(TruncToInt(std::abs(t[3].y - t[0].y) / 2), 1, 256);
    const std::vector<DPoint> samples = Samples(top, n);
    int at = 0;
    const double length = std::abs(b[0].x - t[0].x);
    for (int line = 0; line < cache.lineCount; ++line) {
        const TextLayoutLine& record = Layout().lines[line];
        BlockLine& out = (*lines)[std::size_t(line)];
        double left = t[0].x;
        if (n >= 2) {
            const double x1 = samples[std::size_t(SearchSamples(samples, &at, t[0].y + record.y, true))].x;
            const double x2 =
                samples[std::size_t(SearchSamples(samples, &at, t[0].y + record.y + record.height, true))].x;
            // The larger x at the line's top and bottom is taken, so the curve does not cut into
            // either corner: 12 and 20 give 20.
            left = std::max(x1, x2);
        }
        AlignLine(line, length > 2 * d ? length - d : length);
        out.along = left;
        out.across = t[0].y; // the line's top less its own offset
        WalkLayoutLine(cache, line, [&](int, int, int) { out.drops.push_back(0); });
    }
    return true;
}

void CPondrelTextParts::BlockCharOrigin(DPoint* out, platform::DeviceContext& dc, const BlockLine& line,
                                        int index, int n, bool forPath, bool shadow,
                                        const TEXT_DRAW_FRAME& frame) const
{
    // The drops were pushed in walking order, so n finds the character's own. An index past the
    // end gets no drop.
    const double drop = n < static_cast<int>(line.drops.size()) ? line.drops[std::size_t(n)] : 0;
    GetCharOrigin(out, dc, index, n, forPath, shadow, &frame, false, line.along, line.across + drop);
}

// Measures with an unrotated font; the callers select the turned one afterwards for drawing.
// Leaving the scope deselects the font before it is destroyed, because the selection was declared
// last.
void CPondrelTextParts::LayoutToWidest(platform::DeviceContext& dc)
{
    textdc::TextFont unrotated;
    CreateTextFont(dc, unrotated, 0);
    textdc::ScopedFont selected(dc, unrotated);
    LayoutText(dc, false, true);
}

void CPondrelTextParts::DrawBlockDeformedText(platform::DeviceContext& dc, bool needsPath, bool shadow,
                                              bool strokeOnly, const TEXT_DRAW_FRAME& frame, WORD join)
{
    PenBrushPair pair;
    SelectDrawObjects(pair, dc, needsPath, shadow, strokeOnly, join, true);
    LayoutToWidest(dc);
    textdc::TextFont rotated;
    CreateTextFont(dc, rotated, m_dAngle);
    textdc::ScopedFont selected(dc, rotated);
    // Saved before PrepareBlockLines narrows the clip, so that restoring lifts the envelope clip
    // again.
    const int saved = dc.SaveDC();
    std::vector<BlockLine> lines;
    if (PrepareBlockLines(dc, frame, &lines)) {
        const DRect f = Frame();
        const TextLayoutCache& cache = Layout();
        for (int line = 0; line < cache.lineCount; ++line) {
            WalkLayoutLine(cache, line, [&](int n, int first, int code) {
                DPoint o;
                BlockCharOrigin(&o, dc, lines[std::size_t(line)], line, n, needsPath, shadow, frame);
                if (needsPath) {
                    DrawGlyphOutline(dc, code, o.x, o.y, frame, pair);
                    return;
                }
                // TextOut needs the frame's corner added, while DrawGlyphOutline takes the origin
                // as it is together with the frame.
                const CPoint p = DPointToPoint(DPoint{o.x + f.left, o.y + f.top});
                // A code above 0xFF is a two-byte character, and both of its bytes must be passed.
                dc.TextOut(p.x, p.y, &cache.text[first], code > 0xFF ? 2 : 1);
            });
            if (!shadow && !strokeOnly && (m_style.decoration & 4))
                DrawUnderline(dc, line, needsPath, &frame);
        }
    }
    dc.RestoreDC(saved);
    RestoreDrawObjects(pair, dc);
}

void CPondrelTextParts::FillBlockDeformedText(platform::DeviceContext& dc, bool shadow,
                                              const TEXT_DRAW_FRAME& frame, RECT* bounds)
{
    PenBrushPair pair;
    SelectDrawObjects(pair, dc, true, shadow, false, 0, true);
    LayoutToWidest(dc);
    textdc::TextFont rotated;
    CreateTextFont(dc, rotated, m_dAngle);
    textdc::ScopedFont selected(dc, rotated);
    const int saved = dc.SaveDC();
    platform::Region all;
    bool have = false;
    std::vector<BlockLine> lines;
    if (PrepareBlockLines(dc, frame, &lines)) {
        const TextLayoutCache& cache = Layout();
        for (int line = 0; line < cache.lineCount; ++line) {
            WalkLayoutLine(cache, line, [&](int n, int, int code) {
                DPoint o;
                BlockCharOrigin(&o, dc, lines[std::size_t(line)], line, n, true, shadow, frame);
                AddGlyphRegion(dc, code, o, frame, all, have);
            });
            if (!shadow && (m_style.decoration & 4))
                UniteUnderline(dc, line, frame, all, have);
        }
    }
    // Painting has to come before RestoreDC, while the envelope clip still cuts off what reaches
    // beyond the curves.
    if (have)
        PaintGlyphRegion(dc, shadow, all, bounds, false);
    dc.RestoreDC(saved);
    RestoreDrawObjects(pair, dc);
}
