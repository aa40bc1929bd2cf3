/*
 * Decodes a Photo CD image through the library interface into a packed DIB. Load opens the file,
 * lets Convert choose the resolution and format and decode, closes the image and has MapError turn
 * the library's status into an image result.
 */
#include "image/PCD.h"

#include "image/ImageResult.h"
#include "platform/codecs/PcdLibrary.h"
#include "render/RenderServices.h"

PV2_IMPLEMENT_SERIAL(CPCD, ArchiveObject, 0)

CPCD::CPCD() = default;

CPCD::~CPCD() = default;

int CPCD::Load(const std::string& path, int resolution, int format, platform::HGLOBAL* out)
{
    if (!out)
        return IMAGE_WRITE_ERROR;
    *out = nullptr;
    platform::PcdLibrary& library = platform::GetPcdLibrary();
    platform::PcdLibrary::Image image = nullptr;
    std::uint16_t status = library.Open(path, &image);
    // Only an image that was opened is closed, and it is closed whether or not Convert succeeded,
    // since Convert reports by status.
    if (status == 0) {
        GetRenderServices().BeginWaitCursor();
        status = Convert(image, resolution, format, out);
        GetRenderServices().EndWaitCursor();
        library.Close(image);
    }
    return MapError(status);
}

std::uint16_t CPCD::Convert(void* image, int resolution, int format, platform::HGLOBAL* out)
{
    platform::PcdLibrary& library = platform::GetPcdLibrary();
    std::uint32_t mask = 0;
    std::uint32_t unused = 0;
    std::uint16_t status = library.Resolutions(image, &mask, &unused);
    if (status != 0)
        return status;
    // Bit n of the mask stands for resolution n, so 3 tests the value 8. The range check must come
    // first, because shifting a 32-bit value by 32 or more is undefined.
    if (resolution < 0 || resolution > 31 || (mask & (1u << resolution)) == 0)
        return platform::kPcdNoResolution;
    status = library.SetResolution(image, resolution);
    if (status == 0)
        status = library.SetOutputFormat(image, format);
    if (status != 0)
        return status;
    platform::HGLOBAL dib = nullptr;
    status = library.Decode(image, 0, &dib);
    // The caller's handle is written only on success, so after a failed decode it keeps the null
    // set by Load.
    if (status == 0)
        *out = dib;
    return status;
}

int CPCD::MapError(std::uint16_t status)
{
    switch (status) {
    case 0:
        return IMAGE_OK;
    case 12:
        return IMAGE_WRONG_KIND;
    case 3000:
    case 3005:
        return IMAGE_BAD_DATA;
    case 3001:
    case 3002:
    case 3004:
    case 3006:
        return IMAGE_READ_ERROR;
    case 3003:
        return IMAGE_NO_MEMORY;
    // Any status not listed, whichever step it came from, ends as the general failure.
    default:
        return IMAGE_WRITE_ERROR;
    }
}
