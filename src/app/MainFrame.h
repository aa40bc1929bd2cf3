#pragma once

#include "app/SDIFrameWnd.h"
#include "app/WindowPlacement.h"
#include "records/DefaultAttributes.h"
#include "ui/PartsDlgBarHost.h"

#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDecoBar;
class CScheduleDlg;
class CEditBar;
class CHorRulerBar;
class CHotBar;
class CKxEventDefine;
class CKxParts;
class CPartsDlgBar;
class CKxPartsContainer;
class CPondrelDoc;
class CPondrelView;
class CVerRulerBar;
class DroppedFileHandler;
class QDockWidget;
class QLabel;
class QPainter;
class QTimer;
class QToolBar;
class PaperChooser;
class SheetTabSide;

// The one main window: the layout view and the sheet-tab view in turn, with the hot bar, the text
// bar, the figure bar, the object list, the two rulers and the status bar. It keeps the recently
// chosen fonts, the ruler origin, the print check and the figure defaults new figures start from, and
// saves its placement and bar layout when it closes.
class CQRmakerProDlg;
class CMainFrame : public CSDIFrameWnd, public PartsDlgBarHost
{
    Q_OBJECT
public:
    static constexpr int kPaneCount = 9;
    static constexpr int kMenuPromptPane = 0;
    // The control id of the sheet-tab view's owner-drawn tab control.
    static constexpr int kSheetTabControlId = 101;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The views, then the window's own creation steps; false when those fail.
    bool OnCreateClient(CSDIWinApp& app) override;
    // The creation steps once the views exist: 0, or -1 when a bar cannot be made.
    int OnCreate();

    CPondrelView* GetLayoutView() const { return m_pLayoutView; }
    // 0 layout view, 1 sheet-tab view (Settings "DisplaySheetFirst").
    int GetViewMode() const { return m_nViewMode; }
    bool IsLayoutViewShown() const;
    CPondrelDoc* GetDocument() const;
    // The layout view shows the document's page of the current tab page (and the rulers follow).
    void InitialUpdateLayoutView(int labelIndex);
    // A new or opened document: the layout view starts on the current tab page.
    void InitialUpdateFrame() override;

    // Bars.
    CHotBar* GetHotBar() const { return m_pHotBar; }
    CDecoBar* GetDecoBar() const { return m_pDecoBar; }
    CEditBar* GetEditBar() const { return m_pEditBar; }
    QToolBar* GetHotBarHolder() const { return m_pHotBarHolder; }
    QToolBar* GetTextBarHolder() const { return m_pTextBarHolder; }
    QToolBar* GetFigureBarHolder() const { return m_pFigureBarHolder; }
    QDockWidget* GetObjectListBar() const { return m_pObjectListBar; }
    CPartsDlgBar* GetObjectList() const { return m_pObjectList; }
    CHorRulerBar* GetHorRuler() const { return m_pHorRuler; }
    CVerRulerBar* GetVerRuler() const { return m_pVerRuler; }
    bool AreRulersShown() const { return m_bRulersShown; }
    QLabel* GetPane(int pane) const;
    void SetPaneText(int pane, const QString& text);
    QString GetPaneText(int pane) const;

    // The object list follows the page: the view's page (null: the layout view's) is listed again.
    void RebuildObjectList(CPondrelView* view);
    void RebuildObjectList(CKxPartsContainer* page);
    void AddPartToObjectList(CKxParts* part);
    void RemovePartFromObjectList(CKxParts* part, bool purge);
    void AddPartsToObjectList(const std::vector<CKxParts*>& parts);
    void RemovePartsFromObjectList(const std::vector<CKxParts*>& parts);
    void BringPartToFront(CKxParts* part);
    void BringPartForward(CKxParts* part);
    void SendPartBackward(CKxParts* part);
    void SendPartToBack(CKxParts* part);
    void SyncObjectListSelection();

