// The text form of a paper form in the paper-definition files.
#include "forms/FormData.h"

#include "platform/cp932/Cp932.h"
#include "platform/files/TextUtils.h"
#include "platform/format/CNumber.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string_view SkipBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// Keys are ASCII, so a byte compare never matches half of a double-byte character.
bool StartsWithNoCase(std::string_view line, std::string_view key)
{
    if (line.size() < key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char a = line[i];
        char b = key[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

// The text after the first "=" without its leading blanks; trailing blanks stay.
std::string_view ValueOf(std::string_view line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {};
    return SkipBlanks(line.substr(eq + 1));
}

std::vector<std::string> FieldsOf(std::string_view value)
{
    std::vector<std::string> fields;
    SplitFields(fields, value, ",");
    return fields;
}

// Lengths beyond this (a hundred kilometres in tenths of a millimetre) are no paper; refusing them
// also keeps every written value short enough to be read back as it was.
constexpr double kMaxLength = 1.0e9;

// A length of a layout line; a value that is not finite or beyond any paper refuses the line.
bool ParseLength(const std::string& field, double& out)
{
    out = platform::Atof(field);
    return std::fabs(out) < kMaxLength;
}

// Bleed in the length unit to hundredths of it, truncated. The product is first rounded to a millionth
// so that a value written with three decimals ("0.290") reads back as the bleed it was written from.
bool ParseBleed(const std::string& field, std::uint32_t& out)
{
    const double v = platform::Atof(field);
    if (!std::isfinite(v))
        return false;
    const double hundredths = std::trunc(std::round(v * 100.0 * 1e6) / 1e6);
    if (!(hundredths > 0.0))
        out = 0;
    else if (hundredths >= 4294967295.0)
        out = UINT32_MAX;
    else
        out = static_cast<std::uint32_t>(hundredths);
    return true;
}

// Position of the first single-byte character c at or after from, walking CP932 characters.
std::size_t FindChar(std::string_view text, char c, std::size_t from)
{
    for (std::size_t i = 0; i < text.size(); i = platform::NextChar(text, i)) {
        if (i >= from && text[i] == c && platform::CharLength(text, i) == 1)
            return i;
    }
    return std::string_view::npos;
}

// The hole diameter between braces in the optional fifth field; 0 without a brace pair.
bool ParseHole(const std::vector<std::string>& fields, double& diameter)
{
    diameter = 0.0;
    if (fields.size() < 5)
        return true;
    const std::string_view field = fields[4];
    const std::size_t open = FindChar(field, '{', 0);
    if (open == std::string_view::npos)
        return true;
    const std::size_t close = FindChar(field, '}', open + 1);
    if (close == std::string_view::npos)
        return true;
    const std::vector<std::string> inner = FieldsOf(field.substr(open + 1, close - open - 1));
    if (inner.empty())
        return true;
    return ParseLength(inner[0], diameter);
}

// Kind, x1, y1, x2, y2.
bool ParseDeco(std::string_view value, FORMDATA_DECO& deco)
{
    const std::vector<std::string> f = FieldsOf(value);
    if (f.size() < 5)
        return false;
    deco = FORMDATA_DECO{};
    deco.kind = platform::Atoi(f[0]);
    return ParseLength(f[1], deco.x1) && ParseLength(f[2], deco.y1) && ParseLength(f[3], deco.x2) &&
           ParseLength(f[4], deco.y2);
}

// Shape, width, height, bleed and the optional {hole}: the line that starts a Fixed or Free record.
struct LabelLine
{
    std::int32_t shape = 0;
    double width = 0.0;
    double height = 0.0;
    std::uint32_t bleed = 0;
    double hole = 0.0;
};

bool ParseLabelLine(std::string_view value, LabelLine& out)
{
    const std::vector<std::string> f = FieldsOf(value);
    if (f.size() < 4)
        return false;
    out.shape = platform::Atoi(f[0]);
    return ParseLength(f[1], out.width) && ParseLength(f[2], out.height) && ParseBleed(f[3], out.bleed) &&
           ParseHole(f, out.hole);
}

// A label line starts a new Fixed or Free block.
template <class Block> bool AppendLabelBlock(std::string_view value, std::vector<Block>& blocks)
{
    LabelLine label;
    if (!ParseLabelLine(value, label))
        return false;
    Block& r = blocks.emplace_back();
    r.shape = label.shape;
    r.width = label.width;
    r.height = label.height;
    r.bleed = label.bleed;
    r.hole.diameter = label.hole;
    return true;
}

// A decoration line belongs to the last block; none before the first is an error.
template <class Block> bool AppendBlockDeco(std::string_view value, std::vector<Block>& blocks)
{
    FORMDATA_DECO deco;
    if (blocks.empty() || !ParseDeco(value, deco))
        return false;
    blocks.back().decos.push_back(deco);
    return true;
}

bool AppendPositions(std::string_view value, std::vector<double>& positions)
{
    std::vector<double> parsed;
    for (const std::string& field : FieldsOf(value)) {
        double v = 0.0;
        if (!ParseLength(field, v))
            return false;
        parsed.push_back(v);
    }
    positions.insert(positions.end(), parsed.begin(), parsed.end());
    return true;
}

// Header values of a record and whether each has been given.
enum HeaderMark : unsigned
{
    kGroupGiven = 1u << 0,
    kCompanyGiven = 1u << 1,
    kProductGiven = 1u << 2,
    kSurfacesGiven = 1u << 3,
    kTypeGiven = 1u << 4,
    kSizeGiven = 1u << 5,
    kAllRequired = (1u << 6) - 1,
};

std::string Fixed3(double v)
{
    return platform::FormatFixed(v, 3);
}

// One value stays on its line: a line feed inside a name would split the record in the file. A lone
// carriage return is kept, as the reader keeps it: turned into a blank it would be lost at the start
// of a value, and the record would not read back as it was.
std::string OneLine(std::string_view value)
{
    std::string out(value);
    for (char& c : out) {
        if (c == '\n')
            c = ' ';
    }
    return out;
}

std::string DecoLine(const char* key, const FORMDATA_DECO& d)
{
    return std::string(key) + " = " + std::to_string(d.kind) + "," + Fixed3(d.x1) + "," + Fixed3(d.y1) + "," +
           Fixed3(d.x2) + "," + Fixed3(d.y2);
}

std::string LabelLineText(const char* key, std::int32_t shape, double w, double h, std::uint32_t bleed,
                          double hole)
{
    return std::string(key) + " = " + std::to_string(shape) + "," + Fixed3(w) + "," + Fixed3(h) + "," +
           Fixed3(bleed / 100.0) + ",{" + Fixed3(hole) + "}";
}

std::string PositionList(const std::vector<double>& positions)
{
    std::string out;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += Fixed3(positions[i]);
    }
    return out;
}

} // namespace

bool CFormData::ReadDefinition(const std::vector<std::string>& lines, std::size_t& position, int& lineCounter,
                               int* complete)
{
    Reset();
    bool isComplete = false;
    unsigned marks = 0;
    bool offsetGiven = false;
    bool started = false;
    const bool more = position < lines.size();

    auto finish = [&](bool result) {
        // A record also needs every required header value: a plain sheet without a usable size would
        // otherwise reach the paper list with no size at all. A Fixed block without rows or columns
        // has no label, and a sheet of no labels would have no page to save. A record no paper can hold
        // (labels off its sheet, a sheet cut short) is damaged.
        if (complete)
            *complete = isComplete && marks == kAllRequired && HasLabels() && IsPossiblePaper() ? 1 : 0;
        return result;
    };

    while (position < lines.size()) {
        const std::string_view line = SkipBlanks(lines[position]);
        ++position;
        ++lineCounter;
        if (line.empty()) {
            if (!started)
                continue;
            return finish(more);
        }
        if (line.front() == ';')
            continue;
        if (StartsWithNoCase(line, "END"))
            return finish(false);
        started = true;

        const std::string_view value = ValueOf(line);
        if (StartsWithNoCase(line, "GroupName")) {
            m_strGroupName = value;
            marks |= kGroupGiven;
        } else if (StartsWithNoCase(line, "CompanyName")) {
            m_strCompanyName = value;
            marks |= kCompanyGiven;
        } else if (StartsWithNoCase(line, "ProductName")) {
            m_strProductName = value;
            marks |= kProductGiven;
        } else if (StartsWithNoCase(line, "SheetUse")) {
            m_strSheetUse = value;
        } else if (StartsWithNoCase(line, "SheetSurfaces")) {
            m_strSheetSurfaces = value;
            marks |= kSurfacesGiven;
        } else if (StartsWithNoCase(line, "SheetType")) {
            const std::vector<std::string> f = FieldsOf(value);
            if (f.size() >= 4) {
                m_nUnit = platform::Atoi(f[0]);
                // The layout lines already read belong to the kind they were read as.
                if (!isComplete && !HasLayoutRecords())
                    m_nLayoutKind = platform::Atoi(f[1]);
                m_nPaperCode = platform::Atoi(f[2]);
                m_nReserved = platform::Atoi(f[3]);
                marks |= kTypeGiven;
                if (m_nLayoutKind == FORMLAYOUT_PLAIN)
                    isComplete = true;
            }
        } else if (StartsWithNoCase(line, "SheetSize")) {
            const std::vector<std::string> f = FieldsOf(value);
            if (f.size() >= 2) {
                double w = 0.0;
                double h = 0.0;
                if (ParseLength(f[0], w) && ParseLength(f[1], h) && w > 0.0 && h > 0.0) {
                    m_dSheetWidth = w;
                    m_dSheetHeight = h;
                    marks |= kSizeGiven;
                }
            }
        } else if (StartsWithNoCase(line, "PrintOffset")) {
            const std::vector<std::string> f = FieldsOf(value);
            if (f.size() >= 2) {
                double x = 0.0;
                double y = 0.0;
                const bool usable = ParseLength(f[0], x) && ParseLength(f[1], y) && x >= 0.0 && y >= 0.0;
                m_dOffsetX = usable ? x : 0.0;
                m_dOffsetY = usable ? y : 0.0;
                offsetGiven = true;
            }
        } else if (StartsWithNoCase(line, "MEDIATYPEE")) {
            m_strMediaE = value;
        } else if (StartsWithNoCase(line, "MEDIATYPEC")) {
            m_strMediaC = value;
        } else if (StartsWithNoCase(line, "Banner")) {
            m_nBanner = platform::Atoi(value);
        } else if (marks == kAllRequired) {
            if (!offsetGiven) {
                m_dOffsetX = 0.0;
                m_dOffsetY = 0.0;
            }
            if (IsFixed())
                isComplete = ReadFixedLine(line);
            else if (IsFree())
                isComplete = ReadFreeLine(line);
            else
                isComplete = ReadSheetDecoLine(line);
        }
    }
    return finish(more);
}

bool CFormData::HasLayoutRecords() const
{
    return !m_fixed.empty() || !m_free.empty() || !m_sheetDecos.empty();
}

bool CFormData::HasLabels() const
{
    if (IsFree())
        return !m_free.empty();
    if (!IsFixed())
        return true;
    if (m_fixed.empty())
        return false;
    for (const FORMDATA_FIXED& block : m_fixed) {
        if (block.horzPos.empty() || block.vertPos.empty())
            return false;
    }
    return true;
}

bool CFormData::ReadFixedLine(std::string_view line)
{
    const std::string_view value = ValueOf(line);
    if (StartsWithNoCase(line, "FixedHorzPos"))
        return !m_fixed.empty() && AppendPositions(value, m_fixed.back().horzPos);
    if (StartsWithNoCase(line, "FixedVertPos"))
        return !m_fixed.empty() && AppendPositions(value, m_fixed.back().vertPos);
    if (StartsWithNoCase(line, "FixedDeco"))
        return AppendBlockDeco(value, m_fixed);
    if (StartsWithNoCase(line, "Fixed"))
        return AppendLabelBlock(value, m_fixed);
    return false;
}

bool CFormData::ReadFreeLine(std::string_view line)
{
    const std::string_view value = ValueOf(line);
    if (StartsWithNoCase(line, "FreePos")) {
        const std::vector<std::string> f = FieldsOf(value);
        double x = 0.0;
        double y = 0.0;
        if (m_free.empty() || f.size() < 2 || !ParseLength(f[0], x) || !ParseLength(f[1], y))
            return false;
        m_free.back().x = x;
        m_free.back().y = y;
        return true;
    }
    if (StartsWithNoCase(line, "FreeDeco"))
        return AppendBlockDeco(value, m_free);
    if (StartsWithNoCase(line, "Free"))
        return AppendLabelBlock(value, m_free);
    return false;
}

bool CFormData::ReadSheetDecoLine(std::string_view line)
{
    if (!StartsWithNoCase(line, "SheetDeco"))
        return false;
    FORMDATA_DECO deco;
    if (!ParseDeco(ValueOf(line), deco))
        return false;
    m_sheetDecos.push_back(deco);
    return true;
}

int CFormData::WriteDefinition(std::vector<std::string>& lines) const
{
    if (m_strGroupName != kUserSheetGroup)
        return 0;
    const std::size_t first = lines.size();
    lines.push_back("GroupName = " + OneLine(m_strGroupName));
    lines.push_back("CompanyName = " + OneLine(m_strCompanyName));
    lines.push_back("ProductName = " + OneLine(m_strProductName));
    lines.push_back("SheetUse = " + OneLine(m_strSheetUse));
    lines.push_back("SheetSurfaces = " + OneLine(m_strSheetSurfaces));
    lines.push_back(
        platform::FormatC("SheetType = %d,%d,%d,%d", m_nUnit, m_nLayoutKind, m_nPaperCode, m_nReserved));
    lines.push_back("SheetSize = " + Fixed3(m_dSheetWidth) + "," + Fixed3(m_dSheetHeight));
    lines.push_back("PrintOffset = " + Fixed3(m_dOffsetX) + "," + Fixed3(m_dOffsetY));
    lines.push_back(platform::FormatC("Banner = %d", m_nBanner));
    if (IsFixed()) {
        for (const FORMDATA_FIXED& r : m_fixed) {
            lines.push_back(LabelLineText("Fixed", r.shape, r.width, r.height, r.bleed, r.hole.diameter));
            if (!r.horzPos.empty())
                lines.push_back("FixedHorzPos = " + PositionList(r.horzPos));
            if (!r.vertPos.empty())
                lines.push_back("FixedVertPos = " + PositionList(r.vertPos));
            for (const FORMDATA_DECO& d : r.decos)
                lines.push_back(DecoLine("FixedDeco", d));
        }
    } else if (IsFree()) {
        for (const FORMDATA_FREE& r : m_free) {
            lines.push_back(LabelLineText("Free", r.shape, r.width, r.height, r.bleed, r.hole.diameter));
            lines.push_back("FreePos = " + Fixed3(r.x) + "," + Fixed3(r.y));
            for (const FORMDATA_DECO& d : r.decos)
                lines.push_back(DecoLine("FreeDeco", d));
        }
    } else {
        for (const FORMDATA_DECO& d : m_sheetDecos)
            lines.push_back(DecoLine("SheetDeco", d));
    }
    return static_cast<int>(lines.size() - first);
}
