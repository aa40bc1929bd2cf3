#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class VolumeKind
{
    Fixed,
    Removable,
    Optical,
    Network,
    RamDisk,
};

// One mounted volume the user can browse.
struct Volume
{
    std::string root; // mount point, ending in '/'
    VolumeKind kind = VolumeKind::Fixed;
    std::int64_t serial = -1; // from the file-system UUID; -1 when it cannot be read
    std::string type;
    std::string device;
};

} // namespace platform
