#pragma once

#include "platform/scanner/ScanBackend.h"

#include <string>
#include <vector>

class CKxTwain;

// The windows of a scan, which the window library supplies: the source's own dialog, the device list
// and the messages.
class TwainUserInterface
{
public:
    virtual ~TwainUserInterface() = default;

    // Shows the source's dialog over twain's open device and returns when it has closed; the dialog
    // ends through CKxTwain::TransferReady or CKxTwain::CloseRequest. Its modal run stands in for the
    // acquisition's message loop.
    virtual void Run(CKxTwain& twain) = 0;
    // The source was disabled: a dialog still showing closes.
    virtual void SourceDisabled() {}
    // Lets the user choose among devices, the current choice first marked; 0 chosen (in chosen),
    // 3 cancelled, anything else a failure.
    virtual int SelectDevice(const std::vector<platform::scanner::DeviceInfo>& devices,
                             const std::string& current, std::string& chosen) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};
