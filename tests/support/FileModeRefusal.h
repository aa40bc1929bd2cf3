#pragma once

#include "support/FileRightsDrop.h"

#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// A file given a mode that refuses some opens for as long as the object lives, also to a test run by the
// superuser: the rights that would pass over the mode are dropped meanwhile.
class FileModeRefusal
{
public:
    FileModeRefusal(std::string path, mode_t mode, int openFlags, std::initializer_list<int> overriding)
        : m_path(std::move(path)), m_openFlags(openFlags), m_drop(overriding)
    {
        struct stat st
        {
        };
        if (::stat(m_path.c_str(), &st) == 0)
            m_mode = st.st_mode & 07777;
        ::chmod(m_path.c_str(), mode);
    }
    ~FileModeRefusal() { ::chmod(m_path.c_str(), m_mode); }
    FileModeRefusal(const FileModeRefusal&) = delete;
    FileModeRefusal& operator=(const FileModeRefusal&) = delete;

    // Whether the file can be opened as refused now (false is what a test wants to see first).
    bool Opens() const
    {
        const int fd = ::open(m_path.c_str(), m_openFlags);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

private:
    std::string m_path;
    mode_t m_mode = 0644;
    int m_openFlags;
    FileRightsDrop m_drop;
};
