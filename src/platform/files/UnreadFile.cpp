/*
 * Checks for directory entries and renames an unreadable file to the first free numbered name,
 * giving up after a fixed number of tries.
 */
#include "platform/files/UnreadFile.h"

#include "platform/files/Files.h"

#include <sys/stat.h>

namespace platform {

bool EntryExists(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::string KeepUnreadFileAside(const std::string& path)
{
    constexpr int kMaxAsideNames = 100;
    for (int number = 1; number <= kMaxAsideNames; ++number) {
        const std::string aside = path + ".unreadable" + (number > 1 ? "-" + std::to_string(number) : "");
        // If the rename fails while aside is free, the name was not the obstacle, so further
        // numbers are not tried.
        if (RenameNoReplace(path, aside))
            return aside;
        // Anything under the name, also a link to nowhere, takes the number.
        if (!EntryExists(aside))
            return std::string();
    }
    return std::string();
}

} // namespace platform
