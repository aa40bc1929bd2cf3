#pragma once

#include "app/DeskScrollView.h"
#include "document/PageDrawView.h"
#include "edit/ViewGrid.h"
#include "edit/ViewGuides.h"
#include "model/PartList.h"
#include "parts/HyouRecords.h"
#include "parts/QrRecords.h"
#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCalendarSheet;
class CKxCalendarParts;
class CKxEventDefine;
class CKxGroupParts;
class CKxHyouParts;
class CKxQRcodeParts;
class CPondrelTextParts;
class CPositionPage;
struct FIGURE_DEFAULTS;
class CMainFrame;
class NewTextSheet;
class CKxParts;
class CKxPartsContainer;
class CPondrelDoc;
class LayoutViewInput;
class LayoutViewPrinter;

// The layout view: one page of the current sheet lying on a desk of 11000 x 11000 document units
// (0.1 mm) around the page centre, shown at a zoom and scrolled. It draws the desk, the label areas,
// the background, the grid, the parts, the printable frame and the guides, keeps the guide, grid and
// zoom state, and answers the selection queries the commands share. Feedback drawn with inverting
// raster operations goes to an overlay image that each paint composites over the page.
class CPondrelView : public DeskScrollView, public PageDrawView
{
    Q_OBJECT
public:
    // Status-bar panes the view writes.
    static constexpr int kCalendarPane = 1;
    static constexpr int kSelectionPane = 2;

    // The properties command, enabled here and handled with the property sheets.
    static constexpr int kPropertiesCommand = 32871;
    static constexpr int kUndoCommand = 57643;
    static constexpr int kRedoCommand = 57644;

    explicit CPondrelView(QWidget* parent = nullptr);
    ~CPondrelView() override;

    // The document the view shows; the view does not own it. Null shows nothing.
    void SetDocument(CPondrelDoc* document) { m_pDocument = document; }
    CPondrelDoc* GetDocument() const { return m_pDocument; }

    // The page shown becomes the document's page of the current tab page, the scroll sizes are set
    // with the page centred.
    void OnInitialUpdate(int labelIndex);
    // Update hints of the document: 0 and 1 repaint, 2 repaints the part given, kHintSelection redraws
    // the selection.
    void OnUpdate(ViewHost* sender, long hint, void* hintObject);

    CKxPartsContainer* GetPage() const { return m_pPage; }
    void SetPage(CKxPartsContainer* page);
    // Takes an undo point, puts the page's parts in this order (front first; parts not named keep their
    // order behind them), clears the selection, repaints and marks the document modified.
    void SetPartOrder(const std::vector<CKxParts*>& order);

    // The editing context parts and tools call back through. The editing issue replaces it by the
    // application's context through SetEditingContext.
    CKxEventDefine& GetEvent() const { return *m_pEvent; }
    void SetEditingContext(std::unique_ptr<CKxEventDefine> context);

    // Config options: continue parts, guide snapping, the grid, undo depth, margin colour, and the
    // colour scheme's desk, grid and guide colours.
    void ReloadOptions();
    bool IsContinueParts() const { return m_bContinueParts; }
    int GetUndoDepth() const { return m_nUndoDepth; }
    // 0 none, 1 zoom in, 2 zoom out, 3 align to a point, 4 align to a part.
    int GetClickMode() const { return m_clickMode; }
    void SetClickMode(int mode) override { m_clickMode = mode; }
    // Mouse, wheel, key and context-menu input through the tools and the editing context.
    LayoutViewInput& GetInput() const { return *m_pInput; }
    // Printing, export and redraw (57607, 57608, 33057, 32791).
    LayoutViewPrinter& GetPrinter() const { return *m_pPrinter; }
    void SetColorScheme(unsigned desk, unsigned grid, unsigned guide);

    // Screen mapping.
    // The zoom in percent by the zoom mode; 0 without pages. Writes the zoom pane.
    double CalcZoom() override;
    void RefreshLayout();
    // The whole client area painted again from the document: no feedback of any drag stays.
    void RedrawFromDocument();
    // Converts between the view's client pixels and document units with the current mapping.
    DPoint ClientToDoc(QPoint client);
    QPointF DocToClient(DPoint point);

