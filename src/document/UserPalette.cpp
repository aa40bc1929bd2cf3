/*
 * Holds one process-wide colour table that starts as a copy of a fixed built-in one and can be
 * reset, loaded from a file or saved. Callers get a reference to the live table, so a change made
 * through it reaches every later reader. A file holds the table's raw bytes, four per entry, with
 * no header.
 */
#include "document/UserPalette.h"

#include "document/AppServices.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

// Entries 0 to 59 as 0xRRGGBB; the rest are black.
constexpr std::uint32_t kBuiltIn[60] = {
    0x000000, 0x202020, 0x404040, 0x606060, 0x808080, 0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0, 0xE0E0E0,
    0xF0F0F0, 0xFFFFFF, 0x800000, 0x804000, 0xC00000, 0xFF0000, 0xFF4040, 0xFFC0C0, 0xFF8000, 0xFFC000,
    0xFFFF00, 0xFFFF80, 0xFFFFC0, 0xFFFFE0, 0x004000, 0x008000, 0x00FF00, 0x80FF00, 0xC0FF00, 0xE0FFC0,
    0x008080, 0x00C0C0, 0x00FFFF, 0x80FFFF, 0xC0FFFF, 0xE0FFFF, 0x000040, 0x000080, 0x0000C0, 0x0000FF,
    0x4040E0, 0x8080FF, 0x400080, 0x8000FF, 0xC000FF, 0xC040FF, 0xC080FF, 0xE0C0FF, 0x800080, 0xFF00FF,
    0xFF40FF, 0xFF80FF, 0xFFC0FF, 0xFFE0FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

PaletteTable MakeBuiltIn()
{
    // Zero-filled, which leaves entries 60 to 255 black and every flag byte 0.
    PaletteTable table{};
    for (int i = 0; i < 60; ++i) {
        // 0xFF8000 is stored as FF, 80, 00: each cast keeps the low eight bits left after the
        // shift.
        table[i * 4] = static_cast<std::uint8_t>(kBuiltIn[i] >> 16);
        table[i * 4 + 1] = static_cast<std::uint8_t>(kBuiltIn[i] >> 8);
        table[i * 4 + 2] = static_cast<std::uint8_t>(kBuiltIn[i]);
    }
    return table;
}

} // namespace

const PaletteTable& BuiltInPalette()
{
    static const PaletteTable table = MakeBuiltIn();
    return table;
}

PaletteTable& GetPalette()
{
    // Copied on the first call, so later edits do not reach the built-in table and ResetPalette
    // can restore from it.
    static PaletteTable table = BuiltInPalette();
    return table;
}

PaletteTable& GetPalette(int* columns, int* rows)
{
    if (columns)
        *columns = kPaletteColumns;
    if (rows)
        *rows = kPaletteRows;
    return GetPalette();
}

void ResetPalette()
{
    GetPalette() = BuiltInPalette();
}

std::string DefaultPalettePath()
{
    return platform::JoinPath(GetAppServices().GetProgramFolder(), kDefaultPaletteFile);
}

bool LoadPaletteFile(const std::string& path)
{
    std::string file = path;
    if (file.empty()) {
        file = platform::JoinPath(GetAppServices().GetWorkFolder(), kUserPaletteFile);
        // Existence alone decides: a user file that is present but too short fails the load, and
        // the default is not tried.
        if (!platform::FileExists(file))
            file = DefaultPalettePath();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // Read into a local table first, so that a short file leaves the live palette untouched.
    PaletteTable read{};
    in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size()));
    if (in.gcount() != static_cast<std::streamsize>(read.size()))
        return false;
    GetPalette() = read;
    return true;
}

bool SavePaletteFile(const std::string& path)
{
    const std::string file =
        path.empty() ? platform::JoinPath(GetAppServices().GetWorkFolder(), kUserPaletteFile) : path;
    const PaletteTable& table = GetPalette();
    return platform::WriteWholeFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(table.data()), table.size()));
}

COLORREF PaletteColor(const PaletteTable& table, int index)
{
    // Index -5 gives entry 0 and 300 gives entry 255, whose bytes start at 1020.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, 255)) * 4;
    return RGB(table[at], table[at + 1], table[at + 2]);
}
