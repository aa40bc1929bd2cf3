#pragma once

#include "support/FileModeRefusal.h"

// A write-protected file for as long as the object lives; its folder stays writable.
class FileWriteRefusal : public FileModeRefusal
{
public:
    explicit FileWriteRefusal(std::string path)
        : FileModeRefusal(std::move(path), 0444, O_WRONLY, {CAP_DAC_OVERRIDE})
    {
    }
    bool Writable() const { return Opens(); }
};
