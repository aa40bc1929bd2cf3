#pragma once

#include "app/DeskScrollView.h"
#include "document/PageDrawView.h"
#include "edit/EditingView.h"
#include "edit/KxToolManager.h"
#include "app/SheetPrintView.h"
#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class CKxPartsContainer;
class CPondrelDoc;
class CPondrelEvent;
class CSheetViewPrinter;
struct RulerPaper;

// The current sheet's whole paper with all its labels, lying on a desk of 11000 x 11000 document units
// around the paper centre. The user picks a label (a double click opens it in the layout view), drags
// one label's contents onto another (Ctrl copies), clears or re-dates a label, zooms and pans. One
// exists at a time, inside the sheet-tab view; printing and export reach it through its document,
// drawing and print state.
class CPondrelSheetView : public DeskScrollView,
                          public PageDrawView,
                          public EditingView,
                          public SheetPrintView
{
    Q_OBJECT
public:
    static constexpr COLORREF kDeskColor = RGB(170, 200, 255);
    static constexpr int kClearCommand = 32876;
    static constexpr int kReDateCommand = 33230;
    static constexpr int kHandToolCommand = 33232;
    static constexpr int kEscapeCommand = 32768;
    static constexpr int kRedrawCommand = 32791;
    static constexpr int kContextMenu = 139;
    // Label drags: Ctrl copies.
    static constexpr int kCopyCursor = 375;
    static constexpr int kMoveCursor = 379;

    explicit CPondrelSheetView(QWidget* parent = nullptr);
    ~CPondrelSheetView() override;

    // The document shown; printing swaps it per sheet and runs the initial update again.
    void SetDocument(CPondrelDoc* document) override { m_pDocument = document; }
    CPondrelDoc* GetDocument() const override { return m_pDocument; }

    // Takes the current sheet and the label it showed last, and centres the paper. Throws
    // std::out_of_range when the current sheet number names no sheet.
    void OnInitialUpdate();
    // Before the window goes: the label at the selected index becomes the document's page again and
    // its in-place editing ends. The destructor stores the selected index as the sheet's last label.
    void OnDestroy();

    // The sheet shown, counted from 0; -1 stores nothing at destruction.
    int GetSheetIndex() const { return m_nSheetIndex; }
    void SetSheetIndex(int index) { m_nSheetIndex = index; }
    int GetSelectedIndex() const { return m_nSelectedIndex; }
    // The selected label's page; null when none or when the document no longer holds it.
    CKxPartsContainer* GetSelectedLabel() const;
    // The label at index becomes the selection (the document's page too) and the view repaints.
    void SelectLabel(int index);
    void SetSelectedLabel(CKxPartsContainer* page, int index);

    // The label at the selected index, zoom 100 % stored, fit-page mode, the paper centred.
    void ResetView();
    void CancelHandTool();
    bool IsHandTool() const { return m_bHandTool; }
    void FitWidth() { SetZoomMode(ViewZoom::kFitWidth); }
    void FitHeight() { SetZoomMode(ViewZoom::kFitHeight); }
    void FitPage() { SetZoomMode(ViewZoom::kFitPage); }
    void SetZoomPreset(int commandId);

    // Screen mapping.
    // The zoom in percent by the zoom mode, 25 .. 400; writes the zoom pane while a label is selected.
    double CalcZoom() override;
    // Zoom steps about a point (null: the paper centre); false when refused with a message.
    bool ZoomIn(const DPoint* point) override { return DeskScrollView::ZoomIn(point); }
    bool ZoomOut(const DPoint* point) override { return DeskScrollView::ZoomOut(point); }
    // 0 none, 1 the next click zooms in, 2 zooms out.
    int GetClickMode() const override { return m_nZoomClickMode; }
    void SetClickMode(int mode) override { m_nZoomClickMode = mode; }
    DPoint ClientToDoc(QPoint client) const;
    QPoint DocToClient(DPoint point) const;

    // Commands while the view is the active one: true when handled.
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, bool* enabled, bool* checked);
    // 32876: clears the selected label after a question.
    void ClearLabel();
    // 33230: re-dates the calendars, years and months of the selected label.
    void ReDateLabel();
    // The source label's background and parts replace the destination's after the questions; a move
    // clears the source. Parts keep their coordinates.
    void MoveOrCopyLabel(CKxPartsContainer* destination, CKxPartsContainer* source, bool copy);
    // Labels can be dragged on free layouts and on fixed ones without one design per block.
    bool CanDragLabels() const;
    // How the context menu is shown: at a global position with the command ids of menu 139 (0 for a
    // separator). The menu is shown modally unless replaced (tests record it).
    std::function<void(QPoint globalPos, const std::vector<int>& ids)> showContextMenu;

    // Drawing: on screen the desk, the paper and every label with the printable frame; on a printer
    // every label.
    void OnDraw(platform::DeviceContext& dc);
    // The paper white with a 4 mm dark-grey shadow to its right and below (dc in document units).
    static void DrawPaper(platform::DeviceContext& dc, const CPondrelDoc& document);
    // The client area as a paint shows it, drop-target highlight included.
    QImage RenderClient() override;

    // Rulers: the marks follow the mouse; they count from the paper's top-left corner.
    bool GetRulerPaper(RulerPaper& paper) const;

    // Update hints: 0 and 1 repaint, 2 repaints the part given.
    void OnUpdate(long hint, void* hintObject);

    // The labels counted by the sheet drawing on screen: [0] pages, [1] labels, [2] labels the document
    // counts; a printer's count goes to the sheet printer's print set.
    int m_screenCounters[3] = {0, 0, 0};
    CSheetViewPrinter& GetPrinter() { return *m_pPrinter; }

    // SheetPrintView.
    void RedoInitialUpdate() override;
    // A repaint of everything (a pending highlight-only repaint is dropped).
    void InvalidateAll() override;
    void DrawPaper(platform::DeviceContext& dc) override { DrawPaper(dc, *m_pDocument); }
    PageDrawView& GetPageDrawView() override { return *this; }
    unsigned GetDeskColor() const override { return kDeskColor; }
    QWidget* GetWidget() const override { return const_cast<CPondrelSheetView*>(this); }
    CPondrelEvent& GetEvent() const { return *m_pEvent; }

    // ViewHost.
    platform::DeviceContext GetClientDC() override;
    void InvalidateRect(const RECT* rect, bool erase) override;
    void InvalidateRgn(const platform::Region& region, bool erase) override;
    ViewHost* SetCapture() override;
    void ReleaseCapture() override;

    // PageDrawView.
    CKxEventDefine* GetDrawContext() const override;
    CKxPartsContainer* GetCurrentDrawPage() const override { return GetSelectedLabel(); }
    int GetCurrentLabelIndex() const override { return m_nSelectedIndex; }
    void CountDrawnLabel(platform::DeviceContext& dc, int kind) override;
    void ResetPagePrintValue() override;
    bool IsFramesOnlyRequested() const override { return m_bSelectionChanged; }
    void ClearFramesOnlyRequest() override { m_bSelectionChanged = false; }
    int GetHighlightIndex() const override { return m_nPreviousIndex; }

    // EditingView.
    CPondrelDoc* GetEditDocument() const override { return m_pDocument; }
    CKxPartsContainer* GetEditPage() const override { return GetSelectedLabel(); }
    CKxToolManager* GetToolManager() const override;
    bool IsLayoutView() const override { return false; }
    std::vector<double>* GetHorzGuides() override { return &m_noGuides; }
    std::vector<double>* GetVertGuides() override { return &m_noGuides; }
    bool IsGuideSnapOn() const override { return false; }
    bool IsGridShown() const override { return false; }
    bool IsGridFit() const override { return false; }
    int GetGridPitch() const override { return 0; }
    DRect GetViewPageRect() const override;
    bool IsRulerCentreOrigin() const override { return false; }
    bool IsContinueParts() const override { return false; }
    int GetUndoDepth() const override { return 0; }
    POINT GetScrollPosition() const override;
    void OnHScroll(int code, int position) override;
    void OnVScroll(int code, int position) override;
    unsigned StartTimer(unsigned id, int milliseconds) override;
    void StopTimer(unsigned id) override;
    void SetEditCursor(int cursor) override;
    void SendCommand(int id) override { OnCommand(id); }

