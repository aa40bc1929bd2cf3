#pragma once

#include "edit/KxPointTool.h"
#include "edit/KxRectTool.h"
#include "edit/KxRotateTool.h"
#include "edit/KxScrollTool.h"
#include "edit/KxSelectTool.h"
#include "model/ToolManagerState.h"

class CKxEventDefine;
class CKxParts;
class CKxPartsContainer;
class EditingView;
class ViewHost;

// The tools of one page view: forwards the view's mouse and key events to the current tool and
// switches tools when one asks for it during an event.
class CKxToolManager : public ToolManagerState
{
public:
    enum Kind
    {
        kSelect = 0,
        kRect = 1,
        kPoint = 2,
        kRotate = 3,
        kScroll = 4,
    };

    CKxToolManager();
    CKxToolManager(const CKxToolManager&) = delete;
    CKxToolManager& operator=(const CKxToolManager&) = delete;
    ~CKxToolManager() override = default;

    // The context gets the view; the manager and every tool get the context.
    void Attach(ViewHost* host, EditingView* view, CKxEventDefine* ctx);
    CKxEventDefine* GetContext() const { return m_pContext; }
    EditingView* GetEditingView() const { return m_pView; }

    void OnButtonDown(CKxPartsContainer* page, UINT flags, double x, double y);
    void OnMouseMove(CKxPartsContainer* page, UINT flags, double x, double y);
    void OnButtonUp(CKxPartsContainer* page, UINT flags, double x, double y);
    void OnDoubleClick(CKxPartsContainer* page, UINT flags, double x, double y);
    void OnRButtonDown(CKxPartsContainer* page, UINT flags, double x, double y);
    void OnKey(CKxPartsContainer* page, UINT key, UINT repeat, UINT flags);

    // A pull from a ruler: the select tool drags the guide the press brought out, whatever tool is
    // armed, and the armed tool takes the mouse again once the guide is let go or the pull is abandoned.
    void PullGuide(CKxPartsContainer* page, UINT flags, double x, double y);
    bool IsPullingGuide() const { return m_bPulling != 0; }
    // Abandons a pull still running; nothing otherwise.
    void EndGuidePull();
    // Whether a press is being dragged: a tool holds the mouse, or a guide is being pulled.
    bool HoldsPress() const;
    // The view dropped the feedback drawn so far: the tools dragging draw afresh from their next move.
    void OnFeedbackDropped();

    void RequestTool(int kind);
    void SwitchTool();
    // Starts a tool at once. With point (kind 2) the part is placed: built at the point with size
    // (centred false) or moved so that its centre lies on the point (centred true).
    void BeginTool(int kind, CKxPartsContainer* page, CKxParts* part = nullptr, const DPoint* point = nullptr,
                   DPoint size = DPoint{}, bool centred = false);

    int GetToolKind() const override { return m_nKind; }
    DPoint GetDragStart() const override;
    DPoint GetDragLast() const override;

    CKxTool* GetCurrentTool() const { return m_pTool; }
    bool IsSwitchPending() const { return m_bSwitchPending != 0; }
    bool IsPlacing() const { return m_bPlacing != 0; }
    CKxSelectTool& GetSelectTool() { return m_select; }
    CKxRectTool& GetRectTool() { return m_rect; }
    CKxPointTool& GetPointTool() { return m_point; }
    CKxRotateTool& GetRotateTool() { return m_rotate; }
    CKxScrollTool& GetScrollTool() { return m_scroll; }

private:
    CKxTool* ToolOfKind(int kind);
    void CarryOutSwitch();
    // After an event of a pull: the pull is over when the select tool no longer drags.
    void EndPullWhenIdle();
    void FinishPull();

    int m_nKind = kSelect;
    CKxTool* m_pTool = nullptr;
    CKxEventDefine* m_pContext = nullptr;
    EditingView* m_pView = nullptr;
    int m_bSwitchPending = 0;
    int m_nRequested = 0;
    int m_bPlacing = 0;
    int m_bPulling = 0;
    CKxSelectTool m_select;
    CKxRectTool m_rect;
    CKxPointTool m_point;
    CKxRotateTool m_rotate;
    CKxScrollTool m_scroll;
};