    // Zoom commands.
    void SetZoomPreset(int commandId);

    // Guides and grid.
    ViewGuides& GetGuides() { return m_guides; }
    const ViewGrid& GetGrid() const { return m_grid; }
    bool IsGuideSnapOn() const { return m_bGuideSnap; }
    void SaveGuideLines() const;
    void LoadGuideLines();
    // A click on a ruler at a point of the ruler (taken as a point of this view's client area): a
    // guide of the ruler's direction 5 mm before the point.
    void AddGuideFromRuler(bool horizontalRuler, QPoint rulerPoint);
    // The page rectangle centred on the origin, in document units.
    DRect GetViewPageRect() const;

    // In-place text editing: ends it (deleting a part left empty, else selecting it; true when the
    // part stays), ends it and returns to the select tool, and starts it on the one selected unlocked
    // library text part.
    static constexpr int kEditTextCommand = 32890;
    bool EndTextEdit();
    void ResetTool();
    bool CanStartTextEdit() const;
    void StartTextEdit();
    // Before the document replaces the page by a copy: the tool's operation in progress is cancelled
    // and in-place editing ends with its text on the page. Answers the edited part's index among the
    // page's parts, -1 when none stays; ResumeTextEdit edits the part at that index of the new page.
    int EndEditingBeforeRebuild();
    void ResumeTextEdit(int index);

    // Table editing: the table-mode switch (130 and 33030, written to Config "FineSelect"), its end
    // (33031), and merging and unmerging the cells of the table in cell mode.
    static constexpr int kTableModeCommand = 130;
    static constexpr int kStartTableEditCommand = 33030;
    static constexpr int kEndTableEditCommand = 33031;
    static constexpr int kMergeCellsCommand = 33011;
    static constexpr int kUnmergeCellsCommand = 33023;
    bool OnTableCommand(int id);
    bool OnUpdateTableCommand(int id, bool* enabled);
    // Ends the table mode unless the selection asks to keep it (no part does).
    void CheckFineSelect();

    // Edit commands and the clipboard.
    static constexpr int kCutCommand = 57635;
    static constexpr int kCopyCommand = 57634;
    static constexpr int kPasteCommand = 57637;
    static constexpr int kDeleteCommand = 32876;
    static constexpr int kSelectAllCommand = 32801;
    static constexpr int kDeselectCommand = 32802;
    static constexpr int kStartEditCommand = 32908;
    bool OnEditCommand(int id);
    bool OnUpdateEditCommand(int id, bool* enabled, QString* text = nullptr);
    // Copies the selection to the clipboard, first selected first; the next paste lands 3 mm off.
    // False, after the clipboard message, when the parts did not reach the clipboard.
    bool Copy();
    // Pastes our parts (or a picture) as the new selection with one undo point; a clipboard that
    // cannot be read changes nothing and shows the clipboard message.
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // Scales size down, keeping its proportions, until it fits the page.
    bool FitSizeToPage(DPoint* size) const;

