#pragma once

#include <string>
#include <string_view>
#include <vector>

// The main frame's list of recently chosen face names, newest last. An empty name changes nothing;
// a list longer than 10 first loses its oldest names down to 10; a name not yet listed (exact,
// case-sensitive) is appended, and one already listed keeps its place. The list so holds at most 11.
void AddRecentFont(std::vector<std::string>& recent, std::string_view name);
