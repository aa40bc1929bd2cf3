// "EnableFont.dat": the stored bytes, the case-folded match against the installed faces, and every cut
// of a file refused as damaged.
#include "platform/fonts/FontSource.h"
#include "text/EnabledFontFile.h"
#include "text/FontList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hands out whatever families a test puts in, so results do not depend on the machine's fonts.
class FakeSource : public platform::FontSource
{
public:
    std::vector<platform::FontFamily> families;
    std::vector<platform::FontFamily> Families() const override { return families; }
};

platform::FontFamily Family(const char* utf8, const char* lang, bool japanese)
{
    platform::FontFamily f;
    f.names = {{utf8, lang}};
    f.scalable = true;
    f.trueType = true;
    f.japanese = japanese;
    return f;
}

// A little-endian count of 2, then each name as a length byte of 9 and nine CP932 bytes, 24 bytes
// in all.
const QByteArray kFixture = QByteArray::fromHex("02000000"
                                                "09495041476f74686963"
                                                "09826c82722096be92a9");

class EnabledFontFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.families = {Family("IPAGothic", "en", true), Family("ＭＳ 明朝", "ja", true),
                           Family("Courier", "en", false)};
        // A fatal failure here keeps the test body from running with an empty font list.
        ASSERT_TRUE(installed.Enumerate(source));
        path = dir.filePath(QStringLiteral("EnableFont.dat")).toStdString();
    }
    // Opening with WriteOnly truncates, so each call replaces the earlier content. The file is
    // closed when the function returns, before Load reads it.
    void Write(const QByteArray& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read() const
    {
        QFile file(QString::fromStdString(path));
        // ASSERT_TRUE would not compile here because the function returns a value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    FakeSource source;
    CFontList installed;
    std::string path;
};

} // namespace

TEST_F(EnabledFontFileTest, TheBytesAreACountAndArchiveStrings)
{
    const std::string mincho("\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9");
    ASSERT_TRUE(EnabledFontFile::Save(path, {"IPAGothic", mincho}));
    EXPECT_EQ(Read(), kFixture);

    std::vector<std::string> names;
    ASSERT_EQ(EnabledFontFile::Load(path, installed, names), EnabledFontFile::Result::Loaded);
    EXPECT_EQ(names, (std::vector<std::string>{"IPAGothic", mincho}));
}

TEST_F(EnabledFontFileTest, NamesMatchWithoutCaseAndFacesGoneDropOut)
{
    // Two installed faces that differ only in case both match the one stored name.
    source.families.push_back(Family("ipagothic", "en", false));
    ASSERT_TRUE(installed.Enumerate(source));
    ASSERT_TRUE(EnabledFontFile::Save(path, {"IPAGOTHIC", "Gone Face", "courier"}));
    std::vector<std::string> names;
    ASSERT_EQ(EnabledFontFile::Load(path, installed, names), EnabledFontFile::Result::Loaded);
    // The result keeps the stored spelling, not the installed one, and the stored order. "Gone
    // Face" matches nothing and leaves no gap.
    EXPECT_EQ(names, (std::vector<std::string>{"IPAGOTHIC", "IPAGOTHIC", "courier"}));
}

TEST_F(EnabledFontFileTest, EveryCutAndImpossibleCountIsDamaged)
{
    std::vector<std::string> names;
    // Must run before the first Write, while the file does not exist yet.
    EXPECT_EQ(EnabledFontFile::Load(path, installed, names), EnabledFontFile::Result::Missing);
    // Tries lengths 0 to 23. The full 24 bytes are left out because they form a valid file. The
    // cuts include one after the count (4) and one between the two names (14).
    for (int length = 0; length < kFixture.size(); ++length) {
        Write(kFixture.left(length));
        EXPECT_EQ(EnabledFontFile::Load(path, installed, names), EnabledFontFile::Result::Damaged) << length;
        EXPECT_TRUE(names.empty());
    }
    // Little-endian counts: 4294967295, 2147483647, and 3, which is just one more than the two
    // names that follow.
    for (const char* count : {"ffffffff", "ffffff7f", "03000000"}) {
        Write(QByteArray::fromHex(count) + kFixture.mid(4));
        EXPECT_EQ(EnabledFontFile::Load(path, installed, names), EnabledFontFile::Result::Damaged) << count;
    }
}

TEST(EnabledFontFileFold, OnlySingleByteLettersFold)
{
    // A trail byte with the value of a letter ("ア" is 0x83 0x41) is part of its character.
    const std::string kanji("\x83\x41");
    // Folding byte by byte would turn 0x41 into 0x61 and so change the character. The final D
    // shows that folding goes on after it.
    EXPECT_EQ(EnabledFontFile::FoldCase("AbC" + kanji + "D"), "abc" + kanji + "d");
}
