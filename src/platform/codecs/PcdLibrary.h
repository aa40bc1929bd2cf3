#pragma once

#include "platform/memory/GlobalMemory.h"

#include <cstdint>
#include <string>

namespace platform {

// The Photo CD calls the program makes, each answering a 16-bit status (0 = success). Resolution n is
// scene n of the image pack (1 = 192 x 128, 2 = 384 x 256, 3 = 768 x 512, 4 and 5 the larger ones);
// output format 10 gives 8-bit grey, 11 and 13 24-bit colour.
class PcdLibrary
{
public:
    using Image = void*;

    virtual ~PcdLibrary() = default;
    virtual std::uint16_t Open(const std::string& path, Image* image) = 0;
    // Bit n of mask is set when resolution n is in the file; other is not used.
    virtual std::uint16_t Resolutions(Image image, std::uint32_t* mask, std::uint32_t* other) = 0;
    virtual std::uint16_t SetResolution(Image image, int resolution) = 0;
    virtual std::uint16_t SetOutputFormat(Image image, int format) = 0;
    // A packed DIB in a new block that the caller owns.
    virtual std::uint16_t Decode(Image image, int reserved, HGLOBAL* dib) = 0;
    virtual std::uint16_t Close(Image image) = 0;
};

// Statuses of the library, as the adapter maps them.
constexpr std::uint16_t kPcdNotPhotoCd = 12;
constexpr std::uint16_t kPcdBadFormat = 3000;
constexpr std::uint16_t kPcdNoResolution = 3001;
constexpr std::uint16_t kPcdReadError = 3002;
constexpr std::uint16_t kPcdNoMemory = 3003;
constexpr std::uint16_t kPcdBadArgument = 3007;

// The library in use: the GraphicsMagick one unless a test put another in its place (null restores it).
PcdLibrary& GetPcdLibrary();
void SetPcdLibrary(PcdLibrary* library);

} // namespace platform
