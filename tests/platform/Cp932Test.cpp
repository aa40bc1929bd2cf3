/*
 * Checks the conversions between code page 932 and Unicode, the stepping over one-byte and
 * two-byte characters, the mapping between half and full width, and the comparison that ignores
 * width, kana type and case. Expected bytes are either written out or derived from Qt's Unicode
 * normalization, so the width tables are measured against an independent source. Text is written
 * as UTF-8 literals, which a helper turns into code page bytes where a test needs them.
 */
#include "platform/cp932/Cp932.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Uses EXPECT because a fatal assertion cannot be placed in a function that returns a value; the
// caller goes on with whatever bytes came back.
std::string Sj(const char* utf8)
{
    bool ok = false;
    std::string bytes = FromUtf8(utf8, &ok);
    EXPECT_TRUE(ok) << utf8;
    return bytes;
}

// Puts the high byte first, as a two-byte character is stored: 0x8340 becomes 83 40. A code below
// 0x100 would get a leading zero byte, so this is for two-byte codes.
std::string Code(std::uint16_t code)
{
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

struct KnownText
{
    // A plain C string, so a text with an embedded zero cannot be listed here and has its own
    // test.
    const char* utf8;
    std::string cp932;
};

// Bytes as the Windows code page has them.
const std::vector<KnownText> kKnownTexts = {
    {"用紙定義ファイル", "\x97\x70\x8e\x86\x92\xe8\x8b\x60\x83\x74\x83\x40\x83\x43\x83\x8b"},
    {"①", "\x87\x40"},
    {"～", "\x81\x60"},
    {"＼", "\x81\x5f"},
    {"ｱｲｳｶﾞﾊﾟ", "\xb1\xb2\xb3\xb6\xde\xca\xdf"},
    {"表示\\", "\x95\x5c\x8e\xa6\x5c"},
    {"＂＇", "\xfa\x57\xfa\x56"},
    {"a\r\n\t", "a\r\n\t"},
    {"", ""},
};

TEST(Cp932Conversion, KnownTextsRoundTrip)
{
    for (const auto& [utf8, cp932] : kKnownTexts) {
        bool ok = false;
        EXPECT_EQ(FromUtf8(utf8, &ok), cp932) << utf8;
        EXPECT_TRUE(ok);
        EXPECT_EQ(ToUtf8(cp932, &ok), utf8);
        EXPECT_TRUE(ok);
        const QString text = ToUnicode(cp932, &ok);
        EXPECT_EQ(text, QString::fromUtf8(utf8));
        EXPECT_TRUE(ok);
        EXPECT_EQ(FromUnicode(text, &ok), cp932);
        EXPECT_TRUE(ok);
    }
}

TEST(Cp932Conversion, EmbeddedZeroIsKept)
{
    // The explicit length keeps the zero byte and the character after it; a conversion that
    // stopped at the zero would return just "a".
    const std::string bytes("a\0\x82\xa0", 4);
    EXPECT_EQ(FromUnicode(ToUnicode(bytes)), bytes);
}

TEST(Cp932Conversion, UnicodeLookAlikesMapLikeWindows)
{
    // Input methods give WAVE DASH; the code page stores it as ～.
    EXPECT_EQ(FromUtf8("〜"), "\x81\x60");
    EXPECT_EQ(ToUtf8("\xee\xfc"), "＂"); // NEC-selected duplicate of 0xFA57
}

TEST(Cp932Conversion, InvalidBytesBecomeReplacementCharacters)
{
    const struct
    {
        std::string cp932;
        std::u16string expected;
    } cases[] = {
        {"\x81", u"\uFFFD"},       // lead byte at the end
        {"a\x81 b", u"a\uFFFD b"}, // trail byte out of range: only the lead is lost
        {"\x85\x40x", u"\uFFFDx"}, // well-formed but unassigned pair: one character
        {"\x80\xa0\xfd", u"\uFFFD\uFFFD\uFFFD"},
        {"\x95\x5c\x81", u"\u8868\uFFFD"},
    };
    for (const auto& c : cases) {
        // Starts true so that the check below proves the call cleared it.
        bool ok = true;
        EXPECT_EQ(ToUtf16(c.cp932, &ok), c.expected);
        EXPECT_FALSE(ok);
    }
}

TEST(Cp932Conversion, MissingCharactersBecomeQuestionMarks)
{
    const struct
    {
        std::u16string text;
        std::string expected;
    } cases[] = {
        {u"a\u00E9b", "a?b"},
        {u"\U0001F600\u3042", "?\x82\xa0"}, // a surrogate pair is one character
        {std::u16string(1, char16_t(0xD800)) + u"x", "?x"},
        {u"\uFFFD", "?"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_EQ(FromUtf16(c.text, &ok), c.expected);
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    EXPECT_EQ(FromUtf8("a\xff", &ok), "a?");
    EXPECT_FALSE(ok);
}

TEST(Cp932Conversion, LongTextsCrossConversionBuffers)
{
    // Three bytes for two characters, so a fixed-size buffer can end inside a pair: a cut after
    // 4096 bytes would separate a lead byte from its trail byte.
    const std::string unit = Sj("表a");
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += unit;
    // A lone lead byte at the very end adds one replacement character, 6000 + 1, and must clear
    // the flag however late it is met.
    bytes += "\x81";
    bool ok = true;
    const std::u16string text = ToUtf16(bytes, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(text.size(), 6001u);
    EXPECT_EQ(text.back(), u'\uFFFD');
    bytes.pop_back();
    EXPECT_EQ(FromUtf16(text.substr(0, 6000)), bytes);
}

TEST(Cp932Stepping, TrailByteBackslashIsPartOfItsCharacter)
{
    const std::string text = Sj("表\\示a");
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos = NextChar(text, pos))
        starts.push_back(pos);
    // The bytes are 95 5C, 5C, 8E A6, 61. A plain byte search for a backslash would hit offset 1,
    // inside the first character.
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 2, 3, 5}));
    EXPECT_EQ(CountChars(text), 4u);
    // At the end of the text the position stays put and the length is zero, so stepping never runs
    // past the end.
    EXPECT_EQ(NextChar(text, text.size()), text.size());
    EXPECT_EQ(CharLength(text, text.size()), 0u);
}

