#pragma once

#include <cstdint>

namespace platform {
class Archive;
}

// A point in time as seconds since 1 January 1970 (UTC), as file times are kept in stored entries.
class CTime
{
public:
    CTime() = default;
    explicit CTime(std::int64_t seconds) : m_time(seconds) {}

    std::int64_t GetTime() const { return m_time; }
    bool operator==(const CTime&) const = default;

    // The marker 0x8000000A, then the time as a 64-bit count.
    void Store(platform::Archive& ar) const;
    // The stored form above; a first word other than the marker is itself the time, a signed 32-bit
    // count (the older form).
    static CTime Load(platform::Archive& ar);

    static constexpr std::uint32_t kMarker64 = 0x8000000A;

private:
    std::int64_t m_time = 0;
};
