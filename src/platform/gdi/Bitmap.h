#pragma once

#include "platform/gdi/WinTypes.h"

#include <QImage>

#include <memory>

namespace platform {

class DeviceContext;

// A device-dependent bitmap: a 32-bit image (RGB32 or ARGB32) shared by every copy of the handle, so
// that drawing into a memory device context shows in the bitmap the caller keeps.
class Bitmap
{
public:
    Bitmap() = default;
    // Takes the image as the bitmap's pixels; other formats are converted to RGB32.
    explicit Bitmap(QImage image);

    // The longest side a bitmap can have.
    static constexpr int kMaxSide = 32767;

    // A black bitmap of the reference's colour format; false for absurd sizes.
    bool CreateCompatibleBitmap(const DeviceContext* reference, int width, int height);
    bool CreateBitmap(int width, int height);

    bool IsNull() const { return !m_image || m_image->isNull(); }
    int Width() const { return m_image ? m_image->width() : 0; }
    int Height() const { return m_image ? m_image->height() : 0; }
    SIZE GetBitmapDimension() const { return {Width(), Height()}; }

    // The pixels; null for a null bitmap.
    QImage* Image() const { return m_image.get(); }

    bool operator==(const Bitmap& other) const { return m_image == other.m_image; }

private:
    std::shared_ptr<QImage> m_image;
};

} // namespace platform
