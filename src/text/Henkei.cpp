/*
 * Keeps the two curves that bound an envelope text and the measurements derived from them. A block
 * selects a shape row, LoadShape scales that row into the curves, and Recalc works out size,
 * origin offset and display extent, using CText3D for a solid text. Whatever changes the curves
 * must run Recalc afterwards, as the setters and FitToSize do. Serialize stores curves and
 * measurements together, so loading takes them over without a new layout.
 */
#include "text/Henkei.h"

#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "text/BezierMath.h"
#include "text/DeformTables.h"
#include "text/Text3D.h"

#include <algorithm>
#include <vector>

platform::HGLOBAL CHenkei::GetGlyphOutline(platform::DeviceContext* dc, UINT character, GLYPHMETRICS* metrics,
                                           DWORD* byteSize)
{
    // Cleared first, so that each failure exit reports zero bytes.
    if (byteSize)
        *byteSize = 0;
    if (!dc)
        return nullptr;
    const MAT2 identity = IdentityMat2();
    GLYPHMETRICS local{};
    GLYPHMETRICS* gm = metrics ? metrics : &local;
    // With no buffer the call answers the size needed; the second call below fills a block of that
    // size.
    const DWORD size = dc->GetGlyphOutline(character, GGO_NATIVE, gm, 0, nullptr, &identity);
    if (size == 0 || size == GDI_ERROR)
        return nullptr;
    // The outline is copied over the whole block.
    platform::GlobalBlock block(platform::GlobalAllocUnset(size));
    {
        platform::GlobalLockGuard lock(block.get());
        if (!lock)
            return nullptr;
        const DWORD got = dc->GetGlyphOutline(character, GGO_NATIVE, gm, size, lock.data(), &identity);
        if (got == 0 || got == GDI_ERROR)
            return nullptr;
    }
    if (byteSize)
        *byteSize = size;
    return block.release();
}

PV2_IMPLEMENT_SERIAL(CHenkei, ArchiveObject, 0)

int CHenkei::ShapeRow(WORD shape)
{
    // A number past the table selects row 0, so the result can index kEnvelopeShapes without a
    // further check.
    return shape < kEnvelopeShapeCount ? shape : 0;
}

void CHenkei::LoadShape(double fx, double fy)
{
    // A row holds its width and height at 0 and 1, four top points as x, y pairs from 2 and four
    // bottom points from 10. For i = 1 the top point comes from 4 and 5, the bottom point from 12
    // and 13.
    const std::int32_t* row = kEnvelopeShapes[ShapeRow(m_block.shapeKind)];
    for (int i = 0; i < 4; ++i) {
        m_top[i] = DPoint{row[2 + 2 * i] * fx, row[3 + 2 * i] * fy};
        m_bottom[i] = DPoint{row[10 + 2 * i] * fx, row[11 + 2 * i] * fy};
    }
}

void CHenkei::SetBlockAndScale(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block, double unitsPerInch)
{
    if (!block)
        return;
    m_block = *block;
    m_unitsPerInch = unitsPerInch;
    // The shape coordinates count as hundredths of the text extent: with extentX 250 the factor is
    // 2.5, and a table x of 100 lands at 250.
    LoadShape(m_block.extentX / 100.0, m_block.extentY / 100.0);
    Recalc(dc);
}

void CHenkei::SetBlock(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block)
{
    if (!block)
        return;
    // Rows are compared, not raw shape numbers, so two different numbers that both fall back to
    // row 0 do not reload the curves. The old row must be taken before m_block is overwritten.
    const int previous = ShapeRow(m_block.shapeKind);
    m_block = *block;
    const int row = ShapeRow(m_block.shapeKind);
    // m_size still holds the last Recalc's result here, so the new shape takes over the current
    // size: a width of 250 over a row width of 100 gives 2.5.
    if (row != previous)
        LoadShape(m_size.x / kEnvelopeShapes[row][0], m_size.y / kEnvelopeShapes[row][1]);
    // Needed even when the curves stay, because the new block may switch 3-D on or off.
    Recalc(dc);
}

void CHenkei::Recalc(platform::DeviceContext*)
{
    // The box starts inside out, so the first curve's range replaces all four sides.
    DRect box{1e300, 1e300, -1e300, -1e300};
    for (const DPoint* curve : {m_top, m_bottom}) {
        const BezierCurve c = BezierFromPoints(curve);
        double rx[2];
        double ry[2];
        BezierRange(c.x, rx);
        BezierRange(c.y, ry);
        box = DRect{std::min(box.left, rx[0]), std::min(box.top, ry[0]), std::max(box.right, rx[1]),
                    std::max(box.bottom, ry[1])};
    }
    // Adding this offset brings the box's top left to zero. Curves spanning x from -10 to 90 give
    // an offset of 10 and a width of 100.
    m_offsetToOrigin = DPoint{-box.left, -box.top};
    m_size = DPoint{box.right - box.left, box.bottom - box.top};
    m_display = m_size;
    m_extent3D = m_size;
    if (!Is3D())
        return;
    // The box's four corners stand in for the text. The array has room for eight points, and the
    // counts go in by pointer; afterwards just the offset and the extent are kept.
    DPoint corners[8] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    int pointCount = 4;
    int polygonCounts[1] = {4};
    int polygonCount = 1;
    CText3D solid;
    DPoint offset = m_offset3D;
    solid.Measure(&offset, &m_block, box.left, box.top, &m_extent3D, corners, &pointCount, polygonCounts,
                  &polygonCount);
    m_offset3D = offset;
    m_display = m_extent3D;
}

