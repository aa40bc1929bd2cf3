#pragma once

#include <string>

namespace platform {

// One line of the system's mount table, as far as the volume list needs it.
struct MountEntry
{
    std::string type;    // file-system type, e.g. "ext4", "iso9660"
    std::string device;  // mount source, e.g. "/dev/sr0"
    std::string root;    // mount point
    std::string options; // comma-separated mount options
    std::string uuid;    // file-system UUID when the system knows it, else empty
};

} // namespace platform
