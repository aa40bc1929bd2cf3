#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <vector>

class CKxPartsContainer;
class CKxToolManager;
class CPondrelDoc;

// Cursor ids the editing context asks for: the program's own cursors by resource number and the
// system's shapes by their usual numbers.
enum EditCursor : int
{
    kCursorNone = 0,
    kCursorArrow = 32512,
    kCursorIBeam = 32513,
    kCursorCross = 32515,
    kCursorSizeNWSE = 32642,
    kCursorSizeNESW = 32643,
    kCursorSizeWE = 32644,
    kCursorSizeNS = 32645,
    kCursorSizeAll = 32646,
    kCursorGrab = 188,
    kCursorHand = 189,
    kCursorZoomIn = 373,
    kCursorFineSelect = 376,
    kCursorCopyMove = 381,
    kCursorMove = 382,
    kCursorPencil = 383,
    kCursorRotate = 385,
    kCursorAdjust = 386,
    kCursorZoomOut = 387,
};

// Scroll requests of the editing context and the tools, as a scroll bar would send them.
enum EditScroll : int
{
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollThumbTrack = 5,
};

// What the editing context reads and drives of the view that owns it, beyond drawing and converting
// (ViewHost): the document and page, guides, grid, click mode and options, scrolling, the timer,
// cursors, and the commands it sends. The layout view and the sheet view implement it; tests use a
// small fake.
class EditingView
{
public:
    virtual ~EditingView() = default;

    virtual CPondrelDoc* GetEditDocument() const = 0;
    virtual CKxPartsContainer* GetEditPage() const = 0;
    virtual CKxToolManager* GetToolManager() const = 0;
    virtual bool IsLayoutView() const { return true; }

    // Guides (y of horizontal guides, x of vertical guides, document units) and their snapping.
    virtual std::vector<double>* GetHorzGuides() = 0;
    virtual std::vector<double>* GetVertGuides() = 0;
    virtual bool IsGuideSnapOn() const = 0;
    // Grid: shown, fit and pitch in document units.
    virtual bool IsGridShown() const = 0;
    virtual bool IsGridFit() const = 0;
    virtual int GetGridPitch() const = 0;
    // The page rectangle around the origin and whether the rulers count from its centre.
    virtual DRect GetViewPageRect() const = 0;
    virtual bool IsRulerCentreOrigin() const = 0;

    // Options.
    virtual bool IsContinueParts() const = 0;
    virtual int GetUndoDepth() const = 0;
    virtual bool IsFineSelect() const { return false; }
    // 0 none, 1 zoom in, 2 zoom out, 3 align to a point, 4 align to a part.
    virtual int GetClickMode() const = 0;
    virtual void SetClickMode(int mode) = 0;

    // The device scroll position of the client area's top-left corner.
    virtual POINT GetScrollPosition() const = 0;
    virtual void OnHScroll(int code, int position) = 0;
    virtual void OnVScroll(int code, int position) = 0;
    // A window timer: answers the id it runs under, 0 when it could not start.
    virtual unsigned StartTimer(unsigned id, int milliseconds) = 0;
    virtual void StopTimer(unsigned id) = 0;
    virtual void SetEditCursor(int cursor) = 0;

    // Commands sent to the view at once (part properties 32871, table mode 130).
    virtual void SendCommand(int id) = 0;
    // Zoom steps about a point; false when refused (the view tells the user).
    virtual bool ZoomIn(const DPoint* point) = 0;
    virtual bool ZoomOut(const DPoint* point) = 0;
    // Aligning the selection to a point, or to the part under it (0 when no part was taken).
    virtual void AlignToPoint(DPoint point) { (void)point; }
    virtual int AlignToPart(DPoint point)
    {
        (void)point;
        return 0;
    }
    // The view becomes the frame's active view and takes the focus.
    virtual void ActivateView() {}
    // After an undo or redo replaced the page: repaint, the text bar and the object list follow.
    virtual void OnPageRestored() {}
};
