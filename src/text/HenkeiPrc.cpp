/*
 * Bends one character's outline between two Bezier curves, the top and bottom of an envelope.
 * LoadPreset turns a table row into curve points scaled to a box and writes them behind a pattern
 * word. GetEnvelope mixes source and target curves by an amount, and DeformChar cuts that envelope
 * down to the character's cell and maps the glyph outline into it. Apart from a call counter,
 * nothing is kept between calls.
 */
#include "text/HenkeiPrc.h"

#include "text/BezierMath.h"
#include "text/DeformOutline.h"
#include "text/DeformTables.h"
#include "text/Henkei.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The record's layout after the pattern word: the flag, four pad bytes, then the 16 points.
constexpr std::size_t kFlagOffset = 2;
constexpr std::size_t kPointsOffset = 8;

std::atomic<long> g_deformCalls{0};

DRect RoundedBounds(const double x[4], const double y[4])
{
    DRect b{};
    BezierBounds(x, y, &b);
    return DRect{double(RoundToInt(b.left)), double(RoundToInt(b.top)), double(RoundToInt(b.right)),
                 double(RoundToInt(b.bottom))};
}

} // namespace

// Mode 3 sends low pattern numbers through a remap table first. The range check comes after it, so
// a number past the preset table, remapped or not, ends at row 0.
int CHenkeiPrc::PresetRow(WORD pattern, int mode)
{
    int row = pattern;
    if (mode == 3 && row < kDeformBlockRemapCount)
        row = kDeformBlockRemap[row];
    return row < kDeformPresetCount ? row : 0;
}

void CHenkeiPrc::LoadPreset(WORD* pattern, double left, double top, double right, double bottom, int mode)
{
    if (!pattern)
        return;
    const std::int32_t* row = kDeformPresets[PresetRow(*pattern, mode)];
    auto* base = reinterpret_cast<unsigned char*>(pattern);
    const WORD flag = static_cast<WORD>(row[0] & 0xFFFF);
    std::memcpy(base + kFlagOffset, &flag, sizeof flag);

    DPoint points[16];
    for (int i = 0; i < 16; ++i)
        points[i] = DPoint{double(row[1 + 2 * i]), double(row[2 + 2 * i])};
    DRect extent{};
    // Only the first two curves, points 0 to 7, set the extent. The other eight points get the
    // same shift and scale, so they may land outside the box.
    for (int curve = 0; curve < 2; ++curve) {
        const BezierCurve c = BezierFromPoints(points + 4 * curve);
        const DRect b = RoundedBounds(c.x, c.y);
        extent = curve == 0 ? b
                            : DRect{std::min(extent.left, b.left), std::min(extent.top, b.top),
                                    std::max(extent.right, b.right), std::max(extent.bottom, b.bottom)};
    }
    double sx = (right - left) / (extent.right - extent.left);
    double sy = (bottom - top) / (extent.bottom - extent.top);
    // A box without width or height would collapse the points, so both factors become 1 and the
    // points are only shifted.
    if (right - left == 0 || bottom - top == 0)
        sx = sy = 1;
    // With an extent from 100 to 300 and a box 400 wide, sx is 2 and a point at x 150 lands at
    // (150 - 100) * 2 = 100.
    for (DPoint& p : points)
        p = DPoint{(p.x - extent.left) * sx, (p.y - extent.top) * sy};
    std::memcpy(base + kPointsOffset, points, sizeof points);
}

void CHenkeiPrc::GetEnvelope(const HENKEI_PARAM* param, DPoint top[4], DPoint bottom[4])
{
    // Amount 0 gives the source curves and 100 the target; at 50, a source y of 10 and a target y
    // of 30 give 20.
    const double a = param->amount / 100.0;
    for (int i = 0; i < 4; ++i) {
        const DPoint& st = param->sourceTop[i];
        const DPoint& sb = param->sourceBottom[i];
        top[i] = DPoint{st.x + a * (param->targetTop[i].x - st.x), st.y + a * (param->targetTop[i].y - st.y)};
        bottom[i] = DPoint{sb.x + a * (param->targetBottom[i].x - sb.x),
                           sb.y + a * (param->targetBottom[i].y - sb.y)};
    }
}

long CHenkeiPrc::DeformCharCount()
{
    return g_deformCalls.load();
}

platform::HGLOBAL CHenkeiPrc::DeformChar(const HENKEI_PARAM* param)
{
    ++g_deformCalls;
    if (!param)
        return nullptr;
    DPoint top[4];
    DPoint bottom[4];
    GetEnvelope(param, top, bottom);
    const BezierCurve t = BezierFromPoints(top);
    const BezierCurve b = BezierFromPoints(bottom);
    BezierCurve first{};
    BezierCurve second{};
    // Vertical curves run down the page, so the cell's x picks a place between them and its y
    // range cuts along them. In the other case x cuts along the curves and y blends between them.
    if (param->vertical) {
        first = BezierSubCurve(BezierBlend(t, b, param->cellXStart), param->cellYStart, param->cellYEnd);
        second = BezierSubCurve(BezierBlend(t, b, param->cellXEnd), param->cellYStart, param->cellYEnd);
    } else {
        const BezierCurve st = BezierSubCurve(t, param->cellXStart, param->cellXEnd);
        const BezierCurve sb = BezierSubCurve(b, param->cellXStart, param->cellXEnd);
        first = BezierBlend(st, sb, param->cellYStart);
        second = BezierBlend(st, sb, param->cellYEnd);
    }
    CDeformOutline outline;
    if (!outline.Load(param->dc, param->character))
        return nullptr;
    outline.Map(first, second, param->vertical != 0);
    return outline.ToIntegerPath(param->offsetX, param->offsetY);
}

platform::HGLOBAL CHenkeiPrc::GetGlyphOutline(platform::DeviceContext* dc, UINT character,
                                              GLYPHMETRICS* metrics, DWORD* byteSize)
{
    return CHenkei::GetGlyphOutline(dc, character, metrics, byteSize);
}