    // Arrange commands.
    static constexpr int kBringToFrontCommand = 32843;
    static constexpr int kBringForwardCommand = 32844;
    static constexpr int kSendBackwardCommand = 32845;
    static constexpr int kSendToBackCommand = 32846;
    static constexpr int kFlipHorzCommand = 32847;
    static constexpr int kFlipVertCommand = 32848;
    static constexpr int kRotateRightCommand = 32849;
    static constexpr int kRotateLeftCommand = 32850;
    static constexpr int kFreeRotateCommand = 32851;
    static constexpr int kClearRotationCommand = 32852;
    static constexpr int kCenterHorzCommand = 32853;
    static constexpr int kCenterVertCommand = 32854;
    static constexpr int kSpaceHorzCommand = 32855;
    static constexpr int kSpaceVertCommand = 32856;
    static constexpr int kAlignPointCommand = 32857;
    static constexpr int kAlignPartCommand = 32858;
    static constexpr int kLockCommand = 32859;
    static constexpr int kUnlockCommand = 32860;
    static constexpr int kGroupCommand = 32861;
    static constexpr int kUngroupCommand = 32862;
    static constexpr int kStandardRatioCommand = 32863;
    static constexpr int kBoldCommand = 32828;
    static constexpr int kItalicCommand = 32880;
    static constexpr int kUnderlineCommand = 32881;
    static constexpr int kShadowCommand = 32882;
    static constexpr int kVerticalCommand = 32865;
    static constexpr int kHorizontalCommand = 32866;
    static constexpr int kAlignLeftCommand = 32867;
    static constexpr int kJustifyCommand = 32870;
    bool OnArrangeCommand(int id);
    bool OnUpdateArrangeCommand(int id, bool* enabled, bool* checked);
    void CenterSelection(bool horizontal);
    // Centres the selection both ways leaving no undo point of its own.
    void CenterSelectionWithoutUndo();
    void SpaceSelection(bool horizontal);
    void GroupSelection();
    void UngroupSelection();
    // The horizontal and vertical choices of the alignment (0 low edge, 1 centre, 2 high edge, other
    // none), and the alignments of the click modes 3 and 4.
    void SetAlignChoices(int horizontal, int vertical);
    int GetAlignHorz() const { return m_alignHorz; }
    int GetAlignVert() const { return m_alignVert; }
    // 32857 and 32858: the alignment dialog's two choices, then the point tool waits for the click
    // that aligns the selection to a point (mode 3) or to a part (mode 4).
    void StartAlignment(bool toPoint);
    // The alignment dialog unless replaced (tests): false when cancelled.
    std::function<bool(const QString& caption, int& horizontal, int& vertical)> askAlignChoices;
    bool AlignSelectionToPoint(double x, double y);
    // False when no selected part lies under the point.
    bool AlignSelectionToPart(double x, double y);
    // Moves the part so that its box (null: its rotated points' bounds) has its top-left at the typed
    // millimetres from the page's top-left corner; a text that reads as the position the page showed
    // leaves that coordinate as it is. The caller takes the undo point.
    bool SetPartPosition(CKxParts* part, const std::string& xText, const std::string& yText,
                         const DRect* box);
    // The text bar's values applied to the selection.
    void SetFontFace(const std::string& name);
    void SetFontSize(double points);
    void SetTextColor(COLORREF color);
    void SetLineColor(COLORREF color);
    void SetFillColor(COLORREF color);
    // Whether an unlocked group is selected.
    bool SelectionHasGroup() const;
    // The values the selected art texts share, merged with the given one (empty, or -1: none yet).
    std::string GetCommonArtTextFace(std::string text) const;
    std::string GetCommonArtTextSize(std::string text) const;
    COLORREF GetCommonArtTextColor(COLORREF color) const;
    // The bounding rectangle of the part's quad.
    static DRect PartBounds(const CKxParts* part);
    // How grouping takes the selected parts (tests make it fail half-way).
    std::function<void(CKxGroupParts& group, CKxPartsContainer& page)> groupParts;

