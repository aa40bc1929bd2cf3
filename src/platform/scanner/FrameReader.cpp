/*
 * Drives one scan from start to finished image. Read stores the resolution in the converter, then
 * starts frames until the converter has a whole image or a step fails; ReadFrame pumps each
 * frame's data from the device into it. The status in ScanOutcome carries the first failure out of
 * both loops. Cancel merely sets an atomic flag, which the reading thread turns into a device
 * call.
 */
#include "platform/scanner/FrameReader.h"

#include "platform/scanner/DeviceOptions.h"
#include "platform/scanner/FrameConverter.h"

#include <algorithm>
#include <vector>

namespace platform::scanner {

namespace {

// A three-pass scan sends at most its three planes.
constexpr int kMaxFrames = 3;

} // namespace

SANE_Status FrameReader::ReadFrame(FrameConverter& converter, int frame, int frames)
{
    std::vector<SANE_Byte> buffer(kChunk);
    const std::int64_t frameBytes = converter.FrameBytes();
    std::int64_t done = 0;
    for (;;) {
        // The read below still follows the cancel, so the device can wind up its transfer.
        if (m_cancelled)
            m_device.Cancel();
        SANE_Int length = 0;
        const SANE_Status status = m_device.Read(buffer.data(), kChunk, &length);
        // Tested again because the flag may be set while the read blocks; that data is discarded.
        if (m_cancelled)
            return SANE_STATUS_CANCELLED;
        if (status == SANE_STATUS_EOF)
            return converter.EndFrame() ? SANE_STATUS_GOOD : SANE_STATUS_IO_ERROR;
        if (status != SANE_STATUS_GOOD)
            return status;
        if (length < 0 || length > kChunk)
            return SANE_STATUS_IO_ERROR;
        if (!converter.Feed(buffer.data(), static_cast<std::size_t>(length)))
            return SANE_STATUS_NO_MEM;
        done += length;
        // Halfway through the second of three planes this gives (1000 + 500) / 3 = 500. The inner
        // limit holds when a device sends more than it announced.
        if (progress && frameBytes > 0)
            progress(static_cast<int>(
                (frame * 1000 + std::min<std::int64_t>(done * 1000 / frameBytes, 1000)) / frames));
    }
}

ScanOutcome FrameReader::Read()
{
    ScanOutcome outcome;
    FrameConverter converter;
    const Resolution resolution = ScanResolution(m_device);
    converter.SetResolution(resolution.x, resolution.y);
    for (int frame = 0; frame < kMaxFrames && !converter.IsComplete(); ++frame) {
        // Parameters are fetched after the start, when they describe the frame actually coming.
        outcome.status = m_cancelled ? SANE_STATUS_CANCELLED : m_device.Start();
        SANE_Parameters parameters{};
        if (outcome.status == SANE_STATUS_GOOD)
            outcome.status = m_device.GetParameters(parameters);
        if (outcome.status == SANE_STATUS_GOOD && !converter.BeginFrame(parameters))
            outcome.status = converter.IsOutOfMemory() ? SANE_STATUS_NO_MEM : SANE_STATUS_INVAL;
        if (outcome.status == SANE_STATUS_GOOD)
            outcome.status = ReadFrame(
                converter, frame,
                parameters.format == SANE_FRAME_GRAY || parameters.format == SANE_FRAME_RGB ? 1 : kMaxFrames);
        if (outcome.status != SANE_STATUS_GOOD)
            break;
    }
    // A finished scan is also ended with a cancel, which readies the device for the next one.
    m_device.Cancel();
    if (outcome.status == SANE_STATUS_GOOD)
        outcome.dib = converter.Finish();
    if (outcome.status == SANE_STATUS_GOOD && !outcome.dib)
        outcome.status = converter.IsComplete() ? SANE_STATUS_NO_MEM : SANE_STATUS_INVAL;
    return outcome;
}

} // namespace platform::scanner
