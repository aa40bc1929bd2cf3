/*
 * Tests the INI-backed settings store that holds integers, doubles, CP932 strings, Unicode text
 * and binary records under a section and a key. The tests write through one profile object, then
 * either read back through it, open a second one on the same path, or inspect the raw file text.
 * Reads take a default or leave the output alone when a value is missing or of the wrong kind. The
 * last test swaps the application-wide profile and puts it back.
 */
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using platform::Profile;

namespace {

// "ＭＳ 明朝～①ｱ" in CP932: double-byte letters and kanji, the wave dash and circled one that
// only CP932 (not plain Shift-JIS) maps, and a half-width katakana byte.
const std::string kCp932Text = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9\x81\x60\x87\x40\xb1";
// The same text as kCp932Text in Unicode. The two must stay in step, because tests write one form
// and expect the other.
const QString kUnicodeText = QStringLiteral("ＭＳ 明朝～①ｱ");

// Gives each test its own temporary directory, so the INI file starts out absent and values cannot
// leak between tests. Each call of open() builds a new profile on the same path, which stands for
// restarting the program.
class ProfileTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("profile.ini")); }
    std::unique_ptr<Profile> open() const { return std::make_unique<Profile>(path()); }
    QString fileText() const
    {
        // Reads the bytes on disk, past any profile object. A file that does not exist gives an
        // empty string.
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        // A failed assertion leaves only this helper, not the calling test. The file is closed
        // when the helper returns, so a profile opened next sees the full content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(ProfileTest, DefaultProfileLivesUnderTheCompanyAndProgramNames)
{
    Profile profile;
    // Only the end of the path is compared, since the directory before it depends on the user's
    // environment.
    EXPECT_TRUE(profile.FileName().endsWith(QStringLiteral("/TORVEL CORPORATION/ペルノバ２.ini")))
        << profile.FileName().toStdString();
}

TEST_F(ProfileTest, ValuesSurviveReopeningTheFile)
{
    {
        // There is no Flush in this block: destroying the profile has to write the file, which the
        // raw text check at the end of the test depends on.
        auto profile = open();
        EXPECT_TRUE(profile->WriteProfileInt("Config", "Undo", 5));
        EXPECT_TRUE(profile->WriteProfileInt("Config", "Min", INT_MIN));
        EXPECT_TRUE(profile->WriteProfileInt("Config", "Max", INT_MAX));
        EXPECT_TRUE(profile->WriteProfileString("Settings", "TextFontName", kCp932Text));
        EXPECT_TRUE(profile->WriteProfileDouble("Settings", "FigPolyRatio", 38.0));
        EXPECT_TRUE(profile->WriteProfileInt("設定", "名前", 12));
        // Chosen to upset a text format: a zero byte, 0xFF, a line feed and a backslash.
        const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x40, 0x0A, 0x5C};
        EXPECT_TRUE(profile->WriteProfileBinary("CalenderParts", "Style", bytes.data(), bytes.size()));
    }
    auto profile = open();
    EXPECT_EQ(profile->GetProfileInt("Config", "Undo", 1), 5);
    EXPECT_EQ(profile->GetProfileInt("Config", "Min", 0), INT_MIN);
    EXPECT_EQ(profile->GetProfileInt("Config", "Max", 0), INT_MAX);
    EXPECT_EQ(profile->GetProfileString("Settings", "TextFontName"), kCp932Text);
    // Exact comparison works because 38 has no digits to lose in the stored decimal text.
    EXPECT_EQ(profile->GetProfileDouble("Settings", "FigPolyRatio", 0.0), 38.0);
    EXPECT_EQ(profile->GetProfileInt("設定", "名前", 0), 12);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(profile->GetProfileBinary("CalenderParts", "Style", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0x40, 0x0A, 0x5C}));

    // Strings are kept as readable Unicode text, not as escaped CP932 bytes.
    EXPECT_TRUE(fileText().contains(kUnicodeText)) << fileText().toStdString();
}

TEST_F(ProfileTest, FlushAndTheEventLoopWriteTheFile)
{
    auto profile = open();
    profile->WriteProfileInt("Config", "GridPitch", 100);
    EXPECT_TRUE(profile->Flush());
    EXPECT_TRUE(fileText().contains(QStringLiteral("GridPitch=100")));

    profile->WriteProfileInt("Config", "GridPitch", 50);
    // No Flush this time; running pending events must write the change. The value differs from the
    // flushed 100, so the earlier write cannot satisfy the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fileText().contains(QStringLiteral("GridPitch=50")));
    EXPECT_EQ(open()->GetProfileInt("Config", "GridPitch", 0), 50);
}

