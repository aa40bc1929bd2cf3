#pragma once

#include "platform/archive/Archive.h"

namespace platform {

// A store whose file could not be written, with the system's error number that says why.
class ArchiveWriteError : public ArchiveException
{
public:
    ArchiveWriteError(const std::string& what, int error)
        : ArchiveException(Cause::FileError, what), m_error(error)
    {
    }
    int error() const { return m_error; }

private:
    int m_error;
};

} // namespace platform
