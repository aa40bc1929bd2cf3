#pragma once

#include "app/CommandLineInfo.h"
#include "app/PrintServices.h"
#include "app/SDIWinApp.h"
#include "calendar/Holiday.h"
#include "calendar/Kyuureki.h"
#include "document/AppServices.h"
#include "document/SheetStore.h"
#include "print/MediaDataList.h"
#include "print/PrinterState.h"
#include "text/FontList.h"
#include "ui/NewTextFontSheet.h"
#include "ui/printer/QtPrinterSystem.h"

#include <QMessageBox>

#include <array>
#include <memory>
#include <string>

class CMainFrame;
class DocumentBrowser;
class PaperChooser;
class CPondrelDoc;
class CPropertySheet;
class CPondrelView;
class CWaitDlg;
class PrintOptionSheetRunner;
class QUrl;
class SheetTabSide;

// The application: start-up and shut-down, the folders, the colour scheme and the state every part of
// the program reads through the application services (sheets, current document, load version,
// installed faces, printing flag).
class CPondrelApp : public CSDIWinApp, public AppServices, public PrintServices
{
    Q_OBJECT
public:
    static constexpr int kDocumentResourceId = 128;
    // The opening dialog, asked for once when the program starts without a file.
    static constexpr int kOpeningDialogCommand = 32911;
    static constexpr int kFileNewCommand = 57600;
    static constexpr int kFileOpenCommand = 57601;
    static constexpr int kSelectDesignCommand = 32923;
    static constexpr int kMakerPageCommand = 32875;
    static constexpr int kAboutCommand = 57664;
    static constexpr int kPrintSetupCommand = 57606;
    static constexpr int kExitCommand = 57665;
    // Where 32875 leads: set at build time, the installed README unless given.
    static QString MakerPageAddress();

    // Installs itself as the application services.
    CPondrelApp();
    ~CPondrelApp() override;

    // The start-up sequence over the command line's arguments (without the program's name). False
    // when the program is to end.
    bool InitInstance(const QStringList& arguments);
    // Shut-down after the main window closed: the frame and document go, the sheets are freed, the
    // settings written.
    int ExitInstance();
    // Sizes a sheet's standard button (by command id) to about 88 x 32 about its centre; false when
    // the sheet has no such button.
    static bool FitButtonSize(CPropertySheet* sheet, int id);

    const CommandLineInfo& GetCommandLineInfo() const { return m_commandLine; }
    // The command posted to the main window once the event loop runs; 0 when none is waiting.
    int GetPendingCommand() const { return m_nPendingCommand; }
    bool IsStartingUp() const { return m_bStartingUp; }
    CPondrelDoc* GetCurrentDocument() const;
    // The main frame's layout view, or null.
    CPondrelView* GetLayoutView() const;

    // Folders (UTF-8, no trailing '/'). The program folder holds the shipped data; tests may set it
    // before start-up.
    const std::string& GetProgramFolder() const override { return m_strProgramFolder; }
    // "Holiday.ini" and "Wareki.ini" of the program folder, read on first use after start-up: most
    // sessions, and every print from the command line without a calendar, never need them.
    const CHoliday& GetHolidayTable() const override;
    const CKyuureki& GetOldCalendar() const override;
    void SetProgramFolder(const std::string& folder) { m_strProgramFolder = folder; }
    const std::string& GetWorkFolder() const override { return m_strWorkFolder; }
    std::string GetBorderFolder() const override { return m_strBorderFolder; }
    // The application-data folder + "/TORVEL/ペルノバ２", each level made when missing; the program
    // folder when a level cannot be made.
    void InitWorkFolder();
    // The documents folder + "/TORVEL/ペルノバ２" and its "Border" folder, each level made when missing
    // and falling back to the level above when it cannot be.
    void InitUserFolders();
    void SetCurrentDirToAppFolder();
    // The user's paper file "USER.SFT" in the user folder.
    bool GetUserSettingsFilePath(std::string& path) const;
    // Copies "USER.SFT" from the program folder into the user folder unless a copy is there.
    bool InstallUserSettingsFile();
    // Copies the sample document into the user folder when it is missing there; false only when
    // both folders lack it.
    bool InstallSampleDocument();

    // Colour scheme: desk, grid, guide-line and ruler colours. Index -1 reads "Config" "ColorPattern";
    // an index outside 0..4 takes scheme 0.
    void LoadColorPattern(int index);
    const std::array<unsigned, 4>& GetColorScheme() const { return m_colorScheme; }

    CFontList& GetFontList() { return m_fontList; }
    // The driver media ids of a media code, read at start-up; null when the code has none.
    const std::vector<std::int32_t>* FindMediaData(int mediaId) const { return m_mediaData.Find(mediaId); }
    const CMediaDataList& GetMediaDataList() const { return m_mediaData; }
    PrinterState& GetPrinterState() { return m_printerState; }
    platform::QtPrinterSystem& GetPrinterSystem() { return m_printerSystem; }
    // No scanner interface exists yet.
    bool IsTwainAvailable() const { return m_bTwainAvailable; }
    // Whether scanning is possible, the scanner's windows, the picker's scan road.
    void StartScanner();

