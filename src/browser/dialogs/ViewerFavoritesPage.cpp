/*
 * Shows the favourites list as a grid and lets the user delete entries or, outside multiple
 * selection, choose one. Entries are of two kinds: own pictures, whose image is held in the
 * entry's memory block, and references to files, which are searched for across the volumes.
 * Preview, GetChosenImage and OnOK each branch on that. Changes to the list are followed by a new
 * layout, at once after a deletion and through m_bRelayoutPending after an addition.
 */
#include "browser/dialogs/ViewerFavoritesPage.h"

#include "browser/dialogs/ViewerFolderPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "document/AppServices.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "platform/files/Files.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/volumes/VolumeList.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/ScrollBar.h"

#include <QPushButton>

#include <cstring>

namespace {

// The template's layout: the area with its scroll bar over the two buttons.
constexpr QSize kTemplateSize(540, 360);
constexpr QRect kAreaRect(7, 7, 508, 312);
constexpr QRect kScrollRect(517, 7, 16, 312);
constexpr QRect kClearRect(7, 327, 150, 26);
constexpr QRect kDeleteRect(383, 327, 150, 26);

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

CViewerFavoritesPage::CViewerFavoritesPage(QWidget* parent)
    : CViewerFavoritesPage(CFavoriteList::PathIn(GetAppServices().GetWorkFolder()),
                           platform::VolumeList::System(), parent)
{
}

// Multiple selection is on from the start, and OnOK does nothing while it stays on. UpdateButtons
// comes last because it needs both buttons.
CViewerFavoritesPage::CViewerFavoritesPage(std::string path, platform::VolumeList& volumes, QWidget* parent)
    : CViewerGridPage(QStringLiteral("お気に入り"), parent), m_volumes(volumes), m_list(std::move(path))
{
    m_bMultiSelect = true;
    resize(kTemplateSize);
    setMinimumSize(kTemplateSize);
    m_area->setGeometry(kAreaRect);
    m_scrollBar->setGeometry(kScrollRect);
    m_clear = new QPushButton(QStringLiteral("お気に入りをクリア"), this);
    SetControlId(m_clear, kClearId);
    m_clear->setGeometry(kClearRect);
    m_delete = new QPushButton(QStringLiteral("お気に入りから削除"), this);
    SetControlId(m_delete, kDeleteId);
    m_delete->setGeometry(kDeleteRect);
    connect(m_clear, &QPushButton::clicked, this, &CViewerFavoritesPage::ClearFavorites);
    connect(m_delete, &QPushButton::clicked, this, &CViewerFavoritesPage::DeleteSelected);
    m_anchors.AddControl(m_clear, 9);
    m_anchors.AddControl(m_delete, 10);
    m_anchors.AddControl(m_area, 15);
    m_anchors.AddControl(m_scrollBar, 14);
    UpdateButtons();
}

CViewerFavoritesPage::~CViewerFavoritesPage()
{
    // A page never shown leaves the writing to the list itself, which needs no window to tell of it.
    if (m_bInitialised && m_list.IsChanged())
        SaveFavorites();
}

void CViewerFavoritesPage::SaveFavorites()
{
    if (m_list.SaveFavorites() == CFavoriteList::SaveResult::Failed)
        DialogOpeners::ShowMessage(this, Text(kSaveFailedText));
}

bool CViewerFavoritesPage::OnInitDialog()
{
    CViewerGridPage::OnInitDialog();
    TakeSheetThumbSize();
    // AddFavorites leaves the layout to whichever comes first, this initialisation or the next
    // activation.
    if (m_bRelayoutPending) {
        Layout(true);
        Redraw();
        m_bRelayoutPending = false;
    }
    UpdateButtons();
    // From here on resizeEvent lays the grid out; earlier resizes, such as the constructor's, only
    // move the controls.
    m_bInitialised = true;
    m_anchors.Relayout(this);
    return true;
}

bool CViewerFavoritesPage::OnSetActive()
{
    if (TakeSheetSettings())
        Redraw();
    if (m_bRelayoutPending) {
        Layout(true);
        Redraw();
        m_bRelayoutPending = false;
    }
    // The selection is reported again on each activation, which also brings the buttons up to date
    // with entries added meanwhile.
    ReportSelection();
    Layout(false);
    return CViewerGridPage::OnSetActive();
}

void CViewerFavoritesPage::ReportSelection()
{
    CViewerGridPage::ReportSelection();
    UpdateButtons();
}

void CViewerFavoritesPage::UpdateButtons()
{
    m_clear->setEnabled(m_list.GetCount() > 0);
    m_delete->setEnabled(!m_selection.empty());
}

void CViewerFavoritesPage::resizeEvent(QResizeEvent* event)
{
    CViewerGridPage::resizeEvent(event);
    m_anchors.Relayout(this);
    if (m_bInitialised)
        Layout(false);
}

// Each duplicate gets its own message, a full list a single one. The layout is marked as pending
// for any non-empty request, even if nothing was added. Returns the number actually added.
int CViewerFavoritesPage::AddFavorites(const std::vector<const CAlbumObj*>& entries)
{
    const CFavoriteList::AddResult result = m_list.AddFavorites(entries);
    for (const std::string& path : result.duplicates)
        DialogOpeners::ShowMessage(this, QString::fromStdString(path) + Text(kDuplicateText));
    if (result.full)
        DialogOpeners::ShowMessage(this, Text(kFullText));
    if (!entries.empty())
        m_bRelayoutPending = true;
    return result.added;
}

void CViewerFavoritesPage::DeleteSelected()
{
    if (!DialogOpeners::AskYesNo(this, Text(kDeleteQuestion)))
        return;
    m_list.DeleteFavorites(m_selection);
    // The selected indices counted in the list before the deletion and would now name other
    // entries.
    m_selection.clear();
    AfterDeletion();
}

void CViewerFavoritesPage::ClearFavorites()
{
    if (!DialogOpeners::AskYesNo(this, Text(kClearQuestion)))
        return;
    m_list.ClearFavorites();
    m_selection.clear();
    AfterDeletion();
}

// The focused index and the chosen path may refer to entries that are gone, so both are reset
// before the grid is laid out for the new count. ReportSelection then disables the buttons that
// have nothing left to act on.
void CViewerFavoritesPage::AfterDeletion()
{
    LeavePreview();
    m_nCurrent = -1;
    m_strChosenPath.clear();
    Layout(true);
    ReportSelection();
    Redraw();
}

void CViewerFavoritesPage::UpdateChosenPath()
{
    const bool valid = m_nCurrent >= 0 && m_nCurrent < GetEntryCount();
    m_strChosenPath = valid ? EntryAt(m_nCurrent).m_strPath : std::string();
}

// passes is tried on the candidate files and may load them as well as test them. On failure the
// user is told the path the search left in last, so callers needn't report it again.
std::string CViewerFavoritesPage::LocateFile(int index, const std::function<bool(const std::string&)>& passes)
{
    std::string last;
    const std::string found = CFavoriteList::LocateFile(EntryAt(index), m_volumes, passes, &last);
    if (found.empty())
        DialogOpeners::ShowMessage(this, QString::fromStdString(last) + Text(kNotFoundText));
    return found;
}

// The CDIB gets a copy of the entry's block, so the image can be changed or deleted without
// touching the favourite. The caller owns the result, which is null when allocating, locking or
// attaching fails.
std::unique_ptr<CDIB> CViewerFavoritesPage::OwnPicture(int index) const
{
    const CAlbumObj& entry = EntryAt(index);
    const std::size_t size = platform::GlobalSize(entry.GetThumbnail());
    platform::HGLOBAL copy = platform::GlobalAlloc(size);
    if (!copy)
        return nullptr;
    const void* from = platform::GlobalLock(entry.GetThumbnail());
    void* to = platform::GlobalLock(copy);
    if (from && to)
        std::memcpy(to, from, size);
    platform::GlobalUnlock(copy);
    platform::GlobalUnlock(entry.GetThumbnail());
    auto image = std::make_unique<CDIB>();
    // Until Attach succeeds the copy belongs to this function and must be freed here; afterwards
    // it is left to the CDIB.
    if (!from || !to || image->Attach(copy) != IMAGE_OK) {
        platform::GlobalFree(copy);
        return nullptr;
    }
    return image;
}

bool CViewerFavoritesPage::OpenPreview(int index)
{
    // An own picture is shown from its memory block without any file search, so the old preview is
    // closed here first.
    if (CFavoriteList::IsOwnPicture(EntryAt(index))) {
        ClosePreview();
        m_pPreviewDib = OwnPicture(index);
        return m_pPreviewDib != nullptr;
    }
    return !LocateFile(index, [this](const std::string& path) { return LoadPreviewFile(path); }).empty();
}

int CViewerFavoritesPage::GetChosenFlag()
{
    if (m_nCurrent < 0 || m_nCurrent >= GetEntryCount())
        return 0;
    return CFavoriteList::GetChosenFlag(EntryAt(m_nCurrent));
}

std::unique_ptr<CDIB> CViewerFavoritesPage::GetChosenImage(int* out)
{
    *out = 0;
    if (m_nCurrent < 0 || m_nCurrent >= GetEntryCount())
        return nullptr;
    if (CFavoriteList::IsOwnPicture(EntryAt(m_nCurrent)))
        return OwnPicture(m_nCurrent);
    std::unique_ptr<CDIB> image;
    LocateFile(m_nCurrent, [&image](const std::string& path) {
        const std::string key = ImageExtensionKey(path);
        // Metafiles are turned down by their extension, as no CDIB is made from them here.
        image = key == ".WMF" || key == ".EMF" ? nullptr : LoadDibFromFile(path);
        return image != nullptr;
    });
    return image;
}

// An own picture is handed over as an image, any other entry as a path with its flag; m_nResult
// tells the sheet's caller which. If no picture or file can be had, the dialog stays open.
void CViewerFavoritesPage::OnOK()
{
    CViewerSheet* sheet = GetViewerSheet();
    if (m_bMultiSelect || !sheet || m_nCurrent < 0 || m_nCurrent >= GetEntryCount())
        return;
    if (CFavoriteList::IsOwnPicture(EntryAt(m_nCurrent))) {
        sheet->m_nResult = ImagePicker::kImage;
        std::unique_ptr<CDIB> image = OwnPicture(m_nCurrent);
        if (!image)
            return;
        // The sheet takes ownership of the new image, and the one it held before, if any, is
        // deleted.
        delete std::exchange(sheet->m_pChosenImage, image.release());
        sheet->EndDialog(IDOK);
        return;
    }
    const std::string found =
        LocateFile(m_nCurrent, [](const std::string& path) { return platform::FileExists(path); });
    if (found.empty())
        return;
    sheet->m_nResult = ImagePicker::kFile;
    sheet->m_strPath = found;
    sheet->m_nChosenFlag = CFavoriteList::GetChosenFlag(EntryAt(m_nCurrent));
    sheet->EndDialog(IDOK);
}
