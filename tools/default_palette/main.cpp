// Writes "Default.pal", the standard palette shipped in data/: 256 entries of red, green, blue and a
// flag byte, all flags 0.
//
// Entries 0 to 59 are the program's built-in colours. Entries 60 to 255 (196 of them) are a grid of
// 14 hues by 14 lightness levels: entry 60 + 14h + l has the hue h x 360 / 14 degrees, full
// saturation and the lightness (l + 1) / 15, so each hue runs from near black to near white.
//
// Usage: pv2_default_palette <output file>
#include "document/UserPalette.h"
#include "platform/files/Files.h"

#include <QColor>

#include <cstdio>
#include <string_view>

namespace {

constexpr int kHues = 14;
constexpr int kLevels = 14;
constexpr int kFirstGridEntry = 60;

PaletteTable DefaultTable()
{
    PaletteTable table = BuiltInPalette();
    for (int h = 0; h < kHues; ++h) {
        for (int l = 0; l < kLevels; ++l) {
            const QColor color = QColor::fromHslF(static_cast<float>(h) / kHues, 1.0F,
                                                  static_cast<float>(l + 1) / (kLevels + 1));
            const auto at = static_cast<std::size_t>(kFirstGridEntry + h * kLevels + l) * 4;
            table[at] = static_cast<std::uint8_t>(color.red());
            table[at + 1] = static_cast<std::uint8_t>(color.green());
            table[at + 2] = static_cast<std::uint8_t>(color.blue());
            table[at + 3] = 0;
        }
    }
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    static_assert(kFirstGridEntry + kHues * kLevels == 256);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const PaletteTable table = DefaultTable();
    if (!platform::WriteWholeFileAtomically(
            argv[1], std::string_view(reinterpret_cast<const char*>(table.data()), table.size()))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
