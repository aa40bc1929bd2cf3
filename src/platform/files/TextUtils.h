#pragma once

#include <string>
#include <string_view>
#include <vector>

// Field splitting, path endings and full-width conversions on CP932 text. Every function walks the
// text character by character, so a trail byte that happens to equal a sign ("表" is 0x95 0x5C) is
// never taken for that sign.

// Longest field SplitFields keeps, in bytes.
constexpr std::size_t kMaxFieldBytes = 254;

// Empties out and appends the fields of line split at the first character of separator (no
// separator when it is empty); returns their number. A field that starts with a double quote is
// quoted: the separator is ordinary inside, "" stands for one quote, and after the closing quote the
// field goes on unquoted ("ab"cd gives abcd). A CR or LF ends the field, and the line ends where a
// field would start at a CR or LF. A field keeps at most kMaxFieldBytes bytes, never half of a double-byte
// character; the rest of that field is skipped up to its separator, so it never spills into the next
// fields. With a comma: "a,,b" gives a, an empty field and b; ",a" gives an empty field and a; "a,"
// gives one field; an empty line gives none.
int SplitFields(std::vector<std::string>& out, std::string_view line, std::string_view separator);

// True when the last character is a single-byte "\" (a trail byte 0x5C does not count); false for "".
bool EndsWithBackslash(std::string_view path);
// Appends "\" unless the path already ends with one (an empty path becomes "\").
void AppendBackslash(std::string& path);

// The same for real folder paths on this system, whose separator is "/". An empty path stays empty
// so that joining it with a name gives a relative name rather than one under the root.
bool EndsWithSeparator(std::string_view path);
void AppendSeparator(std::string& path);

// Rewrites text in full width: single-byte characters become their full-width forms, a half-width
// katakana followed by its voicing or semi-voicing mark becomes the voiced letter (ｶﾞ ガ, ﾊﾟ パ, ｳﾞ
// ヴ; ｱﾞ stays ア followed by ゛), double-byte characters are kept and a lead byte without a valid
// trail byte is dropped. Characters without a full-width form (controls such as CR and LF) are
// copied; the result is false when there was any.
bool ToFullWidthKana(std::string& text);
// The same conversion into a new string; with convertHyphen false a hyphen "-" stays half width.
std::string ToFullWidthText(std::string_view text, bool convertHyphen);
// Full-width digits ０..９ become the kanji numerals 〇一二三四五六七八九; everything else is copied.
std::string ToKanjiDigits(std::string_view text);
