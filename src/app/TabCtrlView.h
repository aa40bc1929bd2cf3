#pragma once

#include "app/SheetTabSide.h"

#include <QWidget>

class CMainFrame;
class CPondrelDoc;
class CPondrelSheetView;
class QTabBar;

// The sheet-tab view: one tab per sheet along the bottom and, above them, the sheet view of the sheet
// whose tab is chosen. Choosing a tab stores the current sheet, makes the chosen one current and builds
// a new sheet view for it; a click on a tab's tick box marks its sheet for printing the ticked sheets.
// It is the main frame's sheet-tab side: the frame's sheet commands, zoom and view switching reach the
// tabs, the sheet view and the four sheet dialogs through it.
class CTabCtrlView : public QWidget, public SheetTabSide
{
    Q_OBJECT
public:
    // Pixels the tab row takes at the bottom, and the sheet view's margin on the other sides.
    static constexpr int kTabRowHeight = 26;
    static constexpr int kMargin = 2;

    explicit CTabCtrlView(QWidget* parent = nullptr);
    ~CTabCtrlView() override;

    QTabBar* GetTabCtrl() const { return m_pTabs; }
    int GetTabCount() const;
    int GetCurSel() const;
    CPondrelSheetView* GetCurrentSheetView() const { return m_pSheetView; }
    // Replaces the sheet view by a new one for the current sheet; null when it cannot show it.
    CPondrelSheetView* CreateSheetView();
    // The selected tab's sheet again, on the application's current tab page.
    void ReloadCurrentSheet();
    // The user chose tab index: its sheet becomes current without changing the modified flag.
    void OnSelChange(int index);

    // SheetTabSide.
    void AddSheetTab(int position, const QString& text) override;
    void DeleteTab(int index) override;
    void MoveTab(int from, int to) override;
    void SetTabText(int index, const QString& text) override;
    void SelectSheetTab(int index) override;
    void SetSheetIndex(int index) override;
    int GetPageIndex() const override;
    void SetPageIndex(int index) override;
    void CancelHandTool() override;
    void ResetView() override;
    void Refresh() override;
    QWidget* GetSheetView() const override;
    bool AskAddSheet(QString& name, int& position) override;
    bool AskCopySheet(QString& name, int& position) override;
    bool AskMoveSheet(int& position) override;
    bool AskRenameSheet(QString& name) override;
    void OnInitialUpdate() override;
    void DeleteAllTabs() override;
    bool OnViewCommand(int id) override;
    bool OnUpdateViewCommand(int id, bool* enabled, bool* checked) override;
    bool GetRulerPaper(RulerPaper& paper, QPoint& scroll) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame* Frame() const;
    CPondrelDoc* Document() const;
    // Without store the view leaves the sheet's remembered label alone (the sheets changed under it).
    void DestroySheetView(bool store);
    void PlaceSheetView();
    // The new sheet view of the current sheet on its remembered label; the layout view on the first page.
    void ShowSheet();
    void OnTickClick(QPoint point);

    QTabBar* m_pTabs = nullptr;
    CPondrelSheetView* m_pSheetView = nullptr;
};
