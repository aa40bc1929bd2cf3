/*
 * Exercises the list of border styles and its Border.dat file: the byte layout, loading with a
 * fallback from the user's folder to the program's, registering a style, and a failing save. The
 * list finds both folders and shows its messages through the installed PartServices, so a
 * BorderFolders object has to exist before Load, Save or Register is called. Most expected files
 * are built by the helpers from numbered entries, which lets a test recognise an entry by its
 * width. The last test compares the shipped binary file with the text list it corresponds to.
 */
#include "BorderList.h"

#include "model/PartServices.h"
#include "platform/files/Files.h"
#include "text/BorderDataMng.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// A user Border folder and a program folder in a scratch folder, and the messages shown.
class BorderFolders : public PartServices
{
public:
    BorderFolders()
    {
        m_user = m_dir.filePath("user").toStdString();
        m_program = m_dir.filePath("program").toStdString();
        platform::MakeDirectory(m_user);
        platform::MakeDirectory(m_program);
        InstallPartServices(this);
    }
    // Uninstalls whatever services are current, so two of these objects must not overlap: the end
    // of one would leave the other uninstalled.
    ~BorderFolders() override { InstallPartServices(nullptr); }
    std::string GetBorderFolder() const override { return m_user; }
    const std::string& GetProgramFolder() const override { return m_program; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::string UserFile() const { return platform::JoinPath(m_user, "Border.dat"); }
    std::string ProgramFile() const { return platform::JoinPath(m_program, "Border.dat"); }
    const std::string& UserFolder() const { return m_user; }

    std::vector<std::string> messages;

private:
    QTemporaryDir m_dir;
    std::string m_user;
    std::string m_program;
};

// Values vary with n so that entries can be told apart: n = 7 gives width type 2, width 70 and
// linked 1. The name and the outline colour are set although the file keeps neither, which lets
// the tests show what replaces them.
BORDER_ENTRY Entry(int n)
{
    BORDER_ENTRY e;
    e.name = "style" + std::to_string(n);
    e.outline = 1;
    e.outlineWidthType = static_cast<WORD>(1 + n % 6);
    e.outlineWidth = static_cast<WORD>(10 * n);
    e.outlineColor = RGB(n, 2 * n, 3);
    e.rings.ringFlags = 1;
    e.rings.ringCount = 2;
    e.rings.ringJoin = 3;
    e.rings.rings[0] = TEXT_OUTLINE_RING{40, {}, RGB(255, 255, 255)};
    e.rings.rings[1] = TEXT_OUTLINE_RING{static_cast<std::int16_t>(80 + n), {}, RGB(0, 0, 0)};
    e.linked = n % 2;
    return e;
}

std::string Bytes(const CBorderDataMng& list)
{
    const QByteArray b = list.Write();
    // The size is passed because the data contains zero bytes, at which a plain C string would
    // end.
    return std::string(b.constData(), std::size_t(b.size()));
}

// A file of n entries, written as the program writes it.
std::string FileOf(int n)
{
    CBorderDataMng list;
    for (int i = 0; i < n; ++i)
        list.Append(Entry(i));
    return Bytes(list);
}

// ASSERT_TRUE needs a function returning void, and a failure here leaves only this helper, not the
// calling test.
void WriteFile(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(platform::WriteWholeFileAtomically(path, bytes));
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// Appends the low bytes of v, lowest first: 0x7FFFFFFF in 4 bytes becomes FF FF FF 7F.
void AppendLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

TEST(BorderDataMng, WrittenBytesFollowTheFileLayout)
{
    BorderFolders folders;
    CBorderDataMng list;
    list.Append(Entry(3));
    list.Append(Entry(5));
    ASSERT_TRUE(list.Save());
    // Magic as an archive string, version 1, the count, then each entry named by its position.
    std::string expected = "\x09PLNVBoder";
    AppendLE(expected, 1, 4);
    AppendLE(expected, 2, 4);
    for (int i = 0; i < 2; ++i) {
        const BORDER_ENTRY e = Entry(i == 0 ? 3 : 5);
        // A name is stored as a length byte and its characters. Entry(3) is called "style3" but
        // goes out as "0", its position; a single digit is enough for two entries.
        expected += '\x01';
        expected += static_cast<char>('0' + i);
        AppendLE(expected, e.outline, 2);
        AppendLE(expected, e.outlineWidthType, 2);
        AppendLE(expected, e.outlineWidth, 2);
        AppendLE(expected, 0, 2);
        AppendLE(expected, e.rings.ringFlags, 2);
        AppendLE(expected, e.rings.ringCount, 2);
        AppendLE(expected, e.rings.ringJoin, 2);
        AppendLE(expected, 0, 2);
        // Every ring slot is written, including those past ringCount, so entries keep a fixed size
        // apart from their names.
        for (const TEXT_OUTLINE_RING& r : e.rings.rings) {
            AppendLE(expected, static_cast<std::uint16_t>(r.width), 2);
            AppendLE(expected, 0, 2);
            AppendLE(expected, r.color, 4);
        }
        AppendLE(expected, static_cast<std::uint32_t>(e.linked), 4);
    }
    EXPECT_EQ(ReadFileBytes(folders.UserFile()), expected);
}

TEST(BorderDataMng, ReadEntriesCarryTheirValuesAndTheDefaultColour)
{
    BorderFolders folders;
    WriteFile(folders.UserFile(), FileOf(3));
    CBorderDataMng list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 3);
    BORDER_ENTRY e;
    ASSERT_TRUE(list.GetEntry(2, &e));
    const BORDER_ENTRY stored = Entry(2);
    EXPECT_EQ(e.name, "2");
    EXPECT_EQ(e.outlineWidthType, stored.outlineWidthType);
    EXPECT_EQ(e.outlineWidth, stored.outlineWidth);
    EXPECT_EQ(std::memcmp(&e.rings, &stored.rings, sizeof e.rings), 0);
    EXPECT_EQ(e.linked, stored.linked);
    // The file has no outline colour, so RGB(2, 4, 3) from Entry(2) is lost and the default takes
    // its place.
    EXPECT_EQ(e.outlineColor, BORDER_ENTRY::kDefaultOutlineColor);
    EXPECT_FALSE(list.GetEntry(3, &e));
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_TRUE(list.RemoveAt(0));
    // Removing an entry does not rename the rest in memory; positions become names only when the
    // list is written.
    EXPECT_EQ(list.GetAt(0)->name, "1");
}

TEST(BorderDataMng, RegisteringStopsAtOneHundred)
{
    BorderFolders folders;
    WriteFile(folders.UserFile(), FileOf(99));
    CBorderDataMng list;
    const BORDER_ENTRY added = Entry(7);
    EXPECT_TRUE(list.Register(&added));
    // Register adds to the file and leaves this list alone, so the new entry shows up only after
    // Load.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(folders.messages.empty());
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.GetCount(), 100);
    EXPECT_EQ(list.GetAt(99)->outlineWidth, added.outlineWidth);

