#pragma once

#include "support/FileRightsDrop.h"

#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

// A folder that refuses new files for as long as the object lives, also to a test run by the
// superuser. Reading and looking up stay allowed.
class FolderWriteRefusal
{
public:
    explicit FolderWriteRefusal(std::string folder) : m_folder(std::move(folder))
    {
        ::chmod(m_folder.c_str(), 0555);
    }
    ~FolderWriteRefusal() { ::chmod(m_folder.c_str(), 0755); }
    FolderWriteRefusal(const FolderWriteRefusal&) = delete;
    FolderWriteRefusal& operator=(const FolderWriteRefusal&) = delete;

    // Whether a file can be made in the folder now (false is what a test wants to see first).
    bool Writable() const
    {
        const std::string probe = m_folder + "/.probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

private:
    std::string m_folder;
    FileRightsDrop m_drop{CAP_DAC_OVERRIDE};
};
