#include "platform/files/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ToLocalPath(const QString& path)
{
    return path.isEmpty() ? std::string() : QFile::encodeName(path).toStdString();
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

ssize_t ReadSome(int fd, char* data, std::size_t size)
{
    for (;;) {
        const ssize_t r = ::read(fd, data, size);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    // Closes now so that a late write error shows.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A new file beside a target, removed again unless it is moved into place.
class TempFileBeside
{
public:
    explicit TempFileBeside(const std::string& target)
    {
        std::string hidden = ".";
        hidden += NameOf(target);
        hidden += ".tmp";
        const std::string stem = JoinPath(FolderOf(target), hidden);
        thread_local std::mt19937 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && !m_fd.valid(); ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08X", static_cast<unsigned>(random()));
            const std::string path = stem + suffix;
            const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                return;
            if (fd >= 0) {
                m_fd.reset(fd);
                m_path = path;
            }
        }
    }
    ~TempFileBeside()
    {
        m_fd.close();
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempFileBeside(const TempFileBeside&) = delete;
    TempFileBeside& operator=(const TempFileBeside&) = delete;

    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }
    const std::string& path() const { return m_path; }
    // Writes the data to the disk and closes the file.
    bool finish() { return ::fsync(m_fd.get()) == 0 && m_fd.close(); }
    // The file now lives under another name, so it is no longer ours to remove.
    void keep() { m_path.clear(); }

private:
    FileDescriptor m_fd;
    std::string m_path;
};

void SyncFolder(const std::string& folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

bool CopyContent(int from, int to)
{
    char block[65536];
    for (;;) {
        const ssize_t r = ReadSome(from, block, sizeof block);
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        if (!WriteAll(to, block, static_cast<std::size_t>(r)))
            return false;
    }
}

// Moves the finished temporary file to target unless target exists, without a moment where another
// writer's file could be replaced.
bool PlaceWithoutOverwrite(TempFileBeside& temp, const std::string& target)
{
    if (::link(temp.path().c_str(), target.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Some file systems have no hard links; fall back to a checked rename.
    struct stat st
    {
    };
    if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return false;
    temp.keep();
    return true;
}

} // namespace

namespace {

// Opens path for ReadWholeFile and returns 0, or the error number that refuses it.
int OpenWholeFile(const std::string& path, std::size_t maxSize, FileDescriptor& fd, struct stat& st)
{
    // Non-blocking, so a pipe or device under the name is refused instead of waited on.
    fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return errno != 0 ? errno : EIO;
    if (::fstat(fd.get(), &st) != 0)
        return errno != 0 ? errno : EIO;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize)
        return EFBIG;
    return 0;
}

} // namespace

int WholeFileReadError(const std::string& path, std::size_t maxSize)
{
    FileDescriptor fd;
    struct stat st
    {
    };
    return OpenWholeFile(path, maxSize, fd, st);
}

std::string ErrorText(int error)
{
    char buffer[256] = {};
    // The GNU form: the text may be a constant of the library rather than the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text).toStdString();
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxSize, int* error)
{
    bytes.clear();
    const auto failed = [error](int number) {
        if (error)
            *error = number != 0 ? number : EIO;
        return false;
    };
    if (error)
        *error = 0;
    FileDescriptor fd;
    struct stat st
    {
    };
    if (const int refused = OpenWholeFile(path, maxSize, fd, st); refused != 0)
        return failed(refused);
    std::string content;
    content.reserve(static_cast<std::size_t>(st.st_size));
    char block[65536];
    for (;;) {
        const ssize_t r = ReadSome(fd.get(), block, sizeof block);
        if (r < 0)
            return failed(errno);
        if (content.size() + static_cast<std::size_t>(r) > maxSize)
            return failed(EFBIG);
        if (r == 0)
            break;
        content.append(block, static_cast<std::size_t>(r));
    }
    bytes = std::move(content);
    return true;
}

bool WriteWholeFileAtomically(const std::string& path, std::string_view bytes, int* error)
{
    if (error)
        *error = 0;
    if (path.empty()) {
        if (error)
            *error = ENOENT;
        return false;
    }
    std::string target = path;
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    // The error number of the step that failed, taken before the clean-up can change it.
    const auto failed = [error]() {
        if (error)
            *error = errno != 0 ? errno : EIO;
        return false;
    };
    // The rename needs only the folder's consent; the file's own protection is kept as a write keeps it.
    if (IsWriteProtected(target))
        return failed();
    errno = 0;
    TempFileBeside temp(target);
    if (!temp.valid())
        return failed();
    if (::stat(target.c_str(), &st) == 0 && ::fchmod(temp.fd(), st.st_mode & 07777) != 0)
        return failed();
    errno = 0;
    if (!WriteAll(temp.fd(), bytes.data(), bytes.size()) || !temp.finish())
        return failed();
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return failed();
    temp.keep();
    SyncFolder(FolderOf(target));
    return true;
}

bool IsWriteProtected(const std::string& path)
{
    struct stat st
    {
    };
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (!S_ISREG(st.st_mode)) {
        // A pipe or a device is not opened (an open may wait, or act on the device): its mode decides.
        // A sandbox may refuse the access call itself with EPERM, which says nothing of the file.
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
    }
    // What a write meets, with the rights the process acts with: the mode, access lists and the
    // unchangeable and append-only marks all answer the open; nothing is truncated or written. Not the
    // access call: sandboxes older than its present system call refuse it with EPERM, whatever the file.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to)
{
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {
    };
    if (!source.valid() || ::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    struct stat existing
    {
    };
    if (to.empty() || ::lstat(to.c_str(), &existing) == 0)
        return false;
    TempFileBeside temp(to);
    if (!temp.valid() || ::fchmod(temp.fd(), st.st_mode & 0777) != 0)
        return false;
    if (!CopyContent(source.get(), temp.fd()) || !temp.finish())
        return false;
    return PlaceWithoutOverwrite(temp, to);
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a checked rename.
    struct stat st
    {
    };
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

std::string CurrentDirectory()
{
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return {};
    std::string result(cwd);
    std::free(cwd);
    return result;
}

bool SetCurrentDirectory(const std::string& path)
{
    return ::chdir(path.c_str()) == 0;
}

bool FileExists(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListSubFolderNames(const std::string& folder, bool* ok)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (ok)
        *ok = dir != nullptr;
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st
            {
            };
            isFolder = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder)
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

bool MakeDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    std::string out(folder);
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::string ApplicationDataFolder()
{
    return ToLocalPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

std::string UserCacheFolder()
{
    return ToLocalPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

std::string DocumentsFolder()
{
    return ToLocalPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

std::string ProgramFolder()
{
    if (QCoreApplication::instance())
        return ToLocalPath(QCoreApplication::applicationDirPath());
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    return FolderOf(std::string(exe, static_cast<std::size_t>(n)));
}

} // namespace platform
