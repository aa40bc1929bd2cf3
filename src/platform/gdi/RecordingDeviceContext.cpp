/*
 * Sets up a context that draws on its own white image, and starts recording once that image has
 * been selected.
 */
#include "platform/gdi/RecordingDeviceContext.h"

namespace platform {

RecordingDeviceContext::RecordingDeviceContext(int width, int height)
{
    CreateCompatibleDC(nullptr);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    SelectObject(Bitmap(image));
    StartRecording();
}

const QImage& RecordingDeviceContext::Image() const
{
    return *GetCurrentBitmap().Image();
}

} // namespace platform
