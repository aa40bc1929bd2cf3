#pragma once

#include "ui/PropertyPage.h"

#include <QString>

class CPondrelDoc;
class PrinterState;
class QPainter;
struct SPLIT_PRINT_INFO;

namespace platform {
class PrinterSetup;
class PrinterSystem;
} // namespace platform

// The print options page: printer, copies, tiled printing over up to 4 x 4 papers with a choice of
// tiles, and the sheet choice of the sheet view. Before printing it checks that the printer's paper
// fits the document's form.
class COptionPrint : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 403;
    static constexpr int kPreviewId = 1790;

    COptionPrint(PrinterState& printerState, platform::PrinterSystem& printers, QWidget* parent = nullptr);

    // The job's printer takes the program's printer and its settings; false (after the message) when
    // there is none.
    int CheckPrinterInfo();
    // 1 when the printer's paper fits the form, or the user wants to print anyway.
    int CheckPaper();
    // The printer setup, then the printer's name again.
    void OnPrinterSetup();
    // Cleared to zeros, then filled when tiled printing is on over more than one paper.
    void FillSplitPrintInfo(SPLIT_PRINT_INFO& info) const;

    // The preview of the tiles as the page paints it over a widget of size client.
    void PaintPreview(QPainter& painter, const QRect& client) const;
    // The tile cell at column, row of the preview of size client.
    QRect TileRect(const QRect& client, int column, int row) const;
    // A click at point of the preview (mode 2 only flips a tile).
    void OnLButtonDown(const QPoint& point);

    // Handlers, as the controls call them.
    void OnSplitPrint();
    void OnRangePages();
    void OnRangeChanged();
    void OnRowsChanged();
    void OnColumnsChanged();
    void OnPageRangeChanged();
    void OnSelectAll();
    void OnClearAll();
    void OnSheetChoiceChanged();

    QString m_strPrinterName;
    int m_nCopies = 1;
    int m_bSplitPrint = 0;
    QString m_strRows = QStringLiteral("1");
    QString m_strColumns = QStringLiteral("1");
    int m_bPrintFrame = 0;
    int m_bCropMarks = 0;
    int m_bOverlap = 0;
    int m_nRange = 0;
    QString m_strFromPage = QStringLiteral("1");
    QString m_strToPage = QStringLiteral("1");
    int m_nSheetChoice = -1;
    int m_bCheckPaper = 1;
    CPondrelDoc* m_pDoc = nullptr;
    // The job's printer; not owned.
    platform::PrinterSetup* m_pPrintDialog = nullptr;
    int m_nTotalPages = 1;
    int m_nRows = 1;
    int m_nColumns = 1;
    int m_bTileSelected[16]{};
    int m_nFromPage = 1;
    int m_nToPage = 1;
    int m_nMaxColumns = 4;
    int m_nMaxRows = 4;
    int m_bShowSheetChoice = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Grid
    {
        int left = 0;
        int top = 0;
        int cellWidth = 1;
        int cellHeight = 1;
    };
    Grid PreviewGrid(const QRect& client) const;
    void BuildControls();
    void UpdateControls();
    void UpdatePageSpins();
    void UpdateSelection();
    void ClampPageRange();
    // The rows or columns text after an edit: rewritten when out of range, else taken.
    void OnGridCountChanged(bool rows);
    void RepaintPreview();
    // The controls from the members; their change notices meanwhile are the page's own and ignored.
    void Refresh();
    // A spin's range, its edit keeping what it shows.
    void SetSpinRange(int spinId, int lower, int upper);
    // Whether the document's form allows tiled printing: a plain sheet of the standard sizes.
    bool IsSplitAllowed() const;
    // The paper the printer is set to, by the printer kind; false when it cannot tell.
    bool GetDevModePaper(int& paperCode, int& orientation) const;
    // The paper measured on a device context of the printer (0.1 mm); 0 when it cannot tell, -1 when
    // no device context can be made.
    int MeasurePaper(int& width, int& height) const;
    bool AskPaperMismatch();

    PrinterState& m_printerState;
    platform::PrinterSystem& m_printers;
    int m_nLastSheetChoice = -1;
    bool m_bRefreshing = false;
};
