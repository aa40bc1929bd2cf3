/*
 * Builds one DIB from the lines of a single grey or colour frame or of three colour planes.
 * BeginFrame checks the parameters, and the first frame fixes kind, width and stride; Feed cuts
 * the bytes into lines and converts them into rows; EndFrame decides whether the image is whole,
 * and Finish hands it over. With an announced height the DIB is allocated in BeginFrame and filled
 * directly. Otherwise rows gather in m_rows until EndFrame knows the height. SetResolution must
 * come before that allocation, because AllocateDib writes the header.
 */
#include "platform/scanner/FrameConverter.h"

#include "platform/gdi/WinTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::scanner {

namespace {

constexpr std::int64_t kMaxLinePadding = 65536;
// CheckParameters copies the format into an int byte by byte, which needs equal sizes.
static_assert(sizeof(SANE_Frame) == sizeof(int));

bool IsPlane(SANE_Frame format)
{
    return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

// The byte of a 24-bit DIB pixel (blue, green, red) that a colour plane fills.
int PlaneOffset(SANE_Frame format)
{
    switch (format) {
    case SANE_FRAME_RED:
        return 2;
    case SANE_FRAME_GREEN:
        return 1;
    default:
        return 0;
    }
}

// Red gives 4, green 2 and blue 1, so m_channelsDone reaches 7 when all three planes are in.
int PlaneBit(SANE_Frame format)
{
    return 1 << PlaneOffset(format);
}

int Samples(const SANE_Parameters& p)
{
    return p.format == SANE_FRAME_RGB ? 3 : 1;
}

std::int64_t LineBytes(const SANE_Parameters& p)
{
    // Rounds up to whole bytes in 64 bits: 10 one-bit grey pixels need (10 + 7) / 8 = 2 bytes.
    return (static_cast<std::int64_t>(p.pixels_per_line) * p.depth * Samples(p) + 7) / 8;
}

std::uint8_t Sample(const SANE_Byte* line, int depth, std::int64_t index)
{
    switch (depth) {
    case 1:
        // The leftmost pixel is the highest bit. Index 10 is byte 1, bit 5.
        return ((line[index >> 3] >> (7 - (index & 7))) & 1) ? 255 : 0;
    case 8:
        return line[index];
    default: {
        // 16-bit samples come in the machine's byte order, and the copy avoids an unaligned read.
        // Keeping the high byte turns 0x80FF into 0x80.
        std::uint16_t value;
        std::memcpy(&value, line + 2 * index, sizeof(value));
        return static_cast<std::uint8_t>(value >> 8);
    }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step through one byte shuffle; each 16-byte store reaches four bytes past the pixels,
// which the next step writes again, so the steps stop while 16 bytes are left. Returns the pixels done.
__attribute__((target("ssse3"))) int SwapRedAndBlueShuffled(const SANE_Byte* line, std::uint8_t* row, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    int x = 0;
    // Width 10 runs steps at x = 0 and x = 4 and returns 8. The second store touches bytes 12 to
    // 27 of 30, and the caller's loop then rewrites 24 to 29.
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x), _mm_shuffle_epi8(pixels, order));
    }
    return x;
}
#endif

// SANE's red-green-blue samples into the DIB's blue-green-red pixels.
void SwapRedAndBlue(const SANE_Byte* line, std::uint8_t* row, int width)
{
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    // Asked once per process. The plain loop below finishes the last pixels, or does the whole row
    // on a processor without the instruction.
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle)
        x = SwapRedAndBlueShuffled(line, row, width);
#endif
    for (; x < width; ++x) {
        row[3 * x] = line[3 * x + 2];
        row[3 * x + 1] = line[3 * x + 1];
        row[3 * x + 2] = line[3 * x];
    }
}

} // namespace

bool FrameConverter::CheckParameters(const SANE_Parameters& p) const
{
    // The format is read as the bytes the library gave, which need not name a frame kind.
    int format = 0;
    std::memcpy(&format, &p.format, sizeof(format));
    if (format < SANE_FRAME_GRAY || format > SANE_FRAME_BLUE)
        return false;
    const bool plane = IsPlane(p.format);
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return false;
    // A height of -1 means unknown; AddRow then applies the pixel limit as rows arrive.
    if (p.pixels_per_line <= 0 || p.lines == 0 || p.lines < -1 || p.pixels_per_line > kMaxPixels)
        return false;
    if (p.lines > 0 && static_cast<std::int64_t>(p.pixels_per_line) * p.lines > kMaxPixels)
        return false;
    const std::int64_t needed = LineBytes(p);
    // Devices may pad their lines, but the line buffer is sized from this number, so it is
    // bounded: 100 RGB pixels of 8 bits need 300 bytes and may take up to 66736.
    if (p.bytes_per_line < needed || p.bytes_per_line > needed * 4 + kMaxLinePadding)
        return false;
    if (m_kind == Kind::None)
        return true;
    // Only the further planes of a three-pass scan follow a first frame, all of one size.
    if (!plane || m_kind != Kind::Colour || (m_channelsDone & PlaneBit(p.format)))
        return false;
    return p.pixels_per_line == m_width && (p.lines == -1 || p.lines == m_height);
}

