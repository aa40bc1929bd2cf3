#include "text/LayFont.h"

#include "platform/glyphs/OutlineRules.h"
#include "text/Henkei.h"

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

// Reads the contours of a segment block: f(segments, count) per contour.
template <typename F> void ForEachContour(const std::byte* data, int contours, F&& f)
{
    for (int c = 0; c < contours; ++c) {
        std::int32_t count = 0;
        std::memcpy(&count, data, sizeof count);
        data += sizeof count;
        f(reinterpret_cast<const GLYPH_SEGMENT*>(data), count);
        data += kSegmentBytes * static_cast<std::size_t>(count);
    }
}

template <typename T> void Put(std::byte*& at, T value)
{
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

// Builds the packed path from the character's segments; place(coordinate, offset) gives one value.
template <typename Coord, typename Place>
platform::HGLOBAL BuildPath(const GLYPH_REQUEST* request, Place place)
{
    if (!request)
        return nullptr;
    DWORD size = 0;
    platform::GlobalBlock native(CHenkei::GetGlyphOutline(request->dc, request->character, nullptr, &size));
    if (!native)
        return nullptr;
    platform::HGLOBAL raw = nullptr;
    const int contours = CLayFont::OutlineToBezier(native.get(), size, &raw);
    platform::GlobalBlock segments(raw);
    native.reset();
    if (contours <= 0 || contours > 0xFFFF)
        return nullptr;
    platform::GlobalLockGuard in(segments.get());
    if (!in)
        return nullptr;
    const auto* data = in.as<const std::byte>();
    std::size_t total = sizeof(WORD);
    bool fits = true;
    ForEachContour(data, contours, [&](const GLYPH_SEGMENT*, int count) {
        fits = fits && 3 * count + 1 <= 0xFFFF;
        total += sizeof(WORD) + 2 * sizeof(Coord) * (3 * std::size_t(count) + 1);
    });
    if (!fits)
        return nullptr;
    platform::GlobalBlock path(platform::GlobalAlloc(total));
    platform::GlobalLockGuard out(path.get());
    if (!out)
        return nullptr;
    auto* at = out.as<std::byte>();
    Put(at, static_cast<WORD>(contours));
    ForEachContour(data, contours, [&](const GLYPH_SEGMENT* s, int count) {
        Put(at, static_cast<WORD>(3 * count + 1));
        for (int k = 0; k < count; ++k) {
            GLYPH_SEGMENT seg;
            std::memcpy(&seg, s + k, sizeof seg);
            for (int i = k == 0 ? 0 : 1; i < 4; ++i) {
                Put(at, place(seg.x[i], request->dx));
                Put(at, place(seg.y[i], request->dy));
            }
        }
    });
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
    platform::glyphs::SegmentCounter counter;
    if (!platform::glyphs::WalkOutline<float>(in.data(), byteSize, counter))
        return 0;
    platform::GlobalBlock block(platform::GlobalAlloc(kContourBytes * std::size_t(counter.contours) +
                                                      kSegmentBytes * std::size_t(counter.segments)));
    {
        platform::GlobalLockGuard out(block.get());
        if (!out)
            return 0;
        SegmentWriter writer{out.as<std::byte>()};
        platform::glyphs::WalkOutline<float>(in.data(), byteSize, writer);
    }
    *segments = block.release();
    return counter.contours;
}

platform::HGLOBAL CLayFont::CharToPath(const GLYPH_REQUEST* request)
{
    return BuildPath<std::int32_t>(request, [](float v, double offset) {
        return static_cast<std::int32_t>(RoundToInt(v)) + RoundToInt(offset);
    });
}

platform::HGLOBAL CLayFont::CharToTransformedPath(const GLYPH_REQUEST* request)
{
    return BuildPath<float>(request, [](float v, double offset) { return v + static_cast<float>(offset); });
}
