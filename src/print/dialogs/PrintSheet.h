#pragma once

#include "ui/PSheet.h"

class COptionPrint;
class CPondrelDoc;
class PrinterState;
class QPushButton;

// The print sheet in place of the print dialog: the print options page first, the print-position
// page second, an OK button that starts printing after the last questions, "プリンタ設定" and
// "確定", which keeps the settings without printing.
class CPrintSheet : public CPSheet
{
    Q_OBJECT
public:
    // The sheet's end code of "確定".
    static constexpr int PRINT_SHEET_CONFIRM = 4097;
    static constexpr int kPrinterSetupId = 33071;
    static constexpr int kConfirmId = 33073;

    explicit CPrintSheet(PrinterState& printerState, QWidget* parent = nullptr);

    // Page 0 when it is the print options page.
    COptionPrint* GetOptionPage() const;
    PrinterState& GetPrinterState() const { return m_printerState; }
    // False when a block effect would be lost and the user does not want that.
    bool CheckBlockEffects();

    void OnOK();
    void OnConfirm();
    void OnPrinterSetup();

    QPushButton* m_btnPrinterSetup = nullptr;
    QPushButton* m_btnConfirm = nullptr;
    CPondrelDoc* m_pDoc = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    // The banner questions; false when the user is not ready.
    bool CheckBannerReadiness(COptionPrint& page);

    PrinterState& m_printerState;
};

// Runs the sheet over the document with a print-position page starting at the document's offsets.
// On OK and "確定" the offsets go back into the document (marking it modified when they changed) and
// the application's tiled-printing record is rebuilt from page 0. 1 only for OK.
int RunPrintOptionSheet(CPondrelDoc& doc, CPrintSheet& sheet);