TEST_F(ProfileTest, NamesMatchWithoutRegardToCase)
{
    auto profile = open();
    profile->WriteProfileInt("Config", "GridX", 5);
    EXPECT_EQ(profile->GetProfileInt("config", "gridx", 0), 5);
    EXPECT_EQ(profile->GetProfileInt("CONFIG", "GRIDX", 0), 5);

    // Rewriting under another spelling keeps the one stored key and its first spelling.
    profile->WriteProfileInt("CONFIG", "gridX", 6);
    // 0xFFFFFF does not collide with the GridX count below, and its key is written with a
    // lower-case t for the reads at the end.
    profile->WriteProfileInt("Settings", "FigGradColortbl0", 0xFFFFFF);
    ASSERT_TRUE(profile->Flush());
    const QString text = fileText();
    // Counting without regard to case would show a second key stored as gridX.
    EXPECT_EQ(text.count(QStringLiteral("GridX"), Qt::CaseInsensitive), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Config]\nGridX=6")));
    EXPECT_FALSE(text.contains(QStringLiteral("CONFIG")));

    // The first stop colour of the figure defaults is stored with a lower-case t and read with either.
    auto reopened = open();
    EXPECT_EQ(reopened->GetProfileInt("Settings", "FigGradColorTbl0", 0), 0xFFFFFF);
    EXPECT_EQ(reopened->GetProfileInt("Settings", "FigGradColortbl0", 0), 0xFFFFFF);
}

TEST_F(ProfileTest, ExactSpellingWinsOverAnotherCase)
{
    // Two keys that differ only in case can come from a file edited elsewhere. An exact match is
    // preferred, and the case-blind match is used only when there is none.
    writeFile("[Config]\nundo=1\nUndo=2\n");
    auto profile = open();
    EXPECT_EQ(profile->GetProfileInt("Config", "Undo", 0), 2);
    EXPECT_EQ(profile->GetProfileInt("Config", "undo", 0), 1);
}

TEST_F(ProfileTest, NamesThatWouldNestGroupsAreRefused)
{
    auto profile = open();
    for (const char* name : {"", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        // Each bad name is tried both as a key and as a section. Writes report failure, and reads
        // give back the caller's default.
        EXPECT_FALSE(profile->WriteProfileInt("Config", name, 1));
        EXPECT_FALSE(profile->WriteProfileInt(name, "Undo", 1));
        EXPECT_EQ(profile->GetProfileInt(name, "Undo", 7), 7);
        EXPECT_EQ(profile->GetProfileString("Config", name, "x"), "x");
    }
    ASSERT_TRUE(profile->Flush());
    // The digit 1 is the only value written above, so its absence shows that nothing was stored
    // under an altered name. This also holds if no file was created.
    EXPECT_FALSE(fileText().contains(u'1'));
}

TEST_F(ProfileTest, IntegersReadOnlyFromWholeNumbers)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    // Differs from every number the valid rows expect, so a fallback cannot pass for a parsed
    // value.
    const int fallback = 7;
    const Case cases[] = {
        {"42", 42},
        {"-3", -3},
        {"+5", 5},
        {" 8", 8},
        {"0", 0},
        {"12abc", fallback},
        {"", fallback},
        {"1.5", fallback},
        {"0x10", fallback},
        {"abc", fallback},
        {"-", fallback},
        {"2147483648", fallback},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", fallback},
    };
    auto profile = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored as raw text to get past the integer formatting. The whole text must be a number
        // that fits an int: 2147483648 is one above INT_MAX and falls back, while -2147483648 is
        // exactly INT_MIN. A leading space or plus sign is accepted.
        profile->WriteProfileText("Config", "Value", QString::fromUtf8(c.stored));
        EXPECT_EQ(profile->GetProfileInt("Config", "Value", fallback), c.expected);
    }
    EXPECT_EQ(profile->GetProfileInt("Config", "Missing", fallback), fallback);
    EXPECT_EQ(profile->GetProfileInt("Missing", "Value", fallback), fallback);
}

