#pragma once

#include "image/TwainUserInterface.h"

class CScanDialog;
class QWidget;

// The scanner's windows for the program: the source's dialog, the device list and message boxes, each
// over the window given to the scanner as its parent.
class ScanWindows : public TwainUserInterface
{
public:
    void Run(CKxTwain& twain) override;
    void SourceDisabled() override;
    int SelectDevice(const std::vector<platform::scanner::DeviceInfo>& devices, const std::string& current,
                     std::string& chosen) override;
    void ShowMessage(const std::string& text) override;

    // Installs one set for the program's life.
    static void Install();

private:
    static QWidget* ParentWidget();

    CScanDialog* m_dialog = nullptr;
};
