/*
 * Forwards ScanDevice calls to libsane on one open handle, passing its status codes back
 * unchanged. The handle is closed in the destructor, so descriptors obtained through Option must
 * not be used after that.
 */
#include "platform/scanner/SaneDevice.h"

namespace platform::scanner {

SaneDevice::~SaneDevice()
{
    sane_close(m_handle);
}

int SaneDevice::OptionCount()
{
    // Option 0 holds the count; it is always readable.
    SANE_Int count = 0;
    // The count includes option 0 itself, so a valid one is at least 1. Returning 0 on failure
    // makes callers' loops from index 1 end at once.
    if (!Option(0) || GetValue(0, &count) != SANE_STATUS_GOOD || count < 1)
        return 0;
    return count;
}

const SANE_Option_Descriptor* SaneDevice::Option(int index)
{
    return sane_get_option_descriptor(m_handle, index);
}

SANE_Status SaneDevice::GetValue(int index, void* value)
{
    return sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, value, nullptr);
}

SANE_Status SaneDevice::SetValue(int index, void* value, SANE_Int* info)
{
    return sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, value, info);
}

SANE_Status SaneDevice::SetAuto(int index, SANE_Int* info)
{
    return sane_control_option(m_handle, index, SANE_ACTION_SET_AUTO, nullptr, info);
}

SANE_Status SaneDevice::Start()
{
    return sane_start(m_handle);
}

SANE_Status SaneDevice::GetParameters(SANE_Parameters& parameters)
{
    return sane_get_parameters(m_handle, &parameters);
}

SANE_Status SaneDevice::Read(SANE_Byte* data, SANE_Int maxLength, SANE_Int* length)
{
    return sane_read(m_handle, data, maxLength, length);
}

void SaneDevice::Cancel()
{
    sane_cancel(m_handle);
}

} // namespace platform::scanner
