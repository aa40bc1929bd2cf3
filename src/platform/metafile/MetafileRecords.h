#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/metafile/RecordReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::metafile {

// How a format lays out the integers of its records: a Windows metafile's are 16-bit and come last
// parameter first, an enhanced metafile's are 32-bit and in order.
struct RecordFormat
{
    bool wide;
    bool reversed;
    // Bytes of the bounding rectangle a drawing record starts with.
    std::size_t bounds;
    // The pen style bits a logical pen keeps: a Windows metafile's pens keep their end cap and join.
    std::uint32_t penStyleMask;
};

inline constexpr RecordFormat kWindowsFormat{false, true, 0, 0xFF0F};
inline constexpr RecordFormat kEnhancedFormat{true, false, 16, PS_STYLE_MASK};

inline int ReadInt(RecordReader& r, RecordFormat format)
{
    return format.wide ? r.I32() : r.I16();
}

inline std::uint32_t ReadUnsigned(RecordReader& r, RecordFormat format)
{
    return format.wide ? r.U32() : r.U16();
}

// N integers in the order of the operation they feed, whatever order the record keeps them in.
template <std::size_t N> std::array<int, N> ReadInts(RecordReader& r, RecordFormat format)
{
    std::array<int, N> values{};
    for (int& value : values)
        value = ReadInt(r, format);
    if (format.reversed)
        std::reverse(values.begin(), values.end());
    return values;
}

inline RECT ReadRect(RecordReader& r, RecordFormat format)
{
    const auto [left, top, right, bottom] = ReadInts<4>(r, format);
    return RECT{left, top, right, bottom};
}

inline POINT ReadPoint(RecordReader& r, RecordFormat format)
{
    const auto [x, y] = ReadInts<2>(r, format);
    return POINT{x, y};
}

// A list of count points, each x first, of 16- or 32-bit values; empty when the record does not hold them.
std::vector<POINT> ReadPoints(RecordReader& r, std::size_t count, bool wide);

// A logical font's face name after its other fields: 8-bit characters in a Windows metafile, UTF-16 in
// an enhanced one, to the terminator or the end of the record.
void ReadFaceName(RecordReader& r, LOGFONT& lf, bool wide);

// One row of a player's record-dispatch table: a record number and the member that plays it.
template <class Player> struct RecordHandler
{
    std::uint32_t number;
    void (Player::*play)(std::uint32_t number, RecordReader& r);
};

// Plays a record through its row of the table; records the table does not list are passed over.
template <class Player>
void Dispatch(Player& player, std::span<const RecordHandler<Player>> table, std::uint32_t number,
              RecordReader& r)
{
    const auto row =
        std::find_if(table.begin(), table.end(), [&](const auto& h) { return h.number == number; });
    if (row != table.end())
        (player.*(row->play))(number, r);
}

} // namespace platform::metafile
