/*
 * Turns a native glyph outline into cubic Bezier contours packed one after another in a single
 * global memory block, and scales their points to logical units. ConvertNative walks the outline
 * twice with the same walker, once to check and count and once to write. The block stays locked in
 * m_buffer until FreeBuffer, and each new fetch or conversion frees it first, which ends the life
 * of contour pointers handed out earlier.
 */
#include "text/TTBezier.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/glyphs/OutlineRules.h"
#include "text/Henkei.h"

#include <cstring>

PV2_IMPLEMENT_DYNAMIC(CTTBezier, ArchiveObject)

namespace {

using Point = platform::glyphs::OutlinePoint<double>;

// Writes each contour as its point count, four reserved bytes and the points.
struct ContourWriter
{
    std::byte* at;
    std::byte* contour = nullptr;
    std::int32_t count = 0;

    void Put(const Point& p)
    {
        const DPoint d{p.x, p.y};
        std::memcpy(at, &d, sizeof d);
        at += sizeof d;
        ++count;
    }
    void BeginContour(const Point& start)
    {
        // The header's place is skipped and remembered, because the point count is known only in
        // EndContour.
        contour = at;
        at += sizeof(GLYPH_CONTOUR);
        count = 0;
        Put(start);
    }
    // The segment's start is not written, as it is already there as the previous point.
    void Segment(const Point&, const Point& c1, const Point& c2, const Point& end)
    {
        Put(c1);
        Put(c2);
        Put(end);
    }
    void EndContour()
    {
        const GLYPH_CONTOUR header{count, 0};
        std::memcpy(contour, &header, sizeof header);
    }
};

template <typename T, typename Round>
void ToLogical(const platform::DeviceContext* dc, const GLYPH_CONTOUR* contour, T* out, Round place)
{
    if (!dc || !contour || !out)
        return;
    const DPoint* points = contour->Points();
    for (int i = 0; i < contour->pointCount; ++i) {
        // Rounding comes before the conversion, so the result is based on whole device units: a y
        // of 2.6 goes in as -3. The caller's out needs room for pointCount entries.
        SIZE s{RoundToInt(points[i].x), -RoundToInt(points[i].y)};
        dc->DPtoLP(&s);
        out[i] = place(s);
    }
}

} // namespace

CTTBezier::~CTTBezier()
{
    FreeBuffer();
}

WORD CTTBezier::GetGlyphBeziers(platform::DeviceContext* dc, UINT character, GLYPH_CONTOUR** first)
{
    FreeBuffer();
    DWORD size = 0;
    platform::GlobalBlock native(CHenkei::GetGlyphOutline(dc, character, &m_metrics, &size));
    if (!native)
        return 0;
    platform::GlobalLockGuard lock(native.get());
    if (!lock)
        return 0;
    return ConvertNative(lock.data(), size, first);
}

WORD CTTBezier::ConvertNative(const void* native, std::size_t size, GLYPH_CONTOUR** first)
{
    FreeBuffer();
    platform::glyphs::SegmentCounter counter;
    // The count is returned as a WORD, in which 65536 contours would wrap to 0.
    if (!platform::glyphs::WalkOutline<double>(native, size, counter) || counter.contours > 0xFFFF)
        return 0;
    // A contour takes 8 bytes of header and a 16-byte start point, a segment three more points.
    // Four segments in one contour need 24 + 192 = 216 bytes, which is the header and 13 points.
    platform::GlobalBlock block(
        platform::GlobalAlloc(24 * std::size_t(counter.contours) + 48 * std::size_t(counter.segments)));
    void* data = platform::GlobalLock(block.get());
    if (!data)
        return 0;
    ContourWriter writer{static_cast<std::byte*>(data)};
    platform::glyphs::WalkOutline<double>(native, size, writer);
    // The block passes to m_buffer still locked, which keeps data valid for the caller.
    m_buffer = block.release();
    if (first)
        *first = static_cast<GLYPH_CONTOUR*>(data);
    return static_cast<WORD>(counter.contours);
}

void CTTBezier::FreeBuffer()
{
    if (!m_buffer)
        return;
    platform::GlobalUnlock(m_buffer);
    platform::GlobalFree(m_buffer);
    // Makes a second call harmless, such as the destructor's after the caller has already freed
    // the buffer.
    m_buffer = nullptr;
}

void CTTBezier::ToLogicalPoints(const platform::DeviceContext* dc, const GLYPH_CONTOUR* contour, POINT* out,
                                int dx, int dy)
{
    ToLogical(dc, contour, out, [dx, dy](const SIZE& s) { return POINT{s.cx + dx, s.cy + dy}; });
}

void CTTBezier::ToDoublePoints(const platform::DeviceContext* dc, const GLYPH_CONTOUR* contour, DPoint* out,
                               double dx, double dy)
{
    ToLogical(dc, contour, out, [dx, dy](const SIZE& s) { return DPoint{s.cx + dx, s.cy + dy}; });
}
