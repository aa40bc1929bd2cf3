/*
 * Runs the application from start-up to exit and links the document, the frame and its views,
 * which reach it through the service interfaces it registers for itself. The constructor installs
 * those services and the dialog helpers; InitInstance then settles the folders, adds the view
 * templates and opens the first document. New and opened files both end in OpenNewDocument or
 * OpenDocumentFile, with the chosen paper handed over through m_pNewDocumentPaper. Many of the
 * remaining methods pass a request on to the main frame, the layout view or the sheet tabs, and do
 * nothing or return a neutral value while these do not exist.
 */
#include "app/PondrelApp.h"

#include "app/AboutDlg.h"
#include "app/LayoutViewInput.h"
#include "app/DocumentBrowser.h"
#include "app/FileOpenBrowser.h"
#include "app/MainFrame.h"
#include "app/OpeningDlg.h"
#include "app/PaperChooser.h"
#include "app/ImageOpenersInstall.h"
#include "app/PartSheetInstall.h"
#include "app/PondrelView.h"
#include "app/SDIDocTemplate.h"
#include "app/SDIFrameWnd.h"
#include "app/SelectFormChooser.h"
#include "app/SheetTabSide.h"
#include "app/TabCtrlView.h"
#include "app/WaitDlg.h"
#include "print/dialogs/PrintOptionSheetRunnerImpl.h"
#include "document/UserPalette.h"
#include "document/PondrelDoc.h"
#include "edit/ImageChooser.h"
#include "edit/PondrelEvent.h"
#include "image/KxTwain.h"
#include "image/dialogs/ScanWindows.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"
#include "platform/fonts/FontconfigSource.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "print/PrinterState.h"
#include "print/dialogs/PrintSetupDlg.h"
#include "ui/PSheet.h"
#include <QPushButton>
#include "ui/AppHelp.h"
#include "ui/FileDialogColumns.h"
#include "ui/AppResources.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

constexpr char kCompanyFolder[] = "TORVEL";
constexpr char kAppTitle[] = "ペルノバ２";
constexpr char kBorderFolder[] = "Border";
constexpr char kUserSettingsFile[] = "USER.SFT";
constexpr char kSampleDocument[] = "sample2010.pv1";
// Bits per pixel: InitInstance ends the start with a message when the primary screen has fewer.
constexpr int kMinScreenDepth = 16;
constexpr int kLowColourMessage = 33105;
constexpr int kImageFailedMessage = 33104;

// The document string shared by both templates.
const QString kDocString = QStringLiteral("ペルノバ２\n無題 \nかペルノバ２\nペルノバ２(*.pv2)\n.pv2\n"
                                          "PelNovar2.Document\nペルノバ２ 文書");

// Packs red into the low byte, green into the next and blue into the third: Rgb(0, 78, 152) gives
// 0x984E00. The arguments must be 0 to 255, as a larger one would spill into the next colour.
constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

// Desk, grid, guide lines, rulers' background.
constexpr std::array<std::array<unsigned, 4>, 5> kColorSchemes = {{
    {Rgb(0, 78, 152), Rgb(208, 208, 208), Rgb(0, 0, 255), Rgb(216, 216, 216)},
    {Rgb(192, 192, 192), Rgb(208, 208, 208), Rgb(0, 0, 255), Rgb(255, 255, 255)},
    {Rgb(128, 128, 128), Rgb(208, 208, 208), Rgb(0, 0, 255), Rgb(255, 255, 255)},
    {Rgb(140, 165, 222), Rgb(208, 208, 208), Rgb(0, 0, 255), Rgb(190, 220, 255)},
    {Rgb(0, 78, 152), Rgb(208, 208, 208), Rgb(0, 0, 255), Rgb(190, 220, 255)},
}};

// The last four characters of the path in capitals: ".PV2".
std::string UpperExtension(const std::string& path)
{
    // A path shorter than four characters is taken whole, so substr does not start before the
    // string. "a.pv2" gives ".pv2" here and ".PV2" after the loop.
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : ext) {
        // Only the bytes a to z change, so the bytes of non-ASCII characters stay as they are and
        // the locale plays no part.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return ext;
}

// The folder itself, made (with the levels above it) when missing; empty when it cannot be.
std::string ExistingBase(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    // mkpath runs only when the folder is missing; the callers take an empty answer as the sign to
    // use their fallback.
    if (platform::DirectoryExists(folder) || QDir().mkpath(QString::fromStdString(folder)))
        return folder;
    return std::string();
}

} // namespace

