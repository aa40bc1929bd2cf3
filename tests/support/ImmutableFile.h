#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

// A file marked unchangeable (no write, rename over it or removal, also for the superuser) for as long as
// the object lives, where the file system and the process's rights allow the mark: see IsSet.
class ImmutableFile
{
public:
    explicit ImmutableFile(std::string path) : m_path(std::move(path)) { m_set = Mark(true); }
    ~ImmutableFile()
    {
        if (m_set)
            Mark(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool IsSet() const { return m_set; }

private:
    bool Mark(bool on) const
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string m_path;
    bool m_set = false;
};
