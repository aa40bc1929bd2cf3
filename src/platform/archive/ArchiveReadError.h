#pragma once

#include "platform/archive/Archive.h"

namespace platform {

// A load whose file could not be read, with the system's error number that says why.
class ArchiveReadError : public ArchiveException
{
public:
    ArchiveReadError(const std::string& what, int error)
        : ArchiveException(Cause::FileError, what), m_error(error)
    {
    }
    int error() const { return m_error; }

private:
    int m_error;
};

} // namespace platform
