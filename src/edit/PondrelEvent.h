#pragma once

#include "edit/GuideHit.h"
#include "model/KxEventDefine.h"

#include <deque>
#include <memory>
#include <optional>

class CKxTool;
class CPondrelDoc;
class QObject;
class CKxToolManager;
class EditingView;

// The application's editing context of a page view: snapping to guides and grid, the view's click
// modes and double-click action, guide dragging, cursors, selection handles, auto-scroll, and the
// undo and redo lists of page snapshots.
class CPondrelEvent : public CKxEventDefine
{
public:
    static constexpr unsigned kAutoScrollTimer = 1000;
    static constexpr int kAutoScrollMilliseconds = 50;
    static constexpr int kAutoScrollStep = 5;
    // Device pixels within which a point snaps to a guide, and within which a guide is hit.
    static constexpr double kSnapPixels = 12.0;
    static constexpr double kGuideHitPixels = 10.0;
    static constexpr int kPropertiesCommand = 32871;
    static constexpr int kTableModeCommand = 130;

    CPondrelEvent();
    ~CPondrelEvent() override;

    // The view's editing side; the owner also sets the drawing side with SetView.
    void SetEditingView(EditingView* view) { m_pEditView = view; }
    EditingView* GetEditingView() const { return m_pEditView; }

    ViewHost* SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const { return m_bCaptured != 0; }
    bool UseRotatedFrame(CKxParts* part) override;
    DPoint GetHandleSize(CKxParts* part) override;
    void ClampPoint(DPoint* point) override;
    void ClampMove(DPoint* offset, const DRect& rect) override;
    void AutoScroll(ToolManagerState* manager, CKxPartsContainer* page, DPoint point) override;
    // Tools that end go back to the select tool.
    int OnToolEnd(ToolManagerState* manager) override;
    int OnPartFinished(ToolManagerState* manager, CKxPartsContainer* page, CKxParts* part) override;
    void OnDoubleClick(CKxPartsContainer* page, UINT flags) override;
    GuideHit* HitGuide(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point) override;
    void BeginGuideDrag(ToolManagerState* manager, GuideHit* record, UINT flags, DPoint point) override;
    void DragGuide(ToolManagerState* manager, GuideHit* record, UINT flags, DPoint point) override;
    int OnViewClick(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point) override;
    void DrawHandles(platform::DeviceContext& dc, CKxParts* part, CKxPartsContainer* page, int flag) override;
    void SetToolCursor(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point) override;
    void SetHoverCursor(ToolManagerState* manager, CKxPartsContainer* page, UINT flags,
                        DPoint point) override;
    void RecordUndo() override;
    void SetAutoScrollTimer(bool on) override;
    void ScrollBy(DPoint anchor, DPoint point) override;

    // Undo points: a snapshot of the current page, at most the view's undo depth of them. A point
    // taken for a change (not by Redo) empties the redo list.
    virtual void SaveUndoState(int flag);
    // Undo and redo put another page in place: the document is modified unless that page is the same.
    void Undo();
    void Redo();

    // A step is what a command, a dialog's OK or a tool's gesture does from its first undo point to
    // its end. A step that leaves the page as it was takes nothing: its points go, the older point the
    // depth let go of and the redo list its first point emptied come back, and so does the modified
    // flag (unless a save cleared it meanwhile). Scopes nest; the end of the outermost settles the
    // step, or leaves it to a later end while a tool holds the mouse; what other commands mark meanwhile
    // keeps the flag however the page settles. A step that ends with a text being edited keeps its
    // points. A point taken outside every scope is settled once the program waits for input again.
    class StepScope
    {
    public:
        explicit StepScope(CPondrelEvent& context);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        CPondrelEvent& m_context;
    };
    // Opens the step before its first undo point, for a dialog that changes the page while it is open.
    void BeginStep();
    bool HasOpenStep() const { return m_step.has_value(); }
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
    void ClearUndoLists();
    // Insert commands keep the lists aside while they run and put them back at the end.
    void StashUndoLists();
    void RestoreUndoLists();
    void ClearStashes();

    // Snapping of a point and of a moved rectangle (its edges after the offset); true when it snapped.
    bool SnapPointToGuides(DPoint* point);
    bool SnapPointToGrid(DPoint* point);
    bool SnapMoveToGuides(DPoint* offset, const DRect& moved);
    bool SnapMoveToGrid(DPoint* offset, const DRect& moved);