bool FrameConverter::BeginFrame(const SANE_Parameters& parameters)
{
    // The check comes before any member changes, so a refused frame leaves the converter as it
    // was.
    if (m_framesDone || !CheckParameters(parameters))
        return false;
    m_frame = parameters;
    m_rowsInFrame = 0;
    // Sized by the device's line length, padding included, because Feed uses this size to find
    // where lines end. A partial line from an earlier frame is dropped.
    m_line.assign(static_cast<std::size_t>(parameters.bytes_per_line), 0);
    m_linePos = 0;
    // Further planes write into the image the first one laid out, so its geometry must stay.
    if (m_kind != Kind::None)
        return true;
    m_width = parameters.pixels_per_line;
    m_bits = 24;
    if (parameters.format == SANE_FRAME_GRAY) {
        m_kind = parameters.depth == 1 ? Kind::Lineart : Kind::Grey;
        m_bits = parameters.depth == 1 ? 1 : 8;
    } else {
        m_kind = Kind::Colour;
    }
    // Rounds up to 32 bits: 10 pixels of 24 bits are 240 bits, which take 8 words or 32 bytes.
    m_stride = ((static_cast<std::size_t>(m_width) * m_bits + 31) / 32) * 4;
    m_height = parameters.lines;
    return m_height < 0 || AllocateDib();
}

FrameConverter::~FrameConverter()
{
    // Still set only if Finish has not handed the image over; the lock must go before m_dib is
    // released.
    if (m_dibRows)
        GlobalUnlock(m_dib.get());
}

void FrameConverter::SetResolution(double dpiX, double dpiY)
{
    const auto perMetre = [](double dpi) {
        // 300 dpi becomes 11811 pixels per metre. The upper limit keeps the rounded value within
        // 32 bits; anything outside counts as unknown.
        return dpi > 0 && dpi < 1.0e6 ? static_cast<std::int32_t>(std::lround(dpi / 0.0254)) : std::int32_t{0};
    };
    m_pelsX = perMetre(dpiX);
    m_pelsY = perMetre(dpiY);
}

bool FrameConverter::AllocateDib()
{
    // Rows go straight into the image: a second copy of a large scan costs as much as reading it.
    const int colours = m_kind == Kind::Lineart ? 2 : m_kind == Kind::Grey ? 256 : 0;
    const std::size_t imageBytes = m_stride * static_cast<std::size_t>(m_height);
    const std::size_t tableBytes = sizeof(RGBQUAD) * static_cast<std::size_t>(colours);
    // Every pixel byte is written by the frames before the image is handed out; only the rows' padding
    // is set here.
    m_dib = GlobalBlock::allocateUnset(sizeof(BITMAPINFOHEADER) + tableBytes + imageBytes);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(m_dib.get()));
    if (!header) {
        // Lets the reader tell a failed allocation from refused parameters, as BeginFrame returns
        // false for both.
        m_outOfMemory = true;
        return false;
    }
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = m_width;
    header->biHeight = m_height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(m_bits);
    header->biSizeImage = static_cast<DWORD>(imageBytes);
    header->biXPelsPerMeter = m_pelsX;
    header->biYPelsPerMeter = m_pelsY;
    auto* table = reinterpret_cast<RGBQUAD*>(header + 1);
    for (int i = 0; i < colours; ++i) {
        const auto level = static_cast<BYTE>(colours == 2 ? i * 255 : i);
        table[i] = {level, level, level, 0};
    }
    m_dibRows = reinterpret_cast<std::uint8_t*>(table + colours);
    // For 10 colour pixels 30 of the 32 bytes are used, and the last 2 are cleared.
    const std::size_t used = (static_cast<std::size_t>(m_width) * m_bits + 7) / 8;
    if (used < m_stride)
        for (int y = 0; y < m_height; ++y)
            std::memset(Row(y) + used, 0, m_stride - used);
    // Rows gathered before the height was known lie top-down; Row turns them over. With an
    // announced height m_rows is empty and nothing is copied.
    for (int y = 0; y < static_cast<int>(m_rows.size() / m_stride); ++y)
        std::memcpy(Row(y), m_rows.data() + m_stride * static_cast<std::size_t>(y), m_stride);
    m_rows = {};
    return true;
}

// Counts y from the top of the scan. In a DIB 100 rows high, y = 0 is the last row in memory. A
// pointer into m_rows is good only until AddRow next grows it.
std::uint8_t* FrameConverter::Row(int y)
{
    if (m_dibRows)
        return m_dibRows + m_stride * static_cast<std::size_t>(m_height - 1 - y);
    return m_rows.data() + m_stride * static_cast<std::size_t>(y);
}

