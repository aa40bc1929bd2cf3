/*
 * Drives CTextBuffFile against real files in a temporary folder. Reading turns CR LF into a plain
 * line end and gathers lines in the object's list, singly or in batches; writing sends that list
 * out with CR LF. The tests also cover reads and writes mixed on one open file, and errors, which
 * Open reports through its result and cause while reads and writes throw FileException.
 */
#include "platform/files/TextBuffFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Lines = std::vector<std::string>;

class TextBuffFileTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    std::string MakeFile(const std::string& bytes) const
    {
        const std::string path = Path("text" + std::to_string(m_count++));
        // The stream is a temporary, so the bytes are flushed and the file closed by the end of
        // this statement.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QTemporaryDir m_dir;
    // Numbers the files so that each MakeFile call gets a name of its own; mutable because
    // MakeFile is const.
    mutable int m_count = 0;
};

TEST_F(TextBuffFileTest, ReadsLinesOfAnyLengthWithTextModeLineEnds)
{
    const std::string s254(254, 'a');
    const std::string s255(255, 'b');
    const std::string s300(300, 'c');
    const std::string s510(510, 'd');
    // CR LF falling across the 128 KiB read blocks.
    const std::string acrossBlocks(CKxFile::kBufferSize - 1, 'e');
    struct Case
    {
        const char* name;
        std::string content;
        Lines lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"empty lines", "\n\r\n", {"", ""}},
        {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
        {"last line without newline", "abc\ndef", {"abc", "def"}},
        {"lone CR stays", "a\rb\r\nc\r", {"a\rb", "c\r"}},
        {"CP932 bytes untouched",
         "\x83\x65\x83\x4C\x83\x58\x83\x67\x81\x40\n",
         {"\x83\x65\x83\x4C\x83\x58\x83\x67\x81\x40"}},
        {"300 characters", s300 + "\nnext\n", {s300, "next"}},
        {"254 characters", s254 + "\nsecond\n", {s254, "second"}},
        {"255 characters", s255 + "\r\nsecond", {s255, "second"}},
        {"255 characters at the end", s255, {s255}},
        {"510 characters at the end", s510, {s510}},
        {"CR LF across blocks", acrossBlocks + "\r\nf", {acrossBlocks, "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A batch of 3 is smaller than a block but larger than most cases here, so ReadAll must
        // not depend on the batch size to find all lines.
        CTextBuffFile file(3);
        ASSERT_TRUE(file.Open(MakeFile(c.content).c_str(), CKxFile::modeRead | CKxFile::shareDenyWrite));
        file.ReadAll();
        EXPECT_EQ(file.GetLines(), c.lines);
    }
}

TEST_F(TextBuffFileTest, EachCallReadsOneLine)
{
    CTextBuffFile file(10);
    ASSERT_TRUE(file.Open(MakeFile(std::string(254, 'x') + "\nsecond").c_str(), CKxFile::modeRead));
    std::string line = "stale";
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, std::string(254, 'x'));
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(file.ReadLine(line));
    // At the end of the file the line is emptied, so no text from the previous call is left in it.
    EXPECT_EQ(line, "");
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(TextBuffFileTest, BatchesStopAtTheFirstShortOne)
{
    const std::string five = MakeFile("1\n2\n3\n4\n5\n");
    struct Case
    {
        int batchSize;
        int lastBatch;
    };
    // ReadAll returns the size of its last batch, not the total. Five lines in twos are 2 + 2 + 1,
    // giving 1; in fives a full batch is followed by an empty one, giving 0. Batch size 0 returns
    // 0 too, yet all lines are read.
    for (const Case c : {Case{2, 1}, Case{5, 0}, Case{7, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.batchSize);
        CTextBuffFile file(c.batchSize);
        ASSERT_TRUE(file.Open(five.c_str(), CKxFile::modeRead));
        EXPECT_EQ(file.ReadAll(), c.lastBatch);
        EXPECT_EQ(file.GetLines(), (Lines{"1", "2", "3", "4", "5"}));
    }

    CTextBuffFile file(2);
    ASSERT_TRUE(file.Open(five.c_str(), CKxFile::modeRead));
    EXPECT_EQ(file.ReadLines(0), 0);
    EXPECT_EQ(file.ReadLines(-1), 0);
    // Batches add to the list: 3 and then the remaining 2 make the 5 lines checked below. The
    // calls with 0 and -1 read nothing and don't move the position.
    EXPECT_EQ(file.ReadLines(3), 3);
    EXPECT_EQ(file.ReadLines(3), 2);
    EXPECT_EQ(file.GetLines().size(), 5u);
    // Opening again starts with an empty list, so lines from the earlier reading don't mix with
    // new ones.
    ASSERT_TRUE(file.Open(five.c_str(), CKxFile::modeRead));
    EXPECT_TRUE(file.GetLines().empty());
}

TEST_F(TextBuffFileTest, WritesEachLineWithCrLfAndReadsItBack)
{
    const std::string path = Path("written");
    const Lines lines = {"first", "", "\x83\x65\x83\x4C", std::string(400, 'z'), "in\nside"};
    {
        CTextBuffFile file(10);
        ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeCreate | CKxFile::modeWrite));
        file.GetLines() = lines;
        file.WriteLines();
        // Read while the file is still open, so WriteLines itself must have brought its bytes to
        // the file. The newline inside "in\nside" gets a CR as well.
        EXPECT_EQ(Contents(path),
                  "first\r\n\r\n\x83\x65\x83\x4C\r\n" + std::string(400, 'z') + "\r\nin\r\nside\r\n");
    }
    CTextBuffFile file(10);
    ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeRead));
    file.ReadAll();
    Lines expected = lines;
    // The newline inside the last line is now a line end, so that one line comes back as two.
    expected.back() = "in";
    expected.push_back("side");
    EXPECT_EQ(file.GetLines(), expected);
}

