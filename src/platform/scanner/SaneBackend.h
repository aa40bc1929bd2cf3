#pragma once

#include "platform/scanner/ScanBackend.h"

#include <string>

namespace platform::scanner {

// The scanner library libsane.
class SaneBackend : public ScanBackend
{
public:
    bool Init() override;
    void Exit() override;
    std::vector<DeviceInfo> Devices() override;
    std::unique_ptr<ScanDevice> Open(const std::string& name) override;

    // SANE's own text for a status, or for an option's title, in the user's language.
    static std::string StatusText(SANE_Status status);
    static std::string Translate(const char* text);
};

} // namespace platform::scanner
