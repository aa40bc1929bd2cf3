#pragma once

#include "model/PartServices.h"
#include "platform/gdi/DeviceContext.h"
#include "text/FontList.h"

// The system's faces installed as the application's font list for as long as the object lives.
class InstalledFonts : public PartServices
{
public:
    InstalledFonts()
    {
        platform::DeviceContext dc;
        dc.CreateDC("DISPLAY");
        m_fonts.Enumerate(&dc);
        InstallPartServices(this);
    }
    ~InstalledFonts() override { InstallPartServices(nullptr); }
    const CFontList* GetInstalledFonts() const override { return &m_fonts; }

private:
    CFontList m_fonts;
};
