#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <functional>

class CKxParts;
class CKxPartsContainer;
class ToolManagerState;
class ViewHost;
struct GuideHit;

namespace platform {
class DeviceContext;
}

// The editing context: how parts and tools call back into the view that shows a page (capture, handle
// geometry, keeping points on the desk, unit conversion, feedback, invalidation) and the hooks the
// application's context overrides. Every operation has a working base behaviour; with no view the
// operations that need one do nothing and conversions leave their values unchanged.
class CKxEventDefine
{
public:
    static constexpr double kUnitsPerInch = 254.0;
    // The desk around the page origin, in document units.
    static constexpr double kPageExtent = 11000.0;

    CKxEventDefine() = default;
    CKxEventDefine(const CKxEventDefine&) = delete;
    CKxEventDefine& operator=(const CKxEventDefine&) = delete;
    virtual ~CKxEventDefine() = default;

    ViewHost* GetView() const { return m_pView; }
    void SetView(ViewHost* view) { m_pView = view; }
    int GetContextMenuSwitch() const { return m_nContextMenu; }
    void SetContextMenuSwitch(int value) { m_nContextMenu = value; }
    int GetPrintInvert() const { return m_bPrintInvert; }
    void SetPrintInvert(int value) { m_bPrintInvert = value; }
    int GetHideHandles() const { return m_bHideHandles; }
    void SetHideHandles(int value) { m_bHideHandles = value; }
    int GetNoHandles() const { return m_bNoHandles; }
    void SetNoHandles(int value) { m_bNoHandles = value; }

    // Virtual operations in slot order.

    virtual bool FirstQuery();
    virtual bool SecondQuery();
    // Answers the view that held the capture before, or null.
    virtual ViewHost* SetCapture();
    virtual void ReleaseCapture();
    virtual bool UseRotatedFrame(CKxParts* part);
    // Half the side of a handle square in document units.
    virtual DPoint GetHandleSize(CKxParts* part);
    virtual DRect GetHandleRect(CKxParts* part, int handle);
    virtual void ClampPoint(DPoint* point);
    virtual void ClampRect(DRect* amounts, const DRect& rect);
    virtual void ClampMove(DPoint* offset, const DRect& rect);
    virtual void AutoScroll(ToolManagerState* manager, CKxPartsContainer* page, DPoint point);
    virtual int OnToolEnd(ToolManagerState* manager);
    virtual int OnPartFinished(ToolManagerState* manager, CKxPartsContainer* page, CKxParts* part);
    virtual void OnDoubleClick(CKxPartsContainer* page, UINT flags);
    virtual GuideHit* HitGuide(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void BeginGuideDrag(ToolManagerState* manager, GuideHit* record, UINT flags, DPoint point);
    virtual void DragGuide(ToolManagerState* manager, GuideHit* record, UINT flags, DPoint point);
    virtual int OnViewClick(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void DragHook(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void ReleaseHook(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void SpareHookA();
    virtual void SpareHookB();
    virtual void DrawRubberBand(ToolManagerState* manager);
    virtual void DrawSelectionOutline(CKxPartsContainer* page, DPoint offset);
    virtual void DrawPartOutline(CKxParts* part, const DPoint* rubber);
    virtual void DrawPartOutlineAt(CKxParts* part, DPoint offset);
    virtual void DrawHandles(platform::DeviceContext& dc, CKxParts* part, CKxPartsContainer* page, int flag);
    // A null rectangle repaints the whole view. False without a view.
    virtual bool InvalidateDocRect(const DRect* rect, bool erase);
    virtual void SetToolCursor(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void SetHoverCursor(ToolManagerState* manager, CKxPartsContainer* page, UINT flags, DPoint point);
    virtual void RecordUndo();
    virtual void OnEndEdit(CKxParts* part);
    virtual void SizeToDevice(DPoint* size);
    virtual void RectToDevice(DRect* rect);
    virtual void LPtoDP(DPoint* point);
    virtual void SizeToDoc(DPoint* size);
    virtual void RectToDoc(DRect* rect);
    virtual void DPtoLP(DPoint* point);
    virtual double GetUnitsPerInch();
    virtual DPoint GetPageExtent();
    virtual void SetAutoScrollTimer(bool on);
    virtual void ScrollBy(DPoint anchor, DPoint point);
    virtual void SetStoredPoint(int x, int y);
    // Copies both values; true when both are non-zero.
    virtual bool GetStoredPoint(POINT* out);

    // Runs draw on a client DC of the view prepared for document units, with the black dotted inverting
    // pen, the null brush and the window origin shifted by -offset (truncated), then restores the DC.
    // Drawing the same figure twice erases it. Nothing without a view.
    void DrawFeedback(DPoint offset, const std::function<void(platform::DeviceContext&)>& draw);

    // How label frames are drawn into dc: 1 on screen, the application's print-frame setting while
    // printing (0: no frames). The guides go with them: always on screen, on paper with a non-zero
    // setting.
    static int GetFrameDrawFlag(const platform::DeviceContext& dc);
    static bool IsFrameDrawn(const platform::DeviceContext& dc);

private:
    // A device context without a target, mapped as the view draws in document units.
    platform::DeviceContext MappingDC();

    ViewHost* m_pView = nullptr;
    int m_nContextMenu = 1;
    int m_bPrintInvert = 0;
    int m_bHideHandles = 0;
    int m_bNoHandles = 0;
    int m_storedPoint[2] = {0, 0};
};

// True when part is a table that edits single cells in this context; false for null.
bool IsTableInCellMode(CKxEventDefine* ctx, CKxParts* part);
