#pragma once

#include "edit/EditingView.h"
#include "edit/KxToolManager.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class CKxHyouParts;
class CKxParts;
class CPondrelTextParts;
class CPondrelEvent;
class CPondrelView;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The layout view's input: mouse, wheel, keys and the context menu turned into editing through the
// view's tool manager and editing context, which this object makes and attaches to the view. It
// also answers the editing context's questions about the view, and keeps the hand tool.
class LayoutViewInput : public QObject, public EditingView
{
    Q_OBJECT
public:
    static constexpr int kSelectToolCommand = 32803;
    static constexpr int kHandToolCommand = 33232;
    static constexpr int kEscapeCommand = 32768;
    static constexpr int kContextMenu = 138;
    static constexpr int kTableContextMenu = 599;

    explicit LayoutViewInput(CPondrelView& view);
    ~LayoutViewInput() override;

    CPondrelEvent& GetContext() const { return *m_pContext; }
    CKxToolManager& GetManager() { return m_manager; }
    bool IsHandTool() const { return m_bHandTool; }
    // The table-editing mode.
    bool IsFineSelect() const override { return m_bFineSelect; }
    void SetFineSelect(bool on) { m_bFineSelect = on; }
    // The only selected part when it is a table in cell mode.
    CKxHyouParts* SelectedTableInCellMode() const;
    // The main frame picked another tool: the hand tool ends and the select tool starts.
    void EndHandTool();
    // A pull from a ruler that ends other than by a release in the page (the view changes, the window
    // closes or loses the mouse) leaves no guide.
    void AbandonGuidePull();
    // A press whose release can no longer come to the page (a modal window opened, the window lost the
    // mouse, the view was hidden, or a move or press shows the button up) ends as Esc ends it: its drag
    // is not applied, no feedback stays, and the step it held settles. A guide pull is abandoned.
    void EndHeldPress();
    // The tool-choice commands; true when id is one of them.
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, bool* enabled, bool* checked);

    // The view's own press and release at a point in document units, as the mouse gives them.
    void PressAt(DPoint point, UINT flags);
    void ReleaseAt(DPoint point, UINT flags);
    // The picture a new picture box receives (the image chooser once it exists); null for none.

    // Re-posts a mouse move at the last mouse position with the given Shift and Ctrl state while the
    // left button is down, so that a drag follows a modifier change or the auto-scroll timer.
    void RepostMouseMove(Qt::KeyboardModifiers modifiers);
    // The place of the last left-button press, for pasting at the click.
    DPoint GetPastePoint() const { return m_pastePoint; }
    bool IsPasteAtClick() const { return m_bPasteAtClick; }
    void SetPasteState(bool atClick, DPoint point)
    {
        m_bPasteAtClick = atClick;
        m_pastePoint = point;
    }

    // How the context menu is shown: at a global position with the command ids of its items (0 for a
    // separator) and their enabling. The menu is shown modally unless replaced (tests record it).
    struct MenuItem
    {
        int id;
        QString text;
        bool enabled;
    };
    std::function<void(QPoint globalPos, const std::vector<MenuItem>& items)> showContextMenu;

    // EditingView.
    CPondrelDoc* GetEditDocument() const override;
    CKxPartsContainer* GetEditPage() const override;
    CKxToolManager* GetToolManager() const override;
    std::vector<double>* GetHorzGuides() override;
    std::vector<double>* GetVertGuides() override;
    bool IsGuideSnapOn() const override;
    bool IsGridShown() const override;
    bool IsGridFit() const override;
    int GetGridPitch() const override;
    DRect GetViewPageRect() const override;
    bool IsRulerCentreOrigin() const override;
    bool IsContinueParts() const override;
    int GetUndoDepth() const override;
    int GetClickMode() const override;
    void SetClickMode(int mode) override;
    POINT GetScrollPosition() const override;
    void OnHScroll(int code, int position) override;
    void OnVScroll(int code, int position) override;
    unsigned StartTimer(unsigned id, int milliseconds) override;
    void StopTimer(unsigned id) override;
    void SetEditCursor(int cursor) override;
    void SendCommand(int id) override;
    bool ZoomIn(const DPoint* point) override;
    bool ZoomOut(const DPoint* point) override;
    void ActivateView() override;
    void OnPageRestored() override;
    void AlignToPoint(DPoint point) override;
    int AlignToPart(DPoint point) override;

public slots:
    // The auto-scroll timer's tick.
    void OnTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DPoint ToDocument(QPoint client) const;
    static UINT KeyFlags(Qt::KeyboardModifiers modifiers);
    void OnButtonDown(QMouseEvent* event);
    void OnMouseMove(QMouseEvent* event);
    void OnButtonUp(QMouseEvent* event);
    void OnDoubleClick(QMouseEvent* event);
    void OnRButtonDown(QMouseEvent* event);
    void OnContextMenu(QContextMenuEvent* event);
    void OnWheel(QWheelEvent* event);
    bool OnKeyDown(QKeyEvent* event);
    bool OnKeyUp(QKeyEvent* event);
    // Whether the left button is up though the page still waits for its release.
    bool LostRelease(Qt::MouseButtons buttons) const;
    void EndInPlaceEdit();
    // The application text or picture part of a creation drag still open with the rectangle tool.
    CKxParts* OpenCreation();
    bool IsBoxTooSmall(CKxParts* part, DPoint point) const;
    // The text sheet on the new part; false when cancelled.
    bool FinishNewText(CPondrelTextParts& part, int* savedAutoSize);
    void RemoveEmptyNewTexts(CKxPartsContainer* page);
    void FinishPicture(CKxPartsContainer* page, UINT flags, DPoint point);
    // given: the size the chooser gave the part, zero when none.
    static void LimitToPlaceholder(CKxParts& part, const CKxParts& placeholder, DPoint given);
    // A press with the rectangle tool armed for library text moves the editing to the text part hit;
    // false when it is not such a press.
    bool PressOnLibraryText(DPoint point);
    void ShowMenu(QPoint globalPos, const std::vector<MenuItem>& items);
    void Scroll(bool horizontal, int code, int position);

    CPondrelView& m_view;
    CPondrelEvent* m_pContext = nullptr;
    CKxToolManager m_manager;
    QTimer m_timer;
    bool m_bHandTool = false;
    bool m_bFineSelect = false;
    bool m_bLeftDown = false;
    QPoint m_lastMouse;
    Qt::KeyboardModifiers m_modifiers;
    DPoint m_pastePoint;
    bool m_bPasteAtClick = false;
};