TEST(Cp932Stepping, BrokenPairsCountOneByte)
{
    EXPECT_EQ(CharLength("a\x81", 1), 1u);    // lead byte at the end
    EXPECT_EQ(CharLength("\x81\x20", 0), 1u); // invalid trail byte
    EXPECT_EQ(CharLength("\x81\x7f", 0), 1u);
    EXPECT_EQ(CharLength("\xfc\xfc", 0), 2u);
    // 0x20 is no trail byte and 0xE0 has nothing after it, so the three bytes count as three
    // characters.
    EXPECT_EQ(CountChars("\x81\x20\xe0"), 3u);
    // Both ends of the two lead byte ranges, 81-9F and E0-FC, followed by the neighbours just
    // outside them.
    EXPECT_TRUE(IsLeadByte(0x81) && IsLeadByte(0x9F) && IsLeadByte(0xE0) && IsLeadByte(0xFC));
    EXPECT_FALSE(IsLeadByte(0x80) || IsLeadByte(0xA0) || IsLeadByte(0xDF) || IsLeadByte(0xFD));
}

// The width tables must agree with Unicode's compatibility mappings seen through the code page.
TEST(Cp932Width, EveryHalfWidthCharacterHasTheUnicodeFullWidthForm)
{
    for (int c = 0; c < 0x100; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const std::uint16_t full = HalfToFull(byte);
        const bool hasForm = (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
        // Zero stands for no full-width form, so the table must be nonzero exactly for printable
        // ASCII and half-width katakana with its punctuation.
        ASSERT_EQ(full != 0, hasForm) << c;
        if (!hasForm)
            continue;
        const QString fullText = ToUnicode(Code(full));
        const QString halfText = ToUnicode(std::string(1, static_cast<char>(byte)));
        if (c == 0x20)
            EXPECT_EQ(fullText, QString(QChar(0x3000)));
        else if (c == 0xDE || c == 0xDF)
            EXPECT_EQ(fullText, QString(QChar(c == 0xDE ? 0x309B : 0x309C)));
        else
            EXPECT_EQ(fullText.normalized(QString::NormalizationForm_KC),
                      halfText.normalized(QString::NormalizationForm_KC))
                << c;
        EXPECT_EQ(FullToHalf(full), std::string(1, static_cast<char>(byte))) << c;
    }
}

TEST(Cp932Width, VoicedKatakanaGoToBaseLetterAndMark)
{
    int voiced = 0;
    for (std::uint16_t code = 0x8340; code <= 0x8396; ++code) {
        const QString decomposed = ToUnicode(Code(code)).normalized(QString::NormalizationForm_D);
        // Keeps letters that split into a base and a combining mark. 0x837F also yields two
        // characters, a replacement and 0x7F, and is passed over by the check of the second.
        if (decomposed.size() != 2 || (decomposed[1] != QChar(0x3099) && decomposed[1] != QChar(0x309A)))
            continue;
        const std::string base = FromUnicode(decomposed.left(1));
        const std::string half = FullToHalf(static_cast<std::uint16_t>(
            static_cast<unsigned char>(base[0]) << 8 | static_cast<unsigned char>(base[1])));
        const char mark = decomposed[1] == QChar(0x3099) ? '\xde' : '\xdf';
        // For example 0x834B splits into 0x834A and the voiced mark, so its half-width form is B6
        // DE.
        EXPECT_EQ(FullToHalf(code), half + mark) << std::hex << code;
        ++voiced;
    }
    // Five letters each in the G, Z, D, B and P rows plus VU; the count also fails if the filter
    // above lets nothing through.
    EXPECT_EQ(voiced, 26);
    EXPECT_EQ(FullToHalf(0x8394), "\xb3\xde"); // ヴ
    EXPECT_EQ(FullToHalf(0xEEFC), "\"");
    EXPECT_EQ(FullToHalf(0x88EA), ""); // 一 has no half-width form
    EXPECT_EQ(FullToHalf(0x837F), ""); // not a character
}

TEST(Cp932Width, VoicingMarksJoinOnlyWhereALetterExists)
{
    const struct
    {
        const char* pair;
        const char* joined; // empty: no join
    } cases[] = {
        {"ｶﾞ", "ガ"}, {"ﾄﾞ", "ド"}, {"ﾊﾞ", "バ"}, {"ﾊﾟ", "パ"}, {"ﾎﾟ", "ポ"}, {"ｳﾞ", "ヴ"},
        {"ｱﾞ", ""},   {"ｶﾟ", ""},   {"ﾂﾟ", ""},   {"Aﾞ", ""},   {"ﾞﾞ", ""},   {"ｶA", ""},
    };
    for (const auto& c : cases) {
        const std::string pair = Sj(c.pair);
        ASSERT_EQ(pair.size(), 2u);
        const std::uint16_t joined =
            JoinVoicingMark(static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1]));
        // A result of zero means no join and is compared as an empty string.
        EXPECT_EQ(joined == 0 ? std::string() : Code(joined), Sj(c.joined)) << c.pair;
    }
}

TEST(Cp932Compare, IgnoresWidthKanaTypeAndCase)
{
    const struct
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"ＭＳ ゴシック", "MS ｺﾞｼｯｸ", 0},
        {"ＭＳ　Ｐゴシック", "ms pｺﾞｼｯｸ", 0},
        {"ＭＳ 明朝", "ms 明朝", 0},
        {"ひらがな", "ヒラガナ", 0},
        {"ﾊﾟｿｺﾝ", "ぱそこん", 0},
        {"ΑΒΓ", "αβγ", 0},
        {"abc", "ＡＢＤ", -1},
        {"ＭＳ 明朝", "ＭＳ ゴシック", 1},
        {"ab", "abc", -1},
        {"ｶﾞ", "カ", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareIgnoreWidthKanaCase(Sj(c.a), Sj(c.b)), c.expected) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, so the comparison can serve as a consistent
        // order.
        EXPECT_EQ(CompareIgnoreWidthKanaCase(Sj(c.b), Sj(c.a)), -c.expected) << c.b << " / " << c.a;
    }
}

} // namespace
