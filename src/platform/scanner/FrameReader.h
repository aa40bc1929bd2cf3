#pragma once

#include "platform/memory/GlobalMemory.h"
#include "platform/scanner/ScanDevice.h"

#include <atomic>
#include <functional>

namespace platform::scanner {

struct ScanOutcome
{
    // SANE_STATUS_GOOD with an image; SANE_STATUS_CANCELLED after a cancel; SANE_STATUS_INVAL for a
    // frame refused before reading; else the device's failure.
    SANE_Status status = SANE_STATUS_GOOD;
    GlobalBlock dib;
};

// Reads one scan, frame by frame, into a packed DIB. Only the reading thread calls the device; Cancel
// may come from any thread and takes effect at the next read.
class FrameReader
{
public:
    static constexpr int kChunk = 64 * 1024;

    explicit FrameReader(ScanDevice& device) : m_device(device) {}

    // Per mille of the frames of known height; called on the reading thread.
    std::function<void(int)> progress;

    ScanOutcome Read();
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }

private:
    SANE_Status ReadFrame(class FrameConverter& converter, int frame, int frames);

    ScanDevice& m_device;
    std::atomic<bool> m_cancelled{false};
};

} // namespace platform::scanner
