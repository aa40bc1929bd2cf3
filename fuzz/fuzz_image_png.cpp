// The PNG decoder from a file and from memory.
#include "FuzzImage.h"

#include "platform/codecs/PngCodec.h"
#include "platform/memory/GlobalMemory.h"

// Decodes the same bytes through a scratch file and straight from memory, checking no result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::LoadImageFile(".png", data, size);
    // Both handles start null, so the blocks below get a defined value.
    platform::HGLOBAL dib = nullptr;
    platform::HGLOBAL transparency = nullptr;
    platform::LoadPNGFromMemory(data, size, &dib, &transparency);
    platform::GlobalBlock dibBlock(dib);
    platform::GlobalBlock transparencyBlock(transparency);
    return 0;
}