// The services in place before are kept so that the destructor can put them back. Members are only
// wired up here; folders, printer and documents wait for InitInstance.
CPondrelApp::CPondrelApp() : m_pPreviousServices(SetAppServices(this))
{
    m_pPreviousPrintServices = SetPrintServices(this);
    m_colorScheme = kColorSchemes[0];
    CPondrelView::SetNewTextSheet(&m_newTextSheet);
    InstallPartSheetOpeners();
    InstallPaperChooser(*this);
    // The program folder is read when the browser asks for it, not copied now: InitInstance may
    // fill it only later.
    m_pOwnBrowser = std::make_unique<FileOpenBrowser>([this] { return m_strProgramFolder; });
    InstallImageOpeners();
    // Works on this object's printer state and system, so print options and the printer setup
    // command share the same settings.
    m_pOwnPrintOptionRunner = std::make_unique<PrintOptionSheetRunnerImpl>(m_printerState, m_printerSystem);
    SetPrintOptionSheetRunner(m_pOwnPrintOptionRunner.get());
}

// Repeats the clean-up of ExitInstance, so that it also happens when the program ends without
// passing through there. The service pointers go back last, in the reverse order of the
// constructor, so they still lead here while the frame, the document and the sheets are taken
// down.
CPondrelApp::~CPondrelApp()
{
    // The wait box was given the main window as its parent, so it must go before the frame does;
    // otherwise the pointer could outlive the box.
    m_pWaitDlg.reset();
    CPondrelView::SetNewTextSheet(nullptr);
    DestroyFrameAndDocument();
    SavePaletteFile();
    CKxTwain().CloseAll();
    m_sheets.Clear();
    SetPrintServices(m_pPreviousPrintServices);
    SetAppServices(m_pPreviousServices);
}

CPondrelDoc* CPondrelApp::GetCurrentDocument() const
{
    // The unchecked cast holds because CreateDocument makes nothing but CPondrelDoc; a null
    // document stays null.
    return static_cast<CPondrelDoc*>(GetDocument());
}

// The order matters: the folder steps build on the program folder, the templates must be there
// before the command line is carried out, and the scanner step needs the main window which that
// creates. False means that the program should not go on.
bool CPondrelApp::InitInstance(const QStringList& arguments)
{
    m_commandLine = CommandLineInfo::Parse(arguments);
    SetupPrinter(true);
    LoadStdProfileSettings();

    // A program folder set beforehand is kept.
    if (m_strProgramFolder.empty())
        m_strProgramFolder = platform::ProgramFolder();
    InitWorkFolder();
    InitUserFolders();
    SetCurrentDirToAppFolder();
    // Allows the holiday and old calendar getters to read their files. Until then they hand out
    // their tables unread, because the program folder may not be known yet.
    m_bCalendarTablesDue = true;
    // -1 asks for the scheme number stored in the profile.
    LoadColorPattern(-1);
    InstallUserSettingsFile();
    InstallSampleDocument();
    AppHelp::SetFolder(QString::fromStdString(platform::JoinPath(m_strProgramFolder, "help")));
    AppHelp::InstallKeys();

    if (GetScreenDepth() < kMinScreenDepth) {
        DoMessageBox(LoadResString(kLowColourMessage), QMessageBox::Critical);
        return false;
    }

    // The layout view's template comes first; the sheet tab view's follows with the same resource
    // and document string.
    AddDocTemplate(
        std::make_unique<CSDIDocTemplate>(kDocumentResourceId, kDocString, &CPondrelView::staticMetaObject,
                                          [](QWidget* parent) { return new CPondrelView(parent); }));
    AddDocTemplate(
        std::make_unique<CSDIDocTemplate>(kDocumentResourceId, kDocString, &CTabCtrlView::staticMetaObject,
                                          [](QWidget* parent) { return new CTabCtrlView(parent); }));

    // The greeting is only noted here, as it needs a main window; starting with a file to open
    // leaves it out.
    if (m_commandLine.shellCommand == CommandLineInfo::FileNew)
        m_nPendingCommand = kOpeningDialogCommand;
    // Must come before ProcessShellCommand, which creates the frame and checks whether it is
    // hidden before it shows a view mode.
    SetFrameHidden(IsPrintOnly());
    if (!ProcessShellCommand())
        return false;
    GetMainWnd()->setAcceptDrops(true);
    StartScanner();
    // A program folder that cannot be written keeps the parsed copy in the work folder.
    m_mediaData.Load(m_strProgramFolder, m_strWorkFolder);
    // From here on OpenDocumentFile sends pictures and unknown file types to OpenAsNewDocument; a
    // file named on the command line was opened directly.
    m_bStartingUp = false;
    // A zero timer fires only when the event loop runs, so the greeting appears after InitInstance
    // has returned.
    if (m_nPendingCommand != 0)
        QTimer::singleShot(0, this, &CPondrelApp::PostPendingCommand);
    return true;
}