bool FrameConverter::AddRow()
{
    if (m_dibRows)
        return true;
    if (static_cast<std::int64_t>(m_rowsInFrame + 1) * m_width > kMaxPixels)
        return false;
    // Zero filling matters: AllocateDib copies whole strides, so the padding must already be
    // clean.
    m_rows.resize(m_rows.size() + m_stride, 0);
    return true;
}

void FrameConverter::ConvertLine(const SANE_Byte* line, std::uint8_t* row) const
{
    const int depth = m_frame.depth;
    switch (m_frame.format) {
    case SANE_FRAME_GRAY: {
        if (depth == 1) {
            // SANE's 1 is black; the DIB's table puts black first.
            const std::size_t bytes = (static_cast<std::size_t>(m_width) + 7) / 8;
            for (std::size_t i = 0; i < bytes; ++i)
                row[i] = static_cast<std::uint8_t>(~line[i]);
            // Inverting also sets the unused bits at the end. For width 10 the mask is 0xC0, which
            // keeps the two real pixels.
            if (m_width % 8)
                row[bytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (m_width % 8));
        } else if (depth == 8) {
            std::memcpy(row, line, static_cast<std::size_t>(m_width));
        } else {
            for (int x = 0; x < m_width; ++x)
                row[x] = Sample(line, 16, x);
        }
        return;
    }
    case SANE_FRAME_RGB:
        if (depth == 8) {
            SwapRedAndBlue(line, row, m_width);
            return;
        }
        for (std::int64_t x = 0; x < m_width; ++x) {
            row[3 * x] = Sample(line, depth, 3 * x + 2);
            row[3 * x + 1] = Sample(line, depth, 3 * x + 1);
            row[3 * x + 2] = Sample(line, depth, 3 * x);
        }
        return;
    default: {
        const int offset = PlaneOffset(m_frame.format);
        // Touches one byte in three, leaving what the other passes wrote to the same pixels.
        for (std::int64_t x = 0; x < m_width; ++x)
            row[3 * x + offset] = Sample(line, depth, x);
        return;
    }
    }
}

bool FrameConverter::Feed(const SANE_Byte* data, std::size_t length)
{
    if (m_kind == Kind::None || m_framesDone)
        return false;
    const std::size_t lineBytes = m_line.size();
    while (length > 0) {
        const SANE_Byte* line = nullptr;
        // A whole line is converted straight from the caller's buffer. With 1000-byte lines and
        // 1500-byte chunks, the first line goes direct, and the other 500 bytes wait in m_line for
        // the next call.
        if (m_linePos == 0 && length >= lineBytes) {
            line = data;
            data += lineBytes;
            length -= lineBytes;
        } else {
            const std::size_t take = std::min(length, lineBytes - m_linePos);
            std::memcpy(m_line.data() + m_linePos, data, take);
            m_linePos += take;
            data += take;
            length -= take;
            if (m_linePos < lineBytes)
                return true;
            m_linePos = 0;
            line = m_line.data();
        }
        // Lines past the announced height are dropped.
        if (m_height > 0 && m_rowsInFrame >= m_height)
            continue;
        if (!AddRow())
            return false;
        // Row is asked for after AddRow, which may have moved the storage.
        ConvertLine(line, Row(m_rowsInFrame));
        ++m_rowsInFrame;
    }
    return true;
}

bool FrameConverter::EndFrame()
{
    if (m_kind == Kind::None || m_framesDone)
        return false;
    // A line begun but not completed does not count as a row.
    if (m_height > 0 && m_rowsInFrame < m_height)
        return false;
    if (m_height < 0) {
        // The first frame of unknown height fixes the height for the planes after it.
        if (m_rowsInFrame == 0)
            return false;
        m_height = m_rowsInFrame;
        if (!AllocateDib())
            return false;
    }
    if (IsPlane(m_frame.format)) {
        if (m_rowsInFrame != m_height)
            return false;
        m_channelsDone |= PlaneBit(m_frame.format);
        // The planes may come in any order; the third distinct one completes the image.
        m_framesDone = m_channelsDone == 7;
    } else {
        m_framesDone = true;
    }
    return true;
}

bool FrameConverter::IsComplete() const
{
    return m_framesDone;
}

std::int64_t FrameConverter::FrameBytes() const
{
    const int lines = m_frame.lines > 0 ? m_frame.lines : 0;
    return static_cast<std::int64_t>(lines) * m_frame.bytes_per_line;
}

GlobalBlock FrameConverter::Finish()
{
    if (!m_framesDone || !m_dibRows)
        return {};
    GlobalUnlock(m_dib.get());
    // Clearing the pointer keeps the destructor from unlocking again and makes a second call
    // return an empty block.
    m_dibRows = nullptr;
    return std::move(m_dib);
}

} // namespace platform::scanner
