/*
 * Tests CKxFile on real files in a temporary folder: byte-wise buffering, open flags, error causes
 * and sharing. BeginBuffer picks reading or writing, GetByte or PutByte then work through the
 * buffer, and FlushBuffer or EndBuffer bring the file back in step with it. Errors stay in the
 * object until replaced, so tests that provoke a second failure reset them with OnError(none)
 * first. Results are checked from outside the class, through stat and a separate stream, which see
 * only what has really been written.
 */
#include "platform/files/KxFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class KxFileTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned. A literal passed as bytes ends at its first zero byte.
    std::string MakeFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A file that cannot be opened reads as an empty string.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Asks the file system and not the CKxFile, so bytes still pending in a buffer are not
    // counted; -1 means stat failed.
    static std::int64_t SizeOnDisk(const std::string& path)
    {
        struct stat st
        {
        };
        return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }

    // Each test gets its own fixture and so its own folder, which is removed with it; file names
    // need to be unique only within a test.
    QTemporaryDir m_dir;
};

TEST_F(KxFileTest, GetByteHandsOutEveryByteThenEndOfFile)
{
    CKxFile file;
    ASSERT_TRUE(file.Open(MakeFile("three", "\x01\xFF\x7F").c_str(), CKxFile::modeRead));
    ASSERT_TRUE(file.BeginBuffer(false));
    EXPECT_EQ(file.GetByte(), 0x01);
    // 0xFF must come back as 255; sign-extended it would be -1 and look like the end of the file.
    EXPECT_EQ(file.GetByte(), 0xFF);
    EXPECT_EQ(file.GetByte(), 0x7F);
    EXPECT_EQ(file.GetByte(), -1);
    EXPECT_EQ(file.GetByte(), -1);
    EXPECT_EQ(file.GetError(), CKxFile::none);
    EXPECT_TRUE(file.EndBuffer());
}

TEST_F(KxFileTest, FlushAfterReadingMovesFileBackToNextUnreadByte)
{
    CKxFile file;
    ASSERT_TRUE(file.Open(MakeFile("abc", "abc").c_str(), CKxFile::modeRead));
    ASSERT_TRUE(file.BeginBuffer(false));
    EXPECT_EQ(file.GetByte(), 'a');
    // The first GetByte filled the buffer with the whole file, so the file stands at 3 though one
    // byte was handed out. Flushing steps back over the two unread bytes, to 1; after 'b',
    // EndBuffer likewise leaves it at 2, where the plain Read finds 'c'.
    EXPECT_EQ(file.GetPosition(), 3);
    EXPECT_TRUE(file.FlushBuffer());
    EXPECT_EQ(file.GetPosition(), 1);
    EXPECT_EQ(file.GetByte(), 'b');
    EXPECT_TRUE(file.EndBuffer());
    EXPECT_EQ(file.GetPosition(), 2);
    char rest = 0;
    EXPECT_EQ(file.Read(&rest, 1), 1u);
    EXPECT_EQ(rest, 'c');
}

TEST_F(KxFileTest, PutByteWritesWholeBlocksAndKeepsTheRestPending)
{
    const std::string path = Path("out");
    CKxFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeCreate | CKxFile::modeWrite));
    ASSERT_TRUE(file.BeginBuffer(true));
    // Filling the buffer exactly writes nothing; the next PutByte finds it full, writes the block
    // and keeps its own byte pending until FlushBuffer.
    for (int i = 0; i < CKxFile::kBufferSize; ++i)
        ASSERT_TRUE(file.PutByte(i + 0x100)); // only the low byte is stored
    EXPECT_EQ(SizeOnDisk(path), 0);
    ASSERT_TRUE(file.PutByte(0x5A));
    EXPECT_EQ(SizeOnDisk(path), CKxFile::kBufferSize);
    EXPECT_TRUE(file.FlushBuffer());
    EXPECT_EQ(SizeOnDisk(path), CKxFile::kBufferSize + 1);
    EXPECT_TRUE(file.PutByte(0xA5));
    EXPECT_TRUE(file.EndBuffer());
    file.Close();

    const std::string bytes = Contents(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(CKxFile::kBufferSize + 2));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x00);
    // Index 0x1FF was given 0x1FF + 0x100 = 0x2FF, whose low byte is 0xFF.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x1FF]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[CKxFile::kBufferSize]), 0x5A);
    EXPECT_EQ(static_cast<unsigned char>(bytes[CKxFile::kBufferSize + 1]), 0xA5);
}