TEST_F(ProfileTest, DoublesReadLikeAtof)
{
    struct Case
    {
        const char* stored;
        double expected;
    };
    const Case cases[] = {
        {"12.5", 12.5}, {"12.500000", 12.5}, {"-0.25", -0.25}, {"3.25xyz", 3.25}, {"abc", 0.0},
        {"", 0.0},      {"nan", 0.0},        {"inf", 0.0},     {"1e999", 0.0},
    };
    auto profile = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        profile->WriteProfileText("Settings", "FigPenWidth", QString::fromUtf8(c.stored));
        // Unlike integers, a present but unreadable double gives 0.0 and not the default of 20.0.
        // A leading number is enough, so 3.25xyz reads as 3.25, and nan, inf and the overflowing
        // 1e999 also give 0.0.
        EXPECT_EQ(profile->GetProfileDouble("Settings", "FigPenWidth", 20.0), c.expected);
    }
    // Only a missing key yields the default.
    EXPECT_EQ(profile->GetProfileDouble("Settings", "FigArrowLengthVal", 20.0), 20.0);

    profile->WriteProfileDouble("Settings", "FigPenWidth", 1.0 / 3.0);
    // Doubles are stored with six decimals, so digits beyond them are lost.
    EXPECT_EQ(profile->GetProfileText("Settings", "FigPenWidth"), QStringLiteral("0.333333"));
}

TEST_F(ProfileTest, DoublesUseAPointUnderAGermanLocale)
{
    // Copied into a string because the next setlocale call may overwrite the buffer this pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    {
        auto profile = open();
        // Both the write and the read run under the German locale, whose decimal separator is a
        // comma.
        profile->WriteProfileDouble("Settings", "FigPenWidth", 12.5);
        ASSERT_TRUE(profile->Flush());
        EXPECT_EQ(profile->GetProfileDouble("Settings", "FigPenWidth", 0.0), 12.5);
    }
    std::setlocale(LC_ALL, previous.c_str());
    const QString text = fileText();
    EXPECT_TRUE(text.contains(QStringLiteral("12.500000"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("12,500000")));
}

TEST_F(ProfileTest, StringsConvertBetweenCp932AndUnicode)
{
    auto profile = open();
    // Nothing is stored yet, so the default comes back byte for byte.
    EXPECT_EQ(profile->GetProfileString("Schedule", "Calendar", kCp932Text), kCp932Text);

    ASSERT_TRUE(profile->WriteProfileString("Schedule", "Calendar", kCp932Text));
    EXPECT_EQ(profile->GetProfileText("Schedule", "Calendar"), kUnicodeText);

    // Bytes that are not CP932 are refused and the stored value stays.
    EXPECT_FALSE(profile->WriteProfileString("Schedule", "Calendar", "abc\x82"));
    EXPECT_EQ(profile->GetProfileString("Schedule", "Calendar"), kCp932Text);

    // Characters CP932 lacks read as '?'.
    profile->WriteProfileText("Schedule", "Calendar", QStringLiteral("a😀b한c"));
    // The emoji takes two UTF-16 units but gives a single question mark.
    EXPECT_EQ(profile->GetProfileString("Schedule", "Calendar"), "a?b?c");

    ASSERT_TRUE(profile->WriteProfileString("Schedule", "Empty", ""));
    // A stored empty string counts as a value and keeps the default out.
    EXPECT_EQ(profile->GetProfileString("Schedule", "Empty", "x"), "");

    // Text with the characters the INI format treats specially comes back as it was written.
    const std::string special = "0,1,-1,-1,-1,-1;=@\"\\";
    ASSERT_TRUE(profile->WriteProfileString("Settings", "WindowsPosition", special));
    ASSERT_TRUE(profile->Flush());
    // Read through a new profile after the flush, so that quoting and unquoting of the file format
    // are both involved.
    EXPECT_EQ(open()->GetProfileString("Settings", "WindowsPosition"), special);
}

TEST_F(ProfileTest, ValuesOfAnotherKindReadAsMissing)
{
    auto profile = open();
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    profile->WriteProfileBinary("Config", "Binary", bytes, sizeof bytes);
    // Four characters match the four bytes of the binary value, so length cannot be what tells the
    // kinds apart.
    profile->WriteProfileText("Config", "Text", QStringLiteral("1234"));

    EXPECT_EQ(profile->GetProfileInt("Config", "Binary", 9), 9);
    EXPECT_EQ(profile->GetProfileString("Config", "Binary", "d"), "d");
    EXPECT_EQ(profile->GetProfileDouble("Config", "Binary", 2.5), 2.5);

    std::vector<std::uint8_t> read = {7};
    EXPECT_FALSE(profile->GetProfileBinary("Config", "Text", read));
    EXPECT_FALSE(profile->GetProfileBinary("Config", "Missing", read));
    // Both failed reads must leave the caller's vector as it was.
    EXPECT_EQ(read, std::vector<std::uint8_t>{7});
}

// Fixed 8-byte record, 4 + 2 + 1 + 1. The explicit pad byte leaves no hidden padding, so comparing
// whole records with memcmp is meaningful.
struct TestRecord
{
    std::int32_t a;
    std::int16_t b;
    std::uint8_t c;
    std::uint8_t pad;
};
static_assert(sizeof(TestRecord) == 8);

