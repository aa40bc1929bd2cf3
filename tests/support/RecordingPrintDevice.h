#pragma once

#include "platform/gdi/DeviceContext.h"
#include "ui/printer/PrintDevice.h"

#include <QImage>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// A printer that logs the job's brackets and keeps every page as an image: an A4 paper at a low
// resolution, printable from the given offsets (device pixels) over the given size.
class RecordingPrintDevice : public PrintDevice
{
public:
    struct Setup
    {
        int dpi = 50;
        int paperWidth = 413; // A4 at 50 dpi
        int paperHeight = 585;
        int offsetX = 0;
        int offsetY = 0;
        int printableWidth = 413;
        int printableHeight = 585;
        bool copies = false;
        bool toFile = false;
        bool failStartDoc = false;
    };

    RecordingPrintDevice() : RecordingPrintDevice(Setup{}) {}
    explicit RecordingPrintDevice(const Setup& setup)
        : m_setup(setup), m_page(setup.printableWidth, setup.printableHeight, QImage::Format_RGB32),
          m_dc(m_page)
    {
        m_page.fill(Qt::white);
        m_dc.SetDeviceCaps(TECHNOLOGY, DT_RASPRINTER);
        m_dc.SetDeviceCaps(LOGPIXELSX, setup.dpi);
        m_dc.SetDeviceCaps(LOGPIXELSY, setup.dpi);
        m_dc.SetDeviceCaps(HORZRES, setup.printableWidth);
        m_dc.SetDeviceCaps(VERTRES, setup.printableHeight);
        m_dc.SetDeviceCaps(PHYSICALOFFSETX, setup.offsetX);
        m_dc.SetDeviceCaps(PHYSICALOFFSETY, setup.offsetY);
        m_dc.SetDeviceCaps(PHYSICALWIDTH, setup.paperWidth);
        m_dc.SetDeviceCaps(PHYSICALHEIGHT, setup.paperHeight);
        m_dc.SetPrinting(true);
    }

    QString GetDeviceName() const override { return QStringLiteral("recorder"); }
    QString GetPortName() const override { return QStringLiteral("port"); }
    bool PrintsToFile() const override { return m_setup.toFile; }
    bool SupportsMultipleCopies() const override { return m_setup.copies; }
    void SetCopyCount(int copies) override { copyCount = copies; }
    platform::DeviceContext& GetDC() override { return m_dc; }

    bool StartDoc(const QString& docName, const QString& outputFile) override
    {
        log.push_back("StartDoc " + docName.toStdString());
        output = outputFile;
        return !m_setup.failStartDoc;
    }
    bool StartPage() override
    {
        log.push_back("StartPage");
        m_page.fill(Qt::white);
        return true;
    }
    bool EndPage() override
    {
        log.push_back("EndPage");
        m_dc.Flush();
        pages.push_back(m_page.copy());
        if (onEndPage)
            onEndPage(static_cast<int>(pages.size()));
        return static_cast<int>(pages.size()) != failEndPageAt;
    }
    bool EndDoc() override
    {
        log.push_back("EndDoc");
        return true;
    }
    void AbortDoc() override { log.push_back("AbortDoc"); }

    // The log entries that start with prefix.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& entry : log)
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> log;
    std::vector<QImage> pages;
    QString output;
    int copyCount = 0;
    // Called after each page with the number of pages so far.
    std::function<void(int)> onEndPage;
    // The page whose end fails, counted from 1; 0: none.
    int failEndPageAt = 0;

private:
    Setup m_setup;
    QImage m_page;
    platform::DeviceContext m_dc;
};