void CHenkei::FitToSize(platform::DeviceContext* dc, double sx, double sy, double width, double height)
{
    double t = sx;
    double u = sy;
    // Each round scales the curves, measures, and takes wanted over measured as the next factor.
    // For a flat text, a width of 200 against a measured 160 gives 1.25; the next round reaches
    // 200 and ends. A measured 195 gives about 1.03, which is accepted as it stands.
    for (int round = 1; round <= kMaxFitRounds; ++round) {
        DPoint keptTop[4];
        DPoint keptBottom[4];
        std::copy(m_top, m_top + 4, keptTop);
        std::copy(m_bottom, m_bottom + 4, keptBottom);
        for (DPoint* curve : {m_top, m_bottom}) {
            for (int i = 0; i < 4; ++i)
                curve[i] = DPoint{curve[i].x * t, curve[i].y * u};
        }
        Recalc(dc);
        const DPoint extent = FitExtent();
        if (extent.x > 1 && extent.y > 1) {
            t = width / extent.x;
            u = height / extent.y;
        } else {
            // An extent of 1 or less in either direction is not divided by. Factors of 1 pass the
            // test below, so the fit ends with the curves as just scaled.
            t = u = 1;
        }
        auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
        if (within(t, 0.9, 1.05) && within(u, 0.9, 1.05))
            return;
        const bool runaway = round > 10 && !(within(t, 0.7, 1.2) && within(u, 0.7, 1.2));
        // Past the last round the loop gives up as a runaway fit does.
        if (runaway || round == kMaxFitRounds) {
            // This undoes the current round's scaling, not the whole fit. The second Recalc is
            // needed to bring the measurements back in line with the restored curves.
            std::copy(keptTop, keptTop + 4, m_top);
            std::copy(keptBottom, keptBottom + 4, m_bottom);
            Recalc(dc);
            return;
        }
    }
}

void CHenkei::CopyFrom(const CHenkei* other)
{
    if (!other || other == this)
        return;
    m_unitsPerInch = other->m_unitsPerInch;
    m_origin = other->m_origin;
    m_size = other->m_size;
    m_offsetToOrigin = other->m_offsetToOrigin;
    m_display = other->m_display;
    m_flip = other->m_flip;
    m_angle = other->m_angle;
    std::copy(other->m_top, other->m_top + 4, m_top);
    std::copy(other->m_bottom, other->m_bottom + 4, m_bottom);
    // The test reads the other engine's block. From a flat one the 3-D values are not taken, and
    // this engine keeps its own.
    if (other->Is3D()) {
        m_extent3D = other->m_extent3D;
        m_offset3D = other->m_offset3D;
    }
}

namespace {

void WritePoints(platform::Archive& ar, const DPoint* points, int count)
{
    for (int i = 0; i < count; ++i) {
        ar.WriteDouble(points[i].x);
        ar.WriteDouble(points[i].y);
    }
}

void ReadPoints(platform::Archive& ar, DPoint* points, int count, std::vector<double>& all)
{
    for (int i = 0; i < count; ++i) {
        points[i].x = ar.ReadDouble();
        points[i].y = ar.ReadDouble();
        // The values are gathered here and tested together once the record has been read.
        all.push_back(points[i].x);
        all.push_back(points[i].y);
    }
}

} // namespace

void CHenkei::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDouble(m_unitsPerInch);
        for (const DPoint& p : {m_origin, m_size, m_offsetToOrigin, m_display})
            WritePoints(ar, &p, 1);
        ar.WriteWord(static_cast<std::uint16_t>(m_flip));
        ar.WriteDouble(m_angle);
        // The block goes out as raw bytes, so the layout of ART_TEXT_BLOCK is part of the format.
        // It precedes the 3-D points because its threeD field tells the reader whether they
        // follow.
        ar.Write(&m_block, sizeof m_block);
        WritePoints(ar, m_top, 4);
        WritePoints(ar, m_bottom, 4);
        if (Is3D()) {
            WritePoints(ar, &m_extent3D, 1);
            WritePoints(ar, &m_offset3D, 1);
        }
        return;
    }
    // Read whole into a copy: a damaged record leaves this engine as it was.
    CHenkei loaded;
    std::vector<double> all;
    loaded.m_unitsPerInch = ar.ReadDouble();
    all.push_back(loaded.m_unitsPerInch);
    for (DPoint* p : {&loaded.m_origin, &loaded.m_size, &loaded.m_offsetToOrigin, &loaded.m_display})
        ReadPoints(ar, p, 1, all);
    loaded.m_flip = static_cast<short>(ar.ReadWord());
    loaded.m_angle = ar.ReadDouble();
    all.push_back(loaded.m_angle);
    ar.ReadExact(&loaded.m_block, sizeof loaded.m_block);
    ReadPoints(ar, loaded.m_top, 4, all);
    ReadPoints(ar, loaded.m_bottom, 4, all);
    if (loaded.Is3D()) {
        ReadPoints(ar, &loaded.m_extent3D, 1, all);
        ReadPoints(ar, &loaded.m_offset3D, 1, all);
    }
    // This check has to stay ahead of the assignments below, or a bad number would reach the
    // curves.
    for (double v : all)
        platform::RequireFinite({v});
    m_block = loaded.m_block;
    CopyFrom(&loaded);
    // CopyFrom skips these for a flat text. Assigning them here replaces values left from an
    // earlier solid text with the loaded copy's zeros.
    m_extent3D = loaded.m_extent3D;
    m_offset3D = loaded.m_offset3D;
}
