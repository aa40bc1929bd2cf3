// The user palette: its built-in table, its files and where they are looked for.
#include "document/UserPalette.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The length is passed along because the table holds zero bytes, which would end a plain C string
// early.
std::string Bytes(const PaletteTable& table)
{
    return std::string(reinterpret_cast<const char*>(table.data()), table.size());
}

// Binary mode matters: the counting patterns contain 0x0A and 0x0D, which text mode may translate.
// The stream closes on return, so the file is complete when a test loads it.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// n bytes counting up from seed.
std::string Counting(std::size_t n, int seed)
{
    std::string bytes(n, '\0');
    // The values wrap after 255: with seed 3, byte 253 is 0. Different seeds give tables that
    // differ from the first byte on, which shows which file was loaded.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((seed + i) & 0xFF);
    return bytes;
}

class UserPaletteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("program"));
        QDir(m_dir.path()).mkpath(QStringLiteral("work"));
        services.programFolder = Path("program");
        services.workFolder = Path("work");
        // The palette outlives a single test, so it is reset both before and after each one.
        ResetPalette();
    }
    void TearDown() override { ResetPalette(); }
    std::string Path(const char* name) const
    {
        return m_dir.filePath(QString::fromLatin1(name)).toStdString();
    }

    RecordingAppServices services;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(UserPaletteTest, TheBuiltInTableHoldsTheStandardColoursThenBlack)
{
    std::ifstream fixture(PV2_FIXTURES_DIR "/palette/builtin-60.txt");
    std::string line;
    std::getline(fixture, line); // comment
    // Starts as zeros, so the entries the fixture doesn't list are expected to be black.
    PaletteTable expected{};
    std::size_t at = 0;
    std::string word;
    while (fixture >> word) {
        // Each word is one hex colour, red first: 123456 becomes the bytes 0x12, 0x34, 0x56 and a
        // zero fourth byte.
        const unsigned long rgb = std::stoul(word, nullptr, 16);
        expected[at++] = static_cast<std::uint8_t>(rgb >> 16);
        expected[at++] = static_cast<std::uint8_t>(rgb >> 8);
        expected[at++] = static_cast<std::uint8_t>(rgb);
        expected[at++] = 0;
    }
    ASSERT_EQ(at, 240u);
    EXPECT_EQ(Bytes(BuiltInPalette()), Bytes(expected));
    int columns = 0;
    int rows = 0;
    EXPECT_EQ(Bytes(GetPalette(&columns, &rows)), Bytes(expected));
    EXPECT_EQ(columns, 16);
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(PaletteColor(GetPalette(), 15), RGB(0xFF, 0, 0));
}

TEST_F(UserPaletteTest, AShortFileIsRefusedAndALongOneGivesItsFirst1024Bytes)
{
    // One byte short of a full table of 256 entries at 4 bytes; the refusal must leave the current
    // table as it was.
    WriteBytes(Path("short.pal"), Counting(1023, 1));
    EXPECT_FALSE(LoadPaletteFile(Path("short.pal")));
    EXPECT_EQ(Bytes(GetPalette()), Bytes(BuiltInPalette()));
    EXPECT_FALSE(LoadPaletteFile(Path("missing.pal")));

    WriteBytes(Path("long.PAL"), Counting(2000, 7));
    EXPECT_TRUE(LoadPaletteFile(Path("long.PAL")));
    EXPECT_EQ(Bytes(GetPalette()), Counting(1024, 7));
}

TEST_F(UserPaletteTest, WithoutANameTheUserFileComesFirstThenTheStandardOne)
{
    EXPECT_FALSE(LoadPaletteFile()); // neither: the built-in table stays
    EXPECT_EQ(Bytes(GetPalette()), Bytes(BuiltInPalette()));

    WriteBytes(Path("program/Default.pal"), Counting(1024, 3));
    EXPECT_TRUE(LoadPaletteFile());
    EXPECT_EQ(Bytes(GetPalette()), Counting(1024, 3));

    // The program folder's file is still there, so getting seed 5 shows that the work folder's
    // file wins.
    WriteBytes(Path("work/Novar2.Pal"), Counting(1024, 5));
    EXPECT_TRUE(LoadPaletteFile());
    EXPECT_EQ(Bytes(GetPalette()), Counting(1024, 5));
}

TEST_F(UserPaletteTest, SavingWritesTheTableAndAFailedSaveKeepsTheOldFile)
{
    GetPalette()[0] = 0x12;
    EXPECT_TRUE(SavePaletteFile());
    EXPECT_EQ(ReadBytes(Path("work/Novar2.Pal")), Bytes(GetPalette()));

    const std::string old = ReadBytes(Path("work/Novar2.Pal"));
    // Makes the table differ from the saved file, so that an overwrite would show.
    GetPalette()[0] = 0x34;
    // Without write permission on the folder, no file can be created in it or renamed over the old
    // one.
    QFile::setPermissions(QString::fromStdString(Path("work")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Kept in a variable so that the permissions are restored before the test can end; otherwise
    // the temporary folder could not be emptied.
    const bool saved = SavePaletteFile();
    QFile::setPermissions(QString::fromStdString(Path("work")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (saved)
        GTEST_SKIP() << "this user writes into read-only folders";
    EXPECT_EQ(ReadBytes(Path("work/Novar2.Pal")), old);
    // Just the old file may remain: a failed save leaves no partial file behind.
    EXPECT_EQ(QDir(QString::fromStdString(Path("work"))).entryList(QDir::Files).size(), 1);
}

TEST(DefaultPaletteFile, TheShippedPaletteStartsWithTheBuiltInColoursAndHasNoFlags)
{
    std::ifstream in(PV2_FIXTURES_DIR "/../../data/Default.pal", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    // A wrong size has to stop the test here, since substr throws when its start lies past the
    // end.
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(bytes.substr(0, 240), Bytes(BuiltInPalette()).substr(0, 240));
    // Visits the fourth byte of each entry: 3, 7 and so on up to 1023.
    for (std::size_t i = 3; i < bytes.size(); i += 4)
        EXPECT_EQ(bytes[i], 0) << i;
    // The grid runs through every hue: no entry past 59 is left black.
    for (std::size_t i = 240; i < bytes.size(); i += 4)
        EXPECT_NE(bytes.substr(i, 3), std::string(3, '\0')) << i / 4;
}
