/*
 * Stores a time as three 32-bit words, the marker and then the low and high halves, and loads
 * either that form or a single-word time.
 */
#include "platform/archive/Time.h"

#include "platform/archive/Archive.h"

void CTime::Store(platform::Archive& ar) const
{
    ar.WriteDword(kMarker64);
    // Going through unsigned keeps the sign bits: -1 is stored as 0xFFFFFFFF twice and loads back
    // as -1.
    const auto bits = static_cast<std::uint64_t>(m_time);
    ar.WriteDword(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    ar.WriteDword(static_cast<std::uint32_t>(bits >> 32));
}

CTime CTime::Load(platform::Archive& ar)
{
    const std::uint32_t first = ar.ReadDword();
    if (first != kMarker64)
        return CTime(static_cast<std::int32_t>(first));
    const std::uint64_t low = ar.ReadDword();
    const std::uint64_t high = ar.ReadDword();
    return CTime(static_cast<std::int64_t>(low | (high << 32)));
}
