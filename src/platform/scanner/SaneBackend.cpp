/*
 * Wraps libsane's global calls: start, list, open, end and message texts. Init must succeed before
 * devices are listed or opened, and opened devices must be destroyed before Exit, since their
 * destructors still call the library.
 */
#include "platform/scanner/SaneBackend.h"

#include "platform/scanner/SaneDevice.h"

#include <libintl.h>

namespace platform::scanner {

namespace {

constexpr const char* kMessageDomain = "sane-backends";

} // namespace

bool SaneBackend::Init()
{
    SANE_Int version = 0;
    return sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

void SaneBackend::Exit()
{
    sane_exit();
}

std::vector<DeviceInfo> SaneBackend::Devices()
{
    const SANE_Device** list = nullptr;
    std::vector<DeviceInfo> devices;
    // SANE_TRUE asks for locally attached devices only. The list ends with a null pointer and
    // belongs to the library, so its strings are copied.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return devices;
    const auto text = [](const char* s) { return std::string(s ? s : ""); };
    for (const SANE_Device** device = list; *device; ++device)
        devices.push_back(
            {text((*device)->name), text((*device)->vendor), text((*device)->model), text((*device)->type)});
    return devices;
}

std::unique_ptr<ScanDevice> SaneBackend::Open(const std::string& name)
{
    SANE_Handle handle = nullptr;
    if (sane_open(name.c_str(), &handle) != SANE_STATUS_GOOD || !handle)
        return nullptr;
    return std::make_unique<SaneDevice>(handle);
}

std::string SaneBackend::StatusText(SANE_Status status)
{
    return Translate(sane_strstatus(status));
}

std::string SaneBackend::Translate(const char* text)
{
    // An empty string must not reach dgettext, which would answer with the catalogue's header.
    if (!text || !*text)
        return {};
    return dgettext(kMessageDomain, text);
}

} // namespace platform::scanner
