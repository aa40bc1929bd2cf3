#pragma once

#include <string>

namespace platform {

// Anything under the name, also what no one can read or a link to nowhere.
bool EntryExists(const std::string& path);

// Moves a file that could not be read out of the way of a save, to path + ".unreadable" (numbered "-2",
// "-3" ... when that name is taken), so that the user's data is never written over. True when nothing is
// left under path.
bool KeepUnreadFileAside(const std::string& path);

} // namespace platform
