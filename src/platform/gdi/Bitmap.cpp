/*
 * Creates the shared 32-bit images behind Bitmap handles. CreateCompatibleBitmap consults the
 * failure countdown and then relies on CreateBitmap, which replaces the handle's image only on
 * success.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/BitmapFailureHook.h"
#include "platform/gdi/DeviceContext.h"

namespace platform {

namespace {

// Compatible bitmaps still made before the failure hook strikes; negative: never.
int g_bitmapsBeforeFailure = -1;

} // namespace

void FailCompatibleBitmapsAfter(int after)
{
    g_bitmapsBeforeFailure = after;
}

Bitmap::Bitmap(QImage image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    m_image = std::make_shared<QImage>(std::move(image));
}

bool Bitmap::CreateCompatibleBitmap(const DeviceContext*, int width, int height)
{
    // Zero is never counted down further: after a setting of 2, two calls go through and all later
    // ones fail until it is set again.
    if (g_bitmapsBeforeFailure == 0)
        return false;
    if (g_bitmapsBeforeFailure > 0)
        --g_bitmapsBeforeFailure;
    return CreateBitmap(width, height);
}

bool Bitmap::CreateBitmap(int width, int height)
{
    // The area is limited too: 32767 by 32767 passes the side checks but exceeds 268435456 pixels.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > 256LL * 1024 * 1024)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(0xFF000000u);
    m_image = std::make_shared<QImage>(std::move(image));
    return true;
}

} // namespace platform
