#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/memory/GlobalMemory.h"

#include <cstdint>
#include <string>

// The stateless adapter over the Photo CD library: opens an image, checks that the resolution is in
// it, sets resolution and output format, decodes into a packed DIB and closes the image again, and
// maps the library's statuses onto image result codes.
class CPCD : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CPCD)

public:
    CPCD();
    ~CPCD() override;

    // The out handle is cleared first and receives the packed DIB (the caller's) on success.
    static int Load(const std::string& path, int resolution, int format, platform::HGLOBAL* out);
    // The library's status of the steps after opening.
    static std::uint16_t Convert(void* image, int resolution, int format, platform::HGLOBAL* out);
    static int MapError(std::uint16_t status);
};
