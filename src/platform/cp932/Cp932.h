#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shift-JIS as Windows code page 932, the encoding of every text the program stores.
//
// Conversions go through iconv's "CP932" (its "SHIFT_JIS" rejects NEC and IBM extensions such as ①
// and the Windows mapping of 0x8160 to U+FF5E ～). They never fail outright:
// - CP932 to Unicode: a byte sequence that is not a character becomes U+FFFD. A lead byte with a
//   valid trail byte that maps to nothing is replaced as one character; a lead byte at the end or
//   before a byte that cannot be a trail byte is replaced alone and decoding goes on with the next byte.
// - Unicode to CP932: a character CP932 lacks becomes "?" (0x3F), like the Windows conversion with its
//   default character; a lone surrogate counts as one such character.
// The optional ok flag is set to false when anything was replaced, true otherwise.
namespace platform {

QString ToUnicode(std::string_view cp932, bool* ok = nullptr);
std::string FromUnicode(const QString& text, bool* ok = nullptr);
std::u16string ToUtf16(std::string_view cp932, bool* ok = nullptr);
std::string FromUtf16(std::u16string_view text, bool* ok = nullptr);
std::string ToUtf8(std::string_view cp932, bool* ok = nullptr);
// Invalid UTF-8 counts as unconvertible: each bad sequence becomes "?".
std::string FromUtf8(std::string_view utf8, bool* ok = nullptr);

// Character stepping. A double-byte character is a lead byte followed by a valid trail byte; a trail
// byte may have the value of an ASCII sign ("表" is 0x95 0x5C), so texts must be walked from the start.
constexpr bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool IsTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
// Bytes of the character at pos: 2 for a lead byte with a valid trail byte, 1 otherwise (also for a
// lead byte at the end), 0 when pos is at or past the end.
std::size_t CharLength(std::string_view text, std::size_t pos);
// Position of the character after the one at pos (text.size() at the end).
std::size_t NextChar(std::string_view text, std::size_t pos);
std::size_t CountChars(std::string_view text);

// The code page's half-width/full-width pairs, as Windows maps them for CP932:
// - space 0x20 and ASCII 0x21..0x7E pair with U+3000 and U+FF01..U+FF5E; so 0x5C pairs with "＼"
//   (0x815F) and 0x7E with "～" (0x8160), and the double quote and apostrophe with ＂ and ＇ at their
//   Windows codes 0xFA57 and 0xFA56 (their NEC-selected duplicates 0xEEFC and 0xEEFB also map back);
// - half-width katakana and signs 0xA1..0xDF pair with their full-width forms, the half-width voicing
//   marks 0xDE and 0xDF with "゛" and "゜".
// Full to half also takes a voiced or semi-voiced katakana to its base letter and mark (ガ to ｶﾞ, パ to
// ﾊﾟ, ヴ to ｳﾞ).
constexpr unsigned char kHalfVoicedMark = 0xDE;
constexpr unsigned char kHalfSemiVoicedMark = 0xDF;

// The full-width code (lead byte high) of a single-byte character, or 0 when it has none (controls,
// DEL, the bytes CP932 leaves unassigned).
std::uint16_t HalfToFull(unsigned char c);
// The half-width form of a double-byte code: one byte, two for a voiced letter, empty when it has none.
std::string FullToHalf(std::uint16_t code);
// The full-width character for a half-width character followed by a half-width voicing mark (0xDE) or
// semi-voicing mark (0xDF), or 0 when the two do not join. A mark joins when the full-width code one
// (voicing) or two (semi-voicing) above the letter's maps back to that letter; "ｳ" with a voicing mark
// gives "ヴ".
std::uint16_t JoinVoicingMark(unsigned char c, unsigned char mark);

// Orders two CP932 texts ignoring character width (ＡＢ = AB, "ｺﾞ" = "ゴ"), kana type (hiragana =
// katakana) and letter case, as font face names are compared. The folded texts are ordered by their
// UTF-16 code units; the result is -1, 0 or 1.
int CompareIgnoreWidthKanaCase(std::string_view a, std::string_view b);

} // namespace platform
