/*
 * Implements the ScanDevice interface over a libsane handle that the object owns from construction
 * to destruction.
 */
#pragma once

#include "platform/scanner/ScanDevice.h"

namespace platform::scanner {

// A device opened through libsane; closed with the object.
class SaneDevice : public ScanDevice
{
public:
    // Takes over an already open handle; the caller must not close it.
    explicit SaneDevice(SANE_Handle handle) : m_handle(handle) {}
    ~SaneDevice() override;
    // A copy would close the same handle a second time.
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    int OptionCount() override;
    const SANE_Option_Descriptor* Option(int index) override;
    SANE_Status GetValue(int index, void* value) override;
    SANE_Status SetValue(int index, void* value, SANE_Int* info) override;
    SANE_Status SetAuto(int index, SANE_Int* info) override;
    SANE_Status Start() override;
    SANE_Status GetParameters(SANE_Parameters& parameters) override;
    SANE_Status Read(SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) override;
    void Cancel() override;

private:
    SANE_Handle m_handle;
};

} // namespace platform::scanner
