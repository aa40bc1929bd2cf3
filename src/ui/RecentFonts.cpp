/*
 * Updates the caller's list of names in place.
 */
#include "ui/RecentFonts.h"

#include <algorithm>

namespace {

constexpr std::size_t kKeptRecentFonts = 10;

} // namespace

void AddRecentFont(std::vector<std::string>& recent, std::string_view name)
{
    if (name.empty())
        return;
    // Trimming comes before the search: in a list of 11, re-adding the oldest drops it and appends
    // it as newest.
    if (recent.size() > kKeptRecentFonts)
        recent.erase(recent.begin(), recent.end() - kKeptRecentFonts);
    if (std::find(recent.begin(), recent.end(), name) == recent.end())
        recent.emplace_back(name);
}
