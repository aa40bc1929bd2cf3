#pragma once

class CPondrelDoc;
class QPrinter;
class QWidget;

// What a view's print preparation hands the print option sheet.
struct PrintOptionRequest
{
    // The job's printer; after OK it holds the chosen printer and settings, ready to print on.
    QPrinter* printer = nullptr;
    // The main frame's paper check ("PrintCheck").
    bool checkPaper = true;
    CPondrelDoc* doc = nullptr;
    // The sheet view offers the sheet choice when there is more than one sheet.
    bool showSheetChoice = false;
};

// What the sheet answers after OK.
struct PrintOptionResult
{
    int copies = 1;
    // 0 all sheets, 1 the current sheet, 2 the ticked sheets.
    int sheetChoice = 1;
};

// The print option sheet as the views use it: it checks the printer information, runs the sheet over
// the document and stores its offsets and tile settings (also for "確定"). True only when the job is
// to be printed; false when it is abandoned (no printer information, Cancel, "確定", no printer).
class PrintOptionSheetRunner
{
public:
    virtual ~PrintOptionSheetRunner() = default;
    virtual bool RunPrintOptions(QWidget* parent, const PrintOptionRequest& request,
                                 PrintOptionResult& result) = 0;
};