TEST_F(KxFileTest, BufferOperationsInTheWrongModeSetErrorOne)
{
    const std::string path = MakeFile("data", "xyz");
    struct Case
    {
        const char* name;
        int bufferMode; // -1 none, 0 read, 1 write
        bool (*operation)(CKxFile&);
    };
    // GetByte reports failure as -1, so its lambdas compare with 0 to give false like the other
    // operations.
    const Case cases[] = {
        {"GetByte without buffer", -1, [](CKxFile& f) { return f.GetByte() >= 0; }},
        {"GetByte while writing", 1, [](CKxFile& f) { return f.GetByte() >= 0; }},
        {"PutByte without buffer", -1, [](CKxFile& f) { return f.PutByte('q'); }},
        {"PutByte while reading", 0, [](CKxFile& f) { return f.PutByte('q'); }},
        {"FlushBuffer without buffer", -1, [](CKxFile& f) { return f.FlushBuffer(); }},
        {"EndBuffer without buffer", -1, [](CKxFile& f) { return f.EndBuffer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKxFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeReadWrite));
        if (c.bufferMode >= 0) {
            ASSERT_TRUE(file.BeginBuffer(c.bufferMode == 1));
        }
        EXPECT_FALSE(c.operation(file));
        EXPECT_EQ(file.GetError(), CKxFile::bufferMode);
    }
    // The refused PutByte calls must not have reached the file, which was open for writing each
    // time.
    EXPECT_EQ(Contents(path), "xyz");

    CKxFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeRead));
    ASSERT_TRUE(file.BeginBuffer(false));
    // A second BeginBuffer is refused while one is active and leaves the read buffer usable, as
    // the next GetByte shows.
    EXPECT_FALSE(file.BeginBuffer(true));
    EXPECT_EQ(file.GetByte(), 'x');
}

TEST_F(KxFileTest, PendingBytesAreWrittenWhenTheFileGoesAway)
{
    const std::string destroyed = Path("destroyed");
    {
        // No flush or close is called: the destructor at the end of this scope has to write the
        // pending bytes.
        CKxFile file;
        ASSERT_TRUE(file.Open(destroyed.c_str(), CKxFile::modeCreate | CKxFile::modeWrite));
        ASSERT_TRUE(file.BeginBuffer(true));
        for (char c : std::string("pending"))
            ASSERT_TRUE(file.PutByte(c));
    }
    EXPECT_EQ(Contents(destroyed), "pending");

    const std::string closed = Path("closed");
    CKxFile file;
    ASSERT_TRUE(file.Open(closed.c_str(), CKxFile::modeCreate | CKxFile::modeWrite));
    ASSERT_TRUE(file.BeginBuffer(true));
    ASSERT_TRUE(file.PutByte('z'));
    // The object lives on past the check below, so here Close itself must write the byte.
    file.Close();
    EXPECT_EQ(Contents(closed), "z");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.BeginBuffer(false)); // the old buffer was freed with the file
}

TEST_F(KxFileTest, OpenFailuresGiveTheirCause)
{
    const std::string plain = MakeFile("plain", "p");
    struct Case
    {
        const char* name;
        std::string path;
        unsigned flags;
        int cause;
    };
    // A missing file or parent folder counts as not found, while a path that runs through a plain
    // file or has a 300-character name is a bad path. POSIX lets a folder be opened for reading,
    // so its refusal cannot be left to open() alone.
    const Case cases[] = {
        {"missing file", Path("missing"), CKxFile::modeRead, CKxFile::fileNotFound},
        {"missing folder", Path("nofolder/new"), CKxFile::modeCreate | CKxFile::modeWrite,
         CKxFile::fileNotFound},
        {"empty name", "", CKxFile::modeRead, CKxFile::fileNotFound},
        {"file used as folder", plain + "/inner", CKxFile::modeRead, CKxFile::badPath},
        {"name too long", Path(std::string(300, 'n')), CKxFile::modeRead, CKxFile::badPath},
        {"folder", m_dir.path().toStdString(), CKxFile::modeRead, CKxFile::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKxFile file;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags));
        EXPECT_EQ(file.GetError(), c.cause);
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(KxFileTest, ReadOnlyFileCannotBeOpenedForWriting)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    // Mode 0444 takes the write permission from the owner too, so opening for writing is denied
    // even to the user who made the file.
    const std::string path = MakeFile("readonly", "r");
    ::chmod(path.c_str(), 0444);
    CKxFile file;
    EXPECT_FALSE(file.Open(path.c_str(), CKxFile::modeWrite));
    EXPECT_EQ(file.GetError(), CKxFile::accessDenied);
}

