#pragma once

#include "platform/gdi/DeviceContext.h"

namespace platform {

// A device context over its own image that also logs what is drawn, e.g.
// "Polygon 4 pts pen=solid/0/000000 brush=solid/ff0000".
class RecordingDeviceContext : public DeviceContext
{
public:
    RecordingDeviceContext(int width, int height);

    const std::vector<std::string>& Lines() const { return RecordedLines(); }
    // How many outline points the fills and strokes handed to the painter.
    std::size_t PainterPoints() const { return RecordedPainterPoints(); }
    void Clear() { ClearRecording(); }
    const QImage& Image() const;
};

} // namespace platform
