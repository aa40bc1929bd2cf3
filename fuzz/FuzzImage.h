#pragma once

#include "FuzzSupport.h"

#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz {

// The file road of an image decoder: the bytes as a file with the extension, through the program's
// image loading, then drawn small.
inline void LoadImageFile(const std::string& extension, const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("input" + extension, data, size);
    std::unique_ptr<CDIB> dib = LoadDibFromFile(path);
    if (!dib)
        return;
    QImage image(96, 72, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    dib->Draw(dc, RECT{0, 0, 96, 72}, false, false);
}

} // namespace fuzz
