#pragma once

#include "calendar/CalendarServices.h"
#include "model/PartServices.h"
#include "render/RenderServices.h"

#include <string>
#include <vector>

class CFontList;
class CKxPartsContainer;
class SheetStore;
class ViewHost;
struct FIGURE_DEFAULTS;
struct NewDocumentPaper;
struct PrinterMetrics;
struct SPLIT_PRINT_INFO;

// Hints of UpdateAllViews: 0 and 1 repaint, 2 repaints the part given as the hint object, and this one
// tells that the selection changed.
inline constexpr long kHintSelection = 3;

// What the document needs of the application: the main frame's object list, the views, the version of
// the document being loaded and the printing state, on top of what the part model, drawing and calendars
// need.
// The document calls only this; the application installs its implementation at start-up, and without
// one the document runs against built-in services that behave as if no window existed.
class AppServices : public RenderServices, public PartServices, public CalendarServices
{
public:
    bool HasMainWindow() const override = 0;

    // Rebuilding lists the parts of the given page (null: an empty list).
    void AddPartToObjectList(CKxParts* part) override = 0;
    void RemovePartFromObjectList(CKxParts* part) override = 0;
    void PurgeObjectList() override = 0;
    virtual void RebuildObjectList(CKxPartsContainer* page) = 0;

    // The views: forget the page they show (before the document deletes its pages), and repaint.
    virtual void ClearViewPages() = 0;
    virtual void InvalidateViews() = 0;

    int GetLoadVersion() const override = 0;
    void SetLoadVersion(int version) override = 0;

    bool IsPrinting() const override = 0;
    bool IsPrintDirectOff(const platform::DeviceContext& dc) const override = 0;

    // The members below have bodies that behave as if no window existed.

    // The sheets of the open document; the built-in store serves when an implementation keeps none.
    virtual SheetStore& GetSheetStore();
    // The paper chosen for the next new document, or null.
    virtual const NewDocumentPaper* GetNewDocumentPaper() const { return nullptr; }
    // The main frame's figure defaults, asked for only while the main window exists.
    virtual void GetFrameFigureDefaults(FIGURE_DEFAULTS& defaults) const;
    // The main frame inserts a new sheet taking the document's form at position (an empty name
    // becomes "ｼｰﾄ1") with its tab; without windows only the sheet store does its part.
    virtual void InsertSheet(int position, const std::string& name);
    // The printer stored for documents is selected, and the printer state set up again.
    virtual void SelectDocumentPrinter() {}
    virtual void SetupPrinter(bool resetToDefaults) { (void)resetToDefaults; }
    // The layout view's editing context empties its undo and redo lists.
    virtual void ClearUndoLists() {}
    // The sheet-tab view removes its tabs and destroys the sheet view it shows.
    virtual void RemoveSheetTabs() {}
    // The layout view, and the page it shows.
    virtual bool HasLayoutView() const { return false; }
    virtual void SetLayoutViewPage(CKxPartsContainer* page) { (void)page; }
    // The document's modified flag went from set to clear or back: the main window's caption shows
    // it at once. Never called for a flag set again to the value it holds, nor for changes while a
    // DocumentBase::ModifiedFlagKeeper lives: the keeper puts the flag back as it found it, silently.
    virtual void ModifiedFlagChanged() {}
    // Every view but sender (null: every view) hears that the document changed.
    virtual void UpdateAllViews(ViewHost* sender, long hint, void* hintObject)
    {
        (void)sender;
        (void)hint;
        (void)hintObject;
    }
    // The page's selection is a new one: every view hears it, the layout view among them (no sender),
    // and the object list and the bars follow it through that view.
    void AnnounceSelection() { UpdateAllViews(nullptr, kHintSelection, nullptr); }
    // The resolution limit of off-screen print bands in dots per inch: "Config" "PrintResolution" 1
    // gives 800, any other value 400.
    virtual int GetPrintResolution() const;
    // The tiled-printing settings of the current print job; all zero until a print job sets them.
    virtual SPLIT_PRINT_INFO& GetSplitPrintInfo();
    // The printable area of the current printer; false while no printer metrics are held.
    virtual bool GetPrinterMetrics(PrinterMetrics& out) const
    {
        (void)out;
        return false;
    }
    // The layout view's desk colour (first colour of the colour scheme), as a COLORREF.
    virtual unsigned GetDeskColor() const { return 0x00984E00; }
    // A message box with an OK button over the main window (UTF-8 text); without windows nothing shows.
    void ShowMessage(const std::string& text) override { (void)text; }
    // The same box with the warning icon, for a failure.
    virtual void ShowWarning(const std::string& text) { ShowMessage(text); }
    // The main frame hands over the control of its QR-code host (null: none); GetQrControl answers it.
    virtual void SetQrControl(CQRmakerPro* control) { (void)control; }
    // The modeless wait box with a message (CP932) while a document loads, and its removal.
    virtual void BeginWaitBox(const std::string& message) { (void)message; }
    virtual void EndWaitBox() {}
    // The installed faces that documents are written with and whose names loaded text is mapped to;
    // null while the application holds no list.
    const CFontList* GetInstalledFonts() const override { return nullptr; }
    // The layout view drops its selection (before the document is written).
    virtual void ClearLayoutViewSelection() {}
    // Before the document replaces the layout view's page by a copy: the view's tool stops what it is
    // doing and in-place editing ends with its text on the page; the edited part's index among the
    // page's parts, -1 when none. The view then edits the part at that index of the new page again.
    virtual int EndLayoutViewEditing() { return -1; }
    virtual void ResumeLayoutViewTextEdit(int index) { (void)index; }
    // The sheet view the sheet-tab view shows, the page index it shows, and the page it is to show.
    virtual bool HasCurrentSheetView() const { return false; }
    virtual int GetSheetViewPageIndex() const { return 0; }
    virtual void SetSheetViewPage(CKxPartsContainer* page) { (void)page; }
    // The save dialog starting in folder with the proposed file name; the chosen path (UTF-8), empty
    // when cancelled.
    virtual std::string AskSaveFileName(const std::string& folder, const std::string& name)
    {
        (void)folder;
        (void)name;
        return std::string();
    }
    // The work folder of the user's settings files (UTF-8); empty without an application.
    virtual const std::string& GetWorkFolder() const;
    // The user's documents folder of the program (UTF-8).
    virtual std::string GetUserFolder() const { return std::string(); }
    // A document was opened from or saved to path (UTF-8): the recent-file list hears of it.
    virtual void AddToRecentFileList(const std::string& path) { (void)path; }
    // The main frame's recently chosen face names (CP932), newest last; the font boxes list them first.
    virtual std::vector<std::string> GetRecentFonts() const { return {}; }
    // A face (CP932) the user chose in a dialog joins the main frame's recent faces.
    virtual void AddRecentFont(const std::string& face) { (void)face; }
};

// The installed services, or the built-in ones when none are installed.
AppServices& GetAppServices();
// Installs services for the document and every level below (not owned; null goes back to the
// built-in ones) and returns the previous ones.
AppServices* SetAppServices(AppServices* services);