    // Insert commands.
    static constexpr int kNewTextCommand = 32804;
    static constexpr int kLineToolCommand = 32806;
    static constexpr int kRectToolCommand = 32807;
    static constexpr int kRoundRectToolCommand = 32808;
    static constexpr int kPolygonToolCommand = 32809;
    static constexpr int kEllipseToolCommand = 32810;
    static constexpr int kSectorToolCommand = 32811;
    static constexpr int kChordToolCommand = 32812;
    static constexpr int kArcToolCommand = 32813;
    static constexpr int kPolylineToolCommand = 32814;
    static constexpr int kFreehandToolCommand = 32815;
    static constexpr int kBezierToolCommand = 32816;
    static constexpr int kTableCommand = 32994;
    static constexpr int kQrCodeCommand = 33236;
    static constexpr int kFigurePartCommand = 33228;
    static constexpr int kIllustrationCommand = 32838;
    static constexpr int kPhotoCommand = 33214;
    static constexpr int kScanCommand = 32840;
    static constexpr int kBackgroundCommand = 32919;
    bool OnInsertCommand(int id);
    bool OnUpdateInsertCommand(int id, bool* enabled, bool* checked);
    void StartFigureTool(int id);
    // A new text box of 80 % of the page width and 20 mm around the page centre through the text
    // sheet; its creation is the only undo point left.
    void NewText();
    // A table or QR code from its sheet, placed with the point tool at the cursor.
    void InsertTable();
    void InsertQrCode();
    // A shape picked from the figure-parts library as a polygon or Bezier part with the document's
    // line, arrow and fill records, placed with the point tool at the cursor.
    void InsertFigurePart();
    // A picture or clip-art part, or a photo part, from the image chooser at its own size fitted to the
    // page, centred, with one undo point.
    void InsertIllustration();
    void InsertPhoto();
    // One scanned picture as a new picture part, placed with the point tool at the cursor.
    void ScanImage();
    // The page's background through the chooser and the detail sheet, with an undo point when it changes.
    void SelectBackground();
    // The label shape of the current page as the background sheet takes it; -1 for plain paper.
    int PageLabelShape() const;
    // The sheets the two commands open; tests replace them. False: cancelled.
    std::function<bool(HYOU_INFO& info)> askTableInfo;
    std::function<bool(QRCODE_SETTING& setting, QRCODE_PARAM& param)> askQrCode;
    // The mouse cursor in document units.
    DPoint CursorDocPoint();
    // A dropped picture or clip-art file as a new part at its own size, centred; with Shift the file
    // becomes the frame image of the page's background, or a new background fitted to the page.
    void InsertDroppedFile(const std::string& path);
    void SetBackgroundFromFile(const std::string& path);
    // The text sheet new texts open; none disables new text.
    static void SetNewTextSheet(NewTextSheet* sheet);
    static NewTextSheet* GetNewTextSheet() { return s_pNewTextSheet; }
    // The polygon settings asked for before each polygon when Config "CheckPolyStyle" is set.
    struct PolygonStyle
    {
        int vertexCount;
        int starFlag;
        int starRatio;
    };
    // The polygon dialog unless replaced (tests).
    std::function<bool(PolygonStyle& style)> askPolygonStyle;
    // A ratio as the polygon dialog takes it: truncated, saturated at the int range.
    static int SaturatedRatio(double ratio);

    // Part properties (32871): the sheet of the one selected part's kind, the position page last; OK
    // takes one undo point, anything else changes nothing. The object list reaches a part directly.
    void OnProperties();
    void ShowPartProperties(CKxParts* part);
    // The position page's texts from the part: its rotated box from the view page's top-left, its
    // unrotated size, the angle counted the other way round, and the no-print flag.
    void FillPositionPage(const CKxParts& part, CPositionPage& page) const;
    // Figure attributes (32910): the selection's when it holds an unlocked figure part, else the
    // document's defaults (and the part an armed figure tool holds).
    static constexpr int kFigureAttributesCommand = 32910;
    void EditFigureAttributes();
    // Text attributes (32909): the properties of the first unlocked text part of the selection (the
    // most recently selected one), else the text sheet on the document's text defaults.
    static constexpr int kTextAttributesCommand = 32909;
    void EditTextAttributes();

    // Calendar commands: insert calendars through the calendar sheet, re-date the calendar, year and
    // month parts, copy one calendar's look to the others selected.
    static constexpr int kInsertCalendarCommand = 33213;
    static constexpr int kChangeYearMonthCommand = 33230;
    static constexpr int kCopyCalendarCommand = 33229;
    static constexpr int kInsertYearCommand = 33218;
    static constexpr int kInsertMonthCommand = 33219;
    bool OnCalendarCommand(int id);
    bool OnUpdateCalendarCommand(int id, bool* enabled);
    void InsertCalendars();
    void ChangeYearMonth();
    void CopyCalendarProperties();
    // A new year (mode 1) or month (2) part through the text sheet's dated mode, centred.
    void InsertDatedText(int mode);
    // Moves the n selected parts (the last made first) into a grid of columns x rows cells of
    // size / 0.9 centred on the page, each 5 % of its size inside its cell.
    void ArrangeInGrid(int n, int columns, int rows, double size);
    struct CalendarGrid
    {
        int columns = 1;
        int rows = 1;
        double size = 0.0;
    };
    // The grid and the calendar size for n new calendars on a page of the given size.
    static CalendarGrid CalendarGridFor(int n, double pageWidth, double pageHeight);
    // Dates the k-th new calendar from the sheet's year, month and day by the calendar's unit.
    static void SetCalendarDate(CKxCalendarParts& part, int k, int year, int month, int day);
    // "%d年%d月" of the last calendar in the selection, empty without one.
    QString CalendarPaneText() const;
    // The calendar sheet of the insert command; tests replace it. False: cancelled.
    std::function<bool(CCalendarSheet& sheet)> runCalendarSheet;

