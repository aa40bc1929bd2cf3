// The TIFF decoder from a file.
#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::LoadImageFile(".tif", data, size);
    return 0;
}
