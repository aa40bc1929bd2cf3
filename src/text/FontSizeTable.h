#pragma once

#include <array>

// The point sizes the size boxes offer, in the order they are listed.
inline constexpr std::array<unsigned, 20> kFontSizeTable{8,  9,  10, 11, 12, 14, 16,  18,  20,  22,
                                                         24, 26, 28, 36, 48, 72, 144, 288, 432, 576};
