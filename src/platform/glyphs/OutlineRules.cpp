#include "platform/glyphs/OutlineRules.h"

namespace platform::glyphs {
namespace {

constexpr std::size_t kRecordHead = 4;
constexpr std::size_t kPointBytes = sizeof(POINTFX);

bool IsWellFormedRecord(WORD type, WORD count)
{
    switch (type) {
    case TT_PRIM_LINE:
        return count >= 1;
    case TT_PRIM_QSPLINE:
        return count >= 2;
    case TT_PRIM_CSPLINE:
        return count >= 3 && count % 3 == 0;
    default:
        return false;
    }
}

bool IsWellFormedContour(const unsigned char* bytes, std::size_t begin, std::size_t end)
{
    std::size_t at = begin + sizeof(TTPOLYGONHEADER);
    if (at == end)
        return false; // a contour without a curve
    while (at < end) {
        if (end - at < kRecordHead)
            return false;
        WORD type = 0;
        WORD count = 0;
        std::memcpy(&type, bytes + at, 2);
        std::memcpy(&count, bytes + at + 2, 2);
        if (!IsWellFormedRecord(type, count))
            return false;
        const std::size_t length = kRecordHead + kPointBytes * count;
        if (length > end - at)
            return false;
        at += length;
    }
    return at == end;
}

} // namespace

bool IsWellFormedOutline(const void* data, std::size_t size, int* contours)
{
    if (contours)
        *contours = 0;
    if (!data || size == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    int count = 0;
    while (offset < size) {
        if (size - offset < sizeof(TTPOLYGONHEADER))
            return false;
        DWORD cb = 0;
        std::memcpy(&cb, bytes + offset, 4);
        if (cb < sizeof(TTPOLYGONHEADER) || cb > size - offset)
            return false;
        if (!IsWellFormedContour(bytes, offset, offset + cb))
            return false;
        offset += cb;
        ++count;
    }
    if (contours)
        *contours = count;
    return true;
}

} // namespace platform::glyphs
