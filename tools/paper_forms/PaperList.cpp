/*
 * Turns the readable paper list into the paper-definition text in one pass. PaperFileText splits
 * the list into lines and each line into fields, and AppendRecord turns the fields into "Key =
 * value" lines that are joined at the end. A grid layout goes through ParseGrid for its keys, then
 * through Start and Positions for the places of its labels. A malformed line ends in Fail, whose
 * exception drops the text built so far, so the caller gets a complete text or none.
 */
#include "PaperList.h"

#include "forms/PaperDefinitions.h"
#include "platform/cp932/Cp932.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace paper_forms {

namespace {

// Also drops the carriage return that a CR LF list leaves before each newline. The result points
// into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Empty parts are kept, so a blank field still counts: "a||b" gives three parts and empty text
// gives one. The result thus has at least one part, which AppendRecord needs for layout.front().
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // At the last part end is npos, and substr cuts the huge length down to the rest of the
        // text.
        parts.push_back(Trim(text.substr(start, end - start)));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// strtod stops at the first character it cannot read, so an end before the copy's end means
// trailing text: "12mm" is refused. Empty text needs its own test, as there the two ends agree.
// Refusing negatives leaves -1 free as the "centred" mark in Grid.
double Number(std::string_view text, int line)
{
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0)
        Fail(line, "not a length: " + copy);
    return value;
}

// "WxH" as two numbers.
std::pair<double, double> Pair(std::string_view text, int line)
{
    const std::vector<std::string_view> parts = Split(text, 'x');
    if (parts.size() != 2)
        Fail(line, "not a size: " + std::string(text));
    return {Number(parts[0], line), Number(parts[1], line)};
}

// Lengths as the hand-written file always had them: no trailing zeros, at most three decimals.
std::string Length(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    // The point stops the erasing, so zeros of the whole part stay: "86.400" becomes "86.4", and
    // "100.000" becomes "100." and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    // A tiny negative start is printed as "-0.000" and arrives here as "-0".
    return text == "-0" ? "0" : text;
}

// Each position is reckoned from the first one, so rounding to three decimals does not add up:
// 18.6 with pitch 86.4 and two labels gives "18.6,105".
std::string Positions(double first, double pitch, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += (k ? "," : "") + Length(first + pitch * k);
    return text;
}

// Lengths stay in the unit of the sheet size. Label size and counts have no usable default: their
// zeros make ParseGrid refuse a grid that leaves them out.
struct Grid
{
    int shape = 1;
    double width = 0;
    double height = 0;
    int columns = 0;
    int rows = 0;
    double pitchX = 0;
    double pitchY = 0;
    double left = -1; // -1: centred
    double top = -1;
    double hole = 0;
};

Grid ParseGrid(const std::vector<std::string_view>& words, int line)
{
    Grid grid;
    // Word 0 is "grid" itself. A key given twice keeps its last value.
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::size_t equals = words[k].find('=');
        if (equals == std::string_view::npos)
            Fail(line, "not key=value: " + std::string(words[k]));
        const std::string_view key = words[k].substr(0, equals);
        const std::string_view value = words[k].substr(equals + 1);
        if (key == "shape")
            grid.shape = static_cast<int>(Number(value, line));
        else if (key == "label")
            std::tie(grid.width, grid.height) = Pair(value, line);
        else if (key == "cols")
            grid.columns = static_cast<int>(Number(value, line));
        else if (key == "rows")
            grid.rows = static_cast<int>(Number(value, line));
        else if (key == "pitch")
            std::tie(grid.pitchX, grid.pitchY) = Pair(value, line);
        else if (key == "left")
            grid.left = Number(value, line);
        else if (key == "top")
            grid.top = Number(value, line);
        else if (key == "hole")
            grid.hole = Number(value, line);
        else
            Fail(line, "unknown key " + std::string(key));
    }
    if (grid.width <= 0 || grid.height <= 0 || grid.columns < 1 || grid.rows < 1)
        Fail(line, "grid without label size, columns or rows");
    // Pitch matters only along an axis with more than one label, so a single column or row needs
    // none. Labels that just touch, with pitch equal to size, pass.
    if ((grid.columns > 1 && grid.pitchX < grid.width) || (grid.rows > 1 && grid.pitchY < grid.height))
        Fail(line, "labels overlap");
    return grid;
}

