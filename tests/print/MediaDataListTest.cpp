/*
 * Checks the loading of media entries from a CP932 text and from the binary copy that a first load
 * leaves beside it. The fixture writes texts into a temporary folder, loads them into fresh lists
 * and compares the entries as plain pairs. Once the copy beside the text exists it is what gets
 * read, so tests that change the text must also think of the copy. A second fixture blocks that
 * place, which moves the copy to a work folder where file times decide whether it is made again.
 */
#include "print/MediaDataList.h"

#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ids = std::vector<std::int32_t>;
using Entries = std::vector<std::pair<std::int32_t, Ids>>;

// A plain write: the truncation loop would spend seconds on the flushes of atomic writes.
void PutBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Copies the list into pairs of id and ids, which compare with == and print in failure messages.
Entries EntriesOf(const CMediaDataList& list)
{
    Entries entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.emplace_back(list.GetAt(i).id, list.GetAt(i).ids);
    return entries;
}

class MediaDataListTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string folder() const { return m_dir.path().toStdString(); }
    std::string textPath() const { return platform::JoinPath(folder(), "MEDIADATA.DAI"); }
    std::string copyPath() const { return platform::JoinPath(folder(), "MEDIADATA.DAT"); }

    // Writes the text with CR LF line ends (UTF-8 lines become CP932).
    void writeText(const std::vector<std::string>& lines, const std::string& path = {}) const
    {
        std::string text;
        for (const std::string& line : lines)
            text += platform::FromUtf8(line) + "\r\n";
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(platform::WriteWholeFileAtomically(path.empty() ? textPath() : path, text));
    }

    // Sets the file time relative to now, so tests can order text and copy without sleeping.
    static void setTime(const std::string& path, int secondsFromNow)
    {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(secondsFromNow));
    }

    // Uses a new list for each load, so the result comes from the files and not from entries held
    // earlier. The outcome of Load itself is not looked at.
    static Entries loaded(const std::string& folder, const std::string& workFolder = {})
    {
        CMediaDataList list;
        list.Load(folder, workFolder);
        return EntriesOf(list);
    }

    QTemporaryDir m_dir;
};

// One line per case, in the order the entries come out.
// clang-format off
const std::vector<std::string> kText = {
    ";=====;",
    "; メディア定義 ;",
    "",
    "ID = 1.0",
    "; comment",
    "001 = 5,7,9",
    "   ",
    "0012=3",
    "abc = 6",
    "= 8",
    "002 =",
    "123,4",
    "  777 = -1, 2x ,",
    "001 = 11",
    "  end of entries",
    "003 = 1",
};
// clang-format on

const Entries kParsed = {
    {1, {5, 7, 9}}, {1, {3}}, {0, {6}}, {123, {123, 4}}, {777, {-1, 2}}, {1, {11}},
};

TEST_F(MediaDataListTest, TextLinesBecomeEntriesAndTheCopyReadsBackTheSame)
{
    writeText(kText);
    CMediaDataList list;
    EXPECT_TRUE(list.LoadCache(textPath()));
    // The odd lines show the parsing rules. "0012=3" comes out under id 1, "abc = 6" under id 0,
    // and "123,4" without an equals sign gives 123 both as the id and as the first value. "2x"
    // reads as 2, an empty piece after the last comma adds nothing, and lines without an id or
    // without values are left out.
    EXPECT_EQ(EntriesOf(list), kParsed);
    ASSERT_TRUE(platform::FileExists(copyPath()));

    // From now on only the copy is read, so the text can even be gone.
    ASSERT_TRUE(platform::RemoveFile(textPath()));
    EXPECT_EQ(loaded(folder()), kParsed);
}

TEST_F(MediaDataListTest, FindGivesTheFirstEntryWithTheId)
{
    writeText(kText);
    CMediaDataList list;
    list.Load(folder());
    ASSERT_NE(list.Find(1), nullptr);
    // Id 1 occurs three times in the text, with 5,7,9 first, then 3, then 11; the later ones are
    // reachable only by index.
    EXPECT_EQ(*list.Find(1), (Ids{5, 7, 9}));
    ASSERT_NE(list.Find(0), nullptr);
    EXPECT_EQ(*list.Find(0), (Ids{6}));
    // "002 =" has no values and so made no entry.
    EXPECT_EQ(list.Find(2), nullptr);
    EXPECT_EQ(list.Find(3), nullptr); // after the end line
}

