#pragma once

#include "platform/volumes/MountEntry.h"

#include <vector>

namespace platform {

// Where the volume list reads the mounts from: the system's table, or a fake in tests.
class MountSource
{
public:
    virtual ~MountSource() = default;
    // The mounts in the table's order.
    virtual std::vector<MountEntry> ReadMounts() = 0;
};

} // namespace platform