TEST_F(TextBuffFileTest, WritingAfterReadingContinuesAfterTheLastLineRead)
{
    const std::string path = MakeFile("one\r\ntwo\r\nthree\r\n");
    CTextBuffFile file(10);
    ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeReadWrite));
    std::string line;
    ASSERT_TRUE(file.ReadLine(line));
    // "TWO" is as long as "two", so the write covers bytes 5 to 9 exactly and "three" stays whole.
    // It has to start where the line read ended, however far the file has been read ahead.
    file.GetLines() = {"TWO"};
    file.WriteLines();
    file.Close();
    EXPECT_EQ(Contents(path), "one\r\nTWO\r\nthree\r\n");
}

TEST_F(TextBuffFileTest, FailuresAreReported)
{
    CTextBuffFile missing(10);
    int cause = CKxFile::none;
    EXPECT_FALSE(missing.Open(Path("missing").c_str(), CKxFile::modeRead, &cause));
    EXPECT_EQ(cause, CKxFile::fileNotFound);

    const std::string path = MakeFile("abc\n");
    CTextBuffFile writeOnly(10);
    // cause still holds fileNotFound from the failed open above; a successful open must set it
    // back to none.
    ASSERT_TRUE(writeOnly.Open(path.c_str(), CKxFile::modeWrite, &cause));
    EXPECT_EQ(cause, CKxFile::none);
    std::string line;
    try {
        // The file is open for writing only, so the system refuses the read.
        writeOnly.ReadLine(line);
        ADD_FAILURE() << "a read error must throw";
    } catch (const FileException& e) {
        EXPECT_EQ(e.GetCause(), CKxFile::generic);
        EXPECT_EQ(e.GetFilePath(), path);
    }

    CTextBuffFile full(10);
    // On Linux, every write to /dev/full fails with "no space left", which brings out diskFull
    // without filling a disk.
    if (!full.Open("/dev/full", CKxFile::modeWrite))
        GTEST_SKIP() << "no /dev/full here";
    full.GetLines() = {"line"};
    try {
        full.WriteLines();
        ADD_FAILURE() << "a write error must throw";
    } catch (const FileException& e) {
        EXPECT_EQ(e.GetCause(), CKxFile::diskFull);
    }
}

} // namespace