// Reads the holiday file on first use. The members it changes are a cache, which is why the method
// can be const.
const CHoliday& CPondrelApp::GetHolidayTable() const
{
    if (m_bCalendarTablesDue && !m_bHolidaysRead) {
        // Set before loading, so a missing or bad file is tried once and not again on later calls.
        m_bHolidaysRead = true;
        m_holidays.Load(QString::fromStdString(platform::JoinPath(m_strProgramFolder, "Holiday.ini")));
    }
    return m_holidays;
}

const CKyuureki& CPondrelApp::GetOldCalendar() const
{
    // Works like GetHolidayTable, with a flag of its own, so asking for one table does not read
    // the other.
    if (m_bCalendarTablesDue && !m_bOldCalendarRead) {
        m_bOldCalendarRead = true;
        m_oldCalendar.Load(QString::fromStdString(platform::JoinPath(m_strProgramFolder, "Wareki.ini")));
    }
    return m_oldCalendar;
}

bool CPondrelApp::ProcessShellCommand()
{
    if (m_commandLine.shellCommand == CommandLineInfo::FileNew) {
        OnFileNew();
        // OnFileNew returns nothing, so success is judged by whether a document and a main window
        // now exist.
        if (GetDocument() == nullptr || GetMainWnd() == nullptr)
            return false;
    } else if (!OpenDocumentFile(m_commandLine.fileName)) {
        // Printing from the command line comes with the print commands; the file is opened.
        return false;
    }
    // The view the user left, before the greeting shows over it; a frame that only prints shows
    // nothing.
    if (CMainFrame* frame = GetMainFrame(); frame && !IsFrameHidden())
        frame->ShowStoredViewMode();
    return true;
}

// Sends the command noted at start-up to the frame. Without a main window it stays pending; once
// posted it is cleared, so a second call posts nothing.
void CPondrelApp::PostPendingCommand()
{
    if (m_nPendingCommand == 0 || !GetMainWnd())
        return;
    GetMainWnd()->PostCommand(m_nPendingCommand);
    m_nPendingCommand = 0;
}

void CPondrelApp::StartScanner()
{
    // Only whether the scanner library starts is asked here; devices are looked for when scanning.
    CKxTwain twain;
    m_bTwainAvailable = CKxTwain::IsAvailable();
    twain.SetIdentity("Pondrel", GetMainWnd());
    ScanWindows::Install();
    // The scan function is cleared first and set only when the library is available, so a null
    // pointer means that scanning is not offered.
    CImageChooser::Twain() = nullptr;
    if (m_bTwainAvailable)
        CImageChooser::Twain() = &CImageChooser::AcquireFromScanner;
}

// Takes down the window and document first and then saves palette and profile settings. The
// destructor runs the first four steps again, but not the saving of the profile settings.
int CPondrelApp::ExitInstance()
{
    m_pWaitDlg.reset();
    DestroyFrameAndDocument();
    SavePaletteFile();
    m_sheets.Clear();
    SaveStdProfileSettings();
    return 0;
}

bool CPondrelApp::FitButtonSize(CPropertySheet* sheet, int id)
{
    // The leading :: is needed: inside the class the plain name finds this two-argument member and
    // hides the free function. A null sheet answers false.
    return sheet && ::FitButtonSize(sheet->GetDlgItem(id));
}

// Has three cases. With no window and no paper dialog, a default paper is used; with no window but
// a dialog, a document is opened without asking, as the greeting follows; with a window, the user
// chooses the paper. The object list is rebuilt in each case, even after a cancel.
void CPondrelApp::OnFileNew()
{
    // Without the paper dialog no greeting follows: the first document gets a plain A4 sheet.
    if (!HasMainWindow() && !m_pPaperChooser)
        NewDocumentFromDesign(NewDocumentPaper{});
    else if (!HasMainWindow())
        OpenNewDocument();
    else
        NewDocumentWithPaper();
    CPondrelView* view = GetLayoutView();
    // A null page is passed when there is no layout view.
    RebuildObjectList(view ? view->GetPage() : nullptr);
}

// Offers the current document's paper as the starting choice and builds the new document from the
// answer. On false m_pNewDocumentPaper is null, which OpenAsNewDocument relies on to notice that
// no document was made.
bool CPondrelApp::NewDocumentWithPaper()
{
    NewDocumentPaper chosen;
    std::optional<NewDocumentPaper> start;
    // With no document open, start stays empty and the dialog receives a null pointer instead of a
    // default paper.
    if (const CPondrelDoc* document = GetCurrentDocument()) {
        start.emplace();
        start->form.Copy(document->m_formData);
        start->orientation = document->m_nOrientation;
        start->oneDesignPerBlock = document->m_nOneDesignPerBlock;
    }
    SetCurrentDirToAppFolder();
    if (!m_pPaperChooser || !m_pPaperChooser->ChoosePaper(start ? &*start : nullptr, chosen)) {
        m_pNewDocumentPaper = nullptr;
        return false;
    }
    if (NewDocumentFromDesign(chosen))
        return true;
    // NewDocumentFromDesign has just put the earlier pointer back after its failure, so it has to
    // be cleared again here.
    m_pNewDocumentPaper = nullptr;
    return false;
}

