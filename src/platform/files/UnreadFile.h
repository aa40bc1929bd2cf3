#pragma once

#include <string>

namespace platform {

// Anything under the name, also what no one can read or a link to nowhere.
bool EntryExists(const std::string& path);

// Moves a file that could not be read out of the way of a save, to path + ".unreadable" (numbered "-2",
// "-3" ... while that name is taken); the name it now has, or empty when it could not be moved.
std::string KeepUnreadFileAside(const std::string& path);

} // namespace platform