    // PartsDlgBarHost: the layout view's page answers the object list.
    void SetPartSelection(CKxParts* part, bool select) override;
    void SetPartVisible(CKxParts* part, bool visible) override;
    void OpenPartProperties(CKxParts* part) override;
    void SetPartOrder(const std::vector<CKxParts*>& order) override;
    bool IsCommandEnabled(int id) override;
    void PostCommand(int id) override { CSDIFrameWnd::PostCommand(id); }

    // View switching: the sheet-tab view (32795) saves the bar layout when it leaves the layout view
    // and hides the text, figure and object-list bars; the layout view (32879) restores them.
    // Toggling (32889, the opening dialog) inverts the view mode and switches only when a sheet view
    // exists.
    static constexpr int kShowSheetViewCommand = 32795;
    static constexpr int kShowLayoutViewCommand = 32879;
    static constexpr int kLockOrLayoutCommand = 32231;
    static constexpr int kToggleViewCommand = 32889;
    void ShowSheetTabView();
    void ShowLayoutView();
    void ToggleLayoutSheetView();
    // An opened document is shown in the sheet-tab view when that is the view mode.
    void ShowSheetViewAfterOpen();
    // Every start shows the view mode stored when the program was last left, with a file named or
    // not: the greeting stands over the view its roads open in, and the bars and commands are that
    // view's.
    void ShowStoredViewMode();
    // Ctrl+L: locks in the layout view, shows the layout view from the sheet-tab view.
    void OnLockOrLayout();

    // Sheets, through the sheet-tab view's side (null: no sheet view; the sheet commands are then
    // disabled). Not owned.
    static constexpr int kAddSheetCommand = 33043;
    static constexpr int kDeleteSheetCommand = 33044;
    static constexpr int kCopySheetCommand = 33045;
    static constexpr int kMoveSheetCommand = 33046;
    static constexpr int kRenameSheetCommand = 32935;
    void SetSheetTabSide(SheetTabSide* side);
    SheetTabSide* GetSheetTabSide() const { return m_pSheetTabs; }
    // Each makes the sheet it names current, marks the document modified and empties the layout
    // view's undo lists. Names are CP932.
    void InsertSheet(int position, const std::string& name);
    void CopySheet(int position, const std::string& name);
    void DeleteSheet();
    void MoveSheet(int position);
    // Renames the current sheet and its tab and marks the document; its own name changes nothing.
    void RenameSheet(const std::string& name);
    void OnSheetCommand(int id);

    // Paper of the current sheet (32779), through the application's paper chooser.
    static constexpr int kPaperCommand = 32779;
    void OnPaperSettings();

    // Settings commands.
    static constexpr int kEnvironmentCommand = 32872;
    static constexpr int kTwainSourceCommand = 32873;
    static constexpr int kFigureDefaultsCommand = 32884;
    static constexpr int kPaletteConfigCommand = 32915;
    static constexpr int kEndEditCommand = 32917;
    void OnEnvironment();
    void OnTwainSource();
    void OnPaletteConfig();
    void OnFigureDefaults();

    // Recomputes both rulers from the view shown.
    void RecalcRulers();
    bool IsRulerCentreOrigin() const { return m_bRulerCentre; }
    void ToggleRulerOrigin();

    // The schedule named in Schedule "Calendar" (default "スケジュール") becomes the one calendars show.
    void LoadCurrentSchedule();
    // The schedule editor on the current schedule; after OK its schedule becomes the current one.
    static constexpr int kScheduleCommand = 33215;
    void EditSchedule();
    // Runs the editor (tests replace it): true on OK.
    std::function<bool(CScheduleDlg& dialog)> runScheduleDlg;