// Shows the greeting and lets its two buttons work through the functions set below. Each of them
// returns true to let the greeting close and false, after a cancel, to keep it open.
void CPondrelApp::OnShowOpeningDialog()
{
    COpeningDlg dialog(GetMainWnd());
    dialog.newDocument = [this] {
        if (!NewDocumentWithPaper())
            return false;
        CPondrelView* view = GetLayoutView();
        RebuildObjectList(view ? view->GetPage() : nullptr);
        return true;
    };
    dialog.openDocument = [this] {
        const std::string path = ChooseDocument();
        if (path.empty())
            return false;
        // The greeting closes even when the file could not be read: its own message was shown.
        OpenChosenDocument(path);
        return true;
    };
    dialog.exec();
    // Fetched only after the dialog has ended, since the buttons may have opened another document
    // in the meantime.
    CSDIFrameWnd* frame = GetMainWnd();
    if (!frame)
        return;
    // A command picked in the greeting is posted to the frame, and the placement steps below are
    // then left out.
    if (dialog.GetCommand() != 0) {
        frame->PostCommand(dialog.GetCommand());
        return;
    }
    if (CMainFrame* mainFrame = GetMainFrame()) {
        mainFrame->ApplyPlacement(mainFrame->GetStartPlacement());
        // Inverted twice: the saved view mode is shown afresh with the new document.
        mainFrame->ToggleLayoutSheetView();
        mainFrame->ToggleLayoutSheetView();
    }
}

// Opens a document on the given paper, starting at the first page. Page index, paper copy and
// paper pointer are changed before OpenNewDocument and put back together if it fails, so a failed
// attempt leaves the earlier state.
bool CPondrelApp::NewDocumentFromDesign(const NewDocumentPaper& paper)
{
    const int pageIndex = m_sheets.GetCurrentPageIndex();
    const NewDocumentPaper* previousPaper = m_pNewDocumentPaper;
    // Moving the unique_ptr keeps the old paper at its address, so previousPaper stays valid until
    // this copy goes. On success the copy is freed at the return, and pointers to the old paper
    // must not be used after that.
    std::unique_ptr<NewDocumentPaper> previousCopy = std::move(m_pChosenPaper);
    m_pChosenPaper = std::make_unique<NewDocumentPaper>(paper);
    m_pNewDocumentPaper = m_pChosenPaper.get();
    m_sheets.SetCurrentPageIndex(0);
    if (OpenNewDocument())
        return true;
    m_pChosenPaper = std::move(previousCopy);
    m_pNewDocumentPaper = previousPaper;
    m_sheets.SetCurrentPageIndex(pageIndex);
    return false;
}

// A browser set in m_pBrowser takes precedence over the built-in one. Both start in the user
// folder, and the callers treat an empty path as a cancel.
std::string CPondrelApp::ChooseDocument()
{
    DocumentBrowser* browser = m_pBrowser ? m_pBrowser : m_pOwnBrowser.get();
    return browser->ChooseDocument(m_strUserFolder);
}

bool CPondrelApp::OpenChosenDocument(const std::string& path)
{
    m_sheets.SetStartPreviewIndex(0);
    // When the chosen file is the one already open, its document gives up the path first, so it no
    // longer carries the name that is about to be opened.
    if (CPondrelDoc* document = GetCurrentDocument(); document && document->GetPathName() == path)
        document->SetPathName(std::string());
    // Needed for OpenDocumentFile to look at the file type; while the flag is set, a picture would
    // be opened like a document.
    m_bStartingUp = false;
    return OpenDocumentFile(path) != nullptr;
}

// A cancel or a failed open returns early and leaves the views and the object list as they are.
// After a successful open the views are told first, then the sheet view is shown and the list
// rebuilt from the layout view's page.
void CPondrelApp::OnFileOpen()
{
    const std::string path = ChooseDocument();
    if (path.empty())
        return;
    if (!OpenChosenDocument(path))
        return;
    if (CPondrelDoc* document = GetCurrentDocument())
        document->UpdateAllViews(nullptr, 0);
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowSheetViewAfterOpen();
    CPondrelView* view = GetLayoutView();
    RebuildObjectList(view ? view->GetPage() : nullptr);
}

