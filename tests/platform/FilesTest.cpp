/*
 * Runs the file helpers on a real temporary folder and checks their results as well as their
 * failures, in places down to the error number. The fixture gives a test its own folder and small
 * helpers that create, read and list files without using the code under test. Environment
 * variables, the current directory, the file-size limit and a signal handler belong to the whole
 * process, so tests that change them put them back for the tests that follow. Access to a file or
 * folder is taken away by guard objects that act for one block.
 */
#include "platform/files/Files.h"

#include "support/FileReadRefusal.h"
#include "support/FileWriteRefusal.h"
#include "support/FolderWriteRefusal.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace platform;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvironmentOverride
{
public:
    // Records the present state before overwriting it. Whether the variable was set is kept
    // separately, because qgetenv returns an empty array both for an unset variable and for an
    // empty one.
    void Set(const char* name, const std::string& value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
        qputenv(name, QByteArray::fromStdString(value));
    }
    // Undoes the changes newest first. If one name is set twice, from A to B and then to C, the
    // list holds A and B; restoring B and then A ends at the true original.
    ~EnvironmentOverride()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            const auto& [name, wasSet, value] = *it;
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    // The name is kept as a pointer, so it must outlive this object; the string literals passed
    // here do.
    std::vector<std::tuple<const char*, bool, QByteArray>> m_saved;
};