// The grid's first position along one axis: as given, or centred on the sheet.
double Start(double given, double sheet, double pitch, int count, double size)
{
    // The grid spans count - 1 pitches plus one label, and half of what remains is the margin: two
    // labels of 86.4 at pitch 86.4 on a sheet of 210 start at 18.6.
    return given >= 0 ? given : (sheet - pitch * (count - 1) - size) / 2;
}

std::string Cp932(std::string_view utf8, int line)
{
    bool ok = false;
    std::string text = platform::FromUtf8(utf8, &ok);
    if (!ok)
        Fail(line, "not CP932 text: " + std::string(utf8));
    return text;
}

void AppendRecord(const std::vector<std::string_view>& fields, int line, std::vector<std::string>& out)
{
    if (fields.size() != 7)
        Fail(line, "seven fields wanted");
    std::string_view sheet = fields[4];
    // The suffix must go before Pair, as Number refuses trailing letters. "8.5x11in" is written as
    // 8.5 and 11 unconverted, with the first SheetType number set to 1.
    const bool inches = sheet.ends_with("in");
    if (inches)
        sheet.remove_suffix(2);
    const auto [width, height] = Pair(sheet, line);
    const std::vector<std::string_view> layout = Split(fields[6], ' ');
    const bool grid = layout.front() == "grid";
    if (!grid && !(layout.size() == 1 && layout.front() == "plain"))
        Fail(line, "layout is plain or grid");
    const Grid g = grid ? ParseGrid(layout, line) : Grid{};
    const int count = grid ? g.columns * g.rows : 1;

    out.push_back("GroupName = " + Cp932(fields[0], line));
    out.push_back("CompanyName = " + Cp932(fields[1], line));
    out.push_back("ProductName = " + Cp932(fields[2], line));
    out.push_back("SheetUse = " + Cp932(fields[3], line));
    out.push_back("SheetSurfaces = " + std::to_string(count) + Cp932("面", line));
    out.push_back("SheetType = " + std::string(inches ? "1" : "0") + "," + (grid ? "1" : "0") + "," +
                  std::to_string(static_cast<int>(Number(fields[5], line))) + ",0");
    out.push_back("SheetSize = " + Length(width) + "," + Length(height));
    out.push_back("PrintOffset = 0,0");
    out.push_back("Banner = 0");
    if (grid) {
        std::string fixed =
            "Fixed = " + std::to_string(g.shape) + "," + Length(g.width) + "," + Length(g.height) + ",0";
        if (g.hole > 0)
            fixed += ",{" + Length(g.hole) + "}";
        out.push_back(fixed);
        const double left = Start(g.left, width, g.pitchX, g.columns, g.width);
        const double top = Start(g.top, height, g.pitchY, g.rows, g.height);
        // A centred grid larger than its sheet starts below zero. The small allowance lets a grid
        // that fills the sheet exactly pass despite floating-point rounding.
        if (left < -1e-9 || top < -1e-9)
            Fail(line, "grid larger than its sheet");
        out.push_back("FixedHorzPos = " + Positions(left, g.pitchX, g.columns));
        out.push_back("FixedVertPos = " + Positions(top, g.pitchY, g.rows));
    }
    out.emplace_back();
}

} // namespace

std::string PaperFileText(std::string_view list)
{
    // The header the program writes for the user's sheets, without its closing "END".
    std::string text = PaperDefinitionText({});
    // Relies on the header text ending in exactly these five bytes. The records take their place,
    // and END is added again after them.
    text.resize(text.size() - std::string_view("END\r\n").size());
    std::vector<std::string> lines;
    int number = 0;
    for (std::string_view line : Split(list, '\n')) {
        // Skipped lines count too, so a message gives the line's number in the list as the user
        // sees it.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        AppendRecord(Split(line, '|'), number, lines);
    }
    if (lines.empty())
        throw std::runtime_error("no papers");
    lines.emplace_back("END");
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace paper_forms
