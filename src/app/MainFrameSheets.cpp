// The sheet commands: add, copy, delete, move and rename, through the sheet-tab view's tabs and dialogs.
#include "app/MainFrame.h"

#include "app/LayoutViewInput.h"
#include "app/PaperChooser.h"
#include "app/PondrelApp.h"
#include "app/PondrelView.h"
#include "app/SheetTabSide.h"
#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "platform/cp932/Cp932.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

namespace {

constexpr int kBackgroundCommand = 32919;
constexpr int kChangePaperQuestion = 33041;

// The four blanks leave room for the box that DrawSheetTab paints at the right of the tab. That
// method takes four characters off again when it measures the name, so the two counts must stay
// equal.
QString TabText(const std::string& name)
{
    return platform::ToUnicode(name) + QStringLiteral("    ");
}

SheetStore& Sheets()
{
    return GetAppServices().GetSheetStore();
}

} // namespace

void CMainFrame::SetSheetTabSide(SheetTabSide* side)
{
    m_pSheetTabs = side;
}

void CMainFrame::AfterSheetChange()
{
    // The pages under the layout view were replaced: an undo would restore another page's snapshot.
    ClearLayoutUndoLists();
    SheetStore& sheets = Sheets();
    // The store counts sheets from 1 and the tabs count from 0: sheet 3 is tab 2.
    const int index = sheets.GetCurrentSheet() - 1;
    if (m_pSheetTabs) {
        m_pSheetTabs->SelectSheetTab(index);
        m_pSheetTabs->SetSheetIndex(index);
        m_pSheetTabs->SetPageIndex(sheets.GetCurrentPageIndex());
        m_pSheetTabs->Refresh();
    }
    // The view gets its new page before the object list is rebuilt, because the rebuild takes the
    // page from the view.
    if (m_pLayoutView && GetDocument())
        m_pLayoutView->SetPage(GetDocument()->SelectPage(sheets.GetCurrentPageIndex()));
    RebuildObjectList(m_pLayoutView);
}

// When the store does not insert the sheet, the tabs, the view and the undo lists stay untouched.
void CMainFrame::InsertSheet(int position, const std::string& name)
{
    if (Sheets().InsertSheet(position, name))
        AfterSheetAdded();
}

void CMainFrame::CopySheet(int position, const std::string& name)
{
    if (Sheets().CopySheet(position, name))
        AfterSheetAdded();
}

// Relies on the store having made the new sheet the current one: its number gives both the place
// and the name of the new tab. The tab must exist before AfterSheetChange selects it.
void CMainFrame::AfterSheetAdded()
{
    if (m_pSheetTabs) {
        const SheetStore& sheets = Sheets();
        const int index = sheets.GetCurrentSheet() - 1;
        m_pSheetTabs->AddSheetTab(index, TabText(sheets.GetSheetName(index)));
    }
    AfterSheetChange();
}

void CMainFrame::DeleteSheet()
{
    SheetStore& sheets = Sheets();
    // Taken before the deletion, because afterwards the store's current sheet is another one and
    // the tab to remove could no longer be found from it.
    const int index = sheets.GetCurrentSheet() - 1;
    if (!sheets.DeleteCurrentSheet())
        return;
    if (m_pSheetTabs)
        m_pSheetTabs->DeleteTab(index);
    AfterSheetChange();
}

void CMainFrame::MoveSheet(int position)
{
    SheetStore& sheets = Sheets();
    // The old place is remembered before the move. The new one is read back from the store
    // afterwards, so the tab ends up where the store really put the sheet, whatever position was
    // asked for.
    const int from = sheets.GetCurrentSheet() - 1;
    if (!sheets.MoveCurrentSheet(position))
        return;
    if (m_pSheetTabs)
        m_pSheetTabs->MoveTab(from, sheets.GetCurrentSheet() - 1);
    AfterSheetChange();
}

// The pages stay the same, so only the tab text changes; the undo lists and the view are left
// alone.
void CMainFrame::RenameSheet(const std::string& name)
{
    SheetStore& sheets = Sheets();
    if (sheets.RenameCurrentSheet(name) && m_pSheetTabs)
        m_pSheetTabs->SetTabText(sheets.GetCurrentSheet() - 1, TabText(name));
}

// Returns true when there is no room, after telling the user. With kMaxSheets sheets already
// present the next one is refused.
bool CMainFrame::RefuseNewSheet()
{
    if (Sheets().GetSheetCount() < SheetStore::kMaxSheets)
        return false;
    DialogOpeners::ShowMessage(this, QStringLiteral("これ以上ｼｰﾄの作成はできません。"));
    return true;
}