class FilesTest : public ::testing::Test
{
protected:
    std::string Folder() const { return m_dir.path().toStdString(); }
    std::string Path(const std::string& name) const { return Folder() + "/" + name; }

    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is handed out. Binary mode keeps the bytes as given, and an existing
    // file of that name is replaced.
    std::string MakeFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A file that cannot be opened reads as an empty string, so only a comparison with non-empty
    // text also proves that the file exists.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Returns the permission bits without the file type, following links. A failed stat gives 0,
    // which matches none of the modes expected below.
    static unsigned Mode(const std::string& path)
    {
        struct stat st
        {
        };
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    // Hidden entries are included so that a leftover temporary file shows up even if its name
    // starts with a dot.
    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

TEST_F(FilesTest, ReadWholeFileReadsEverythingOrNothing)
{
    // The length is given because the text starts with a null byte; without it the string would be
    // empty.
    std::string binary("\0\x83\x65\r\n\xFF", 6);
    // The old content shows that a read replaces the string and does not append to it.
    std::string bytes = "stale";
    ASSERT_TRUE(ReadWholeFile(MakeFile("binary", binary), bytes));
    EXPECT_EQ(bytes, binary);

    const std::string big = MakeFile("big", std::string(100, 'b'));
    // The limit is inclusive: 100 bytes pass at 100 and fail at 99. The failure also clears the
    // string, so no earlier content is left in it.
    EXPECT_TRUE(ReadWholeFile(big, bytes, 100));
    EXPECT_FALSE(ReadWholeFile(big, bytes, 99));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadWholeFile(Path("missing"), bytes));
    EXPECT_FALSE(ReadWholeFile(Folder(), bytes));
    // A pipe without a writer would block an ordinary open for ever.
    ASSERT_EQ(::mkfifo(Path("pipe.jpg").c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(Path("pipe.jpg"), bytes));
}

// The error number tells the caller why, so the user can be told.
TEST_F(FilesTest, ReadWholeFileTellsWhyItFailed)
{
    const std::string file = MakeFile("doc.pv2", "content");
    MakeFile("big", std::string(100, 'b'));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    struct Case
    {
        const char* name;
        std::size_t maxSize;
        // Zero stands for success, so this one field also gives the expected return value.
        int error;
    };
    const Case cases[] = {
        {"missing", kMaxWholeFileSize, ENOENT},
        {"doc.pv2/inner", kMaxWholeFileSize, ENOTDIR},
        {"", kMaxWholeFileSize, EISDIR},
        {"pipe", kMaxWholeFileSize, EINVAL},
        {"big", 99, EFBIG},
        {"doc.pv2", kMaxWholeFileSize, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        int error = -1;
        // The empty name selects the folder itself, without the trailing slash that Path("") would
        // add.
        const std::string path = *c.name ? Path(c.name) : Folder();
        // The error starts at -1, so the successful case proves that 0 is really written.
        EXPECT_EQ(ReadWholeFile(path, bytes, c.maxSize, &error), c.error == 0);
        EXPECT_EQ(error, c.error);
        // Asked before reading, the same answer.
        EXPECT_EQ(WholeFileReadError(path, c.maxSize), c.error);
    }
    int error = -1;
    std::string bytes;
    {
        const FileReadRefusal refusal(file);
        // Checks that the refusal took hold; on a file that can still be read, the expectations
        // after it would prove nothing.
        ASSERT_FALSE(refusal.Readable());
        EXPECT_FALSE(ReadWholeFile(file, bytes, kMaxWholeFileSize, &error));
        EXPECT_EQ(WholeFileReadError(file), EACCES);
    }
    EXPECT_EQ(error, EACCES);
    EXPECT_TRUE(ReadWholeFile(file, bytes)) << "the file's permissions are back";
}

TEST_F(FilesTest, SubFolderNamesFollowLinksAndSkipFiles)
{
    for (const char* name : {"b", ".hidden", "写真"})
        ASSERT_TRUE(MakeDirectory(Path(name)));
    MakeFile("file", "x");
    // A link to a folder is listed under the link's own name. The link to a file and the one whose
    // target is missing are left out.
    ASSERT_EQ(::symlink(Path("b").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(::symlink(Path("file").c_str(), Path("filelink").c_str()), 0);
    ASSERT_EQ(::symlink(Path("gone").c_str(), Path("dangling").c_str()), 0);

    bool ok = false;
    std::vector<std::string> names = ListSubFolderNames(Folder(), &ok);
    // A folder listing comes in no fixed order. Sorting by bytes puts the dot name first and the
    // UTF-8 name last.
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(ok);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "b", "link", "写真"}));

    // The list is empty for a missing folder just as for a folder without subfolders; the flag
    // tells the two apart.
    EXPECT_TRUE(ListSubFolderNames(Path("missing"), &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(FilesTest, AtomicWriteReplacesTheTargetAndLeavesNothingBehind)
{
    const std::string path = Path("ペルノバ２.pv2");
    ASSERT_TRUE(WriteWholeFileAtomically(path, "first"));
    EXPECT_EQ(Contents(path), "first");

    ::chmod(path.c_str(), 0640);
    // The explicit length of 7 covers the leading null and six letters, so the write must not stop
    // at a null byte.
    ASSERT_TRUE(WriteWholeFileAtomically(path, std::string("\0second", 7)));
    EXPECT_EQ(Contents(path), std::string("\0second", 7));
    // The content is replaced, yet the mode 0640 set beforehand has to carry over.
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("ペルノバ２.pv2")});

    // A link keeps pointing at the document, which gets the new content.
    const std::string link = Path("link.pv2");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteWholeFileAtomically(link, "third"));
    struct stat st
    {
    };
    // lstat describes the link itself, where stat would follow it and report the document, hiding
    // a link that had been overwritten by a plain file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Contents(path), "third");

    const std::string relative = "relative.pv2";
    const std::string oldCwd = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectory(Folder()));
    // The result is held in a variable and checked after the directory is put back, so a failed
    // write cannot leave later tests in a folder that is about to be deleted.
    const bool wroteRelative = WriteWholeFileAtomically(relative, "here");
    ASSERT_TRUE(SetCurrentDirectory(oldCwd));
    EXPECT_TRUE(wroteRelative);
    EXPECT_EQ(Contents(Path(relative)), "here");
}

// The error number says why, so the user can be told.
TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldContentAndTellsWhy)
{
    const std::string path = MakeFile("doc.pv2", "old");
    int error = -1;
    // A missing parent folder and an empty path both report ENOENT, while an existing folder as
    // the target reports EISDIR.
    EXPECT_FALSE(WriteWholeFileAtomically(Path("missing/doc.pv2"), "new", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(WriteWholeFileAtomically("", "new", &error));
    EXPECT_EQ(error, ENOENT);
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
    EXPECT_FALSE(WriteWholeFileAtomically(Path("folder"), "new", &error));
    EXPECT_EQ(error, EISDIR);
    {
        // The document's own permissions stay as they were; replacing it by a rename needs write
        // access to the folder.
        const FolderWriteRefusal refusal(Folder());
        ASSERT_FALSE(refusal.Writable());
        EXPECT_FALSE(WriteWholeFileAtomically(path, "new", &error));
    }
    EXPECT_EQ(error, EACCES);
    // The folder would let the rename replace a write-protected file; its protection refuses it.
    {
        const FileWriteRefusal refusal(path);
        ASSERT_FALSE(refusal.Writable());
        EXPECT_TRUE(IsWriteProtected(path));
        EXPECT_FALSE(WriteWholeFileAtomically(path, "new", &error));
        EXPECT_EQ(error, EACCES);
    }
    // The file's protection ended with the block. Folders and missing paths count as not
    // protected.
    EXPECT_FALSE(IsWriteProtected(path));
    EXPECT_FALSE(IsWriteProtected(Path("folder")));
    EXPECT_FALSE(IsWriteProtected(Path("missing")));
    // A pipe with no reader is asked without being opened, which would wait or fail.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    EXPECT_FALSE(IsWriteProtected(Path("pipe")));
    // The pipe, and later the other file, are removed so that the final listing holds just the
    // document and the folder.
    ASSERT_EQ(::unlink(Path("pipe").c_str()), 0);
    ASSERT_TRUE(WriteWholeFileAtomically(Path("other"), "new", &error));
    // The earlier calls left EACCES in this variable, so a success has to reset it to 0.
    EXPECT_EQ(error, 0);
    ASSERT_EQ(::unlink(Path("other").c_str()), 0);

    // A write that runs out of room half way.
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered, since a process may raise that again up to the hard limit.
    // With 4096 bytes allowed, a write of 10000 fails part of the way.
    small.rlim_cur = 4096;
    // Passing the limit raises SIGXFSZ, which by default ends the process. Once it is ignored, the
    // write fails with EFBIG and the helper can report it.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are put back before the result is checked, so the small limit does
    // not affect whatever the test run itself writes.
    const bool wroteBig = WriteWholeFileAtomically(path, std::string(10000, 'n'), &error);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wroteBig);
    EXPECT_EQ(error, EFBIG);
    // The old text is still complete and no half-written file remains beside it.
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("doc.pv2"), QStringLiteral("folder")}));
}

