#pragma once

#include <sane/sane.h>

namespace platform::scanner {

// One opened scanner: its options and the frames of a scan, as SANE describes them. Closing is the
// destructor's.
class ScanDevice
{
public:
    virtual ~ScanDevice() = default;

    // The number of options, option 0 included; 0 when the device cannot tell.
    virtual int OptionCount() = 0;
    // Null past the last option. The descriptor stays valid until the options are reloaded.
    virtual const SANE_Option_Descriptor* Option(int index) = 0;
    virtual SANE_Status GetValue(int index, void* value) = 0;
    // info receives SANE_INFO_* flags (may be null).
    virtual SANE_Status SetValue(int index, void* value, SANE_Int* info) = 0;
    virtual SANE_Status SetAuto(int index, SANE_Int* info) = 0;

    // Starts the next frame.
    virtual SANE_Status Start() = 0;
    // Read after Start: parameters given before it may be guesses.
    virtual SANE_Status GetParameters(SANE_Parameters& parameters) = 0;
    virtual SANE_Status Read(SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) = 0;
    // Safe from another thread while Read blocks.
    virtual void Cancel() = 0;
};

} // namespace platform::scanner
