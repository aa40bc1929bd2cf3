#pragma once

#include "platform/scanner/ScanDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::scanner {

struct DeviceInfo
{
    std::string name;
    std::string vendor;
    std::string model;
    std::string type;
};

// The scanner library: initialised once while in use, listing and opening devices.
class ScanBackend
{
public:
    virtual ~ScanBackend() = default;

    virtual bool Init() = 0;
    virtual void Exit() = 0;
    // Local devices only: no network search. Empty on failure.
    virtual std::vector<DeviceInfo> Devices() = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<ScanDevice> Open(const std::string& name) = 0;
};

} // namespace platform::scanner