    // Settings "WindowsPosition": false unless all ten numbers are stored.
    bool LoadWindowPlacement(WindowPlacement* placement) const;
    void SaveWindowPlacement(const WindowPlacement& placement) const;
    // The placement the window has now (flags 0).
    WindowPlacement GetCurrentPlacement() const;
    // Places the window in the normal rectangle, maximised when stored so; a minimised placement
    // leaves it in the normal state.
    void ApplyPlacement(const WindowPlacement& placement);
    // The placement found at creation (the default one when none was stored); the opening dialog
    // restores it.
    const WindowPlacement& GetStartPlacement() const { return m_startPlacement; }

    // The bar layout under "ToolbarInfo".
    void SaveBarState();
    void LoadBarState();

    // Recent fonts (CP932 names), newest last.
    void AddRecentFont(std::string_view name);
    void AddRecentString(std::string_view name);
    const std::vector<std::string>& GetRecentFonts() const { return m_recentFonts; }

    // The print check of the print roads, from Config "PrintCheck".
    bool GetPrintCheck() const { return m_bPrintCheck; }
    void SetPrintCheck(bool check) { m_bPrintCheck = check; }

    FIGURE_DEFAULTS m_figureDefaults{};

    // The text bar shows the face, size and colour of the text the selection holds, or the document's
    // default text style.
    void UpdateTextBar();
    // The text bar's boxes and colour buttons: to the selection in the layout view, else to the
    // document's defaults.
    void OnFontChosen(int index);
    // The font list, about to open, is filled again with the current face first.
    void OnFontListDropDown();
    void OnSizeChosen();
    void OnColorButton(int id);
    // Text style toggles (32828 bold, 32880 italic, 32881 underline, 32882 shadow): the opposite of the
    // button's check goes to the selection; 0 without a page, else whether a part changed.
    int ToggleTextBold(CKxPartsContainer* page, CKxEventDefine* ctx, int* state);
    int ToggleTextItalic(CKxPartsContainer* page, CKxEventDefine* ctx, int* state);
    int ToggleTextUnderline(CKxPartsContainer* page, CKxEventDefine* ctx, int* state);
    int ToggleTextShadow(CKxPartsContainer* page, CKxEventDefine* ctx, int* state);
    int ApplyTextAlign(CKxPartsContainer* page, CKxEventDefine* ctx, const void* extra, int alignment);
    // The check of a style button from the selection's answers; state keeps its value when no part
    // answers.
    void UpdateTextBold(CKxPartsContainer* page, int* state);
    void UpdateTextItalic(CKxPartsContainer* page, int* state);
    void UpdateTextUnderline(CKxPartsContainer* page, int* state);
    void UpdateTextShadow(CKxPartsContainer* page, int* state);
    bool QueryWritingModeState(CKxPartsContainer* page, int* value) const;
    bool QueryAlignmentState(CKxPartsContainer* page, int* value) const;

    // Dropped files: while the layout view is shown each file goes by its extension (Shift read once
    // for the whole drop); otherwise the first file is opened as a document.
    void DispatchDroppedFiles(const QStringList& paths, bool shift);
    // Not owned; null restores the application's handling.
    void SetDroppedFileHandler(DroppedFileHandler* handler);

    // The sheet-tab view's tab item: text, print check box and tick. Answers the check box's rectangle.
    static QRect DrawSheetTab(QPainter& painter, const QRect& item, const QString& text, bool selected,
                              bool ticked);

