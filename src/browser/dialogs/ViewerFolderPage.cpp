/*
 * Lets the user pick an image file by way of a folder tree and the thumbnails of the folder chosen
 * there. The tree's FolderChosen signal leads to SetFolder, which lists the files into m_album;
 * the grid base class then reads them through GetEntryCount and EntryAt. RebuildTree and JumpTo
 * only empty the page and leave the choice to the tree, so listing happens in SetFolder alone. The
 * tree also holds the remembered folder, which RememberFolder moves to and from the profile.
 */
#include "browser/dialogs/ViewerFolderPage.h"

#include "browser/NewAlbumObj.h"
#include "browser/dialogs/BookmarkGroup.h"
#include "browser/dialogs/FolderTree.h"
#include "browser/dialogs/ViewerSheet.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "platform/volumes/VolumeMonitor.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"

namespace {

constexpr const char* kSection = "Viewer";

// The template's layout left of the splitter: the bookmark group over the tree.
constexpr QRect kBookmarkRect(7, 3, 150, 80);
// The bookmark group ends at y = 3 + 80 = 83, so the tree starting at 88 leaves a gap of 5.
constexpr QRect kTreeRect(7, 88, 150, 265);

// Neither pointer is owned. g_monitor counts only while g_volumes is set.
platform::VolumeList* g_volumes = nullptr;
platform::VolumeMonitor* g_monitor = nullptr;

platform::VolumeMonitor* DefaultMonitor()
{
    // With replaced volumes a null monitor stays null, so the system's monitor is never paired
    // with them.
    return g_volumes ? g_monitor : &platform::VolumeMonitor::System();
}

} // namespace

platform::VolumeList& CViewerFolderPage::DefaultVolumes()
{
    return g_volumes ? *g_volumes : platform::VolumeList::System();
}

void CViewerFolderPage::UseVolumes(platform::VolumeList* volumes, platform::VolumeMonitor* monitor)
{
    // A page keeps a reference to its volume list, so a list given here has to outlive the pages
    // built on it.
    g_volumes = volumes;
    g_monitor = monitor;
}

CViewerFolderPage::CViewerFolderPage(QWidget* parent)
    : CViewerFolderPage(DefaultVolumes(), DefaultMonitor(), parent)
{
}

CViewerFolderPage::CViewerFolderPage(platform::VolumeList& volumes, platform::VolumeMonitor* monitor,
                                     QWidget* parent)
    : CViewerTreeGridPage(QStringLiteral("フォルダ"), "Folder", parent), m_volumes(volumes),
      m_album(volumes, CFolderAlbum::ReadSaveAlbumSetting())
{
    m_bookmarks = new CBookmarkGroup(this);
    m_bookmarks->setGeometry(kBookmarkRect);
    // Both callbacks read their members when called, not now. m_tree is still null at this point,
    // so the remembered folder may not be asked for before the tree is made below.
    m_bookmarks->m_currentFolder = [this] { return QString::fromStdString(m_strFolder); };
    m_bookmarks->m_rememberedFolder = [this] {
        return QString::fromStdString(m_tree->GetRememberedFolder());
    };
    m_tree = new CFolderTree(volumes, monitor, this);
    SetControlId(m_tree, kTreeId);
    m_tree->setGeometry(kTreeRect);
    AttachTree(m_tree);
    connect(m_tree, &CFolderTree::FolderChosen, this,
            [this](const QString& folder) { SetFolder(folder.toStdString()); });
    connect(m_bookmarks, &CBookmarkGroup::JumpTo, this, &CViewerFolderPage::JumpTo);
}

CViewerFolderPage::~CViewerFolderPage()
{
    // The tree is still alive here, since Qt deletes child widgets only in the base destructor. A
    // page that was never initialised must not overwrite the stored folder.
    if (m_bInitialised)
        RememberFolder(true);
}

