#pragma once

#include "platform/gdi/WinTypes.h"

#include <array>
#include <cstdint>
#include <string>

// The process-wide table of 256 colours every colour choice offers, shown as 16 x 16 cells: entry i
// is cell (i mod 16, i / 16). Each entry is red, green, blue and a flag byte.
using PaletteTable = std::array<std::uint8_t, 1024>;

inline constexpr int kPaletteColumns = 16;
inline constexpr int kPaletteRows = 16;

inline constexpr std::size_t kPaletteFileSize = 1024;
// The user's own palette in the work folder and the standard one in the program folder.
inline constexpr char kUserPaletteFile[] = "Novar2.Pal";
inline constexpr char kDefaultPaletteFile[] = "Default.pal";

// Copies the built-in table into the user palette.
void ResetPalette();
// The user palette, built-in until something else is loaded.
PaletteTable& GetPalette();
// The same, with its shape (16 x 16).
PaletteTable& GetPalette(int* columns, int* rows);
// The built-in table: entries 0 to 59 the standard colours, the rest black.
const PaletteTable& BuiltInPalette();
COLORREF PaletteColor(const PaletteTable& table, int index);

// Reads the first 1,024 bytes of path into the user palette; a shorter or unreadable file changes
// nothing and answers false. An empty path takes "Novar2.Pal" of the work folder when it exists,
// else "Default.pal" of the program folder (the folders come from the application's services).
bool LoadPaletteFile(const std::string& path = std::string());
// Writes the user palette to path, an empty one meaning "Novar2.Pal" of the work folder. The bytes
// go to a temporary file renamed over the target, so a failed save keeps the old file.
bool SavePaletteFile(const std::string& path = std::string());
// "Default.pal" of the program folder.
std::string DefaultPalettePath();
