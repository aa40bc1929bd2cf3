/*
 * Splits CP932 lines into fields, tests and completes path endings, and widens text. SplitFields
 * calls ReadField in a loop and resumes at the position it returns. Both full-width conversions
 * share ConvertToFullWidth, while ToKanjiDigits makes its own pass over digits that are already
 * full width. Nothing is kept between calls.
 */
#include "platform/files/TextUtils.h"

#include "platform/cp932/Cp932.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kQuote = '"';

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Reads the field at pos into field and returns the position where the next field starts. Once the
// field is full, the rest of it is still read by the same rules (so a quoted separator does not end
// it) but no longer stored.
std::size_t ReadField(std::string_view line, std::size_t pos, std::string_view separator, std::string& field)
{
    const bool hasSeparator = !separator.empty();
    // Reads line[pos] unchecked, so the caller must pass a position inside the line, as the loop
    // in SplitFields does.
    bool quoted = line[pos] == kQuote;
    bool full = false;
    if (quoted)
        ++pos;
    while (pos < line.size()) {
        const char c = line[pos];
        // Line ends are tested before quotes, so they close a quoted field too. The +1 steps over
        // the separator: for "a," it gives 2, the line's size, and no empty last field follows.
        if (IsLineEnd(c) || (!quoted && hasSeparator && c == separator[0]))
            return pos + 1;
        const std::size_t length = platform::CharLength(line, pos);
        if (quoted && c == kQuote) {
            if (pos + 1 >= line.size() || line[pos + 1] != kQuote) {
                quoted = false;
                ++pos;
                continue;
            }
            ++pos; // a doubled quote stores one
        }
        // Once set, full stays set. With 253 bytes stored a double-byte character no longer fits,
        // and a single-byte one after it would otherwise slip in behind the gap.
        full = full || field.size() + length > kMaxFieldBytes;
        if (!full)
            field.append(line.substr(pos, length));
        pos += length;
    }
    return pos;
}

void AppendCode(std::string& out, std::uint16_t code)
{
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

std::string ConvertToFullWidth(std::string_view text, bool convertHyphen, bool& allConverted)
{
    std::string out;
    out.reserve(text.size() * 2);
    allConverted = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        const std::size_t length = platform::CharLength(text, pos);
        if (length == 2) {
            out.append(text.substr(pos, 2));
            pos += 2;
            continue;
        }
        ++pos;
        // Only the lead byte goes; the byte after it is read next as a character of its own.
        if (platform::IsLeadByte(c))
            continue; // no valid trail byte: dropped
        const std::uint16_t full = platform::HalfToFull(c);
        // A hyphen kept on request goes out unchanged but leaves allConverted alone; only a
        // character with no full-width form clears it.
        if (full == 0 || (c == '-' && !convertHyphen)) {
            allConverted = allConverted && full != 0;
            out.push_back(static_cast<char>(c));
            continue;
        }
        // pos already stands behind c, so this looks at the following byte. On a match that byte
        // is consumed as well, and two input bytes become one code.
        std::uint16_t joined = 0;
        if (pos < text.size())
            joined = platform::JoinVoicingMark(c, static_cast<unsigned char>(text[pos]));
        if (joined != 0)
            ++pos;
        AppendCode(out, joined != 0 ? joined : full);
    }
    return out;
}

// Full-width digits ０..９ are 0x824F..0x8258.
constexpr std::uint16_t kFullWidthZero = 0x824F;
// Indexed by distance from kFullWidthZero: ３ is 0x8252, which gives index 3 and 三.
constexpr std::array<std::uint16_t, 10> kKanjiDigits = {
    0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3, // 〇一二三四五六七八九
};

} // namespace

int SplitFields(std::vector<std::string>& out, std::string_view line, std::string_view separator)
{
    out.clear();
    std::size_t pos = 0;
    // This test also swallows the LF of a CR LF: in "a\r\n" the CR ends the field, and the loop
    // then stops at the LF.
    while (pos < line.size() && !IsLineEnd(line[pos])) {
        std::string field;
        pos = ReadField(line, pos, separator, field);
        out.push_back(std::move(field));
    }
    return static_cast<int>(out.size());
}

bool EndsWithBackslash(std::string_view path)
{
    // Starting at the size makes an empty path fail the range check below.
    std::size_t last = path.size();
    for (std::size_t pos = 0; pos < path.size(); pos = platform::NextChar(path, pos))
        last = pos;
    return last < path.size() && platform::CharLength(path, last) == 1 && path[last] == '\\';
}

void AppendBackslash(std::string& path)
{
    if (!EndsWithBackslash(path))
        path.push_back('\\');
}

bool EndsWithSeparator(std::string_view path)
{
    // '/' is below every trail byte, so the last byte tells.
    return !path.empty() && path.back() == '/';
}

void AppendSeparator(std::string& path)
{
    if (!path.empty() && !EndsWithSeparator(path))
        path.push_back('/');
}

bool ToFullWidthKana(std::string& text)
{
    bool allConverted = true;
    text = ConvertToFullWidth(text, true, allConverted);
    return allConverted;
}

std::string ToFullWidthText(std::string_view text, bool convertHyphen)
{
    bool allConverted = true;
    return ConvertToFullWidth(text, convertHyphen, allConverted);
}

std::string ToKanjiDigits(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = platform::CharLength(text, pos);
        if (length == 2) {
            // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the
            // code.
            const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(text[pos]) << 8 |
                                                         static_cast<unsigned char>(text[pos + 1]));
            if (code >= kFullWidthZero && code < kFullWidthZero + kKanjiDigits.size()) {
                AppendCode(out, kKanjiDigits[code - kFullWidthZero]);
                pos += 2;
                continue;
            }
        }
        out.append(text.substr(pos, length));
        pos += length;
    }
    return out;
}