const char* CViewerFolderPage::FolderValue() const
{
    // Each picker mode has its own profile value; modes other than photo and background share the
    // last one.
    switch (m_nMode) {
    case ImagePicker::kPhoto:
        return "Photo_Folder";
    case ImagePicker::kBackground:
        return "bg_Folder";
    default:
        return "Illust_Folder";
    }
}

void CViewerFolderPage::RememberFolder(bool write)
{
    platform::Profile& profile = platform::AppProfile();
    if (write)
        profile.WriteProfileText(kSection, FolderValue(),
                                 QString::fromStdString(m_tree->GetRememberedFolder()));
    else
        m_tree->SetRememberedFolder(profile.GetProfileText(kSection, FolderValue()).toStdString());
}

void CViewerFolderPage::FillTree()
{
    // The stored folder must be in the tree first, because RebuildTree ends by selecting it.
    RememberFolder(false);
    RebuildTree();
    m_bookmarks->Fill();
}

void CViewerFolderPage::RebuildTree()
{
    ClearList();
    LeavePreview();
    m_strFolder.clear();
    m_tree->RebuildTree();
    m_tree->SelectRememberedFolder();
    Redraw();
}

void CViewerFolderPage::ClearList()
{
    // The selection holds indexes into the album and the chosen path names one of its files, so
    // they go together with the entries. The sheet is not told; callers report where needed.
    m_album.ClearList();
    ClearSelection();
    m_strChosenPath.clear();
}

void CViewerFolderPage::SetFolder(const std::string& folder)
{
    m_strFolder = folder;
    LeavePreview();
    ClearList();
    m_album.SetFolder(folder);
    if (!folder.empty())
        m_album.ListImageFiles();
    // Forced, because the entries are new even when the area has kept its size.
    Layout(true);
    Redraw();
    // ClearList reported nothing, so this tells the sheet that no entry is selected any more.
    ReportSelection();
}

void CViewerFolderPage::JumpTo(const QString& folder)
{
    // The tree selects only what it remembers, so the target is stored there first; a jump
    // therefore also changes the folder kept for next time.
    m_tree->SetRememberedFolder(folder.toStdString());
    ClearList();
    LeavePreview();
    m_tree->SelectRememberedFolder();
    Redraw();
}

int CViewerFolderPage::GetEntryCount() const
{
    return static_cast<int>(m_album.GetEntries().size());
}

const CAlbumObj& CViewerFolderPage::EntryAt(int index) const
{
    // The index must lie between 0 and GetEntryCount() - 1.
    return *m_album.GetEntries()[static_cast<std::size_t>(index)];
}

bool CViewerFolderPage::OpenPreview(int index)
{
    return LoadPreviewFile(EntryAt(index).m_strPath);
}

std::unique_ptr<CDIB> CViewerFolderPage::GetChosenImage(int* out)
{
    *out = 0;
    // A metafile gives null without a message, as the result can only be a bitmap. With *out left
    // at 0 the sheet's OnDetails still goes on in background mode, with the file instead of an
    // image.
    if (m_strChosenPath.empty() || IsMetafileName(m_strChosenPath))
        return nullptr;
    std::unique_ptr<CDIB> image = LoadDibFromFile(m_strChosenPath);
    // The background road still goes on to its details without an image, and says so there.
    const CViewerSheet* sheet = GetViewerSheet();
    if (!image && sheet && sheet->m_nMode != ImagePicker::kBackground)
        DialogOpeners::ShowMessage(this, QString::fromStdString(UnreadableImageText(m_strChosenPath)));
    return image;
}

void CViewerFolderPage::OnOK()
{
    if (m_bMultiSelect || m_strChosenPath.empty())
        return;
    CViewerSheet* sheet = GetViewerSheet();
    if (!sheet)
        return;
    // The path is stored before the dialog ends, so that it is in place when the sheet's exec
    // returns.
    sheet->m_strPath = m_strChosenPath;
    sheet->EndDialog(IDOK);
}