QString CPondrelApp::MakerPageAddress()
{
#ifdef PV2_MAKER_PAGE
    // The build may define the address as a string literal; without it the installed read-me file
    // is used.
    return QStringLiteral(PV2_MAKER_PAGE);
#else
    return QStringLiteral("file:///usr/share/doc/pelnovar2/README.md");
#endif
}

void CPondrelApp::OnOpenMakerWebPage()
{
    if (!OpenUrl(QUrl(MakerPageAddress())))
        DoMessageBox(LoadResString(32950), QMessageBox::Warning);
}

bool CPondrelApp::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

QString CPondrelApp::VersionText()
{
    const QStringList parts = QStringLiteral(PV2_VERSION).split(QLatin1Char('.'));
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = parts[i].toInt();
    return QString::asprintf("Version %d.%d.%d.%d", numbers[0], numbers[1], numbers[2], numbers[3]);
}

void CPondrelApp::OnAbout()
{
    CAboutDlg box(VersionText(), GetMainWnd());
    box.exec();
}

// With a main frame the frame does the insertion; without one the base class does it.
void CPondrelApp::InsertSheet(int position, const std::string& name)
{
    if (CMainFrame* frame = GetMainFrame()) {
        frame->InsertSheet(position, name);
        return;
    }
    AppServices::InsertSheet(position, name);
}

// True means that the command was dealt with here; other ids go on to the base class.
bool CPondrelApp::OnCommand(int id)
{
    switch (id) {
    case kFileNewCommand:
        OnFileNew();
        return true;
    case kFileOpenCommand:
        OnFileOpen();
        return true;
    // Takes the same path as New, so the paper dialog opens on the current document's paper.
    case kSelectDesignCommand:
        OnFileNew();
        return true;
    case kOpeningDialogCommand:
        // The greeting needs the paper dialog behind its New button.
        if (!m_pPaperChooser)
            return false;
        OnShowOpeningDialog();
        return true;
    case kMakerPageCommand:
        OnOpenMakerWebPage();
        return true;
    case kAboutCommand:
        OnAbout();
        return true;
    case kPrintSetupCommand:
        // The printer setup; on OK the metrics of the chosen printer are read again.
        RunPrinterSetup(m_printerState, m_printerSystem, GetMainFrame());
        return true;
    default:
        return CSDIWinApp::OnCommand(id);
    }
}

// The return value tells whether the id is known here, and *enabled carries the state, so the
// pointer must not be null. New and the design choice need the paper dialog, without which they
// could not make a document once a window exists.
bool CPondrelApp::OnUpdateCommand(int id, bool* enabled) const
{
    if (id == kFileNewCommand || id == kSelectDesignCommand) {
        *enabled = m_pPaperChooser != nullptr;
        return true;
    }
    if (id == kFileOpenCommand || id == kMakerPageCommand || id == kAboutCommand ||
        id == kPrintSetupCommand) {
        *enabled = true;
        return true;
    }
    return CSDIWinApp::OnUpdateCommand(id, enabled);
}

// Decides by extension once start-up is over: a picture becomes the background of a new document,
// the three document types are read, and others go to OpenAsNewDocument without a picture. Returns
// null when the document could not be read.
DocumentBase* CPondrelApp::OpenDocumentFile(const std::string& path)
{
    const std::string extension = UpperExtension(path);
    if (!m_bStartingUp) {
        static const std::array<const char*, 6> kPictures{".JPG", ".GIF", ".BMP", ".PNG", ".TIF", ".PCD"};
        if (std::find(kPictures.begin(), kPictures.end(), extension) != kPictures.end())
            return OpenAsNewDocument(path, true);
        if (extension != ".PV1" && extension != ".PV2" && extension != ".PVT")
            return OpenAsNewDocument(path, false);
    }
    DocumentBase* document = CSDIWinApp::OpenDocumentFile(path);
    if (!document)
        return nullptr;
    // For "old.pv1" the extension is ".PV1", so the document gets a default title, an empty path
    // and a cleared modified flag; a ".PV2" file keeps its name.
    if (UpperExtension(path) != ".PV2") {
        // An older document or a template is saved under a new name in the current form.
        GetFirstTemplate()->SetDefaultTitle(*document);
        document->SetModifiedFlag(false);
        document->SetPathName(std::string());
        UpdateFrameTitle();
    }
    return document;
}