void CMainFrame::OnSheetCommand(int id)
{
    if (!m_pSheetTabs || !GetDocument())
        return;
    SheetStore& sheets = Sheets();
    const std::string current = sheets.GetSheetName(sheets.GetCurrentSheet() - 1);
    // The dialogs start from the current sheet's tab index and put the chosen position into this
    // variable.
    int position = sheets.GetCurrentSheet() - 1;
    QString name;
    switch (id) {
    case kAddSheetCommand:
        if (RefuseNewSheet())
            return;
        // Names are built and compared in the code page form the store uses, then converted to
        // Unicode for the dialog and back again for InsertSheet.
        name = platform::ToUnicode(SheetStore::MakeNewSheetName("\xBC\xB0\xC4", sheets.GetSheetNames()));
        if (m_pSheetTabs->AskAddSheet(name, position))
            InsertSheet(position, platform::FromUnicode(name));
        return;
    case kCopySheetCommand:
        if (RefuseNewSheet())
            return;
        name = platform::ToUnicode(
            SheetStore::MakeNewSheetName(current + "\x82\xCC\xBA\xCB\xDF\xB0", sheets.GetSheetNames()));
        if (!m_pSheetTabs->AskCopySheet(name, position))
            return;
        // Has to come before the background command: it sets the current sheet's page in the
        // layout view, and that view then runs the command.
        CopySheet(position, platform::FromUnicode(name));
        // The copy may get a background of its own.
        ShowLayoutView();
        if (m_pLayoutView)
            m_pLayoutView->OnCommand(kBackgroundCommand);
        ShowSheetTabView();
        return;
    case kDeleteSheetCommand:
        // The last sheet cannot be deleted; the command ends before the question is asked.
        if (sheets.GetSheetCount() < 2)
            return;
        if (DialogOpeners::AskYesNo(this, platform::ToUnicode(current) +
                                              QStringLiteral("を削除します。\nよろしいですか？")))
            DeleteSheet();
        return;
    case kMoveSheetCommand:
        if (m_pSheetTabs->AskMoveSheet(position))
            MoveSheet(position);
        return;
    case kRenameSheetCommand: {
        const QString shown = platform::ToUnicode(current);
        name = shown;
        // OK on the name as it stands changes nothing: the document stays as it was.
        if (m_pSheetTabs->AskRenameSheet(name) && name != shown)
            RenameSheet(platform::FromUnicode(name));
        return;
    }
    default:
        return;
    }
}

// Gives null when the application is not a CPondrelApp, so callers have to check the result.
PaperChooser* CMainFrame::GetPaperChooser() const
{
    const auto* app = dynamic_cast<const CPondrelApp*>(m_pApp);
    return app ? app->GetPaperChooser() : nullptr;
}

void CMainFrame::OnPaperSettings()
{
    PaperChooser* chooser = GetPaperChooser();
    CPondrelDoc* document = GetDocument();
    if (!chooser || !document)
        return;
    // The chooser starts from the document's present paper, orientation and block setting. Its
    // answer goes into a separate object, so nothing in the document changes until the question
    // below is answered with yes.
    NewDocumentPaper start;
    start.form.Copy(document->m_formData);
    start.orientation = document->m_nOrientation;
    start.oneDesignPerBlock = document->m_nOneDesignPerBlock;
    if (auto* app = dynamic_cast<CPondrelApp*>(m_pApp))
        app->SetCurrentDirToAppFolder();
    NewDocumentPaper chosen;
    if (!chooser->ChoosePaper(&start, chosen))
        return;
    if (!DialogOpeners::AskYesNo(this, LoadResString(kChangePaperQuestion)))
        return;
    document->ChangePaper(chosen.form, chosen.orientation);
    document->SetModifiedFlag();
    SheetStore& sheets = Sheets();
    // The page index goes back to the first page before AfterSheetChange, which uses it to choose
    // the page for the view.
    sheets.SetCurrentPageIndex(0);
    // Saved after ChangePaper, so that the current sheet's record takes over the document with its
    // new paper.
    if (CChildDoc* current = sheets.GetCurrentSheetRecord())
        current->SaveFromDocument();
    AfterSheetChange();
    if (m_pLayoutView)
        m_pLayoutView->RefreshLayout();
    document->UpdateAllViews(nullptr, 0);
    if (m_pSheetTabs)
        m_pSheetTabs->ResetView();
    GetAppServices().SelectDocumentPrinter();
}