    // The guide within reach of point (device pixels): fills record and answers its cursor, else 0.
    int GetGuideCursor(DPoint point, GuideHit* record);
    // A guide just brought out of a ruler: the pull's guide hit takes this one, whatever guide lies
    // near it. A pull that ends without letting it go (Esc, a right press) takes it away again.
    void BeginRulerPull(bool horizontal, double position);
    void EndRulerPull();
    // The dotted line across the client area at a guide position; drawn twice it is gone.
    void DrawGuideFeedback(const GuideHit& record, double position);
    // The cursor of a selection handle.
    static int GetResizeCursor(CKxParts* part, int handle, CKxEventDefine* ctx);
    // Whether handle is the rotation handle of the part, as the handles are drawn and hit.
    bool IsRotationHandle(CKxParts* part, int handle);

    // After the view scrolled from before, the current tool's last point follows the scrolled pixels.
    void AdjustLastPointForScroll(POINT before);

    GuideHit& GetGuideRecord() { return m_guideHit; }
    unsigned GetAutoScrollTimerId() const { return m_nTimer; }

private:
    // The finishing step of a part a tool has just made.
    void FinishPart(CKxParts* part);
    // Snapshots never change once taken, so a list is kept aside by sharing them.
    using Snapshots = std::deque<std::shared_ptr<CKxPartsContainer>>;
    // The open step: its page, the page as it was, and the lists and flag to put back.
    struct OpenStep
    {
        CKxPartsContainer* page = nullptr;
        std::shared_ptr<CKxPartsContainer> before;
        Snapshots undo;
        Snapshots redo;
        bool modified = false;
        // The document's change count when the step opened, and how much of its movement since was the
        // step's own doing: its points and the work of the scopes that opened it or took its points.
        unsigned long long opened = 0;
        unsigned long long own = 0;
        // The last outermost scope that opened the step or took one of its points (0: none).
        unsigned long long workedScope = 0;
    };

    CKxToolManager* Manager() const;
    CKxPartsContainer* Page() const;
    CPondrelDoc* Document() const;
    std::shared_ptr<CKxPartsContainer> Snapshot(const CKxPartsContainer& page) const;
    void TrimToDepth(Snapshots& list) const;
    // A snapshot of the page onto the undo list (also into *pushed), the document marked modified;
    // false without a view or page. Redo takes its own point this way and keeps the rest of the redo
    // list.
    bool PushUndoPoint(std::shared_ptr<CKxPartsContainer>* pushed = nullptr);
    OpenStep StepFromHere(std::shared_ptr<CKxPartsContainer> before) const;
    unsigned long long ChangeCount() const;
    // The outermost scope running now does the step's work: it opened the step or took its point.
    void MarkScopeWorked();
    // The marks of the outermost scope running now that came after the step opened, when that scope
    // did the step's work; a scope that only ran while a held step waited (a print sheet storing its
    // offsets) marked something the settle's comparison of the page cannot see.
    unsigned long long ScopeMarks(const OpenStep& step) const;
    // Whether something besides the step marked the document since the step opened: a change outside
    // the page, made while a held step waited for the mouse.
    bool MarkedByOthers(const OpenStep& step) const;
    // Settles the open step whatever scopes run; false, leaving it open, while a tool holds the mouse.
    bool Settle();
    // Before the lists change otherwise: the open step is settled where it can be, else kept as taken.
    void CloseStep();
    void SettleWhenIdle();
    POINT GridOrigin() const;
    void SetCursor(int cursor);
    void SetSelectToolCursor(CKxTool* tool, UINT flags);
    void SetSelectHoverCursor(CKxPartsContainer* page, UINT flags, DPoint point);
    // The sizing cursor of the table's rule under point (nothing off its inner rules), or of its
    // selected rule when point is null.
    void SetTableRuleCursor(CKxParts* part, const DPoint* point);

    EditingView* m_pEditView = nullptr;
    unsigned m_nTimer = 0;
    Snapshots m_undo;
    Snapshots m_redo;
    Snapshots m_stashedUndo;
    Snapshots m_stashedRedo;
    int m_bStashedModified = 0;
    GuideHit m_guideHit;
    int m_bCaptured = 0;
    std::optional<GuideHit> m_pulled;

    std::optional<OpenStep> m_step;
    int m_stepDepth = 0;
    // The document's change count as the outermost scope began, and that scope's number.
    unsigned long long m_scopeStart = 0;
    unsigned long long m_scopeSerial = 0;
    bool m_bSettlePosted = false;
    // Owns the queued settle, so that none outlives the context.
    std::unique_ptr<QObject> m_pSettleOwner;

    int HitHorizontalGuide(DPoint device, GuideHit* record);
    int HitVerticalGuide(DPoint device, GuideHit* record);
    // The strips one pixel either side of a guide position, across the client area, repainted.
    void InvalidateGuideStrip(bool horizontal, double position);
};

// a lies strictly within b +- 12, respectively b +- 10.
bool IsNearWide(double a, double b);
bool IsNearNarrow(double a, double b);
// Whether the part is of the registered class of that name or derived from it; false while no such
// class is registered.
bool IsPartOfClass(const CKxParts* part, const char* className);
