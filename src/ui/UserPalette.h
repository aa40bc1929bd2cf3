#pragma once

#include "platform/gdi/WinTypes.h"

#include <array>
#include <cstdint>

// The process-wide table of 256 colours every colour choice offers, shown as 16 x 16 cells: entry i
// is cell (i mod 16, i / 16). Each entry is red, green, blue and a flag byte.
using PaletteTable = std::array<std::uint8_t, 1024>;

inline constexpr int kPaletteColumns = 16;
inline constexpr int kPaletteRows = 16;

// Copies the built-in table into the user palette.
void ResetPalette();
// The user palette, built-in until something else is loaded.
PaletteTable& GetPalette();
COLORREF PaletteColor(const PaletteTable& table, int index);
