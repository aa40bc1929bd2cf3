// The GIF decoder from a file and from memory.
#include "FuzzImage.h"

#include "platform/codecs/GifCodec.h"
#include "platform/memory/GlobalMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::LoadImageFile(".gif", data, size);
    platform::HGLOBAL dib = nullptr;
    int transparent = -1;
    platform::LoadGIFFromMemory(data, size, &dib, &transparent);
    platform::GlobalBlock dibBlock(dib);
    return 0;
}
