#include "browser/dialogs/ViewerFolderPage.h"

#include "browser/NewAlbumObj.h"
#include "browser/dialogs/BookmarkGroup.h"
#include "browser/dialogs/FolderTree.h"
#include "browser/dialogs/ViewerFavoritesPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "platform/volumes/VolumeMonitor.h"
#include "ui/DialogIds.h"
#include "ui/ScrollBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const char* kSection = "Viewer";

// The template's layout: the bookmark group over the tree, the splitter, the area and its scroll bar.
constexpr QSize kTemplateSize(540, 360);
constexpr QRect kBookmarkRect(7, 3, 150, 80);
constexpr QRect kTreeRect(7, 88, 150, 265);
constexpr QRect kSplitterRect(159, 7, 2, 346);
constexpr QRect kAreaRect(163, 7, 352, 346);
constexpr QRect kScrollRect(517, 7, 16, 346);

platform::VolumeList* g_volumes = nullptr;
platform::VolumeMonitor* g_monitor = nullptr;

platform::VolumeMonitor* DefaultMonitor()
{
    return g_volumes ? g_monitor : &platform::VolumeMonitor::System();
}

} // namespace

platform::VolumeList& CViewerFolderPage::DefaultVolumes()
{
    return g_volumes ? *g_volumes : platform::VolumeList::System();
}

void CViewerFolderPage::UseVolumes(platform::VolumeList* volumes, platform::VolumeMonitor* monitor)
{
    g_volumes = volumes;
    g_monitor = monitor;
}

CViewerFolderPage::CViewerFolderPage(QWidget* parent)
    : CViewerFolderPage(DefaultVolumes(), DefaultMonitor(), parent)
{
}

CViewerFolderPage::CViewerFolderPage(platform::VolumeList& volumes, platform::VolumeMonitor* monitor,
                                     QWidget* parent)
    : CViewerGridPage(QStringLiteral("フォルダ"), parent), m_volumes(volumes),
      m_album(volumes, CFolderAlbum::ReadSaveAlbumSetting())
{
    resize(kTemplateSize);
    setMinimumSize(kTemplateSize);
    setMouseTracking(true);
    m_bookmarks = new CBookmarkGroup(this);
    m_bookmarks->setGeometry(kBookmarkRect);
    m_bookmarks->m_currentFolder = [this] { return QString::fromStdString(m_strFolder); };
    m_bookmarks->m_rememberedFolder = [this] {
        return QString::fromStdString(m_tree->GetRememberedFolder());
    };
    m_tree = new CFolderTree(volumes, monitor, this);
    SetControlId(m_tree, kTreeId);
    m_tree->setGeometry(kTreeRect);
    m_splitter = new QWidget(this);
    SetControlId(m_splitter, kSplitterId);
    m_splitter->setGeometry(kSplitterRect);
    m_splitter->hide();
    m_area->setGeometry(kAreaRect);
    m_scrollBar->setGeometry(kScrollRect);
    connect(m_tree, &CFolderTree::FolderChosen, this,
            [this](const QString& folder) { SetFolder(folder.toStdString()); });
    connect(m_bookmarks, &CBookmarkGroup::JumpTo, this, &CViewerFolderPage::JumpTo);
    m_anchors.AddControl(m_tree, 13);
    m_anchors.AddControl(m_splitter, 13);
    m_anchors.AddControl(m_area, 15);
    m_anchors.AddControl(m_scrollBar, 14);
    m_splitterBar.SetControls(m_tree, m_splitter, m_area);
}

CViewerFolderPage::~CViewerFolderPage()
{
    if (!m_bInitialised)
        return;
    RememberFolder(true);
    m_splitterBar.StorePosition();
}

QString CViewerFolderPage::ProfileName(const char* name) const
{
    return CViewerSheet::GetProfilePrefix(m_nMode) + QLatin1String("Folder") + QLatin1String(name);
}