    // Commands of the view: true when the view handled the id.
    bool OnCommand(int id);
    // Whether the view has an update rule for id; enabled and checked are then set, and text when the
    // rule renames the command's item (left as it was otherwise).
    bool OnUpdateCommand(int id, bool* enabled, bool* checked, QString* text = nullptr);

    // Drawing.
    void DrawContents(platform::DeviceContext& dc);
    void DrawGrid(platform::DeviceContext& dc);
    void DrawGuideLines(platform::DeviceContext& dc);
    void DrawLabelAreas(platform::DeviceContext& dc, bool fill);
    void DrawPrintableFrame(platform::DeviceContext& dc);
    // The client area drawn as a paint would draw it, overlay included.
    QImage RenderClient() override;

    // Selection queries.
    bool IsSelected(const CKxParts* part) const;
    bool CheckSelectionCount(int n) const;
    bool SelectionHasLockedPart() const;
    bool SelectionHasExclusivePart() const;
    bool SelectionHasLineParts() const;
    bool SelectionHasEditableText(bool text, bool art, bool refuseMode2, bool refuseMode1) const;
    void DeselectAll();
    void ClearSelection();
    // Pane 1 (calendar month) and pane 2 (the selection's place and size in millimetres).
    void UpdateStatusText();
    // Pane 3 and the ruler marks for a mouse position in client pixels.
    void UpdateCursorStatus(QPoint client);

    // Whether the ruler origin is the paper centre (Settings "DisplayRulerCenter").
    void SetRulerCentreOrigin(bool centre) { m_bRulerCentre = centre; }
    bool IsRulerCentreOrigin() const { return m_bRulerCentre; }

    // Messages of the view (UTF-8); the application's message box unless replaced (tests record them).
    std::function<void(const std::string&)> showMessage;
    // Where copied parts go; the system clipboard unless replaced (tests make it refuse). False when
    // the clipboard did not take them.
    std::function<bool(const QByteArray&)> putOnClipboard;

    // ViewHost.
    platform::DeviceContext GetClientDC() override;
    ViewHost* SetCapture() override;
    void ReleaseCapture() override;

    // PageDrawView.
    CKxEventDefine* GetDrawContext() const override { return m_pEvent.get(); }
    CKxPartsContainer* GetCurrentDrawPage() const override { return m_pPage; }
    void CountDrawnLabel(platform::DeviceContext& dc, int kind) override;
    void ResetPagePrintValue() override;