TEST_F(ProfileTest, RecordsShorterThanTheirSizeAreIgnored)
{
    auto profile = open();
    const TestRecord stored = {-2, 300, 0xAB, 0};
    ASSERT_TRUE(profile->WriteProfileRecord("CalenderParts", "Style5", stored));

    const TestRecord untouched = {1, 2, 3, 4};
    TestRecord record = untouched;
    ASSERT_TRUE(profile->GetProfileRecord("CalenderParts", "Style5", record));
    EXPECT_EQ(record.a, -2);
    EXPECT_EQ(record.b, 300);
    EXPECT_EQ(record.c, 0xAB);

    // A longer value gives its first bytes.
    const std::uint8_t longer[12] = {5, 0, 0, 0, 6, 0, 7, 8, 9, 9, 9, 9};
    profile->WriteProfileBinary("CalenderParts", "Style6", longer, sizeof longer);
    ASSERT_TRUE(profile->GetProfileRecord("CalenderParts", "Style6", record));
    // On a little-endian machine the first eight bytes give a = 5, b = 6, c = 7 and pad = 8; the
    // four trailing nines are dropped.
    EXPECT_EQ(record.a, 5);
    EXPECT_EQ(record.pad, 8);

    // Seven bytes are one short of the record. The text below has eight characters, the right
    // length, but is refused for its kind.
    profile->WriteProfileBinary("CalenderParts", "Style3", longer, 7);
    profile->WriteProfileText("CalenderParts", "Style2", QStringLiteral("12345678"));
    for (const char* name : {"Style3", "Style2", "Missing"}) {
        SCOPED_TRACE(name);
        // Reset on each pass, so a partial copy from one name cannot hide behind the previous one.
        record = untouched;
        EXPECT_FALSE(profile->GetProfileRecord("CalenderParts", name, record));
        EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
    }

    // A null pointer is accepted with size 0 and stores an empty value, which differs from a
    // missing one: the read succeeds and clears the vector. With a size of 4 the null pointer is
    // refused.
    ASSERT_TRUE(profile->WriteProfileBinary("CalenderParts", "Empty", nullptr, 0));
    std::vector<std::uint8_t> bytes = {1};
    ASSERT_TRUE(profile->GetProfileBinary("CalenderParts", "Empty", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(profile->WriteProfileBinary("CalenderParts", "Null", nullptr, 4));
}

TEST_F(ProfileTest, DeleteRemovesTheValueInAnyCase)
{
    auto profile = open();
    profile->WriteProfileInt("Bookmarks", "Count", 2);
    EXPECT_TRUE(profile->DeleteProfileValue("bookmarks", "COUNT"));
    // The first call removed the value under another spelling, so nothing is left to delete.
    EXPECT_FALSE(profile->DeleteProfileValue("Bookmarks", "Count"));
    EXPECT_EQ(profile->GetProfileInt("Bookmarks", "Count", -1), -1);
}

TEST_F(ProfileTest, DamagedFileReadsAsDefaultsAndStaysWritable)
{
    // A section without its bracket, control bytes, a byte array that is not closed, a variant
    // with too little data, and empty names.
    const char damaged[] = "[Config\nUndo=3\n\x01\x02\xff\xfe garbage\n[Settings]\nStyle=@ByteArray(abc\n"
                           "Ratio=@Variant(\x00\x00)\n[=]\n=5\n";
    // The length is passed explicitly because the data contains zero bytes; the minus one leaves
    // out the literal's terminator.
    writeFile(QByteArray(damaged, sizeof damaged - 1));
    auto profile = open();
    EXPECT_EQ(profile->GetProfileInt("Settings", "Ratio", 4), 4);
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(profile->GetProfileBinary("Settings", "Style", bytes));
    profile->WriteProfileInt("Config", "PrintCheck", 0);
    // Damage found while reading must not block later writes, so the flush succeeds and the new
    // value reads back.
    EXPECT_TRUE(profile->Flush());
    EXPECT_EQ(open()->GetProfileInt("Config", "PrintCheck", 1), 0);
}

TEST_F(ProfileTest, AppProfileCanBeRedirected)
{
    // Ownership of the profile moves to the application here.
    platform::SetAppProfile(open());
    EXPECT_EQ(platform::AppProfile().FileName(), path());
    platform::AppProfile().WriteProfileInt("Config", "Undo", 3);
    // Passing null ends the redirection before the temporary directory goes away. The value must
    // then be readable through a new profile, although Flush was not called.
    platform::SetAppProfile(nullptr);
    EXPECT_EQ(open()->GetProfileInt("Config", "Undo", 0), 3);
}

} // namespace
