/*
 * Checks a native outline buffer and counts its contours and cubic segments without working out
 * points. Both public functions go through CheckOutline, which steps from header to header and
 * hands each contour to IsWellFormedContour. The counts must match what WalkWellFormedOutline
 * emits, so a change to the rules belongs in both.
 */
#include "platform/glyphs/OutlineRules.h"

namespace platform::glyphs {
namespace {

// Type and point count, two bytes each; sizeof(TTPOLYCURVE) would include a first point.
constexpr std::size_t kRecordHead = 4;
constexpr std::size_t kPointBytes = sizeof(POINTFX);

bool IsWellFormedContour(const unsigned char* bytes, std::size_t begin, std::size_t end, long& segments)
{
    std::size_t at = begin + sizeof(TTPOLYGONHEADER);
    if (at == end)
        return false; // a contour without a curve
    // at never passes end, so end - at cannot wrap.
    while (at < end) {
        if (end - at < kRecordHead)
            return false;
        WORD type = 0;
        WORD count = 0;
        std::memcpy(&type, bytes + at, 2);
        std::memcpy(&count, bytes + at + 2, 2);
        if (!IsWellFormedRecord(type, count))
            return false;
        // Three line points take 4 + 8 * 3 = 28 bytes, which with the header makes a contour of
        // 44.
        const std::size_t length = kRecordHead + kPointBytes * count;
        if (length > end - at)
            return false;
        segments += RecordSegments(type, count);
        // A closing line when the last point is not the start point.
        if (at + length == end &&
            std::memcmp(bytes + at + length - kPointBytes, bytes + begin + 8, kPointBytes) != 0)
            ++segments;
        at += length;
    }
    return at == end;
}

bool CheckOutline(const void* data, std::size_t size, int* contours, long* segments)
{
    if (contours)
        *contours = 0;
    if (!data || size == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    int count = 0;
    // Counted in a local: the outline's bytes could otherwise alias the caller's count.
    long total = 0;
    while (offset < size) {
        if (size - offset < sizeof(TTPOLYGONHEADER))
            return false;
        DWORD cb = 0;
        std::memcpy(&cb, bytes + offset, 4);
        // Bounding cb by the bytes left keeps offset within size.
        if (cb < sizeof(TTPOLYGONHEADER) || cb > size - offset)
            return false;
        if (!IsWellFormedContour(bytes, offset, offset + cb, total))
            return false;
        offset += cb;
        ++count;
    }
    if (contours)
        *contours = count;
    if (segments)
        *segments = total;
    return true;
}

} // namespace

bool IsWellFormedOutline(const void* data, std::size_t size, int* contours)
{
    return CheckOutline(data, size, contours, nullptr);
}

bool CountOutline(const void* data, std::size_t size, int* contours, long* segments)
{
    if (segments)
        *segments = 0;
    // Stays 0 on failure, as CheckOutline stores its total only once the whole buffer has passed.
    long count = 0;
    const bool ok = CheckOutline(data, size, contours, &count);
    if (segments)
        *segments = ok ? count : 0;
    return ok;
}

} // namespace platform::glyphs
