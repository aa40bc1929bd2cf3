#pragma once

#include "support/FileModeRefusal.h"

// A file that refuses to be read for as long as the object lives.
class FileReadRefusal : public FileModeRefusal
{
public:
    explicit FileReadRefusal(std::string path)
        : FileModeRefusal(std::move(path), 0, O_RDONLY, {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    {
    }
    bool Readable() const { return Opens(); }
};
