#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/metafile/EmfPlayer.h"
#include "platform/metafile/WmfPlayer.h"
#include "support/MetafileBuilder.h"

#include <QImage>

// Metafiles the tests write played onto a white 100 x 100 pixel picture.
namespace mftest {

inline QImage Canvas()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline std::uint32_t At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// A Windows metafile whose box is 100 x 100 units.
inline QImage PlayWmf(const Bytes& bits)
{
    QImage image = Canvas();
    platform::DeviceContext dc(image);
    platform::metafile::PlayWindowsMetafile(dc, bits.data(), bits.size(), RECT{0, 0, 100, 100},
                                            RECT{0, 0, 100, 100});
    return image;
}

// An enhanced metafile whose frame is mapped onto the picture.
inline QImage PlayEmf(const Bytes& bits)
{
    QImage image = Canvas();
    platform::DeviceContext dc(image);
    platform::metafile::PlayEnhancedMetafile(dc, bits.data(), bits.size(), RECT{0, 0, 100, 100});
    return image;
}

// Either kind: a Windows metafile's header starts 1, 9, an enhanced one's with the 32-bit type 1.
inline QImage PlayWmfOrEmf(const Bytes& bits)
{
    return bits.size() > 2 && bits[2] == 9 ? PlayWmf(bits) : PlayEmf(bits);
}

} // namespace mftest