protected:
    bool GetFitPageSize(DPoint& size) const override;
    QSize ScrollPageStep() const override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void EnsureOverlay();
    void ClearOverlay();
    void StepLabel(int delta);
    int LastLabelIndex() const;
    // The label under a document point and its index; null outside every label.
    CKxPartsContainer* HitLabel(DPoint point, int* index);
    void PressLabel(DPoint point);
    void DragOver(QPoint client, bool copy);
    void DropLabel(QPoint client, bool copy);
    void DrawDropTarget(int index);
    void ShowCursorStatus(QPoint client);
    void RepostMouseMove(Qt::KeyboardModifiers modifiers);
    void ShowMenu(QPoint globalPos);
    bool HasDatedParts() const;
    std::vector<class CKxParts*> DatedParts() const;
    void MarkModified();
    void Message(int stringId) override;
    // A device context over no window with the screen mapping, for converting points.
    platform::DeviceContext MappingDC() const;

    CPondrelDoc* m_pDocument = nullptr;
    std::unique_ptr<CPondrelEvent> m_pEvent;
    std::unique_ptr<CSheetViewPrinter> m_pPrinter;
    CKxToolManager m_manager;
    CKxPartsContainer* m_pSelectedLabel = nullptr;
    int m_nSheetIndex = -1;
    int m_nSelectedIndex = 0;
    int m_nPreviousIndex = 0;
    bool m_bSelectionChanged = false;
    bool m_bRepaintPending = false;
    bool m_bDoubleClickPending = false;
    int m_nZoomClickMode = 0;
    COLORREF m_marginColor = 255;

    bool m_bHandTool = false;
    bool m_bHandDrag = false;
    DPoint m_handStart{0.0, 0.0};
    bool m_bCaptured = false;
    bool m_bLeftDown = false;
    QPoint m_lastMouse;
    int m_nDropIndex = -1;
    int m_nTimer = 0;

    // The back buffer with the drop-target highlight (the overlay) over it.
    QImage m_display;
    std::vector<double> m_noGuides;
    mutable QImage m_mapImage = QImage(1, 1, QImage::Format_RGB32);
};
