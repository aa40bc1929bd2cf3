#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// A folder that refuses new files for as long as the object lives, also to a test run by the
// superuser: the calling thread gives up its right to write past permissions (the capabilities are
// per thread) and takes it back at the end. Reading and looking up stay allowed.
class FolderWriteRefusal
{
public:
    explicit FolderWriteRefusal(std::string folder) : m_folder(std::move(folder))
    {
        ::chmod(m_folder.c_str(), 0555);
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FolderWriteRefusal()
    {
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
        ::chmod(m_folder.c_str(), 0755);
    }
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
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_reduced = false;
};