TEST_F(MediaDataListTest, TextsWithoutVersionOneLoadNothingAndWriteNoCopy)
{
    const std::vector<std::vector<std::string>> texts = {
        {"ID = 1.1", "001 = 5"},
        {"ID = 2.0", "001 = 5"},
        {"; no version line", "001 = 5"},
        {"ID = 1", "001 = 5"}, // digits up to the end of the line give no version
        {},
    };
    // The texts share one path, so a copy left by one of them would be read for the next; the
    // check at the end of each round also guards against that.
    for (const auto& text : texts) {
        writeText(text);
        CMediaDataList list;
        EXPECT_FALSE(list.LoadCache(textPath())) << ::testing::PrintToString(text);
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_FALSE(platform::FileExists(copyPath())) << ::testing::PrintToString(text);
    }
}

TEST_F(MediaDataListTest, VersionLineIsFoundPastOtherLinesAndIdLinesWithoutDigits)
{
    // The bare "ID" line does not end the search for the version, which goes on to the next line.
    writeText({"junk before", "ID", "ID = 1.0", "005 = 1"});
    EXPECT_EQ(loaded(folder()), (Entries{{5, {1}}}));
}

TEST_F(MediaDataListTest, LoadingAnotherFolderForgetsTheOldEntries)
{
    writeText(kText);
    CMediaDataList list;
    list.Load(folder());
    ASSERT_EQ(list.GetCount(), 6);
    QTemporaryDir empty;
    list.Load(empty.path().toStdString());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(1), nullptr);
}

TEST_F(MediaDataListTest, OnlyPathsEndingInDaiAreRead)
{
    const std::string other = platform::JoinPath(folder(), "media.txt");
    writeText(kText, other);
    CMediaDataList list;
    EXPECT_FALSE(list.LoadCache(other));
    EXPECT_EQ(list.GetCount(), 0);

    // The ending is matched without regard to case, but the copy's name gets an upper-case ending:
    // media.dai leads to media.DAT.
    const std::string lower = platform::JoinPath(folder(), "media.dai");
    writeText(kText, lower);
    EXPECT_TRUE(list.LoadCache(lower));
    EXPECT_EQ(EntriesOf(list), kParsed);
    EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder(), "media.DAT")));
}

TEST_F(MediaDataListTest, TheCopyBesideTheTextIsNeverMadeAgain)
{
    writeText({"ID = 1.0", "001 = 5"});
    EXPECT_EQ(loaded(folder()), (Entries{{1, {5}}}));

    writeText({"ID = 1.0", "001 = 6"});
    // Even a text a minute newer than the copy is not read while the copy lies beside it. Only
    // removing the copy brings in the changed 6.
    setTime(textPath(), 60);
    EXPECT_EQ(loaded(folder()), (Entries{{1, {5}}}));

    ASSERT_TRUE(platform::RemoveFile(copyPath()));
    EXPECT_EQ(loaded(folder()), (Entries{{1, {6}}}));
}

TEST_F(MediaDataListTest, CopyWithAHeaderByteChangedGivesAnEmptyList)
{
    writeText({"ID = 1.0", "001 = 5"});
    // Called for its side effect: it leaves the copy that the test then damages.
    loaded(folder());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(copyPath(), bytes));
    // Line 2 starts after line 1 (one length byte and 47 bytes) and its own length byte.
    bytes[48 + 1 + 14] = 'm';
    ASSERT_TRUE(platform::WriteWholeFileAtomically(copyPath(), bytes));

    CMediaDataList list;
    // The intact text still lies beside the damaged copy, but loading does not fall back to it.
    EXPECT_FALSE(list.LoadCache(textPath()));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MediaDataListTest, CopyCutShortAnywhereGivesAnEmptyList)
{
    writeText({"ID = 1.0", "001 = 5,6", "002 = 7"});
    loaded(folder());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(copyPath(), bytes));
    // Four header strings take 48 bytes each and two words follow. Each entry then has a 4-byte
    // id, a 2-byte count and 4 bytes per value: 192 + 4 + 14 + 10 = 220 bytes.
    ASSERT_EQ(bytes.size(), 4u * 48 + 2 + 2 + (4 + 2 + 8) + (4 + 2 + 4));

    // Runs from an empty file to one byte short of the full size, so a cut inside each field is
    // met. Entries read before the cut must not stay in the list.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        PutBytes(copyPath(), bytes.substr(0, size));
        CMediaDataList list;
        EXPECT_FALSE(list.LoadCache(textPath())) << size;
        EXPECT_EQ(list.GetCount(), 0) << size;
    }
}

