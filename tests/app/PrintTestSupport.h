#pragma once

#include "app/PrintServices.h"
#include "app/SheetPrintView.h"
#include "app/SheetViewPrinter.h"
#include "document/ChildDoc.h"
#include "document/PageDrawView.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "document/SplitPrintInfo.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "support/LabelForms.h"
#include "support/RecordingAppServices.h"
#include "support/RecordingPrintDevice.h"
#include "ui/printer/PrintOptionSheetRunner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace printtest {

// The application as the print roads see it: printer metrics, tiles, the user folder.
class PrintAppServices : public RecordingAppServices
{
public:
    bool GetPrinterMetrics(PrinterMetrics& out) const override
    {
        out = metrics;
        return hasMetrics;
    }
    SPLIT_PRINT_INFO& GetSplitPrintInfo() override { return split; }
    std::string GetUserFolder() const override { return userFolder; }

    PrinterMetrics metrics{0, 0, 2100, 2970};
    bool hasMetrics = true;
    SPLIT_PRINT_INFO split{};
    std::string userFolder;
};

// A job's device that hands everything to a recorder the test keeps after the job is gone.
class ForwardingDevice : public PrintDevice
{
public:
    explicit ForwardingDevice(PrintDevice& target) : m_target(target) {}
    QPrinter* GetQtPrinter() override { return m_target.GetQtPrinter(); }
    QString GetDeviceName() const override { return m_target.GetDeviceName(); }
    QString GetPortName() const override { return m_target.GetPortName(); }
    bool PrintsToFile() const override { return m_target.PrintsToFile(); }
    bool SupportsMultipleCopies() const override { return m_target.SupportsMultipleCopies(); }
    void SetCopyCount(int copies) override { m_target.SetCopyCount(copies); }
    platform::DeviceContext& GetDC() override { return m_target.GetDC(); }
    bool StartDoc(const QString& name, const QString& file) override { return m_target.StartDoc(name, file); }
    bool StartPage() override { return m_target.StartPage(); }
    bool EndPage() override { return m_target.EndPage(); }
    bool EndDoc() override { return m_target.EndDoc(); }
    void AbortDoc() override { m_target.AbortDoc(); }

private:
    PrintDevice& m_target;
};

// The option sheet: answers OK with the copies and sheet choice the test sets, or cancels.
class FakeRunner : public PrintOptionSheetRunner
{
public:
    bool RunPrintOptions(QWidget*, const PrintOptionRequest& request, PrintOptionResult& out) override
    {
        ++runs;
        lastRequest = request;
        out = result;
        return ok;
    }
    PrintOptionResult result;
    PrintOptionRequest lastRequest;
    bool ok = true;
    int runs = 0;
};

// The application's print services over a printer of the test's; the printing flag goes to the
// model's services, each change logged.
class FakePrintServices : public PrintServices
{
public:
    FakePrintServices(RecordingAppServices& app, PrintDevice* printer)
        : m_app(app), m_printer(printer), m_previous(SetPrintServices(this))
    {
    }
    ~FakePrintServices() override { SetPrintServices(m_previous); }
    FakePrintServices(const FakePrintServices&) = delete;
    FakePrintServices& operator=(const FakePrintServices&) = delete;

    std::unique_ptr<PrintDevice> MakeDefaultPrintDevice() override
    {
        return m_printer ? std::make_unique<ForwardingDevice>(*m_printer) : nullptr;
    }
    PrintOptionSheetRunner* GetPrintOptionSheetRunner() const override { return runner; }
    bool IsLongPaper() const override { return longPaper; }
    bool IsEpsonBannerPrint() const override { return epsonBanner; }
    void SetPrinting(bool printing) override
    {
        m_app.printing = printing;
        printingLog.push_back(printing);
    }
    std::string GetPrintToPrinter() const override { return printTo; }
    std::string GetDirectOutputFile() const override { return directOutput; }

    void SetPrinter(PrintDevice* printer) { m_printer = printer; }

    PrintOptionSheetRunner* runner = nullptr;
    bool longPaper = false;
    bool epsonBanner = false;
    std::string printTo;
    std::string directOutput;
    std::vector<bool> printingLog;

private:
    RecordingAppServices& m_app;
    PrintDevice* m_printer;
    PrintServices* m_previous;
};

// A rectangle filled with one colour, without a frame line.
class ColourRectPart : public CKxRectParts
{
public:
    ColourRectPart(const DRect& r, COLORREF colour) : m_colour(colour)
    {
        const DPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        SetStoredPoints(corners, 2);
        RecalcRotated();
    }
    std::unique_ptr<CKxParts> Clone(bool) const override { return std::make_unique<ColourRectPart>(*this); }
    COLORREF Colour() const { return m_colour; }
    void Draw(platform::DeviceContext& dc, CKxEventDefine*) override
    {
        const DPoint* p = GetStoredPoints();
        dc.FillSolidRect(RECT{static_cast<int>(p[0].x), static_cast<int>(p[0].y), static_cast<int>(p[1].x),
                              static_cast<int>(p[1].y)},
                         m_colour);
    }

private:
    COLORREF m_colour;
};

