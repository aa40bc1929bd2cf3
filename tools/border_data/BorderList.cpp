/*
 * Turns the readable outline list into entries, one for each line that is neither blank nor a
 * remark. ParseLine reads five numbers from such a line and hands each further field to ParseRing,
 * which leaves the colour to ParseColour. The helpers throw without knowing where they are in the
 * text; ParseBorderList catches that and adds the line number.
 */
#include "BorderList.h"

#include <sstream>
#include <stdexcept>

namespace border_data {

namespace {

COLORREF ParseColour(const std::string& hex)
{
    // std::stoul takes a number of any length, so the six digits have to be checked here.
    if (hex.size() != 6)
        throw std::runtime_error("colour " + hex);
    const unsigned long rgb = std::stoul(hex, nullptr, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A ring reads width:RRGGBB in hex; "12:FF8000" gives width 12 and RGB(255, 128, 0).
TEXT_OUTLINE_RING ParseRing(const std::string& field)
{
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos)
        throw std::runtime_error("ring " + field);
    TEXT_OUTLINE_RING ring{};
    ring.width = static_cast<std::int16_t>(std::stoi(field.substr(0, colon)));
    ring.color = ParseColour(field.substr(colon + 1));
    return ring;
}

BORDER_ENTRY ParseLine(const std::string& line)
{
    std::istringstream in(line);
    int kind = 0, preset = 0, custom = 0, join = 0, linked = 0;
    if (!(in >> kind >> preset >> custom >> join >> linked))
        throw std::runtime_error("fields");
    BORDER_ENTRY e;
    e.outline = static_cast<WORD>(kind);
    e.outlineWidthType = static_cast<WORD>(preset);
    e.outlineWidth = static_cast<WORD>(custom);
    e.rings.ringJoin = static_cast<WORD>(join);
    e.linked = linked;
    std::string field;
    int count = 0;
    while (in >> field) {
        // Checked before the store, so a surplus ring throws instead of being written.
        if (count == kTextOutlineRingCount)
            throw std::runtime_error("more than ten rings");
        e.rings.rings[count++] = ParseRing(field);
    }
    e.rings.ringCount = static_cast<WORD>(count);
    e.rings.ringFlags = count > 0 ? 1 : 0;
    return e;
}

} // namespace

std::vector<BORDER_ENTRY> ParseBorderList(const std::string& text)
{
    std::vector<BORDER_ENTRY> entries;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The blank test comes first, so line[0] exists when it is read; '#' counts in the first
        // column only.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#')
            continue;
        try {
            entries.push_back(ParseLine(line));
        } catch (const std::exception& error) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + error.what());
        }
    }
    return entries;
}

} // namespace border_data