    // The enabled and checked state of a command by the view shown and the frame; false when no rule
    // exists for it. text, when given, receives the item's new text where the rule renames it.
    bool UpdateCommandState(int id, bool* enabled, bool* checked, QString* text = nullptr);
    // Applies the update rules to the bars' buttons.
    void UpdateBars();
    // The idle work after something happened: rulers, bar buttons, the caption's modified mark and
    // the text bar when the selection changed. Each part touches the window only when it differs.
    void OnIdle();
    // One idle pass follows once the events waiting now are handled; a window nobody uses has none.
    void RequestIdle();
    void ExecuteCommand(int id) { OnCommand(id); }
    // The installed faces changed: the application's font list and the text bar's boxes are filled again.
    void OnFontChange();

protected:
    void OnCommand(int id) override;
    bool CanRunCommand(int id) override;
    QMenuBar* LoadMenuResource(int resourceId) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The user's input anywhere in the program asks for an idle pass.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Creation steps; a step that answers false makes the window's creation fail.
    virtual bool CreateHotBar();
    virtual bool CreateStatusBar();
    virtual bool CreateTextAndFigureBars();
    virtual bool CreateObjectList();
    virtual bool CreateRulers();
    // The screen's work area and the menu height, for the default placement.
    virtual QRect ScreenArea() const;

private:
    void ReplaceMenu(int resourceId);
    QWidget* GetTabView() const;
    void ShowTabView();
    // The steps every road into the sheet-tab view takes; leaving the layout view stores its bars
    // unless told to keep the stored ones.
    void EnterSheetTabView(bool storeBars = true);
    void ShowSheetViewFromLayout(bool storeBars);
    static bool HasStoredBarState();
    void ClearLayoutUndoLists();
    void AfterSheetAdded();
    void AfterSheetChange();
    bool RefuseNewSheet();
    PaperChooser* GetPaperChooser() const;
    bool UpdateTextBarRule(int id, bool* enabled) const;
    int ToggleTextStyle(int commandId, int flag, CKxPartsContainer* page, CKxEventDefine* ctx, int* state);
    void UpdateTextStyle(int commandId, int flag, CKxPartsContainer* page, int* state);
    bool QueryCommonValue(CKxPartsContainer* page, int kind, int* value) const;
    void PlacementStep();
    // Notes the window's place while it is framed in its normal state.
    void KeepNormalPlace();
    // The normal place as stored: the frame's corner and the client's size.
    QRect NormalPlace() const;
    // The hidden QR-code host; when it cannot be made, a message and no control.
    void CreateQrHost();
    void ReleaseQrHost();
    void OnRulerClick(bool horizontal, QPoint rulerPoint);
    void ConnectLayoutView();
    void ConnectTextBar();
    // The layout view's selection as the text bar needs it: the page, and each part with its lock.
    std::vector<std::pair<const void*, bool>> TextBarSelection() const;

    CSDIWinApp* m_pApp = nullptr;
    int m_nViewMode = 0;
    CPondrelView* m_pLayoutView = nullptr;
    bool m_bRulersShown = false;
    bool m_bPrintCheck = true;
    bool m_bRulerCentre = true;
    bool m_bInitialUpdateDone = false;
    std::vector<std::string> m_recentFonts;
    WindowPlacement m_startPlacement;
    // The frame's corner and the client's size in the normal state, kept for a window maximised or
    // minimised: Qt knows only the client's rectangle then, and the window manager may frame a
    // maximised window with other margins.
    QRect m_normalPlace;

    CHotBar* m_pHotBar = nullptr;
    CDecoBar* m_pDecoBar = nullptr;
    CEditBar* m_pEditBar = nullptr;
    QToolBar* m_pHotBarHolder = nullptr;
    QToolBar* m_pTextBarHolder = nullptr;
    QToolBar* m_pFigureBarHolder = nullptr;
    QDockWidget* m_pObjectListBar = nullptr;
    CPartsDlgBar* m_pObjectList = nullptr;
    CHorRulerBar* m_pHorRuler = nullptr;
    CVerRulerBar* m_pVerRuler = nullptr;
    std::array<QLabel*, kPaneCount> m_panes{};
    QTimer* m_pIdleTimer = nullptr;
    // The selection the text bar was last filled from.
    std::vector<std::pair<const void*, bool>> m_textBarSelection;

    std::unique_ptr<DroppedFileHandler> m_pAppDropHandler;
    std::unique_ptr<CQRmakerProDlg> m_pQrHost;
    DroppedFileHandler* m_pDropHandler = nullptr;
    SheetTabSide* m_pSheetTabs = nullptr;
};
