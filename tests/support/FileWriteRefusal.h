#pragma once

#include "support/FileRightsDrop.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// A write-protected file for as long as the object lives, also to a test run by the superuser; its
// folder stays writable.
class FileWriteRefusal
{
public:
    explicit FileWriteRefusal(std::string path) : m_path(std::move(path))
    {
        struct stat st
        {
        };
        if (::stat(m_path.c_str(), &st) == 0)
            m_mode = st.st_mode & 07777;
        ::chmod(m_path.c_str(), 0444);
    }
    ~FileWriteRefusal() { ::chmod(m_path.c_str(), m_mode); }
    FileWriteRefusal(const FileWriteRefusal&) = delete;
    FileWriteRefusal& operator=(const FileWriteRefusal&) = delete;

    // Whether the file can be opened for writing now (false is what a test wants to see first).
    bool Writable() const
    {
        const int fd = ::open(m_path.c_str(), O_WRONLY);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

private:
    std::string m_path;
    mode_t m_mode = 0644;
    FileRightsDrop m_drop{CAP_DAC_OVERRIDE};
};
