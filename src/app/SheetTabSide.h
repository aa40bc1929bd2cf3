#pragma once

#include <QPoint>
#include <QString>

class QWidget;
struct RulerPaper;

// What the main frame needs of the sheet-tab view: its tabs, the sheet view it shows (page index,
// hand tool, view reset), and the four sheet dialogs. The sheet-tab view installs it; without one the
// frame has no sheet view and the sheet commands are disabled.
class SheetTabSide
{
public:
    virtual ~SheetTabSide() = default;

    // Tabs, counted from 0; a tab's text is the sheet's name followed by four blanks. Selecting a tab
    // only marks it: the frame has already made its sheet current.
    virtual void AddSheetTab(int position, const QString& text) = 0;
    virtual void DeleteTab(int index) = 0;
    virtual void MoveTab(int from, int to) = 0;
    virtual void SetTabText(int index, const QString& text) = 0;
    virtual void SelectSheetTab(int index) = 0;

    // The current sheet view: which sheet and which label page it shows.
    virtual void SetSheetIndex(int index) = 0;
    virtual int GetPageIndex() const = 0;
    virtual void SetPageIndex(int index) = 0;
    virtual void CancelHandTool() = 0;
    // Zoom and scroll start afresh, then it repaints.
    virtual void ResetView() = 0;
    virtual void Refresh() = 0;
    // The widget that takes the focus while the sheet-tab view is shown.
    virtual QWidget* GetSheetView() const = 0;

    // The sheet dialogs, starting from the values given; false when cancelled. Positions count from 0.
    virtual bool AskAddSheet(QString& name, int& position) = 0;
    virtual bool AskCopySheet(QString& name, int& position) = 0;
    virtual bool AskMoveSheet(int& position) = 0;
    virtual bool AskRenameSheet(QString& name) = 0;

    // A new or opened document: every sheet gets its tab and the remembered sheet and label show.
    virtual void OnInitialUpdate() {}
    // The document empties: the tabs and the sheet view go.
    virtual void DeleteAllTabs() {}
    // Commands while the sheet-tab view is shown: true when the sheet view handles or rules the id.
    virtual bool OnViewCommand(int id)
    {
        (void)id;
        return false;
    }
    virtual bool OnUpdateViewCommand(int id, bool* enabled, bool* checked)
    {
        (void)id;
        (void)enabled;
        (void)checked;
        return false;
    }
    // The paper as the rulers measure it in the sheet view, and the view's scroll position; false
    // without a sheet view.
    virtual bool GetRulerPaper(RulerPaper& paper, QPoint& scroll) const
    {
        (void)paper;
        (void)scroll;
        return false;
    }
};
