#pragma once

#include "platform/gdi/DeviceContext.h"

namespace platform {

// Saves a device context's state for one scope and puts it back when the scope ends, also when the
// scope is left by an exception.
class SavedDc
{
public:
    explicit SavedDc(DeviceContext& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedDc() { m_dc.RestoreDC(m_level); }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    DeviceContext& m_dc;
    int m_level;
};

} // namespace platform
