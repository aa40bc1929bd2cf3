// The JPEG decoder from a file and from memory.
#include "FuzzImage.h"

#include "platform/codecs/JpegCodec.h"
#include "platform/memory/GlobalMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::LoadImageFile(".jpg", data, size);
    platform::HGLOBAL dib = nullptr;
    platform::LoadJPEGFromMemory(data, size, &dib);
    platform::GlobalBlock dibBlock(dib);
    return 0;
}