    const std::string full = ReadFileBytes(folders.UserFile());
    EXPECT_FALSE(list.Register(&added));
    ASSERT_EQ(folders.messages.size(), 1u);
    EXPECT_EQ(folders.messages[0],
              "登録数が上限を超えました。\r\nグラデーションデータをいくつか削除してから登録してください。");
    EXPECT_EQ(ReadFileBytes(folders.UserFile()), full);
    // With no entry there is nothing to add, so the call succeeds even though the file is full.
    EXPECT_TRUE(list.Register(nullptr));
}

TEST(BorderDataMng, UnreadableUserFilesFallBackToTheProgramFile)
{
    const std::string good = FileOf(2);
    std::string version2 = good;
    // Offset 10 is the low byte of the version, and offset 1 below is the first letter of the
    // magic.
    version2[10] = 2;
    std::string foreign = good;
    foreign[1] = 'X';
    std::string empty = good.substr(0, 14);
    AppendLE(empty, 0, 4);
    // Claims 2147483647 entries with no bytes behind them; the count has to be refused.
    std::string huge = good.substr(0, 14);
    AppendLE(huge, 0x7FFFFFFF, 4);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"foreign", foreign},
        {"version 2", version2},
        {"no entries", empty},
        {"count past the bytes", huge},
        {"truncated", good.substr(0, good.size() - 3)},
        {"cut in the header", good.substr(0, 12)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        BorderFolders folders;
        WriteFile(folders.UserFile(), bytes);
        WriteFile(folders.ProgramFile(), FileOf(5));
        CBorderDataMng list;
        // One entry beforehand shows two things: a failed ReadFile leaves the list as it was, and
        // a Load that succeeds replaces it, giving 5 entries and not 6.
        list.Append(Entry(1));
        EXPECT_FALSE(list.ReadFile(folders.UserFile()));
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_TRUE(list.Load());
        EXPECT_EQ(list.GetCount(), 5);
    }
    // A missing user file too; with neither file the list is empty.
    BorderFolders folders;
    CBorderDataMng list;
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.GetCount(), 0);
    WriteFile(folders.ProgramFile(), FileOf(4));
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(BorderDataMng, TheFirstRegistrationCopiesTheProgramStyles)
{
    BorderFolders folders;
    WriteFile(folders.ProgramFile(), FileOf(3));
    CBorderDataMng list;
    const BORDER_ENTRY added = Entry(9);
    ASSERT_TRUE(list.Register(&added));
    // Reads the user file directly, since Load could hide a missing one by falling back to the
    // program's.
    ASSERT_TRUE(list.ReadFile(folders.UserFile()));
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(0)->outlineWidth, Entry(0).outlineWidth);
    EXPECT_EQ(list.GetAt(3)->outlineWidth, added.outlineWidth);
    EXPECT_EQ(list.GetAt(3)->name, "3");
    // The program's file is only read.
    EXPECT_EQ(ReadFileBytes(folders.ProgramFile()), FileOf(3));
}

