#pragma once

#include "platform/volumes/MountSource.h"

#include <string>
#include <string_view>

namespace platform {

// The process's mount table (/proc/self/mountinfo) with the UUIDs of /dev/disk/by-uuid.
class SystemMountSource : public MountSource
{
public:
    std::vector<MountEntry> ReadMounts() override;

    // The entries of a mountinfo text; uuids are left empty.
    static std::vector<MountEntry> ParseMountInfo(std::string_view text);
    // A mount-table field with its octal escapes (\040 for a space) undone.
    static std::string Unescape(std::string_view field);
};

} // namespace platform