// Makes a new document through the paper dialog and, for a picture, lays the image in as the page
// background. If no document was made, the one already open is returned.
DocumentBase* CPondrelApp::OpenAsNewDocument(const std::string& path, bool picture)
{
    const NewDocumentPaper* remembered = m_pNewDocumentPaper;
    OnFileNew();
    // Null is the mark that NewDocumentWithPaper leaves after a cancel or failure. The remembered
    // pointer is still valid then; after a success its paper may have been freed, so it is used
    // only in this branch.
    if (!m_pNewDocumentPaper) {
        m_pNewDocumentPaper = remembered;
        return GetDocument();
    }
    CPondrelDoc* document = GetCurrentDocument();
    CPondrelView* view = GetLayoutView();
    CKxPartsContainer* page = view ? view->GetPage() : nullptr;
    bool loaded = false;
    if (picture && document && page) {
        auto background = std::make_unique<CKxBackGround>();
        int resolution = 3;
        int colorFormat = 11;
        // The page is set only when there is a view, so the view can be used below without another
        // check.
        if (background->LoadFillImage(path, &resolution, &colorFormat)) {
            // release() gives up ownership: from here on the background belongs to the page.
            page->SetBackground(background.release());
            page->SetBackgroundRect(view->GetViewPageRect());
            loaded = true;
        }
    }
    // Also reached for a file that is no picture: the message appears and the new document stays
    // without a background.
    if (!loaded) {
        m_bMessageBox = true;
        DoMessageBox(LoadResString(kImageFailedMessage), QMessageBox::Warning);
        m_bMessageBox = false;
    }
    if (document)
        document->SetModifiedFlag(false);
    return document;
}

void CPondrelApp::AddToRecentFileList(const std::string& path)
{
    // Templates serve as starting points for new documents and are kept out of the recent files.
    if (UpperExtension(path) == ".PVT")
        return;
    CSDIWinApp::AddToRecentFileList(path);
}

// Starts with the program folder and moves to a folder under the application data only when both
// levels could be provided. The program folder must therefore be set before this call.
void CPondrelApp::InitWorkFolder()
{
    m_strWorkFolder = m_strProgramFolder;
    const std::string base = ExistingBase(platform::ApplicationDataFolder());
    if (base.empty())
        return;
    const std::string company = platform::JoinPath(base, kCompanyFolder);
    if (!platform::MakeDirectory(company))
        return;
    const std::string work = platform::JoinPath(company, kAppTitle);
    if (platform::MakeDirectory(work))
        m_strWorkFolder = work;
}

// Falls back one level at a time: documents to home, the company folder to its base, the user
// folder to the company folder and the border folder to the user folder. All of the paths are
// therefore set, even when no folder could be made.
void CPondrelApp::InitUserFolders()
{
    std::string base = ExistingBase(platform::DocumentsFolder());
    if (base.empty())
        base = QDir::homePath().toStdString();
    std::string company = platform::JoinPath(base, kCompanyFolder);
    if (!platform::MakeDirectory(company))
        company = base;
    m_strUserFolder = platform::JoinPath(company, kAppTitle);
    if (!platform::MakeDirectory(m_strUserFolder))
        m_strUserFolder = company;
    m_strBorderFolder = platform::JoinPath(m_strUserFolder, kBorderFolder);
    if (!platform::MakeDirectory(m_strBorderFolder))
        m_strBorderFolder = m_strUserFolder;
}

void CPondrelApp::SetCurrentDirToAppFolder()
{
    platform::SetCurrentDirectory(m_strProgramFolder);
}

// Takes ownership and replaces the pointer in use at once; an earlier chooser owned here is
// destroyed.
void CPondrelApp::InstallOwnPaperChooser(std::unique_ptr<PaperChooser> chooser)
{
    m_pOwnPaperChooser = std::move(chooser);
    m_pPaperChooser = m_pOwnPaperChooser.get();
}

bool CPondrelApp::GetUserSettingsFilePath(std::string& path) const
{
    // Only builds the path; whether the file exists is not checked.
    path = platform::JoinPath(m_strUserFolder, kUserSettingsFile);
    return true;
}

bool CPondrelApp::InstallUserSettingsFile()
{
    const std::string source = platform::JoinPath(m_strProgramFolder, kUserSettingsFile);
    // The copy does not overwrite, so settings the user already has survive later starts. A
    // missing source is no error.
    if (platform::FileExists(source))
        platform::CopyFileNoOverwrite(source, platform::JoinPath(m_strUserFolder, kUserSettingsFile));
    return true;
}

bool CPondrelApp::InstallSampleDocument()
{
    const std::string target = platform::JoinPath(m_strUserFolder, kSampleDocument);
    const std::string source = platform::JoinPath(m_strProgramFolder, kSampleDocument);
    // A sample already in the user folder is left alone, with any changes the user has made. False
    // comes back only when neither folder holds one.
    if (platform::FileExists(target))
        return true;
    if (!platform::FileExists(source))
        return false;
    platform::CopyFileNoOverwrite(source, target);
    return true;
}

