/*
 * Checks helpers that split, extend and convert CP932 text. Their shared difficulty is that the
 * second byte of a double-byte character can equal an ASCII character such as the backslash or
 * "|", so the bytes must be walked character by character. The cases are tables of input and
 * expected output; Sj builds CP932 bytes from readable UTF-8, and Split wraps SplitFields with
 * checks on its count and its output list.
 */
#include "platform/files/TextUtils.h"

#include "platform/cp932/Cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

std::string Sj(const char* utf8)
{
    bool ok = false;
    std::string bytes = platform::FromUtf8(utf8, &ok);
    // Catches a literal that CP932 can't hold, which would otherwise make a comparison
    // meaningless.
    EXPECT_TRUE(ok) << utf8;
    return bytes;
}

Fields Split(const std::string& line, const char* separator = ",")
{
    // Starts with an old entry to show that SplitFields clears the list, even for a line without
    // fields.
    Fields fields{"left over"};
    const int count = SplitFields(fields, line, separator);
    EXPECT_EQ(count, static_cast<int>(fields.size()));
    return fields;
}

// An empty field counts at the start or in the middle, but a separator at the very end adds none:
// ",a" gives two fields and "a," one. A line break ends the line, and whatever follows it is
// ignored.
TEST(SplitFields, SplitsAtSeparatorWithQuotedFields)
{
    const struct
    {
        std::string line;
        const char* separator;
        Fields expected;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"", ",", {}},
        {"\r\n", ",", {}},
        {"a,b\r\nc,d", ",", {"a", "b"}},
        {"\"a,b\",c", ",", {"a,b", "c"}},
        {"\"a\"\"b\",\"\"", ",", {"a\"b", ""}},
        {"\"ab\"cd,e", ",", {"abcd", "e"}},
        {"a\"b\",c", ",", {"a\"b\"", "c"}},  // a quote inside an unquoted field is ordinary
        {"\"a,b", ",", {"a,b"}},             // unclosed quote runs to the end
        {"A4 , 210", ",;", {"A4 ", " 210"}}, // only the first separator character counts
        {"a;b", "", {"a;b"}},
        // Trail bytes equal to the separator are not separators: 表 is 0x95 0x5C, ポ 0x83 0x7C.
        {"\x95\x5c\\x", "\\", {"\x95\x5c", "x"}},
        {"\x83\x7c|\x83\x7c", "|", {"\x83\x7c", "\x83\x7c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line, c.separator), c.expected) << c.line;
}

// A field keeps at most 254 bytes; the rest is skipped up to its real end. After 253 bytes a
// two-byte character would make 255, so it is dropped whole. The limit applies to the unquoted
// text: 254 quotes inside a quoted field are 127 pairs and give 127 characters.
TEST(SplitFields, LongFieldKeepsItsHeadAndSkipsItsTail)
{
    const std::string x254(254, 'x');
    const std::string x253(253, 'x');
    const std::string kanji = "\x8a\xbf"; // 漢
    const struct
    {
        std::string line;
        Fields expected;
    } cases[] = {
        {x254 + ",b", {x254, "b"}},
        {x254 + "y,b", {x254, "b"}},
        {std::string(300, 'x') + ",b,c", {x254, "b", "c"}},
        {x253 + kanji + ",b", {x253, "b"}}, // the double-byte character is not split
        {x253 + kanji + "z,b", {x253, "b"}},
        {"\"" + x254 + "yy,zz\",b", {x254, "b"}}, // a quoted separator in the tail does not end the field
        {"\"" + std::string(127, '"') + std::string(127, '"') + "\",b", {std::string(127, '"'), "b"}},
    };
    // Prints the length, since the lines themselves are too long to read in a message.
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.expected) << c.line.size();
}

TEST(PathEndings, BackslashFollowsTheCodePage)
{
    const struct
    {
        std::string path;
        bool endsWithBackslash;
    } cases[] = {
        {"", false},          // empty
        {"\\", true},         // root
        {"C:\\data\\", true}, // folder
        {"C:\\data", false},  // file
        {"\x95\x5c", false},  // 表
        {"\x95\x5c\\", true}, // 表 and a backslash
        {"a\x81", false},     // lead byte at the end
        {"\x81\\", false},    // 0x5C completes the double-byte character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsWithBackslash(c.path), c.endsWithBackslash) << c.path;
        std::string path = c.path;
        // Adds a backslash only where none ends the path. The empty path gets one too, unlike in
        // AppendSeparator, which leaves it empty.
        AppendBackslash(path);
        EXPECT_EQ(path, c.endsWithBackslash ? c.path : c.path + "\\") << c.path;
    }
}

TEST(PathEndings, SeparatorForFolderPaths)
{
    const struct
    {
        std::string path;
        std::string appended;
    } cases[] = {
        {"", ""},
        {"/", "/"},
        {"/home/user", "/home/user/"},
        {"/home/user/", "/home/user/"},
        {"relative", "relative/"},
    };
    for (const auto& c : cases) {
        // A path that already ends with the separator comes back unchanged. So does the empty
        // path, which has no separator, hence the extra condition.
        EXPECT_EQ(EndsWithSeparator(c.path), !c.path.empty() && c.path == c.appended) << c.path;
        std::string path = c.path;
        AppendSeparator(path);
        EXPECT_EQ(path, c.appended);
    }
}

// A voicing mark joins the kana before it only if that pair exists as one character; otherwise it
// stands alone. In "ﾞｶﾞﾞ" the first mark has nothing before it, the second makes ガ and the third
// is left over.
TEST(FullWidth, ToFullWidthKanaJoinsVoicingMarks)
{
    const struct
    {
        std::string text;
        std::string expected;
        // False when something had no full-width form and stayed as it was, such as a tab or line
        // break. Dropped broken bytes don't count against it.
        bool allConverted;
    } cases[] = {
        {Sj("ｶﾞ"), Sj("ガ"), true},
        {Sj("ﾊﾟ"), Sj("パ"), true},
        {Sj("ﾊﾞ"), Sj("バ"), true},
        {Sj("ｳﾞ"), Sj("ヴ"), true},
        {Sj("ｱﾞ"), Sj("ア゛"), true},
        {Sj("ｶﾟ"), Sj("カ゜"), true},
        {Sj("ﾞｶﾞﾞ"), Sj("゛ガ゛"), true},
        {Sj("ﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞ"), Sj("ディスク　ドライブ"), true},
        {"Ab1 -\\~\"'", Sj("Ａｂ１　－＼～＂＇"), true},
        {Sj("漢字ｶﾅ表"), Sj("漢字カナ表"), true},
        {"a\r\n\tb", Sj("ａ") + "\r\n\t" + Sj("ｂ"), false},
        {"a\x81", Sj("ａ"), true},    // lead byte at the end is dropped
        {"\x81 a", Sj("　ａ"), true}, // lead byte before an invalid trail byte too
        {"", "", true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ToFullWidthKana(text), c.allConverted) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
        EXPECT_EQ(ToFullWidthText(c.text, true), c.expected) << c.text;
    }
}

TEST(FullWidth, ToFullWidthTextCanKeepTheHyphen)
{
    EXPECT_EQ(ToFullWidthText("1-2", false), Sj("１") + "-" + Sj("２"));
    EXPECT_EQ(ToFullWidthText("1-2", true), Sj("１－２"));
    // The hyphen that was kept stands between the kana and the mark, so the two must not join.
    EXPECT_EQ(ToFullWidthText(Sj("ｶ-ﾞ"), false), Sj("カ") + "-" + Sj("゛"));
}

// Half-width digits stay, and so does a lone lead byte at the end, which must not make the search
// read past the text.
TEST(KanjiDigits, ReplacesOnlyFullWidthDigits)
{
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {Sj("２０２６年"), Sj("二〇二六年")},
        {Sj("０１２３４５６７８９"), Sj("〇一二三四五六七八九")},
        {"2026", "2026"},
        {Sj("第３回 3"), Sj("第三回 3")},
        {Sj("唐O"), Sj("唐O")}, // 0x93 0x82 0x4F: the bytes 0x82 0x4F straddle two characters
        {"\x82", "\x82"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToKanjiDigits(c.text), c.expected) << c.text;
}

} // namespace
