#pragma once

#include "platform/memory/GlobalMemory.h"

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::scanner {

// Turns the frames of one scan into a packed DIB: grey 1-bit into a 1-bit DIB with a black-and-white
// table, grey 8/16-bit into an 8-bit DIB with a grey table, everything in colour into a 24-bit DIB.
// Frames arrive in any chunking; rows go bottom-up, padded to 4 bytes.
class FrameConverter
{
public:
    // Nothing larger is made: the image code handles everything in memory.
    static constexpr std::int64_t kMaxPixels = 100'000'000;

    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The resolution the scan was made with (dots per inch, 0 when unknown), kept in the image's header.
    void SetResolution(double dpiX, double dpiY);

    // Checks a frame's parameters (as read after the frame was started) before a byte is read or
    // allocated; false refuses the frame.
    bool BeginFrame(const SANE_Parameters& parameters);
    // False when a frame of unknown height grows past kMaxPixels.
    bool Feed(const SANE_Byte* data, std::size_t length);
    // False when the frame ended short of its announced height.
    bool EndFrame();
    // True once the frames make a whole image.
    bool IsComplete() const;
    // True when the image's memory could not be had.
    bool IsOutOfMemory() const { return m_outOfMemory; }
    // The image, or empty when it is not complete or memory is short.
    GlobalBlock Finish();

    // The bytes a frame of known height still expects, for progress (0 when unknown).
    std::int64_t FrameBytes() const;

private:
    enum class Kind
    {
        None,
        Lineart,
        Grey,
        Colour
    };

    bool CheckParameters(const SANE_Parameters& p) const;
    // Allocates the DIB once the height is known; rows gathered so far move into it.
    bool AllocateDib();
    bool AddRow();
    std::uint8_t* Row(int y);
    void ConvertLine(const SANE_Byte* line, std::uint8_t* row) const;

    SANE_Parameters m_frame{};
    Kind m_kind = Kind::None;
    int m_width = 0;
    int m_height = -1;      // -1 until known
    int m_channelsDone = 0; // one bit per colour plane
    bool m_framesDone = false;
    std::size_t m_stride = 0;
    int m_rowsInFrame = 0;
    int m_bits = 0;
    std::int32_t m_pelsX = 0; // per metre
    std::int32_t m_pelsY = 0;
    GlobalBlock m_dib;
    std::uint8_t* m_dibRows = nullptr; // the DIB's rows while locked, bottom-up
    bool m_outOfMemory = false;
    std::vector<std::uint8_t> m_rows; // top-down, while the height is unknown
    std::vector<SANE_Byte> m_line;
    std::size_t m_linePos = 0;
};

} // namespace platform::scanner
