#pragma once

#include "text/BorderEntry.h"

#include <string>
#include <vector>

// The readable list of the shipped outline styles.
namespace border_data {

// The entries of the list's text; throws std::runtime_error naming the line that does not read.
std::vector<BORDER_ENTRY> ParseBorderList(const std::string& text);

} // namespace border_data