TEST_F(FilesTest, CopyNeverOverwrites)
{
    const std::string source = MakeFile("USER.SFT", "paper definitions\r\n");
    ::chmod(source.c_str(), 0604);
    ASSERT_EQ(::mkdir(Path("user").c_str(), 0700), 0);
    const std::string target = Path("user/USER.SFT");

    ASSERT_TRUE(CopyFileNoOverwrite(source, target));
    EXPECT_EQ(Contents(target), "paper definitions\r\n");
    // 0604 is not a mode that a usual creation mask produces, so the match shows that the mode was
    // copied with the content.
    EXPECT_EQ(Mode(target), 0604u);

    const std::string other = MakeFile("other", "other");
    EXPECT_FALSE(CopyFileNoOverwrite(other, target));
    EXPECT_EQ(Contents(target), "paper definitions\r\n");
    // A missing source, a folder as source and a missing target folder all fail. The listing below
    // shows that none of these attempts left a file behind in the user folder.
    EXPECT_FALSE(CopyFileNoOverwrite(Path("missing"), Path("user/new")));
    EXPECT_FALSE(CopyFileNoOverwrite(Path("user"), Path("user/copy")));
    EXPECT_FALSE(CopyFileNoOverwrite(source, Path("nofolder/USER.SFT")));
    EXPECT_EQ(QDir(m_dir.path() + "/user").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("USER.SFT")});

    EXPECT_TRUE(RemoveFile(target));
    EXPECT_FALSE(FileExists(target));
    // Removing the same file again fails, and a folder is refused even though it is empty by now.
    EXPECT_FALSE(RemoveFile(target));
    EXPECT_FALSE(RemoveFile(Path("user")));
}

