#pragma once

#include <string_view>

// The leading decimal digits of text as an int: non-digits end the number, no digits give 0, and a
// number past the int range stays at the largest int.
int ReadProfileNumber(std::string_view text);
