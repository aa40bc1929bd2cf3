#pragma once

#include <QString>

class QPrinter;

namespace platform {
class DeviceContext;
}

// A printer as one print job uses it: its device context and the document and page brackets. The
// device context answers the printer's capabilities from the start; it draws from StartDoc to
// EndDoc or AbortDoc.
class PrintDevice
{
public:
    virtual ~PrintDevice() = default;

    // The Qt printer behind the device, for the option sheet and the printer state; null for others.
    virtual QPrinter* GetQtPrinter() { return nullptr; }
    // The printer's name and where its output goes.
    virtual QString GetDeviceName() const = 0;
    virtual QString GetPortName() const = 0;
    // The PDF writer: the job writes a file.
    virtual bool PrintsToFile() const = 0;
    virtual bool SupportsMultipleCopies() const = 0;
    virtual void SetCopyCount(int copies) = 0;

    virtual platform::DeviceContext& GetDC() = 0;
    // docName names the job; outputFile is the file of a printer that prints to a file.
    virtual bool StartDoc(const QString& docName, const QString& outputFile) = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDoc() = 0;
    virtual void AbortDoc() = 0;
    // Why the last StartDoc or EndDoc failed, when the device can tell: what could not be written
    // and why; empty otherwise.
    virtual QString FailureText() const { return QString(); }
};
