/*
 * Checks how a folder of numbered .sdl files serves as a list of named schedules, and the exact
 * bytes of one such file. Each test gets its own temporary folder, and the schedule object finds a
 * file by the name stored inside it, not by its file name. Save writes the entries held in memory,
 * Load replaces them from the file, and a failed Load leaves none. The last test checks that the
 * built-in calendar services start with an empty schedule.
 */
#include "calendar/ScheduleDataArray.h"

#include "calendar/CalendarServices.h"
#include "calendar/ScheduleData.h"
#include "image/WMF.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ScheduleTest : public ::testing::Test
{
protected:
    std::string Folder() const { return dir.path().toStdString(); }
    std::string PathOf(const char* file) const
    {
        return dir.filePath(QString::fromLatin1(file)).toStdString();
    }
    // Opening for writing truncates a file that is already there, so it can be overwritten with
    // shorter contents. The file is closed on return, ready for the schedule code to read.
    void WriteFile(const char* file, const QByteArray& bytes) const
    {
        QFile out(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so need a void
    // function.
    QByteArray ReadFile(const std::string& path) const
    {
        QFile in(QString::fromStdString(path));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }
    // A schedule file holding a name and no entries.
    static QByteArray EmptyFile(const std::string& name)
    {
        platform::Archive ar;
        ar.WriteDword(1);
        ar.WriteString(name);
        ar.WriteDword(0);
        // The entry count of 0 is still followed by one blank entry: date 0/0/0, no memo, rest day
        // 0, no mark name and a mark flag of 0. Loading such a file gives no entries, so the count
        // decides, not the blank record.
        ar.WriteInt(0);
        ar.WriteInt(0);
        ar.WriteInt(0);
        ar.WriteString("");
        ar.WriteInt(0);
        ar.WriteString("");
        ar.WriteDword(0);
        return ar.bytes();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ScheduleTest, IndexListsNamedFilesByNameAndNumbersNewOnes)
{
    {
        CScheduleDataArray none(Folder());
        EXPECT_EQ(none.GetFilePath("A"), PathOf("0001.sdl"));
    }
    WriteFile("0007.sdl", EmptyFile("B"));
    WriteFile("0001.SDL", EmptyFile("A"));
    WriteFile("0003.sdl", EmptyFile("")); // no name: not listed
    WriteFile("0004.sdl", EmptyFile("A"));
    WriteFile("notes.txt", EmptyFile("C"));
    CScheduleDataArray schedules(Folder());
    EXPECT_EQ(schedules.Names(), (std::vector<std::string>{"A", "A", "B"}));
    // Two files carry the name A; the lower number wins, and the path keeps the file's upper-case
    // extension.
    EXPECT_EQ(schedules.GetFilePath("A"), PathOf("0001.SDL"));
    // A new name gets the highest number plus one, 7 + 1 = 8; the free number 2 is not reused.
    EXPECT_EQ(schedules.GetFilePath("New"), PathOf("0008.sdl"));
}

TEST_F(ScheduleTest, StoredFormsEmptyAndWithAMark)
{
    CScheduleDataArray schedules(Folder());
    ASSERT_TRUE(schedules.Save("Empty"));
    EXPECT_EQ(ReadFile(PathOf("0001.sdl")), EmptyFile("Empty"));
    ASSERT_TRUE(schedules.Load("Empty"));
    EXPECT_TRUE(schedules.Entries().empty());

    auto entry = std::make_unique<CScheduleData>();
    entry->m_nYear = 2024;
    entry->m_nMonth = 5;
    entry->m_nDay = 6;
    entry->m_strMemo = "memo";
    entry->m_nRestDay = 1;
    entry->m_strMarkName = "star";
    entry->m_pMark = std::make_unique<CWMF>();
    schedules.Entries().push_back(std::move(entry));
    ASSERT_TRUE(schedules.Save("Marked"));
    platform::Archive expected;
    expected.WriteDword(1);
    expected.WriteString("Marked");
    expected.WriteDword(1);
    expected.WriteInt(2024);
    expected.WriteInt(5);
    expected.WriteInt(6);
    expected.WriteString("memo");
    expected.WriteInt(1);
    expected.WriteString("star");
    // This flag says that the mark's picture follows. In a file without a mark it is 0 and the
    // data end there.
    expected.WriteDword(1);
    CWMF().Serialize(expected);
    const QByteArray stored = ReadFile(PathOf("0002.sdl"));
    EXPECT_EQ(stored, expected.bytes());

    // Emptying the entries first means that what FindByDate returns below can only come from the
    // file.
    schedules.Clear();
    ASSERT_TRUE(schedules.Load("Marked"));
    const CScheduleData* found = schedules.FindByDate(2024, 5, 6);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found->m_pMark, nullptr);
    EXPECT_EQ(schedules.FindByDate(2024, 5, 7), nullptr);

    // Every truncation fails cleanly and leaves no entries.
    for (int size = 0; size < stored.size(); ++size) {
        // The first pass starts with the entry loaded above still in memory, so the empty check
        // also shows that a failed load drops earlier entries.
        WriteFile("0002.sdl", stored.left(size));
        EXPECT_FALSE(schedules.Load("Marked")) << size;
        EXPECT_TRUE(schedules.Entries().empty());
    }
}

TEST_F(ScheduleTest, SavingANewNameThenCopyingKeepsBothFiles)
{
    CScheduleDataArray schedules(Folder());
    auto entry = std::make_unique<CScheduleData>();
    entry->m_nDay = 3;
    schedules.Entries().push_back(std::move(entry));
    ASSERT_TRUE(schedules.Save("A"));
    // With nothing left in memory, the single entry found in B later must come from A's file.
    schedules.Entries().clear();
    ASSERT_TRUE(schedules.CopySchedule("A", "B"));
    EXPECT_EQ(schedules.Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(CScheduleDataArray::ReadScheduleName(schedules.GetFilePath("A")), "A");
    // The copy is not byte for byte: the name stored inside it has to become B, since the list is
    // built from stored names.
    EXPECT_EQ(CScheduleDataArray::ReadScheduleName(schedules.GetFilePath("B")), "B");
    ASSERT_TRUE(schedules.Load("B"));
    EXPECT_EQ(schedules.Entries().size(), 1u);

    EXPECT_TRUE(schedules.DeleteSchedule("A"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("0001.sdl"))));
    EXPECT_FALSE(schedules.DeleteSchedule("A"));
    EXPECT_EQ(schedules.Names(), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(schedules.Load("Missing"));
}

TEST(CalendarServicesSchedule, BuiltInScheduleIsEmpty)
{
    EXPECT_TRUE(GetCalendarServices().GetCurrentSchedule().Entries().empty());
    EXPECT_TRUE(GetCalendarServices().GetCurrentSchedule().Names().empty());
}