TEST_F(MediaDataListTest, CopyWithAnAbsurdIdCountFailsWithoutReading)
{
    platform::Archive ar;
    ar.WriteString(";=============================================;");
    ar.WriteString(platform::FromUtf8(";             Media情報定義ファイル           ;"));
    ar.WriteString(";              ZORVA SYSTEMS Inc.             ;");
    ar.WriteString(";=============================================;");
    ar.WriteWord(256);
    ar.WriteWord(1);
    ar.WriteInt(1);
    // The count claims far more values than the single one that follows, so it has to be checked
    // before memory is reserved for it or a long loop is started.
    ar.WriteCount(0x7FFFFFFF);
    ar.WriteInt(5);
    ASSERT_TRUE(platform::WriteWholeFileAtomically(
        copyPath(), std::string(ar.bytes().constData(), std::size_t(ar.bytes().size()))));
    CMediaDataList list;
    EXPECT_FALSE(list.LoadCache(textPath()));
    EXPECT_EQ(list.GetCount(), 0);

    // The same layout with a true count reads: the header texts match what is written.
    platform::Archive good;
    good.WriteString(";=============================================;");
    good.WriteString(platform::FromUtf8(";             Media情報定義ファイル           ;"));
    good.WriteString(";              ZORVA SYSTEMS Inc.             ;");
    good.WriteString(";=============================================;");
    // The first word is 0 here and was 256 above; this copy still loads, so that word does not
    // decide. The second is the number of entries.
    good.WriteWord(0);
    good.WriteWord(1);
    good.WriteInt(9);
    good.WriteCount(1);
    good.WriteInt(5);
    ASSERT_TRUE(platform::WriteWholeFileAtomically(
        copyPath(), std::string(good.bytes().constData(), std::size_t(good.bytes().size()))));
    // The same list object loads properly after its failed attempt.
    EXPECT_TRUE(list.LoadCache(textPath()));
    EXPECT_EQ(EntriesOf(list), (Entries{{9, {5}}}));
}

TEST_F(MediaDataListTest, MissingTextAndCopyGiveAnEmptyList)
{
    CMediaDataList list;
    EXPECT_FALSE(list.LoadCache(textPath()));
    EXPECT_EQ(list.GetCount(), 0);
}

// A folder in the copy's place makes writing beside the text fail, as a read-only program folder
// does (even for root, who may write into read-only folders).
class MediaDataWorkCopyTest : public MediaDataListTest
{
protected:
    // The base must run first, because copyPath() lies in the folder it checks.
    void SetUp() override
    {
        MediaDataListTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        ASSERT_TRUE(platform::MakeDirectory(copyPath()));
    }
    std::string work() const { return m_work.path().toStdString(); }
    std::string workCopy() const { return platform::JoinPath(work(), "MEDIADATA.DAT"); }

    QTemporaryDir m_work;
};

TEST_F(MediaDataWorkCopyTest, UnwritableFolderKeepsItsCopyInTheWorkFolder)
{
    writeText({"ID = 1.0", "001 = 5"});
    CMediaDataList list;
    // The result tells whether a copy could be kept, not whether entries were read: it is false
    // here although the list is filled.
    EXPECT_FALSE(list.LoadCache(textPath())); // no work folder: loaded, but no copy
    EXPECT_EQ(EntriesOf(list), (Entries{{1, {5}}}));

    // The second load on the same list replaces the entries; otherwise {1, {5}} would stand there
    // twice.
    EXPECT_TRUE(list.LoadCache(textPath(), work()));
    EXPECT_EQ(EntriesOf(list), (Entries{{1, {5}}}));
    EXPECT_TRUE(platform::FileExists(workCopy()));
}

TEST_F(MediaDataWorkCopyTest, WorkCopyIsMadeAgainOnlyWhenTheTextIsNewer)
{
    writeText({"ID = 1.0", "001 = 5"});
    // Puts the text before the moment the work copy is written, so the copy starts out newer.
    setTime(textPath(), -60);
    ASSERT_EQ(loaded(folder(), work()), (Entries{{1, {5}}}));

    // A work copy newer than the text is read as it is.
    writeText({"ID = 1.0", "001 = 6"});
    // The content has changed, but the text is still dated before the copy. Only the times are
    // compared, so the old 5 stays.
    setTime(textPath(), -30);
    EXPECT_EQ(loaded(folder(), work()), (Entries{{1, {5}}}));

    // Now the text is newer than the copy, even than the one this load writes, so the next load
    // meets a newer text again and must give the same result.
    setTime(textPath(), 60);
    EXPECT_EQ(loaded(folder(), work()), (Entries{{1, {6}}}));
    EXPECT_EQ(loaded(folder(), work()), (Entries{{1, {6}}}));

    // A text gone for good leaves the work copy in use.
    ASSERT_TRUE(platform::RemoveFile(textPath()));
    EXPECT_EQ(loaded(folder(), work()), (Entries{{1, {6}}}));
}

TEST_F(MediaDataWorkCopyTest, TextWithoutVersionLeavesNoWorkCopy)
{
    // Without a version line there is nothing to keep, so the work folder stays empty too.
    writeText({"001 = 5"});
    EXPECT_EQ(loaded(folder(), work()), Entries{});
    EXPECT_FALSE(platform::FileExists(workCopy()));
}

} // namespace