const char* CViewerFolderPage::FolderValue() const
{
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

bool CViewerFolderPage::OnInitDialog()
{
    CViewerGridPage::OnInitDialog();
    int width = 0;
    int height = 0;
    GetSheetThumbSize(&width, &height);
    m_grid.SetThumbSize(width, height);
    m_nMode = GetSheetMode();
    m_splitterBar.ReadSettings(ProfileName(""));
    RememberFolder(false);
    RebuildTree();
    m_bookmarks->Fill();
    ReportSelection();
    m_bInitialised = true;
    // The page may have been given its size before it was initialised: restore the splitter now.
    ApplySize();
    return true;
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
    Layout(true);
    Redraw();
    ReportSelection();
}

void CViewerFolderPage::JumpTo(const QString& folder)
{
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
    return *m_album.GetEntries()[static_cast<std::size_t>(index)];
}

bool CViewerFolderPage::OpenPreview(int index)
{
    return LoadPreviewFile(EntryAt(index).m_strPath);
}

void CViewerFolderPage::OnPreviewChanged(bool shown)
{
    m_tree->setEnabled(!shown);
}

void CViewerFolderPage::UpdateChosenPath()
{
    const bool valid = m_nCurrent >= 0 && m_nCurrent < GetEntryCount();
    m_strChosenPath = valid ? EntryAt(m_nCurrent).m_strPath : std::string();
    if (CViewerSheet* sheet = GetViewerSheet())
        sheet->m_nResult = valid ? ImagePicker::kFile : ImagePicker::kNone;
}

void CViewerFolderPage::AddToFavorites(CViewerPropertyPage* favorites)
{
    auto* page = qobject_cast<CViewerFavoritesPage*>(favorites);
    if (!page || m_selection.empty())
        return;
    page->AddFavorites(SelectedEntries());
}

std::unique_ptr<CDIB> CViewerFolderPage::GetChosenImage(int* out)
{
    *out = 0;
    const std::string key = ImageExtensionKey(m_strChosenPath);
    if (m_strChosenPath.empty() || key == ".WMF" || key == ".EMF")
        return nullptr;
    return LoadDibFromFile(m_strChosenPath);
}

void CViewerFolderPage::OnOK()
{
    if (m_bMultiSelect || m_strChosenPath.empty())
        return;
    CViewerSheet* sheet = GetViewerSheet();
    if (!sheet)
        return;
    sheet->m_strPath = m_strChosenPath;
    sheet->EndDialog(IDOK);
}

bool CViewerFolderPage::OnSetActive()
{
    if (TakeSheetSettings())
        Redraw();
    ReportSelection();
    Layout(false);
    return CViewerGridPage::OnSetActive();
}

void CViewerFolderPage::MoveSplitter(int offset)
{
    m_splitterBar.Move(offset);
}

void CViewerFolderPage::ApplySize()
{
    m_anchors.Relayout(this);
    if (!m_bInitialised)
        return;
    if (m_splitterBar.ApplyStoredPosition())
        Layout(true);
    m_splitterBar.KeepAreaWidth(kNarrowestArea);
    Layout(false);
}

void CViewerFolderPage::resizeEvent(QResizeEvent* event)
{
    CViewerGridPage::resizeEvent(event);
    ApplySize();
}

void CViewerFolderPage::paintEvent(QPaintEvent* event)
{
    CViewerGridPage::paintEvent(event);
    QPainter painter(this);
    m_splitterBar.PaintDrag(painter);
}

void CViewerFolderPage::mousePressEvent(QMouseEvent* event)
{
    if (!m_splitterBar.MousePress(*event))
        CViewerGridPage::mousePressEvent(event);
}

void CViewerFolderPage::mouseMoveEvent(QMouseEvent* event)
{
    m_splitterBar.MouseMove(*event);
}

void CViewerFolderPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (bool moved = false; m_splitterBar.MouseRelease(*event, &moved) && moved)
        Layout(true);
}
