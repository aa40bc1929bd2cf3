#pragma once

#include <initializer_list>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Takes from the calling thread, for as long as the object lives, the superuser's rights to pass over
// file permissions, so a test run as root meets the refusals a user meets. The capabilities are per
// thread; they are put back at the end. Nothing changes for a user who never had them.
class FileRightsDrop
{
public:
    explicit FileRightsDrop(std::initializer_list<int> capabilities)
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (const int capability : capabilities)
            reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileRightsDrop()
    {
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    FileRightsDrop(const FileRightsDrop&) = delete;
    FileRightsDrop& operator=(const FileRightsDrop&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_reduced = false;
};
