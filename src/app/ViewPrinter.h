#pragma once

#include "ui/printer/PrintJobClient.h"

#include <string>

class CPondrelDoc;
class QWidget;
struct CPrintInfo;

// The print road both views share on the one print loop: the preparation with the print option sheet
// or the default printer, the copies, the page count, the copies loop and printer mapping of each
// page, and the end of a job.
class ViewPrinter : public PrintJobClient
{
public:
    static constexpr int kPrintCommand = 57607;
    static constexpr int kPrintDirectCommand = 57608;
    static constexpr int kSaveAsImageCommand = 33057;
    static constexpr int kRedrawCommand = 32791;
    // Copies the option sheet can ask for.
    static constexpr int kMaxCopies = 999;

    // counters: the view's print set of label counters (printed pages, labels on the page, labels
    // counted for numbering).
    explicit ViewPrinter(int (&counters)[3]) : m_counters(counters) {}

    // The print commands' enabling: the option sheet's command needs an option sheet, the export the
    // save-image dialog.
    static bool IsCommandEnabled(int id);
    // 57607, 57608 and 33057: true when handled; a disabled command does nothing.
    bool OnPrintCommand(int id);
    static bool OnUpdatePrintCommand(int id, bool* enabled);
    // Whether the last print command printed every job it started to its end; false when it stopped
    // before or a job failed.
    static bool LastCommandPrinted() { return s_bLastCommandPrinted; }

    // Pages of one run through the sheet: long paper, tiles, else one.
    int CountPrintPages() const;
    int GetCopiesLeft() const { return m_nCopiesLeft; }
    void SetCopiesLeft(int copies) { m_nCopiesLeft = copies; }
    int* GetPrintCounters() { return m_counters; }

    void OnBeginPrinting(platform::DeviceContext& dc, CPrintInfo& info) override;
    void OnPrepareDC(platform::DeviceContext& dc, CPrintInfo& info) override;
    void OnEndPrinting(platform::DeviceContext& dc, CPrintInfo& info) override;

protected:
    virtual CPondrelDoc* GetPrintDocument() const = 0;
    // The view's print command and export.
    virtual void RunPrint(int id) = 0;
    virtual void RunExport() = 0;
    // The job's printer: for the direct command with a printer on the command line, that printer;
    // false (after the message) when it cannot be had.
    static bool TakeCommandLinePrinter(CPrintInfo& info, QWidget* parent);
    // The job's preparation: the option sheet (sheetChoice, when given, takes the sheet choice) or for
    // a direct job the default printer; then the printer state and the copies. False: nothing prints.
    bool PreparePrinting(CPrintInfo& info, QWidget* parent, int* sheetChoice);
    // The document's file name (its title when unsaved), else the main window's caption; CP932.
    static std::string JobTitle(const CPondrelDoc* doc);
    static void SetLastCommandPrinted(bool printed) { s_bLastCommandPrinted = printed; }

    int m_nCopiesLeft = 1;

private:
    bool PrepareJob(CPrintInfo& info, QWidget* parent, int* copies, int* sheetChoice);
    bool RunOptionSheet(CPrintInfo& info, QWidget* parent, int* copies, int* sheetChoice);

    int* m_counters;
    static bool s_bLastCommandPrinted;
};
