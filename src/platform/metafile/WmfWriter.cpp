/*
 * Builds a metafile as little-endian bytes in two stages. Each setup or drawing call appends one
 * record to a shared buffer through Record, which also tracks the largest record size, while the
 * create calls advance the object count. Finish puts those totals into the headers, so it belongs
 * after the last record; it copies the buffer between the headers and an end record and leaves the
 * writer unchanged.
 */
#include "platform/metafile/WmfWriter.h"

#include <algorithm>

namespace platform::metafile {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint16_t kHeaderWords = 9;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t kRectangle = 0x041B;
constexpr std::int16_t kPsSolid = 0;
constexpr std::int16_t kBsSolid = 0;

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutWord(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutWord(out, static_cast<std::uint16_t>(v >> 16));
}

// Parameters are 16-bit in the file, so values out of range stop at its ends: 40000 becomes 32767,
// where a bare cast would wrap to -25536.
std::int16_t Short(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

WmfWriter::WmfWriter() = default;

void WmfWriter::Record(std::uint16_t function, std::initializer_list<std::int16_t> params)
{
    // Sizes count 16-bit words, including two for the size field and one for the function number:
    // a rectangle with four parameters is 7.
    const std::uint32_t words = 3 + static_cast<std::uint32_t>(params.size());
    m_largest = std::max(m_largest, words);
    PutDword(m_records, words);
    PutWord(m_records, function);
    for (std::int16_t p : params)
        PutWord(m_records, static_cast<std::uint16_t>(p));
}

void WmfWriter::SetWindowOrg(int x, int y)
{
    // Parameters are stored in the reverse of the argument order, so y comes before x.
    Record(kSetWindowOrg, {Short(y), Short(x)});
}

void WmfWriter::SetWindowExt(int cx, int cy)
{
    Record(kSetWindowExt, {Short(cy), Short(cx)});
}

int WmfWriter::CreateSolidBrush(COLORREF color)
{
    // The colour takes two words, low one first: 0x00332211 is written as 0x2211 and then 0x0033.
    Record(kCreateBrushIndirect,
           {kBsSolid, static_cast<std::int16_t>(color & 0xFFFF), static_cast<std::int16_t>(color >> 16), 0});
    // No record deletes an object, so slots are not reused and the creation count is the index to
    // select by.
    return m_objects++;
}

int WmfWriter::CreateThinPen(COLORREF color)
{
    Record(kCreatePenIndirect, {kPsSolid, 0, 0, static_cast<std::int16_t>(color & 0xFFFF),
                                static_cast<std::int16_t>(color >> 16)});
    return m_objects++;
}

void WmfWriter::SelectObject(int index)
{
    Record(kSelectObject, {Short(index)});
}

void WmfWriter::Rectangle(int left, int top, int right, int bottom)
{
    Record(kRectangle, {Short(bottom), Short(right), Short(top), Short(left)});
}

std::vector<std::uint8_t> WmfWriter::Finish(const RECT& box, std::uint16_t unitsPerInch) const
{
    std::vector<std::uint8_t> out;
    const std::uint32_t endWords = 3;
    // The placeable header is not counted: with one rectangle as the only record this is 9 + 7 + 3
    // = 19.
    const std::uint32_t words = kHeaderWords + static_cast<std::uint32_t>(m_records.size() / 2) + endWords;
    out.reserve(22 + words * 2);

    std::vector<std::uint8_t> placeable;
    PutDword(placeable, kPlaceableKey);
    PutWord(placeable, 0);
    PutWord(placeable, static_cast<std::uint16_t>(Short(box.left)));
    PutWord(placeable, static_cast<std::uint16_t>(Short(box.top)));
    PutWord(placeable, static_cast<std::uint16_t>(Short(box.right)));
    PutWord(placeable, static_cast<std::uint16_t>(Short(box.bottom)));
    PutWord(placeable, unitsPerInch);
    PutDword(placeable, 0);
    // XOR of the ten words written so far; the checksum goes in last and brings this header to 22
    // bytes.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < placeable.size(); i += 2)
        checksum ^= static_cast<std::uint16_t>(placeable[i] | (placeable[i + 1] << 8));
    PutWord(placeable, checksum);
    out.insert(out.end(), placeable.begin(), placeable.end());

    PutWord(out, 1); // in memory
    PutWord(out, kHeaderWords);
    PutWord(out, 0x0300);
    PutDword(out, words);
    PutWord(out, m_objects);
    PutDword(out, m_largest);
    PutWord(out, 0);
    out.insert(out.end(), m_records.begin(), m_records.end());
    PutDword(out, endWords);
    PutWord(out, 0);
    return out;
}

} // namespace platform::metafile