TEST(BorderDataMng, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    BorderFolders folders;
    const std::string old = FileOf(2);
    WriteFile(folders.UserFile(), old);
    // A read-only folder; the file-size limit stands in for it where the tests run with full rights.
    ::chmod(folders.UserFolder().c_str(), 0555);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    // 16 bytes is less than the 18-byte header, so no complete file can be written. Only the soft
    // limit is lowered, which lets the process raise it again afterwards.
    tiny.rlim_cur = 16;
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // just fails with an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    CBorderDataMng list;
    const BORDER_ENTRY added = Entry(4);
    // The result is kept and checked only after the limit, the handler and the folder mode are
    // restored. An assertion that returned earlier would leave them changed for later tests and
    // for the removal of the scratch folder.
    const bool registered = list.Register(&added);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ::chmod(folders.UserFolder().c_str(), 0755);
    EXPECT_FALSE(registered);
    ASSERT_EQ(folders.messages.size(), 1u);
    EXPECT_EQ(folders.messages[0], "「Border.dat」を保存できませんでした。");
    EXPECT_EQ(ReadFileBytes(folders.UserFile()), old);
}

TEST(BorderDataMng, TheShippedFileReadsAsItsList)
{
    BorderFolders folders;
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(PV2_BORDER_LIST, text));
    const std::vector<BORDER_ENTRY> listed = border_data::ParseBorderList(text);
    CBorderDataMng shipped;
    ASSERT_TRUE(shipped.ReadFile(PV2_BORDER_DAT));
    // Must stop the test on a mismatch, because the loop indexes the parsed list by the shipped
    // count.
    ASSERT_EQ(shipped.GetCount(), static_cast<int>(listed.size()));
    int single = 0, two = 0, three = 0;
    for (int i = 0; i < shipped.GetCount(); ++i) {
        const BORDER_ENTRY* e = shipped.GetAt(i);
        EXPECT_EQ(std::memcmp(&e->rings, &listed[std::size_t(i)].rings, sizeof e->rings), 0);
        EXPECT_EQ(e->outline, listed[std::size_t(i)].outline);
        // Each comparison adds 0 or 1. The counts make sure that the shipped styles include plain
        // outlines as well as double and triple rings.
        single += e->outline == 1 && e->rings.ringCount == 0;
        two += e->rings.ringCount == 2 && e->rings.ringFlags == 1;
        three += e->rings.ringCount == 3 && e->rings.ringFlags == 1;
    }
    EXPECT_GT(single, 0);
    EXPECT_GT(two, 0);
    EXPECT_GT(three, 0);
    EXPECT_THROW(border_data::ParseBorderList("1 1 0 3 1 40:FFF"), std::runtime_error);
}
