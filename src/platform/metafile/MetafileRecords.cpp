/*
 * Decodes the point lists and font face names of records from a bounds-checked reader. A point
 * list is read whole or not at all, while a face name keeps the characters found before its end.
 */
#include "platform/metafile/MetafileRecords.h"

#include "platform/cp932/Cp932.h"

#include <cstring>
#include <string>

namespace platform::metafile {

namespace {

constexpr std::size_t kMaxPoints = 1u << 24;

} // namespace

std::vector<POINT> ReadPoints(RecordReader& r, std::size_t count, bool wide)
{
    std::vector<POINT> points;
    // Capping the count first keeps the multiplication from wrapping; 3 narrow points need 12
    // bytes, 3 wide ones 24.
    if (count > kMaxPoints || !r.Has(count * (wide ? 8 : 4)))
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int x = wide ? r.I32() : r.I16();
        const int y = wide ? r.I32() : r.I16();
        points.push_back(POINT{x, y});
    }
    return points;
}

void ReadFaceName(RecordReader& r, LOGFONT& lf, bool wide)
{
    if (!wide) {
        for (std::size_t i = 0; i + 1 < sizeof lf.lfFaceName && r.Has(1); ++i) {
            const char c = static_cast<char>(r.U8());
            if (c == 0)
                break;
            lf.lfFaceName[i] = c;
        }
        return;
    }
    std::u16string face;
    for (int i = 0; i < 32 && r.Has(2); ++i) {
        const char16_t c = r.U16();
        if (c == 0)
            break;
        face.push_back(c);
    }
    // The name may take more bytes than it had UTF-16 units, so it is cut to leave the array's
    // last byte untouched.
    const std::string name = FromUtf16(face).substr(0, sizeof lf.lfFaceName - 1);
    std::memcpy(lf.lfFaceName, name.data(), name.size());
}

} // namespace platform::metafile
