#pragma once

#include "platform/printer/PrinterOptionSource.h"
#include "platform/printer/PrinterSystem.h"
#include "print/BJPrinterInfo.h"
#include "print/EpsonDriverExt.h"

#include <QDialog>

#include <string>
#include <vector>

class PrinterState;
class QComboBox;

// "プリンタの設定": the printer, its paper size and source, the orientation and, through
// "プロパティ(&P)...", the printer's own settings. Nothing reaches the program's printer before OK.
class CPrintSetupDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 760;
    static constexpr int kPrinterId = 1136;
    static constexpr int kPropertiesId = 1025;
    static constexpr int kStatusId = 1099;
    static constexpr int kTypeId = 1098;
    static constexpr int kPlaceId = 1101;
    static constexpr int kCommentId = 1100;
    static constexpr int kSizeId = 1137;
    static constexpr int kProgramSizeId = 1660;
    static constexpr int kSourceId = 1138;
    static constexpr int kProgramSourceId = 1664;
    static constexpr int kPortraitId = 1056;
    static constexpr int kLandscapeId = 1057;
    static constexpr int kCartridgeId = 1661;
    static constexpr int kMediaId = 1662;
    static constexpr int kQualityId = 1663;
    static constexpr int kQualityLabelId = 1665;
    static constexpr int kSettingsGroupId = 1074;
    static constexpr int kHelpId = 1038;

    CPrintSetupDlg(PrinterState& printerState, platform::PrinterSystem& printers, QWidget* parent = nullptr);
    ~CPrintSetupDlg() override;

    QWidget* GetDlgItem(int id) const;
    template <typename T> T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }
    int GetPrinterKind() const { return m_nPrinterKind; }
    // The options chosen so far for the printer shown, the paper source among them.
    platform::JobOptions GetJobOptions() const;

    // The printer combo moved to another printer.
    void OnPrinterChanged();
    // "プロパティ(&P)...": true when handled here.
    bool OnProperties();
    void OnOrientation(int id);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void InitExtension();
    void ShowControls();
    void FillCombos();
    void FillStandardLists();
    void ShowPrinterTexts();
    // The name (UTF-8) of the printer the combo shows; empty for the PDF writer.
    std::string SelectedPrinter() const;
    // The paper of the size combo's choice in the orientation of the radios; code 0 for none.
    platform::PrinterPaper ChosenPaper() const;
    void SelectCurrentSize(const platform::PrinterPaper& paper);

    PrinterState& m_printerState;
    platform::PrinterSystem& m_printers;
    std::vector<platform::PrinterDescription> m_printerList;
    std::vector<platform::PrinterChoice> m_sizes;
    std::vector<platform::PrinterChoice> m_sources;
    // The printer's own settings chosen through "プロパティ(&P)...".
    platform::JobOptions m_options;

    std::string m_strPrinterName;
    int m_nPrinterKind = 0;
    int m_nDiscFlag = 0;
    std::string m_strMediaE;
    std::string m_strMediaC;
    CEpsonDriverExt m_epson;
    CBJPrinterInfo m_bj;
    bool m_bInitialised = false;
};

// The printer setup command: the dialog over the program's printer and, on OK, the printer's metrics
// read again. True for OK.
bool RunPrinterSetup(PrinterState& printerState, platform::PrinterSystem& printers, QWidget* parent);