void CPondrelApp::LoadColorPattern(int index)
{
    if (index == -1)
        index = platform::AppProfile().GetProfileInt("Config", "ColorPattern", 0);
    // Valid numbers are 0 to 4. A stored 5, or a negative number other than the -1 handled above,
    // selects scheme 0.
    if (index < 0 || index >= static_cast<int>(kColorSchemes.size()))
        index = 0;
    m_colorScheme = kColorSchemes[static_cast<std::size_t>(index)];
}

std::unique_ptr<DocumentBase> CPondrelApp::CreateDocument()
{
    return std::make_unique<CPondrelDoc>();
}

std::unique_ptr<CSDIFrameWnd> CPondrelApp::CreateFrame()
{
    // The frame places itself from the stored placement.
    auto frame = std::make_unique<CMainFrame>();
    return frame;
}

void CPondrelApp::OnFrameCreated()
{
    // Documents opened from now on map their text to these faces.
    m_fontList.Enumerate(platform::SystemFontSource());
}

int CPondrelApp::DoMessageBox(const QString& text, QMessageBox::Icon icon)
{
    // In this mode no window opens, so nothing waits for a click; the answer is the same as from
    // pressing OK.
    if (m_bMessagesToStandardError) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return QMessageBox::Ok;
    }
    QMessageBox box(icon, QString::fromUtf8(kAppTitle), text, QMessageBox::Ok, GetMainWnd());
    return box.exec();
}

int CPondrelApp::GetScreenDepth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the depth is 0, which InitInstance treats as too low.
    return screen ? screen->depth() : 0;
}

bool CPondrelApp::HasMainWindow() const
{
    return GetMainWnd() != nullptr;
}

CMainFrame* CPondrelApp::GetMainFrame() const
{
    // Null both when there is no main window and when it is of another type, so the callers need
    // just one check.
    return dynamic_cast<CMainFrame*>(GetMainWnd());
}

void CPondrelApp::AddPartToObjectList(CKxParts* part)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->AddPartToObjectList(part);
}

void CPondrelApp::RemovePartFromObjectList(CKxParts* part)
{
    // Callers delete the part or group it next: an item left behind would show a blank line.
    if (CMainFrame* frame = GetMainFrame())
        frame->RemovePartFromObjectList(part, true);
}

void CPondrelApp::PurgeObjectList()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->RemovePartFromObjectList(nullptr, true);
}

void CPondrelApp::AddPartsToObjectList(const std::vector<CKxParts*>& parts)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->AddPartsToObjectList(parts);
}

void CPondrelApp::RemovePartsFromObjectList(const std::vector<CKxParts*>& parts)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->RemovePartsFromObjectList(parts);
}

void CPondrelApp::RebuildObjectList(CKxPartsContainer* page)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->RebuildObjectList(page);
}

CPondrelView* CPondrelApp::GetLayoutView() const
{
    const auto* frame = dynamic_cast<const CMainFrame*>(GetMainWnd());
    return frame ? frame->GetLayoutView() : nullptr;
}

void CPondrelApp::ClearViewPages()
{
    // The pages are about to be deleted: no view may keep one.
    if (CPondrelView* view = GetLayoutView())
        view->SetPage(nullptr);
}

SheetTabSide* CPondrelApp::GetSheetTabSide() const
{
    const CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetSheetTabSide() : nullptr;
}

void CPondrelApp::RemoveSheetTabs()
{
    if (SheetTabSide* side = GetSheetTabSide())
        side->DeleteAllTabs();
}

bool CPondrelApp::HasCurrentSheetView() const
{
    const SheetTabSide* side = GetSheetTabSide();
    // The tab side alone is not enough: it must also hold a sheet view.
    return side && side->GetSheetView();
}

int CPondrelApp::GetSheetViewPageIndex() const
{
    const SheetTabSide* side = GetSheetTabSide();
    return side ? side->GetPageIndex() : 0;
}

void CPondrelApp::SetSheetViewPage(CKxPartsContainer*)
{
    // The document put back the page of the sheet view's own label.
    if (SheetTabSide* side = GetSheetTabSide())
        side->SetPageIndex(side->GetPageIndex());
}

bool CPondrelApp::HasLayoutView() const
{
    return GetLayoutView() != nullptr;
}

void CPondrelApp::SetLayoutViewPage(CKxPartsContainer* page)
{
    if (CPondrelView* view = GetLayoutView())
        view->SetPage(page);
}

void CPondrelApp::ClearLayoutViewSelection()
{
    if (CPondrelView* view = GetLayoutView())
        view->ClearSelection();
}

int CPondrelApp::EndLayoutViewEditing()
{
    CPondrelView* view = GetLayoutView();
    // -1 stands for no layout view.
    return view ? view->EndEditingBeforeRebuild() : -1;
}

