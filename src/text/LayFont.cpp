#include "text/LayFont.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/glyphs/OutlineRules.h"
#include "platform/glyphs/RealisedFont.h"

#include <cmath>
#include <cstring>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CLayFont, ArchiveObject, 0)

namespace {

using Point = platform::glyphs::OutlinePoint<float>;

// Bytes allocated per contour: its count, its segments and one spare segment's room.
constexpr std::size_t kContourBytes = 36;
constexpr std::size_t kSegmentBytes = sizeof(GLYPH_SEGMENT);

struct SegmentWriter
{
    std::byte* at;
    std::byte* countAt = nullptr;
    std::int32_t count = 0;

    void BeginContour(const Point&)
    {
        countAt = at;
        at += sizeof(std::int32_t);
        count = 0;
    }
    void Segment(const Point& p0, const Point& p1, const Point& p2, const Point& p3)
    {
        const GLYPH_SEGMENT s{{p0.x, p1.x, p2.x, p3.x}, {p0.y, p1.y, p2.y, p3.y}};
        std::memcpy(at, &s, sizeof s);
        at += sizeof s;
        ++count;
    }
    void EndContour() { std::memcpy(countAt, &count, sizeof count); }
};

// Half away from zero; glyph coordinates stay far inside the int range. Without a branch, so that
// both coordinates of a point are rounded together.
std::int32_t RoundHalfAway(double v)
{
    return static_cast<std::int32_t>(v + std::copysign(0.5, v));
}

// Blocks are filled in one pass without zeroing first; what the pass leaves is zero as before.
void ZeroRest(std::byte* begin, std::byte* at, std::size_t size)
{
    std::memset(at, 0, size - static_cast<std::size_t>(at - begin));
}

template <typename T> void Put(std::byte*& at, T value)
{
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

// Writes the packed path straight from the outline walk: per contour its point count, then the
// first segment's four points and three of each further one.
template <typename Coord, typename Place> struct PathWriter
{
    std::byte* at;
    Coord offset[2]; // x, y
    Place place;
    std::byte* countAt = nullptr;
    std::size_t count = 0;
    bool fits = true;

    void BeginContour(const Point&)
    {
        countAt = at;
        at += sizeof(WORD);
        count = 0;
    }
    void Segment(const Point& p0, const Point& p1, const Point& p2, const Point& p3)
    {
        if (count == 0)
            PutPoint(p0);
        PutPoint(p1);
        PutPoint(p2);
        PutPoint(p3);
        ++count;
    }
    void EndContour()
    {
        fits = fits && 3 * count + 1 <= 0xFFFF;
        const auto points = static_cast<WORD>(3 * count + 1);
        std::memcpy(countAt, &points, sizeof points);
        if (count == 0) {
            // Room for the one point a contour without segments is counted with, left zero.
            std::memset(at, 0, 2 * sizeof(Coord));
            at += 2 * sizeof(Coord);
        }
    }
    // Both coordinates alike, so that the compiler can place them together.
    void PutPoint(const Point& p)
    {
        const float in[2] = {p.x, p.y};
        Coord out[2];
        for (int k = 0; k < 2; ++k)
            out[k] = place(in[k], offset[k]);
        std::memcpy(at, out, sizeof out);
        at += sizeof out;
    }
};

// Builds the packed path from the character's outline; place(coordinate, offset) gives one value.
template <typename Coord, typename Place>
platform::HGLOBAL BuildPath(const GLYPH_REQUEST* request, Coord dx, Coord dy, Place place)
{
    if (!request || !request->dc)
        return nullptr;
    // Read where the font's cache keeps it, with the counts worked out when it was made.
    const auto glyph = request->dc->CachedGlyph(request->character);
    if (!glyph || glyph->native.empty() || !glyph->wellFormed || glyph->contours <= 0 ||
        glyph->contours > 0xFFFF)
        return nullptr;
    const int contours = glyph->contours;
    const long segments = glyph->segments;
    const std::size_t total = sizeof(WORD) + (sizeof(WORD) + 2 * sizeof(Coord)) * std::size_t(contours) +
                              6 * sizeof(Coord) * std::size_t(segments);
    platform::GlobalBlock path(platform::GlobalAllocUnset(total));
    platform::GlobalLockGuard out(path.get());
    if (!out)
        return nullptr;
    auto* at = out.as<std::byte>();
    Put(at, static_cast<WORD>(contours));
    PathWriter<Coord, Place> writer{at, {dx, dy}, place};
    platform::glyphs::WalkWellFormedOutline<float>(glyph->native.data(), glyph->native.size(), writer);
    if (!writer.fits)
        return nullptr;
    ZeroRest(out.as<std::byte>(), writer.at, total);
    return path.release();
}

} // namespace

int CLayFont::OutlineToBezier(platform::HGLOBAL native, DWORD byteSize, platform::HGLOBAL* segments)
{
    if (segments)
        *segments = nullptr;
    if (!native || !segments || byteSize > platform::GlobalSize(native))
        return 0;
    platform::GlobalLockGuard in(native);
    if (!in)
        return 0;
    int contours = 0;
    long count = 0;
    if (!platform::glyphs::CountOutline(in.data(), byteSize, &contours, &count))
        return 0;
    const std::size_t bytes = kContourBytes * std::size_t(contours) + kSegmentBytes * std::size_t(count);
    platform::GlobalBlock block(platform::GlobalAllocUnset(bytes));
    {
        platform::GlobalLockGuard out(block.get());
        if (!out)
            return 0;
        SegmentWriter writer{out.as<std::byte>()};
        platform::glyphs::WalkWellFormedOutline<float>(in.data(), byteSize, writer);
        ZeroRest(out.as<std::byte>(), writer.at, bytes);
    }
    *segments = block.release();
    return contours;
}

platform::HGLOBAL CLayFont::CharToPath(const GLYPH_REQUEST* request)
{
    const std::int32_t dx = request ? RoundToInt(request->dx) : 0;
    const std::int32_t dy = request ? RoundToInt(request->dy) : 0;
    return BuildPath<std::int32_t>(request, dx, dy,
                                   [](float v, std::int32_t offset) { return RoundHalfAway(v) + offset; });
}

platform::HGLOBAL CLayFont::CharToTransformedPath(const GLYPH_REQUEST* request)
{
    const float dx = request ? static_cast<float>(request->dx) : 0.0f;
    const float dy = request ? static_cast<float>(request->dy) : 0.0f;
    return BuildPath<float>(request, dx, dy, [](float v, float offset) { return v + offset; });
}
