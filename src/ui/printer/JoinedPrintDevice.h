#pragma once

#include "ui/printer/PrintDevice.h"

// Several print jobs written as one document of a printer: the first job's StartDoc starts the
// document, each later job's pages follow on new pages, and only Finish ends it. A job that aborts
// aborts the whole document, and no later job starts. Used for the PDF writer, where a run over
// several sheets is one file.
class JoinedPrintDevice : public PrintDevice
{
public:
    // The device is not owned; docName names the whole document.
    JoinedPrintDevice(PrintDevice& device, const QString& docName) : m_device(device), m_docName(docName) {}
    ~JoinedPrintDevice() override;
    JoinedPrintDevice(const JoinedPrintDevice&) = delete;
    JoinedPrintDevice& operator=(const JoinedPrintDevice&) = delete;

    QPrinter* GetQtPrinter() override { return m_device.GetQtPrinter(); }
    QString GetDeviceName() const override { return m_device.GetDeviceName(); }
    QString GetPortName() const override { return m_device.GetPortName(); }
    bool PrintsToFile() const override { return m_device.PrintsToFile(); }
    bool SupportsMultipleCopies() const override { return m_device.SupportsMultipleCopies(); }
    void SetCopyCount(int copies) override { m_device.SetCopyCount(copies); }
    platform::DeviceContext& GetDC() override { return m_device.GetDC(); }

    bool StartDoc(const QString& docName, const QString& outputFile) override;
    bool StartPage() override { return m_state == State::Open && m_device.StartPage(); }
    bool EndPage() override { return m_state == State::Open && m_device.EndPage(); }
    // A job's end: the document stays open for the next one.
    bool EndDoc() override { return m_state == State::Open; }
    void AbortDoc() override;
    QString FailureText() const override { return m_device.FailureText(); }

    // Ends the document; true when it was started and ended with every page.
    bool Finish();

private:
    enum class State
    {
        NotStarted,
        Open,
        Ended,
    };
    PrintDevice& m_device;
    QString m_docName;
    State m_state = State::NotStarted;
};
