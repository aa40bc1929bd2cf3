#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A file operation failed where the caller expects an exception rather than a result. The cause is
// one of CKxFile's causes.
class FileException : public std::runtime_error
{
public:
    FileException(int cause, std::string path)
        : std::runtime_error("file error " + std::to_string(cause) + ": " + path), m_cause(cause),
          m_path(std::move(path))
    {
    }

    int GetCause() const { return m_cause; }
    const std::string& GetFilePath() const { return m_path; }

private:
    int m_cause;
    std::string m_path;
};
