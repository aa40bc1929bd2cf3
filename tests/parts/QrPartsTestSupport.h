#pragma once

#include "model/PartServices.h"
#include "parts/KxQRcodeParts.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/qr/QRmakerPro.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qrtest {

inline std::string Sjis(const char* utf8)
{
    return platform::FromUnicode(QString::fromUtf8(utf8));
}

// A control that remembers what its last drawing was asked.
class RecordingControl : public CQRmakerPro
{
public:
    short Draw(platform::DeviceContext& dc, long a, long b) override
    {
        ++draws;
        rotation = GetRotation();
        cellSize = GetCellSize();
        viewportExt = dc.GetViewportExt();
        return CQRmakerPro::Draw(dc, a, b);
    }
    short SaveMetafile(platform::DeviceContext* dc, const std::string& path, short reserved) override
    {
        ++files;
        return CQRmakerPro::SaveMetafile(dc, path, reserved);
    }
    int draws = 0;
    int files = 0;
    long rotation = -1;
    short cellSize = 0;
    SIZE viewportExt{0, 0};
};

// The application's side as the QR parts see it: the control (or none) and the main window.
class QrServices : public PartServices
{
public:
    QrServices() { InstallPartServices(this); }
    ~QrServices() override { InstallPartServices(nullptr); }
    CQRmakerPro* GetQrControl() const override { return control; }
    bool HasMainWindow() const override { return mainWindow; }

    CQRmakerPro* control = nullptr;
    bool mainWindow = false;
};

// A temporary folder of its own for the work files, as $TMPDIR, put back afterwards.
class TempDirScope
{
public:
    explicit TempDirScope(const std::string& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        m_had = std::getenv("TMPDIR") != nullptr;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempDirScope()
    {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TempDirScope(const TempDirScope&) = delete;
    TempDirScope& operator=(const TempDirScope&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

} // namespace qrtest
