#include "platform/files/FileAside.h"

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

bool KeepUnreadFileAside(const std::string& path)
{
    constexpr int kMaxAsideNames = 100;
    for (int number = 1; number <= kMaxAsideNames && EntryExists(path); ++number) {
        const std::string aside = path + ".unreadable" + (number > 1 ? "-" + std::to_string(number) : "");
        if (RenameNoReplace(path, aside))
            break;
        if (!EntryExists(aside))
            return false;
    }
    return !EntryExists(path);
}

} // namespace platform
