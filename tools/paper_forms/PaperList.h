#pragma once

#include <string>
#include <string_view>

namespace paper_forms {

// The standard paper-definition file (CP932, CR LF) from the readable list (UTF-8): one paper a
// line, see Papers.txt. Throws std::runtime_error naming the line of a malformed entry.
std::string PaperFileText(std::string_view list);

} // namespace paper_forms