void CPondrelApp::ResumeLayoutViewTextEdit(int index)
{
    if (CPondrelView* view = GetLayoutView())
        view->ResumeTextEdit(index);
}

std::vector<std::string> CPondrelApp::GetRecentFonts() const
{
    const auto* frame = dynamic_cast<const CMainFrame*>(GetMainWnd());
    return frame ? frame->GetRecentFonts() : std::vector<std::string>();
}

void CPondrelApp::AddRecentFont(const std::string& face)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetMainWnd()))
        frame->AddRecentString(face);
}

void CPondrelApp::GetFrameFigureDefaults(FIGURE_DEFAULTS& defaults) const
{
    // Without a main frame the caller's values stay untouched, so they must be filled in
    // beforehand.
    if (const auto* frame = dynamic_cast<const CMainFrame*>(GetMainWnd()))
        defaults = frame->m_figureDefaults;
}

void CPondrelApp::InvalidateViews()
{
    for (const auto& docTemplate : GetTemplates()) {
        // A template has no view until one has been made for it. update() only schedules the
        // repaint.
        if (docTemplate->m_pView)
            docTemplate->m_pView->update();
    }
    if (SheetTabSide* side = GetSheetTabSide())
        side->Refresh();
}

void CPondrelApp::ModifiedFlagChanged()
{
    // Null while the frame is made or destroyed: a new frame takes the mark with its title.
    if (CSDIFrameWnd* frame = GetMainWnd())
        frame->UpdateModifiedMark();
}

void CPondrelApp::UpdateAllViews(ViewHost* sender, long hint, void* hintObject)
{
    // Every view but the sender hears the hint: a layout view acts on it (a selection change ends
    // the table cell mode), the others repaint.
    for (const auto& docTemplate : GetTemplates()) {
        QWidget* view = docTemplate->m_pView;
        if (!view)
            continue;
        if (auto* layout = qobject_cast<CPondrelView*>(view)) {
            // Compared as ViewHost pointers, the type in which the sender is given; without this
            // check the sender would receive its own hint.
            if (static_cast<ViewHost*>(layout) != sender)
                layout->OnUpdate(sender, hint, hintObject);
            continue;
        }
        // A changed selection leaves the sheet tabs as they are, so they are refreshed only for
        // other hints; the view is still repainted.
        if (auto* side = dynamic_cast<SheetTabSide*>(view); side && hint != kHintSelection)
            side->Refresh();
        view->update();
    }
}

void CPondrelApp::ClearUndoLists()
{
    if (CPondrelView* view = GetLayoutView())
        view->GetInput().GetContext().ClearUndoLists();
}

bool CPondrelApp::IsPrintDirectOff(const platform::DeviceContext& dc) const
{
    return PrinterState::IsPrintDirectOff(dc);
}

void CPondrelApp::ShowMessage(const std::string& text)
{
    ShowMessageBox(text, QMessageBox::Information);
}

void CPondrelApp::ShowWarning(const std::string& text)
{
    ShowMessageBox(text, QMessageBox::Warning);
}

void CPondrelApp::ShowMessageBox(const std::string& text, QMessageBox::Icon icon)
{
    // Raised only while the box is open. exec() runs an event loop of its own, so other code can
    // run meanwhile and see the flag.
    m_bMessageBox = true;
    DoMessageBox(QString::fromStdString(text), icon);
    m_bMessageBox = false;
}

// A box already showing is replaced by the new one. Its parent is the main window, which is why
// the shut-down code removes it first.
void CPondrelApp::BeginWaitBox(const std::string& message)
{
    m_pWaitDlg = std::make_unique<CWaitDlg>(GetMainWnd());
    m_pWaitDlg->SetMessage(platform::ToUnicode(message));
}

void CPondrelApp::EndWaitBox()
{
    // Ending without a box on show does nothing, so an extra call does no harm.
    if (!m_pWaitDlg)
        return;
    m_pWaitDlg->SetMessage(QString());
    m_pWaitDlg.reset();
}

std::string CPondrelApp::AskSaveFileName(const std::string& folder, const std::string& name)
{
    QFileDialog dialog(GetMainWnd(), QString(), QString::fromStdString(folder),
                       QStringLiteral("ペルノバ２形式(*.pv2)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only to a name typed without an extension: "letter" becomes "letter.pv2".
    dialog.setDefaultSuffix(QStringLiteral("pv2"));
    dialog.selectFile(QString::fromStdString(name));
    KeepFileColumnsReadable(dialog);
    AppHelp::SetTopic(&dialog, QStringLiteral("save-as.html"));
    // A cancel gives an empty string, which cannot be mistaken for a chosen file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return dialog.selectedFiles().front().toStdString();
}
