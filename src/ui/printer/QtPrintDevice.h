#pragma once

#include "platform/gdi/DeviceContext.h"
#include "ui/printer/PrintDevice.h"

#include <QPainter>

#include <memory>
#include <string>

class QPrinter;

// A printer of the print system or the PDF writer as a print job's device. The PDF writer writes its
// file under a temporary name in the file's folder and puts it in place only at EndDoc, so an aborted
// job leaves nothing behind.
class QtPrintDevice : public PrintDevice
{
public:
    // The printer is not owned.
    explicit QtPrintDevice(QPrinter& printer);
    explicit QtPrintDevice(std::unique_ptr<QPrinter> printer);
    ~QtPrintDevice() override;

    // The print system's queue of that name; null when there is none.
    static std::unique_ptr<QtPrintDevice> ForQueue(const std::string& queue);

    QPrinter* GetQtPrinter() override { return &m_printer; }
    QString GetDeviceName() const override;
    QString GetPortName() const override;
    bool PrintsToFile() const override;
    bool SupportsMultipleCopies() const override;
    void SetCopyCount(int copies) override;

    platform::DeviceContext& GetDC() override;
    bool StartDoc(const QString& docName, const QString& outputFile) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;
    QString FailureText() const override { return m_failure; }

    // "「file」を書き込めませんでした。" followed by the reason.
    static QString WriteFailureText(const QString& file, const QString& reason);

private:
    void ReadCapabilities(platform::DeviceContext& dc) const;
    // Puts the printer's own output file back and removes a temporary file left.
    void EndFileOutput();

    std::unique_ptr<QPrinter> m_owned;
    QPrinter& m_printer;
    QPainter m_painter;
    platform::DeviceContext m_dc;
    bool m_bFirstPage = true;
    QString m_target;
    QString m_temporary;
    QString m_previousOutput;
    QString m_failure;
};
