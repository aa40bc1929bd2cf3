#pragma once

#include "app/ViewImageExport.h"
#include "app/ViewPrinter.h"
#include "platform/gdi/WinTypes.h"

#include <QString>

#include <string>

class SheetPrintView;

// The sheet view's printing and export: the current sheet, every sheet or the ticked sheets, one job
// per sheet titled with the sheet's name (on the PDF writer the jobs of a run make one file), and the
// whole paper as a BMP or JPEG image. The sheet view
// owns one and hands it the commands.
class CSheetViewPrinter : public ViewPrinter
{
public:
    // Print modes: every sheet, the current sheet, the ticked sheets.
    static constexpr int kAllSheets = 0;
    static constexpr int kCurrentSheet = 1;
    static constexpr int kTickedSheets = 2;

    explicit CSheetViewPrinter(SheetPrintView& view);

    // 57607, 57608 and 33057; true when handled.
    bool OnCommand(int id) { return OnPrintCommand(id); }
    bool OnUpdateCommand(int id, bool* enabled) const { return OnUpdatePrintCommand(id, enabled); }

    // The print commands: true when every job started ended with its document printed. The sheet-tab
    // view's print command prints only the current sheet, whatever the option sheet chose.
    bool OnFilePrint(int id, bool currentSheetOnly = false);
    // One job on the sheet the document holds; true when it ended with its document printed.
    bool PrintSheets(CPrintInfo& info, CPondrelDoc* doc, const std::string& sheetName, bool useCancel);
    void PrintPage(platform::DeviceContext& dc, CPrintInfo& info);
    bool AnySheetTicked() const;

    void OnSaveAsImage();
    // Renders the paper (w x h, rectangle paperRect) at width x height pixels into path.
    bool SaveAsImage(const QString& path, int width, int height, int w, int h, const RECT& paperRect);

    int GetPrintMode() const { return m_nPrintMode; }
    int GetPrintCancel() const { return m_nPrintCancel; }

    void OnPrint(platform::DeviceContext& dc, CPrintInfo& info) override { PrintPage(dc, info); }

    // "チェックされているシートがありません。\n印刷するシートのタブにあるボタンをマウスでクリックしてください。"
    static QString NoTickedSheetText();

protected:
    CPondrelDoc* GetPrintDocument() const override;
    void RunPrint(int id) override { OnFilePrint(id); }
    void RunExport() override { OnSaveAsImage(); }

private:
    bool OnPreparePrinting(CPrintInfo& info);
    // The sheets the print mode chooses; false when nothing was printed.
    bool PrintChosenSheets(CPrintInfo& info, CPondrelDoc* shown);
    bool PrintAllSheets(CPrintInfo& info, CPondrelDoc* shown);
    // One job per chosen sheet; a failed job ends a joined run.
    bool PrintEachSheet(CPrintInfo& info, CPondrelDoc* shown, bool joined);
    ViewImageExport::Area PaperArea(const CPondrelDoc& doc) const;
    ViewImageExport::Draw PaperDrawing(CPondrelDoc& doc);

    SheetPrintView& m_view;
    int m_nPrintMode = kCurrentSheet;
    int m_nPrintCancel = 0;
    int m_printSet[3] = {0, 0, 0};
};