    // Opening by extension: a ".pv1" document or a ".pvt" template becomes an untitled document.
    DocumentBase* OpenDocumentFile(const std::string& path) override;
    // Templates (".pvt") are not remembered.
    void AddToRecentFileList(const std::string& path) override;
    // File New (57600, 32923): the first document at start-up is made directly, a later one on the
    // paper the paper chooser gives; without a chooser nothing happens.
    void OnFileNew();
    // The paper dialog, then a new document on the chosen paper; false when cancelled or when no
    // document was made (the new-document paper is then null).
    bool NewDocumentWithPaper();
    // File Open: a document chosen in the user folder (the browser, else a file dialog) is opened by
    // its extension.
    void OnFileOpen();
    // The opening dialog (32911); it needs the paper chooser.
    void OnShowOpeningDialog();
    // A new document on a copy of the paper; false (the tab page and paper choice as before) when none
    // was made.
    bool NewDocumentFromDesign(const NewDocumentPaper& paper);
    // The paper dialog and the document browser, installed by their owners; not owned.
    void SetPaperChooser(PaperChooser* chooser) { m_pPaperChooser = chooser; }
    PaperChooser* GetPaperChooser() const { return m_pPaperChooser; }
    // Keeps a chooser of the application's own and makes it the current one.
    void InstallOwnPaperChooser(std::unique_ptr<PaperChooser> chooser);
    // Another browser in place of the application's own document sheet; null puts the sheet back.
    void SetDocumentBrowser(DocumentBrowser* browser) { m_pBrowser = browser; }
    // 32875: the maker's page through the desktop's URL handling.
    void OnOpenMakerWebPage();
    // 57664: the about box with the build's version.
    void OnAbout();
    static QString VersionText();
    // The main frame inserts sheets with their tabs once it exists.
    void InsertSheet(int position, const std::string& name) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, bool* enabled) const override;

    // Application services.
    bool HasMainWindow() const override;
    void AddPartToObjectList(CKxParts* part) override;
    void RemovePartFromObjectList(CKxParts* part) override;
    void PurgeObjectList() override;
    void AddPartsToObjectList(const std::vector<CKxParts*>& parts) override;
    void RemovePartsFromObjectList(const std::vector<CKxParts*>& parts) override;
    void RebuildObjectList(CKxPartsContainer* page) override;
    CMainFrame* GetMainFrame() const;
    SheetTabSide* GetSheetTabSide() const;
    void ClearViewPages() override;
    // The main frame's layout view: its page, its selection, and the frame's recent faces.
    bool HasLayoutView() const override;
    // The sheet-tab view: its tabs, its sheet view and the label that view shows.
    void RemoveSheetTabs() override;
    bool HasCurrentSheetView() const override;
    int GetSheetViewPageIndex() const override;
    void SetSheetViewPage(CKxPartsContainer* page) override;
    void SetLayoutViewPage(CKxPartsContainer* page) override;
    void ClearLayoutViewSelection() override;
    int EndLayoutViewEditing() override;
    void ResumeLayoutViewTextEdit(int index) override;
    std::vector<std::string> GetRecentFonts() const override;
    void AddRecentFont(const std::string& face) override;
    void GetFrameFigureDefaults(FIGURE_DEFAULTS& defaults) const override;
    void InvalidateViews() override;
    // The caption's mark follows the document's flag.
    void ModifiedFlagChanged() override;
    int GetLoadVersion() const override { return m_nLoadVersion; }
    void SetLoadVersion(int version) override { m_nLoadVersion = version; }
    bool IsPrinting() const override { return m_bPrinting; }
    bool IsPrintDirectOff(const platform::DeviceContext& dc) const override;
    SheetStore& GetSheetStore() override { return m_sheets; }
    const NewDocumentPaper* GetNewDocumentPaper() const override { return m_pNewDocumentPaper; }
    void UpdateAllViews(ViewHost* sender, long hint, void* hintObject) override;
    void ClearUndoLists() override;
    int GetPrintFrame() const override { return m_nPrintFrame; }
    unsigned GetDeskColor() const override { return m_colorScheme[0]; }
    void ShowMessage(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    CQRmakerPro* GetQrControl() const override { return m_pQrControl; }
    void SetQrControl(CQRmakerPro* control) override { m_pQrControl = control; }
    void BeginWaitBox(const std::string& message) override;
    void EndWaitBox() override;
    const CFontList* GetInstalledFonts() const override { return &m_fontList; }
    std::string AskSaveFileName(const std::string& folder, const std::string& name) override;
    std::string GetUserFolder() const override { return m_strUserFolder; }
    void SelectDocumentPrinter() override { m_printerState.SelectDocumentPrinter(); }
    void SetupPrinter(bool resetToDefaults) override { m_printerState.SetupPrinter(resetToDefaults); }
    bool GetPrinterMetrics(PrinterMetrics& out) const override
    {
        return m_printerState.GetPrinterMetrics(out);
    }

    // 1 while a message box of the program is shown.
    bool IsMessageBoxShown() const { return m_bMessageBox; }
    // Where nobody can answer a box (a print without a screen) the messages go to standard error.
    void SetMessagesToStandardError(bool toStandardError) { m_bMessagesToStandardError = toStandardError; }
    // The wait box while a document loads, else null.
    CWaitDlg* GetWaitDlg() const { return m_pWaitDlg.get(); }

    // Settings the views and print roads change.
    void SetPrinting(bool printing) override { m_bPrinting = printing; }

    // The print option sheet the views' print preparation runs; not owned, null: none (the print
    // command that opens it is disabled).
    void SetPrintOptionSheetRunner(PrintOptionSheetRunner* runner) { m_pPrintOptionRunner = runner; }
    PrintOptionSheetRunner* GetPrintOptionSheetRunner() const override { return m_pPrintOptionRunner; }
    // Print services: the program's printer, the command line's printer, the printer state.
    std::unique_ptr<PrintDevice> MakeDefaultPrintDevice() override;
    std::string GetPrintToPrinter() const override;
    std::string GetDirectOutputFile() const override { return m_strDirectOutput; }
    bool GetPrintCheck() const override;
    void ApplyPrinterSelection(PrintDevice& device) override;
    bool IsLongPaper() const override { return m_printerState.IsLongPaper(); }
    QWidget* GetMainWindow() const override;
    // "/p" and "/pt": true when the program prints its document and ends without showing a window.
    bool IsPrintOnly() const;
    // Prints the opened document with the view of the saved view mode: the exit status, 0 only when
    // the job ended with its document printed.
    int PrintFromCommandLine();
    void SetPrintFrame(int value) { m_nPrintFrame = value; }
    void SetNewDocumentPaper(const NewDocumentPaper* paper) { m_pNewDocumentPaper = paper; }

protected:
    std::unique_ptr<DocumentBase> CreateDocument() override;
    std::unique_ptr<CSDIFrameWnd> CreateFrame() override;
    void OnFrameCreated() override;

    // A message box with the program's name as caption; tests answer it themselves.
    virtual int DoMessageBox(const QString& text, QMessageBox::Icon icon);
    // Bits per pixel of the screen.
    virtual int GetScreenDepth() const;
    // The desktop opens the address; false when it could not. Tests record the address instead.
    virtual bool OpenUrl(const QUrl& url);

private:
    void ShowMessageBox(const std::string& text, QMessageBox::Icon icon);
    bool ProcessShellCommand();
    // Opening a picture or a file of an unknown kind makes a new document on a chosen paper.
    DocumentBase* OpenAsNewDocument(const std::string& path, bool picture);
    std::string ChooseDocument();
    bool OpenChosenDocument(const std::string& path);
    void PostPendingCommand();

    AppServices* m_pPreviousServices = nullptr;
    PrintServices* m_pPreviousPrintServices = nullptr;
    CommandLineInfo m_commandLine;
    SheetStore m_sheets;
    int m_nPendingCommand = 0;
    bool m_bStartingUp = true;
    bool m_bTwainAvailable = false;
    bool m_bPrinting = false;
    bool m_bMessageBox = false;
    bool m_bMessagesToStandardError = false;
    int m_nPrintFrame = 0;
    int m_nLoadVersion = 512;
    const NewDocumentPaper* m_pNewDocumentPaper = nullptr;
    // The application's own copy of the last chosen paper.
    std::unique_ptr<NewDocumentPaper> m_pChosenPaper;
    PaperChooser* m_pPaperChooser = nullptr;
    std::unique_ptr<PaperChooser> m_pOwnPaperChooser;
    PrintOptionSheetRunner* m_pPrintOptionRunner = nullptr;
    DocumentBrowser* m_pBrowser = nullptr;
    std::unique_ptr<DocumentBrowser> m_pOwnBrowser;
    std::string m_strProgramFolder;
    std::string m_strDirectOutput;
    std::string m_strWorkFolder;
    std::string m_strUserFolder;
    std::string m_strBorderFolder;
    std::array<unsigned, 4> m_colorScheme{};
    CFontList m_fontList;
    CQRmakerPro* m_pQrControl = nullptr;
    CMediaDataList m_mediaData;
    bool m_bCalendarTablesDue = false; // set at start-up: the tables are read when first asked for
    mutable bool m_bHolidaysRead = false;
    mutable bool m_bOldCalendarRead = false;
    mutable CHoliday m_holidays;
    mutable CKyuureki m_oldCalendar;
    platform::QtPrinterSystem m_printerSystem;
    PrinterState m_printerState{m_printerSystem};
    std::unique_ptr<PrintOptionSheetRunner> m_pOwnPrintOptionRunner;
    std::unique_ptr<CWaitDlg> m_pWaitDlg;
    // What a newly drawn text is edited with.
    NewTextFontSheet m_newTextSheet;
};
