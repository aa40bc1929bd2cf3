#pragma once

#include "FuzzSupport.h"

#include "support/MountTableFake.h"

#include <memory>

namespace fuzz {

// The volumes the browser sees: the whole system as one local disk, so that folder caches are written
// in the scratch folder.
inline const platform::VolumeList& Volumes()
{
    static const MountTableFake table({{"ext4", "/dev/sda1", "/", "rw", ""}});
    static const std::unique_ptr<platform::VolumeList> list = table.MakeList();
    return *list;
}

} // namespace fuzz
