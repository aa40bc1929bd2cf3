#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <functional>

class CKxEventDefine;
class CKxParts;
class CKxPartsContainer;
class CKxToolManager;

// Mouse flags as the view passes them, and the keys the tools know.
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT VK_SHIFT = 16;
constexpr UINT VK_CONTROL = 17;
constexpr UINT VK_ESCAPE = 27;
constexpr UINT VK_SPACE = 32;
constexpr UINT VK_PRIOR = 33;
constexpr UINT VK_NEXT = 34;
constexpr UINT VK_LEFT = 37;
constexpr UINT VK_UP = 38;
constexpr UINT VK_RIGHT = 39;
constexpr UINT VK_DOWN = 40;

// The base of the editing tools. States: 0 idle; 1 dragging a handle, creating or rotating; 2 moving;
// 3 dragging a guide; 4 rubber band; 1000 a drag the context owns. Mouse points are in document units.
class CKxTool
{
public:
    static constexpr int kContextDrag = 1000;

    CKxTool() = default;
    CKxTool(const CKxTool&) = delete;
    CKxTool& operator=(const CKxTool&) = delete;
    virtual ~CKxTool() = default;

    void Attach(CKxEventDefine* ctx, CKxToolManager* manager)
    {
        m_pContext = ctx;
        m_pManager = manager;
    }

    int GetState() const { return m_nState; }
    CKxParts* GetPart() const { return m_pPart; }
    int GetHandle() const { return m_nHandle; }
    DPoint GetStart() const { return m_start; }
    DPoint GetLast() const { return m_last; }
    void SetLast(DPoint point) { m_last = point; }
    bool IsFirstMovePending() const { return m_bFirstMove != 0; }

    virtual void OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void OnDoubleClick(CKxPartsContainer* page, UINT flags);
    virtual void OnRButtonDown(CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void Unused();
    // Esc ends the tool's operation, Page Up and Page Down scroll (Ctrl: sideways).
    virtual void OnKey(CKxPartsContainer* page, UINT key, UINT flags);
    virtual void Finish(CKxPartsContainer* page);
    // Cancels the operation in progress; true when one was cancelled.
    virtual bool End(bool deletePart, CKxPartsContainer* page, bool returnToSelect);
    // The view dropped the feedback drawn so far (it scrolled, or repainted the page afresh): the next
    // move draws without erasing.
    virtual void OnFeedbackDropped() { m_bFeedbackLost = 1; }

protected:
    // The press ended a part's in-place editing: true when there was one (the press then does
    // nothing else in the select tool).
    bool EndInPlaceEdit(CKxPartsContainer* page);
    void TakeCapture();
    void DropCapture();
    void SetToolCursor(CKxPartsContainer* page, UINT flags, DPoint point);
    // The part's handles changed with the selection: the view repaints them (its page drawing draws
    // the handles of the selected parts).
    void RefreshHandles(CKxParts* part);
    void UpdateViews(long hint, CKxParts* part);
    void MarkModified(CKxPartsContainer* page);
    void RequestEndKind();
    // Every selected part deselected and invalidated.
    void DeselectAllParts(CKxPartsContainer* page);
    // The press went to the context (a click mode): its drag runs with the mouse captured. True when
    // it did; the press then does nothing else.
    bool StartContextDrag(CKxPartsContainer* page, UINT flags, DPoint point);
    // A move outside the tool's own drag goes to the context's drag, or sets the hover cursor. True
    // when it did; the move then does nothing else.
    bool PassMoveOutsideDrag(CKxPartsContainer* page, UINT flags, DPoint point);
    // A right press ends the operation; the context menu stays shut always, or only when the press
    // cancelled something.
    void EndOnRightPress(bool menuShutAlways);
    // Space opens or closes the template; its feedback, when shown, goes first and comes back after.
    void ToggleTemplateClosed(bool feedbackShown, const std::function<void()>& drawFeedback);
    // What every End leaves: no handle, state 0, feedback not lost, no auto-scroll.
    void ResetAfterEnd();

    int m_nState = 0;
    CKxParts* m_pPart = nullptr;
    int m_nHandle = 0;
    DPoint m_start;
    DPoint m_last;
    int m_bFirstMove = 0;
    CKxEventDefine* m_pContext = nullptr;
    CKxToolManager* m_pManager = nullptr;
    int m_bFeedbackLost = 0;
};

// Whether handle is the part's rotation handle: with the upright box handle 1 of 4 or 5 handles and
// handle 2 of 8 or 9; with the rotated frame handle 2 of any part but polygons and curves.
bool IsRotationHandle(CKxEventDefine* ctx, CKxParts* part, int handle);

// Scale factors of a box drag: handle h moved by d about the opposite handle o (1 where h and o line up).
DPoint ScaleFactors(DPoint h, DPoint o, DPoint d);