TEST_F(FilesTest, FoldersAndFilesAreToldApart)
{
    const std::string file = MakeFile("file", "f");
    const std::string folder = Path("TORVEL");
    EXPECT_TRUE(MakeDirectory(folder));
    // A folder that already exists counts as success, with or without a trailing slash. A plain
    // file of that name does not, and neither does a path whose parent is missing, since parents
    // are not created.
    EXPECT_TRUE(MakeDirectory(folder + "/"));
    EXPECT_TRUE(MakeDirectory(JoinPath(folder, "ペルノバ２")));
    EXPECT_FALSE(MakeDirectory(file));
    EXPECT_FALSE(MakeDirectory(Path("a/b")));
    EXPECT_FALSE(MakeDirectory(""));

    struct Case
    {
        std::string path;
        bool isFile;
        bool isFolder;
    };
    const Case cases[] = {
        {file, true, false},
        {folder, false, true},
        {folder + "/ペルノバ２", false, true},
        {Path("missing"), false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.isFile);
        EXPECT_EQ(DirectoryExists(c.path), c.isFolder);
    }
}

TEST_F(FilesTest, CurrentDirectoryFollowsChanges)
{
    const std::string old = CurrentDirectory();
    ASSERT_FALSE(old.empty());
    ASSERT_TRUE(SetCurrentDirectory(Folder()));
    const std::string now = CurrentDirectory();
    EXPECT_FALSE(SetCurrentDirectory(Path("missing")));
    // Read before the old directory is restored, to show that the failed change left the current
    // one in place.
    const std::string afterFailure = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectory(old));
    // The system reports the current directory with links resolved, so the temporary path must be
    // resolved too before comparing.
    EXPECT_EQ(now, QDir(m_dir.path()).canonicalPath().toStdString());
    EXPECT_EQ(afterFailure, now);
}

TEST(Files, JoinPathPutsOneSlashBetween)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // Slashes at the end of the folder and at the start of the name shrink to one. An empty folder
    // returns the name untouched, even an absolute one, and an empty name leaves a trailing slash.
    const Case cases[] = {
        {"/home/u", "TORVEL", "/home/u/TORVEL"},    {"/home/u/", "TORVEL", "/home/u/TORVEL"},
        {"/home/u//", "/TORVEL", "/home/u/TORVEL"}, {"/", "Holiday.ini", "/Holiday.ini"},
        {"", "Holiday.ini", "Holiday.ini"},         {"", "/abs", "/abs"},
        {"rel", "ペルノバ２", "rel/ペルノバ２"},    {"dir", "", "dir/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(Files, FolderOfKeepsTheRootAndNamesTheCurrentFolderForABareName)
{
    // The result is what stands before the last slash, with two exceptions: "/a.dat" would leave
    // nothing and gives the root, and a name without a slash gives ".".
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/a.dat", "/home/u"}, {"/a.dat", "/"}, {"a.dat", "."}, {"rel/a.dat", "rel"}, {"dir/", "dir"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderOf(path), folder) << path;
}

TEST_F(FilesTest, SpecialFoldersComeFromTheUsersEnvironment)
{
    // Holds the real values until the end of the test; its destructor puts them back even if an
    // expectation fails.
    EnvironmentOverride env;
    env.Set("HOME", Path("home"));
    env.Set("XDG_DATA_HOME", Path("data"));
    // Desktop systems may keep a user's choice of documents folder under the configuration folder.
    // Pointing it at a path that does not exist leaves the default below HOME.
    env.Set("XDG_CONFIG_HOME", Path("config"));
    env.Set("XDG_CACHE_HOME", Path("cache"));
    EXPECT_EQ(ApplicationDataFolder(), Path("data"));
    EXPECT_EQ(UserCacheFolder(), Path("cache"));
    EXPECT_EQ(DocumentsFolder(), Path("home/Documents"));
}

TEST(Files, ProgramFolderIsWhereTheExecutableIs)
{
    char exe[4096];
    // readlink adds no terminating null, so the string is built from the returned length. That
    // length is checked first, because a failure is -1 and would become huge in the cast.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const std::string path(exe, static_cast<std::size_t>(n));
    EXPECT_EQ(ProgramFolder(), path.substr(0, path.rfind('/')));
}

} // namespace