    // Labels counted by the page drawing: [0] pages, [1] labels, [2] labels the document counts.
    int m_screenCounters[3] = {0, 0, 0};
    int m_printCounters[3] = {0, 0, 0};

signals:
    // The view's page changed: the object list is rebuilt.
    void pageChanged();
    // Update hint kHintSelection: the selection changed.
    void selectionChanged();
    // Undo or redo put a snapshot in place of the page: the text bar follows the selection again.
    void pageRestored();

protected:
    bool GetFitPageSize(DPoint& size) const override;
    QSize ScrollPageStep() const override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The feedback drawn on the client area goes, and the tools learn it.
    void DropFeedback();
    void TellFeedbackDropped();
    void MoveAlong(const std::vector<std::pair<CKxParts*, double>>& moves, bool horizontal);
    void EditSizeOnlyPart(CKxParts& part, CPositionPage& page, const QString& caption);
    void EditTextPart(CPondrelTextParts& part, CPositionPage& page);
    void EditFigurePart(CKxParts& part, CPositionPage& page);
    void EditQRcodePart(CKxQRcodeParts& part, CPositionPage& page);
    void EditTablePart(CKxHyouParts& part, CPositionPage& page);
    void EditTableCells(CKxHyouParts& part);
    void ApplyDefaultsToArmedPart(const FIGURE_DEFAULTS& attributes);
    std::size_t VisiblePartCount() const;
    // Adds a new part at the front, selected and in the object list, and tells the views.
    void AddNewSelected(CKxParts* part);
    // The selection, or every part of the page when nothing is selected.
    std::vector<CKxParts*> DatedPartsOfCommand() const;
    std::unique_ptr<CKxParts> MakePastedImage(const QImage& image) const;
    void PasteParts(std::vector<std::unique_ptr<CKxParts>>& parts);
    void PastePicture(std::unique_ptr<CKxParts> picture);
    void MarkModified();
    std::unique_ptr<CKxParts> MakeFigurePart(int id) const;
    bool IsFigureToolChecked(int id) const;
    bool AskPolygonStyle();
    // Adds the part at the front, selected, and centres it on the page without an undo point.
    void AddCentred(std::unique_ptr<CKxParts> part);
    // A new text part wider than 2b is narrowed by its right handle to the box that ends at x = b.
    void NarrowNewText(CKxParts* part, double b);
    // A chosen part's box from its first point: 254 units square for clip art, else the picture's
    // pixels as units; scaled down into the page.
    void SizeChosenPart(CKxParts& part) const;
    static NewTextSheet* s_pNewTextSheet;
    CMainFrame* Frame() const;
    bool IsSelectOrRotateTool() const;
    // Whether a part of the selection passes test; false without a page.
    bool AnySelected(const std::function<bool(CKxParts* part)>& test) const;
    bool SelectionHasLockState(bool locked) const;
    bool AllSelectedCanResetRatio() const;
    bool SelectionHasTextInMode12() const;
    bool HasEditableTextFor(int id) const;
    void ChangeZOrder(int id);
    void FlipSelection(bool horizontal);
    void RotateSelection(double degrees);
    void ClearRotation();
    void MovePart(CKxParts* part, double dx, double dy);
    void AlignOthersTo(double x, double y, const CKxParts* reference);
    void LockSelection(bool lock);
    void RestorePage(const CKxPartList& order, const CKxPartList& selection);
    void ResetRatios();
    bool OnTextFormatCommand(int id);
    bool OnUpdateTextFormatCommand(int id, bool* enabled, bool* checked);
    void ToggleTextStyle(int id);
    void SetWritingDirection(bool vertical);
    void SetTextAlignment(int alignment);
    void ApplyTextAttribute(CKxParts* part, int kind, const void* value, platform::DeviceContext* dc);
    void ApplyToOtherText(CKxParts* part, int kind, const void* value, platform::DeviceContext* dc);
    void ApplyFaceToGroup(CKxParts* part, const char* name, platform::DeviceContext* dc);
    void ApplyToSelectedParts(int kind, const void* value);
    // Undo (or redo) of the editing context, then the window and the frame's bars follow.
    void UndoRedo(bool redo);
    bool CanUndoRedo(bool redo) const;
    void Message(int stringId) override;
    bool PutSelectionOnClipboard();
    bool DispatchCommand(int id);

    CPondrelDoc* m_pDocument = nullptr;
    CKxPartsContainer* m_pPage = nullptr;
    std::unique_ptr<CKxEventDefine> m_pEvent;

    unsigned m_deskColor = 0;
    unsigned m_gridColor = 0;
    unsigned m_guideColor = 0;
    unsigned m_marginColor = 255;
    int m_nGuidePenStyle = 0;
    bool m_bContinueParts = false;
    bool m_bGuideSnap = false;
    int m_nUndoDepth = 1;
    ViewGuides m_guides;
    ViewGrid m_grid;
    bool m_bRulerCentre = true;

    int m_clickMode = 0;
    int m_alignHorz = 0;
    int m_alignVert = 0;
    // Made last and gone first: it uses the editing context.
    std::unique_ptr<LayoutViewInput> m_pInput;
    std::unique_ptr<LayoutViewPrinter> m_pPrinter;
};
