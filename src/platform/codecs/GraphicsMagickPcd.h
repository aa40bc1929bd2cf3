#pragma once

#include "platform/codecs/PcdLibrary.h"

namespace platform {

// Photo CD images decoded by GraphicsMagick's PCD reader. The file is read into memory (64 MiB at
// most) and handed over as a blob with the reader forced, so that neither the file name nor the
// bytes choose another decoder.
class GraphicsMagickPcd : public PcdLibrary
{
public:
    std::uint16_t Open(const std::string& path, Image* image) override;
    std::uint16_t Resolutions(Image image, std::uint32_t* mask, std::uint32_t* other) override;
    std::uint16_t SetResolution(Image image, int resolution) override;
    std::uint16_t SetOutputFormat(Image image, int format) override;
    std::uint16_t Decode(Image image, int reserved, HGLOBAL* dib) override;
    std::uint16_t Close(Image image) override;
};

} // namespace platform