TEST_F(KxFileTest, CreateTruncatesUnlessAskedNotTo)
{
    const std::string path = MakeFile("existing", "old content");
    {
        CKxFile file;
        ASSERT_TRUE(
            file.Open(path.c_str(), CKxFile::modeCreate | CKxFile::modeNoTruncate | CKxFile::modeWrite));
        // The 11 bytes of "old content" are still there: modeNoTruncate makes modeCreate open an
        // existing file as it is.
        EXPECT_EQ(file.GetLength(), 11);
    }
    EXPECT_EQ(Contents(path), "old content");
    {
        CKxFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CKxFile::modeCreate | CKxFile::modeWrite | CKxFile::typeBinary));
        EXPECT_EQ(file.GetLength(), 0);
        EXPECT_TRUE(file.Write("new", 3));
    }
    EXPECT_EQ(Contents(path), "new");
}

TEST_F(KxFileTest, FailedReadsAndWritesReportTheirCause)
{
    const std::string path = MakeFile("data", "abc");
    CKxFile readOnly;
    ASSERT_TRUE(readOnly.Open(path.c_str(), CKxFile::modeRead));
    EXPECT_FALSE(readOnly.Write("x", 1));
    EXPECT_EQ(readOnly.GetError(), CKxFile::generic);

    // A read failure ends GetByte like the end of the file; the error tells them apart.
    CKxFile writeOnly;
    ASSERT_TRUE(writeOnly.Open(path.c_str(), CKxFile::modeWrite));
    char c = 0;
    EXPECT_EQ(writeOnly.Read(&c, 1), 0u);
    EXPECT_EQ(writeOnly.GetError(), CKxFile::generic);
    // Clears the error left by Read, so that the one checked after GetByte must come from GetByte.
    writeOnly.OnError(CKxFile::none);
    ASSERT_TRUE(writeOnly.BeginBuffer(false));
    EXPECT_EQ(writeOnly.GetByte(), -1);
    EXPECT_EQ(writeOnly.GetError(), CKxFile::generic);
    EXPECT_EQ(Contents(path), "abc");

    // A seek to before the start fails with -1. The others return the new absolute position: 1
    // from the start, 1 more is 2, and the end of "abc" is 3.
    EXPECT_EQ(readOnly.Seek(-10, CKxFile::begin), -1);
    EXPECT_EQ(readOnly.Seek(1, CKxFile::begin), 1);
    EXPECT_EQ(readOnly.Seek(1, CKxFile::current), 2);
    EXPECT_EQ(readOnly.Seek(0, CKxFile::end), 3);
}

TEST_F(KxFileTest, FullDiskIsReported)
{
    CKxFile file;
    // On Linux every write to /dev/full fails for lack of space, which gives a full disk without
    // filling one.
    if (!file.Open("/dev/full", CKxFile::modeWrite))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(file.Write("abc", 3));
    EXPECT_EQ(file.GetError(), CKxFile::diskFull);

    ASSERT_TRUE(file.BeginBuffer(true));
    // Succeeds because the byte only goes into the buffer; the failure shows up when EndBuffer
    // tries to write it.
    ASSERT_TRUE(file.PutByte('x'));
    file.OnError(CKxFile::none);
    EXPECT_FALSE(file.EndBuffer());
    EXPECT_EQ(file.GetError(), CKxFile::diskFull);
}

TEST_F(KxFileTest, ExclusiveOpensKeepOtherOpenersOut)
{
    const std::string path = MakeFile("shared", "s");
    const unsigned exclusive = CKxFile::modeRead | CKxFile::shareExclusive;
    const unsigned denyWrite = CKxFile::modeRead | CKxFile::shareDenyWrite;

    auto first = std::make_unique<CKxFile>();
    ASSERT_TRUE(first->Open(path.c_str(), exclusive));
    CKxFile second;
    EXPECT_FALSE(second.Open(path.c_str(), exclusive));
    EXPECT_EQ(second.GetError(), CKxFile::accessDenied);
    EXPECT_FALSE(second.Open(path.c_str(), denyWrite));
    // Sharing binds only openers that ask for it: a plain read gets in beside an exclusive holder.
    EXPECT_TRUE(second.Open(path.c_str(), CKxFile::modeRead));
    // Destroying the holder gives up its claim. The second file is still open from the plain read,
    // and Open is called on it again without a Close.
    first.reset();
    EXPECT_TRUE(second.Open(path.c_str(), exclusive));
    // Must come before the readers open, or this exclusive claim would keep them out.
    second.Close();

    CKxFile readerA;
    CKxFile readerB;
    // Two shareDenyWrite readers may hold the file together, but either is enough to refuse an
    // exclusive open.
    EXPECT_TRUE(readerA.Open(path.c_str(), denyWrite));
    EXPECT_TRUE(readerB.Open(path.c_str(), denyWrite));
    EXPECT_FALSE(second.Open(path.c_str(), exclusive));
}

} // namespace