// The sheet view as its printer sees it: the white paper with a shadow, the label counters and a log
// of what the printer asked.
class FakeSheetView : public SheetPrintView, public PageDrawView
{
public:
    CPondrelDoc* GetDocument() const override { return document; }
    void SetDocument(CPondrelDoc* doc) override
    {
        document = doc;
        log.push_back("SetDocument");
    }
    void RedoInitialUpdate() override { log.push_back("RedoInitialUpdate"); }
    void InvalidateAll() override { log.push_back("InvalidateAll"); }
    void DrawPaper(platform::DeviceContext& dc) override
    {
        DRect paper;
        document->GetPaperRect(&paper);
        const RECT r{static_cast<int>(paper.left), static_cast<int>(paper.top), static_cast<int>(paper.right),
                     static_cast<int>(paper.bottom)};
        dc.FillSolidRect(RECT{r.left + 40, r.bottom, r.right + 40, r.bottom + 40}, RGB(64, 64, 64));
        dc.FillSolidRect(RECT{r.right, r.top + 40, r.right + 40, r.bottom + 40}, RGB(64, 64, 64));
        dc.FillSolidRect(r, RGB(255, 255, 255));
    }
    PageDrawView& GetPageDrawView() override { return *this; }
    unsigned GetDeskColor() const override { return RGB(170, 200, 255); }
    QWidget* GetWidget() const override { return nullptr; }

    CKxEventDefine* GetDrawContext() const override { return &context; }
    CKxPartsContainer* GetCurrentDrawPage() const override { return nullptr; }
    void CountDrawnLabel(platform::DeviceContext& dc, int) override
    {
        int* counters = dc.IsPrinting() && printer ? printer->GetPrintCounters() : screenCounters;
        ++counters[1];
        if (dc.IsPrinting())
            printingWhileDrawn = printingWhileDrawn && printingFlag && *printingFlag;
    }
    void ResetPagePrintValue() override {}

    CPondrelDoc* document = nullptr;
    CSheetViewPrinter* printer = nullptr;
    mutable CKxEventDefine context;
    int screenCounters[3] = {0, 0, 0};
    const bool* printingFlag = nullptr;
    bool printingWhileDrawn = true;
    std::vector<std::string> log;
};

// Whether two colours differ by at most tolerance in each channel.
inline bool Near(QRgb a, COLORREF b, int tolerance)
{
    return std::abs(qRed(a) - static_cast<int>(GetRValue(b))) <= tolerance &&
           std::abs(qGreen(a) - static_cast<int>(GetGValue(b))) <= tolerance &&
           std::abs(qBlue(a) - static_cast<int>(GetBValue(b))) <= tolerance;
}

// The colour of label i of a sheet; each sheet its own set.
inline COLORREF LabelColour(int sheet, int label)
{
    const int v = sheet * 12 + label;
    return RGB(40 + (v * 37) % 200, 30 + (v * 71) % 200, 20 + (v * 113) % 210);
}

using sheetforms::TwelveLabelForm;

// Every label of a sheet one page filled with its colour.
inline void FillLabels(CPondrelDoc& doc, int sheet)
{
    for (int i = 0; i < doc.GetPageCount(); ++i)
        doc.GetPage(i)->AddPart(
            new ColourRectPart(DRect{-2000.0, -2000.0, 2000.0, 2000.0}, LabelColour(sheet, i)));
}

// The sheet view's printer wired to a recording device, with a profile and user folder of its own.
class SheetPrintFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        app.userFolder = dir.path().toStdString();
        app.sheets.Clear();
        view.document = &doc;
        view.printer = &printer;
        view.printingFlag = &app.printing;
        services.runner = &runner;
    }

    QTemporaryDir dir;
    PrintAppServices app;
    CPondrelDoc doc;
    RecordingPrintDevice device;
    FakePrintServices services{app, &device};
    FakeRunner runner;
    FakeSheetView view;
    CSheetViewPrinter printer{view};
};

// The label's rectangle on the paper (0.1 mm from the paper's top-left).
inline DRect LabelRect(int label)
{
    const CFormData form = TwelveLabelForm();
    const FORMDATA_FIXED& b = form.m_fixed.front();
    const double x = b.horzPos[static_cast<std::size_t>(label % 3)];
    const double y = b.vertPos[static_cast<std::size_t>(label / 3)];
    return DRect{x, y, x + b.width, y + b.height};
}

} // namespace printtest
