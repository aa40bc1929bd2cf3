#include "browser/dialogs/ViewerAlbumPage.h"

#include "browser/AlbumContent.h"
#include "browser/AlbumInfo.h"
#include "browser/AlbumObj.h"
#include "browser/dialogs/ImagePreview.h"
#include "browser/dialogs/ViewerFavoritesPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "browser/dialogs/ViewerTreeImages.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "image/WMF.h"
#include "platform/files/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "ui/AppResources.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/ScrollBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr const char* kSection = "Viewer";
constexpr int kApplicationTitleId = 57344;

// The template's layout: the tree on the left, the splitter, the thumbnail area and its scroll bar.
constexpr QSize kTemplateSize(540, 360);
constexpr QRect kTreeRect(7, 7, 150, 346);
constexpr QRect kSplitterRect(159, 7, 2, 346);
constexpr QRect kAreaRect(163, 7, 352, 346);
constexpr QRect kScrollRect(517, 7, 16, 346);
constexpr int kNarrowestArea = 160;

// Tree pictures of categories and albums (normal, selected).
QIcon NodeIcon(bool category)
{
    QIcon icon = viewertree::Icon(category ? 7 : 9);
    const QIcon selected = viewertree::Icon(category ? 8 : 10);
    icon.addPixmap(selected.pixmap(16, 16), QIcon::Selected);
    return icon;
}

std::string LeafName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = path.find(',', start);
        names.push_back(path.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return names;
        start = comma + 1;
    }
}

} // namespace

CViewerAlbumPage::CViewerAlbumPage(QWidget* parent)
    : CViewerPropertyPage(QStringLiteral("アルバム"), parent),
      m_content(std::make_unique<CAlbumContent>(platform::VolumeList::System()))
{
    resize(kTemplateSize);
    setMinimumSize(kTemplateSize);
    setMouseTracking(true);
    m_tree = new QTreeWidget(this);
    SetControlId(m_tree, kTreeId);
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(kTreeRect);
    m_tree->installEventFilter(this);
    m_splitter = new QWidget(this);
    SetControlId(m_splitter, kSplitterId);
    m_splitter->setGeometry(kSplitterRect);
    m_splitter->hide();
    // The page paints the area itself and takes its clicks.
    m_area = new QWidget(this);
    SetControlId(m_area, kAreaId);
    m_area->setGeometry(kAreaRect);
    m_area->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scrollBar = new CScrollBar(Qt::Vertical, this);
    SetControlId(m_scrollBar, kScrollBarId);
    m_scrollBar->setGeometry(kScrollRect);
    m_scrollBar->hide();
    connect(m_scrollBar, &CScrollBar::scrolled, this, &CViewerAlbumPage::OnVScroll);
    m_splitterBar.SetControls(m_tree, m_splitter, m_area);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CViewerAlbumPage::OnItemExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CViewerAlbumPage::OnItemCollapsed);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CViewerAlbumPage::OnTreeSelection);
    m_anchors.AddControl(m_tree, 13);
    m_anchors.AddControl(m_splitter, 13);
    m_anchors.AddControl(m_area, 15);
    m_anchors.AddControl(m_scrollBar, 14);
}

CViewerAlbumPage::~CViewerAlbumPage()
{
    if (m_bInitialised)
        m_splitterBar.StorePosition();
    const QSignalBlocker blocker(m_tree);
    m_bRebuilding = true;
    m_tree->clear();
}

QString CViewerAlbumPage::ProfileName(const char* name) const
{
    return CViewerSheet::GetProfilePrefix(m_nMode) + QLatin1String("Album") + QLatin1String(name);
}

const char* CViewerAlbumPage::AlbumPathValue() const
{
    return m_nMode == ImagePicker::kBackground ? "bg_Album" : "Illust_Album";
}

void CViewerAlbumPage::ExchangeAlbumPath(bool save)
{
    platform::Profile& profile = platform::AppProfile();
    if (save)
        profile.WriteProfileText(kSection, AlbumPathValue(), QString::fromStdString(m_strAlbumPath));
    else
        m_strAlbumPath = profile.GetProfileText(kSection, AlbumPathValue()).toStdString();
}

bool CViewerAlbumPage::OnInitDialog()
{
    CViewerPropertyPage::OnInitDialog();
    int width = 0;
    int height = 0;
    GetSheetThumbSize(&width, &height);
    m_grid.SetThumbSize(width, height);
    m_nMode = GetSheetMode();
    m_splitterBar.ReadSettings(ProfileName(""));
    ExchangeAlbumPath(false);
    m_content->SetContentFolder(m_strContentFolder);
    m_content->SetCdContentFolder(m_strCdContentFolder);
    m_content->m_strIndexFile = m_strIndexFile;
    m_content->m_strAppTitle = LoadResString(kApplicationTitleId).toStdString();
    m_content->m_askDisc = [this](const std::string& message) {
        return DialogOpeners::AskYesNo(this, QString::fromStdString(message));
    };
    m_content->LoadAlbumIndexAny();
    RebuildTree();
    ReportSelection();
    m_bInitialised = true;
    // The page may have been given its size before it was initialised: restore the splitter now.
    ApplySize();
    return true;
}

void CViewerAlbumPage::RebuildTree()
{
    RemoveAllEntries();
    LeavePreview();
    m_bRebuilding = true;
    m_tree->clear();
    m_bRebuilding = false;
    for (const auto& node : m_content->GetAlbums())
        InsertNode(nullptr, *node, node->IsCategory());
    if (QTreeWidgetItem* first = m_tree->topLevelItem(0);
        first && m_content->GetAlbums().front()->IsCategory())
        first->setExpanded(true);
    RestoreSelection();
    Redraw();
}

void CViewerAlbumPage::InsertNode(QTreeWidgetItem* parent, const CAlbumInfo& node, bool withChildren)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, QString::fromStdString(node.m_strName));
    item->setIcon(0, NodeIcon(node.IsCategory()));
    // An empty child lets the category open; its children are made when it does.
    if (withChildren)
        new QTreeWidgetItem(item);
}

void CViewerAlbumPage::DeleteChildren(QTreeWidgetItem* item)
{
    m_bRebuilding = true;
    qDeleteAll(item->takeChildren());
    m_bRebuilding = false;
}

std::string CViewerAlbumPage::ItemPath(const QTreeWidgetItem* item)
{
    std::string path;
    for (; item; item = item->parent())
        path = path.empty() ? item->text(0).toStdString() : item->text(0).toStdString() + "," + path;
    return path;
}

CAlbumInfo* CViewerAlbumPage::NodeOf(const QTreeWidgetItem* item) const
{
    const std::vector<std::string> names = SplitPath(ItemPath(item));
    CAlbumInfo* node = m_content->FindAlbum(names[0]);
    for (std::size_t i = 1; node && i < names.size(); ++i)
        node = node->FindByName(names[i]);
    return node;
}

void CViewerAlbumPage::OnItemExpanded(QTreeWidgetItem* item)
{
    DeleteChildren(item);
    const CAlbumInfo* node = NodeOf(item);
    if (!node)
        return;
    const bool topLevel = !item->parent();
    for (const auto& child : node->GetChildren())
        InsertNode(item, *child, topLevel && child->IsCategory());
}

void CViewerAlbumPage::OnItemCollapsed(QTreeWidgetItem* item)
{
    const CAlbumInfo* node = NodeOf(item);
    if (!node || !node->IsCategory())
        return;
    DeleteChildren(item);
    new QTreeWidgetItem(item);
}

void CViewerAlbumPage::OnTreeSelection()
{
    if (m_bRebuilding)
        return;
    const QList<QTreeWidgetItem*> items = m_tree->selectedItems();
    if (items.isEmpty())
        return;
    const std::string path = ItemPath(items.front());
    if (!path.empty())
        m_strAlbumPath = path;
    ShowAlbumByPath(path);
}

void CViewerAlbumPage::ShowAlbumByPath(const std::string& path)
{
    if (m_bRebuilding)
        return;
    const std::size_t first = path.find(',');
    const std::string cat1 = path.substr(0, first);
    const std::string rest = first == std::string::npos ? std::string() : path.substr(first + 1);
    const std::size_t second = rest.find(',');
    const std::string cat2 = rest.substr(0, second);
    const std::string cat3 = second == std::string::npos ? std::string() : rest.substr(second + 1);
    m_content->SetCurrentAlbum(nullptr);
    CAlbumInfo* node = m_content->FindAlbum(cat1);
    if (node && node->IsCategory() && !cat2.empty()) {
        node = node->FindByName(cat2);
        if (node && !cat3.empty())
            node = node->FindByName(cat3);
    }
    if (!node) {
        RemoveAllEntries();
        Layout(true);
        Redraw();
        return;
    }
    LeavePreview();
    ShowAlbum(node);
    ReportSelection();
    Redraw();
}

void CViewerAlbumPage::ShowAlbum(CAlbumInfo* album)
{
    RemoveAllEntries();
    m_content->SetCurrentAlbum(album);
    const std::string folder = CAlbumContent::WithSeparator(album->m_strBase + album->m_strFolder);
    // A category has no folder: its bare package name would be looked for wherever the process stands.
    if (album->m_nDisc != 0)
        m_content->OpenAlbumThumbs(album);
    else if (!folder.empty() && folder.front() == '/')
        m_content->OpenThumbFile(folder, "Thumbs.mh3");
    Layout(true);
}

void CViewerAlbumPage::RestoreSelection()
{
    if (m_strAlbumPath.empty()) {
        m_tree->setFocus();
        if (QTreeWidgetItem* first = m_tree->topLevelItem(0))
            m_tree->setCurrentItem(first);
        return;
    }
    const std::vector<std::string> names = SplitPath(m_strAlbumPath);
    QTreeWidgetItem* taken = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (item->text(0).toStdString() != names[0]) {
            item->setExpanded(false);
            continue;
        }
        if (!taken)
            taken = item;
    }
    if (taken && names.size() == 1)
        ShowAlbumByPath(m_strAlbumPath);
    for (std::size_t level = 1; taken && level < names.size(); ++level) {
        taken->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < taken->childCount() && !next; ++i) {
            if (taken->child(i)->text(0).toStdString() == names[level])
                next = taken->child(i);
        }
        if (!next)
            break;
        taken = next;
    }
    m_tree->setFocus();
    if (taken)
        m_tree->setCurrentItem(taken);
}

void CViewerAlbumPage::RemoveAllEntries()
{
    m_content->GetEntries().clear();
    m_selection.clear();
    m_nFocus = -1;
}

int CViewerAlbumPage::GetEntryCount() const
{
    return static_cast<int>(m_content->GetEntries().size());
}

bool CViewerAlbumPage::IsEntrySelected(int index) const
{
    return std::find(m_selection.begin(), m_selection.end(), index) != m_selection.end();
}

QSize CViewerAlbumPage::GetEntryThumbSize(int index) const
{
    const CAlbumObj& entry = *m_content->GetEntries()[static_cast<std::size_t>(index)];
    return QSize(entry.GetWidth(), entry.GetHeight());
}

void CViewerAlbumPage::DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const
{
    m_content->GetEntries()[static_cast<std::size_t>(index)]->DrawThumbnail(dc, box);
}

std::string CViewerAlbumPage::GetEntryLabel(int index) const
{
    return LeafName(m_content->GetEntries()[static_cast<std::size_t>(index)]->m_strPath);
}

QRect CViewerAlbumPage::AreaRect() const
{
    return m_area->geometry();
}

void CViewerAlbumPage::Layout(bool forced)
{
    if (!m_grid.Layout(AreaRect(), GetEntryCount(), m_nFocus, forced))
        return;
    UpdateScrollBar();
}

void CViewerAlbumPage::UpdateScrollBar()
{
    m_scrollBar->SetScrollInfo(m_grid.m_nScrollMin, m_grid.m_nScrollMax, 0, m_grid.m_nScrollPos);
    m_scrollBar->setVisible(!m_bPreview && m_grid.NeedsScrollBar(GetEntryCount()));
}

void CViewerAlbumPage::Redraw()
{
    update(AreaRect());
}

void CViewerAlbumPage::OnVScroll(int code, int position)
{
    if (!m_grid.SetScrollPos(m_grid.ScrollTarget(code, position)))
        return;
    m_scrollBar->SetScrollPos(m_grid.m_nScrollPos);
    Redraw();
}

void CViewerAlbumPage::SetThumbSize(int width, int height)
{
    m_grid.SetThumbSize(width, height);
    Layout(true);
    Redraw();
}

void CViewerAlbumPage::SetMultiSelect(bool multi)
{
    m_bMultiSelect = multi;
    m_nFocus = -1;
    m_selection.clear();
    Redraw();
    ReportSelection();
}

void CViewerAlbumPage::SelectAll()
{
    m_nFocus = 0;
    m_selection.resize(static_cast<std::size_t>(GetEntryCount()));
    for (std::size_t i = 0; i < m_selection.size(); ++i)
        m_selection[i] = static_cast<int>(i);
    Redraw();
    ReportSelection();
}

void CViewerAlbumPage::DeselectAll()
{
    m_nFocus = -1;
    m_selection.clear();
    Redraw();
    ReportSelection();
}

void CViewerAlbumPage::AddToFavorites(CViewerPropertyPage* favorites)
{
    auto* page = qobject_cast<CViewerFavoritesPage*>(favorites);
    if (!page || m_selection.empty())
        return;
    std::vector<const CAlbumObj*> entries;
    for (int index : m_selection) {
        if (index >= 0 && index < GetEntryCount())
            entries.push_back(m_content->GetEntries()[static_cast<std::size_t>(index)].get());
    }
    page->AddFavorites(entries);
}

void CViewerAlbumPage::ShowList()
{
    m_nPreviewIndex = -1;
    TogglePreview();
}

void CViewerAlbumPage::OnSelectionChanged()
{
    CViewerSheet* sheet = GetViewerSheet();
    if (m_nFocus >= 0 && m_nFocus < GetEntryCount()) {
        m_strChosenPath = m_content->GetEntries()[static_cast<std::size_t>(m_nFocus)]->m_strPath;
        if (sheet)
            sheet->m_nResult = ImagePicker::kFile;
    } else {
        m_strChosenPath.clear();
        if (sheet)
            sheet->m_nResult = ImagePicker::kNone;
    }
}

void CViewerAlbumPage::ClickEntry(int index)
{
    m_nFocus = index;
    if (!m_bMultiSelect) {
        m_selection.assign(1, index);
    } else if (const auto it = std::find(m_selection.begin(), m_selection.end(), index);
               it != m_selection.end()) {
        m_selection.erase(it);
        m_nFocus = m_selection.empty() ? -1 : m_selection.back();
    } else {
        m_selection.push_back(index);
    }
    ReportSelection();
    OnSelectionChanged();
    Redraw();
    if (m_grid.NeedsScrollBar(GetEntryCount()))
        m_scrollBar->setFocus();
}

std::string CViewerAlbumPage::FindEntryFile(int index,
                                            const std::function<bool(const std::string&)>& accept) const
{
    if (index < 0 || index >= GetEntryCount())
        return {};
    return m_content->FindEntryFile(*m_content->GetEntries()[static_cast<std::size_t>(index)], accept);
}

void CViewerAlbumPage::OnOK()
{
    if (m_bMultiSelect || m_nFocus < 0)
        return;
    const std::string found =
        FindEntryFile(m_nFocus, [](const std::string& path) { return platform::FileExists(path); });
    if (found.empty())
        return;
    m_strChosenPath = found;
    CViewerSheet* sheet = GetViewerSheet();
    if (!sheet)
        return;
    sheet->m_strPath = found;
    sheet->m_nChosenFlag =
        (m_content->GetEntries()[static_cast<std::size_t>(m_nFocus)]->m_nFlags >> 16) & 0xFF;
    ExchangeAlbumPath(true);
    sheet->EndDialog(IDOK);
}

std::unique_ptr<CDIB> CViewerAlbumPage::GetChosenImage(int* out)
{
    *out = 0;
    if (m_nFocus < 0)
        return nullptr;
    std::unique_ptr<CDIB> image;
    FindEntryFile(m_nFocus, [&image](const std::string& path) {
        image = LoadImageFile(path);
        return image != nullptr;
    });
    return image;
}

std::unique_ptr<CDIB> CViewerAlbumPage::LoadImageFile(const std::string& path)
{
    return LoadDibFromFile(path);
}

void CViewerAlbumPage::FreePreview()
{
    m_pPreviewDib.reset();
    m_pPreviewWmf.reset();
}

void CViewerAlbumPage::LeavePreview()
{
    FreePreview();
    m_bPreview = false;
    m_nPreviewIndex = -1;
    m_scrollBar->setVisible(m_grid.NeedsScrollBar(GetEntryCount()));
    m_tree->setEnabled(true);
}

bool CViewerAlbumPage::LoadPreview(int index)
{
    FreePreview();
    const std::string name = LeafName(m_content->GetEntries()[static_cast<std::size_t>(index)]->m_strPath);
    const std::string key = ImageExtensionKey(name);
    const bool metafile = key == ".WMF" || key == ".EMF";
    const std::string found = FindEntryFile(index, [this, metafile](const std::string& path) {
        if (!metafile) {
            m_pPreviewDib = LoadImageFile(path);
            return m_pPreviewDib != nullptr;
        }
        auto picture = std::make_unique<CWMF>();
        if (picture->Load(path) != 0)
            return false;
        m_pPreviewWmf = std::move(picture);
        return true;
    });
    return !found.empty();
}

void CViewerAlbumPage::TogglePreview()
{
    const int entry = m_nPreviewIndex != -1 ? m_nPreviewIndex : m_nFocus;
    if (m_bPreview || entry < 0 || entry >= GetEntryCount()) {
        LeavePreview();
    } else {
        m_bPreview = true;
        if (LoadPreview(entry)) {
            m_scrollBar->hide();
            m_tree->setEnabled(false);
        } else {
            m_bPreview = false;
            m_nPreviewIndex = -1;
        }
    }
    ReportSelection();
    update(AreaRect());
}

bool CViewerAlbumPage::OnSetActive()
{
    CViewerSheet* sheet = GetViewerSheet();
    bool changed = false;
    if (sheet && static_cast<bool>(sheet->m_bMultiSelect) != m_bMultiSelect) {
        m_bMultiSelect = sheet->m_bMultiSelect;
        m_nFocus = -1;
        m_selection.clear();
        changed = true;
    }
    int width = 0;
    int height = 0;
    GetSheetThumbSize(&width, &height);
    if (width != m_grid.m_nThumbWidth || height != m_grid.m_nThumbHeight) {
        m_grid.SetThumbSize(width, height);
        changed = true;
    }
    if (changed)
        Redraw();
    ReportSelection();
    Layout(false);
    return CViewerPropertyPage::OnSetActive();
}

void CViewerAlbumPage::PaintArea(platform::DeviceContext& dc)
{
    if (!m_bPreview) {
        m_grid.Paint(dc, *this);
        return;
    }
    if (m_pPreviewDib || m_pPreviewWmf)
        CImagePreview::Paint(dc, AreaRect(), m_pPreviewDib.get(), m_pPreviewWmf.get());
}

void CViewerAlbumPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CThumbGrid::PaintBuffered(painter, m_paintBuffer, AreaRect(), palette(),
                              [this](platform::DeviceContext& dc) { PaintArea(dc); });
    m_splitterBar.PaintDrag(painter);
}

void CViewerAlbumPage::MoveSplitter(int offset)
{
    m_splitterBar.Move(offset);
}

void CViewerAlbumPage::ApplySize()
{
    m_anchors.Relayout(this);
    if (!m_bInitialised)
        return;
    if (m_splitterBar.ApplyStoredPosition())
        Layout(true);
    m_splitterBar.KeepAreaWidth(kNarrowestArea);
    Layout(false);
}

void CViewerAlbumPage::resizeEvent(QResizeEvent* event)
{
    CViewerPropertyPage::resizeEvent(event);
    ApplySize();
}

void CViewerAlbumPage::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_splitterBar.MousePress(*event))
        return;
    if (event->button() == Qt::RightButton) {
        if (m_bPreview) {
            TogglePreview();
            return;
        }
        const int index = m_grid.HitTest(point, GetEntryCount());
        if (index < 0)
            return;
        m_nPreviewIndex = index;
        ReportSelection();
        TogglePreview();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bPreview) {
        if (AreaRect().contains(point))
            TogglePreview();
        return;
    }
    const int index = m_grid.HitTest(point, GetEntryCount());
    if (index >= 0)
        ClickEntry(index);
}

void CViewerAlbumPage::mouseMoveEvent(QMouseEvent* event)
{
    m_splitterBar.MouseMove(*event);
}

void CViewerAlbumPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (bool moved = false; m_splitterBar.MouseRelease(*event, &moved) && moved)
        Layout(true);
}

void CViewerAlbumPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bPreview) {
        TogglePreview();
        return;
    }
    if (m_bMultiSelect)
        return;
    const int index = m_grid.HitTest(event->position().toPoint(), GetEntryCount());
    if (index < 0)
        return;
    m_nFocus = index;
    m_selection.assign(1, index);
    ReportSelection();
    OnSelectionChanged();
    OnOK();
}

void CViewerAlbumPage::wheelEvent(QWheelEvent* event)
{
    if (!AreaRect().contains(event->position().toPoint()) || event->angleDelta().y() == 0)
        return;
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    if (!m_grid.SetScrollPos(m_grid.m_nScrollPos + step))
        return;
    m_scrollBar->SetScrollPos(m_grid.m_nScrollPos);
    update(AreaRect());
}

bool CViewerAlbumPage::eventFilter(QObject* watched, QEvent* event)
{
    // The tree hands the keyboard to the grid's scroll bar, as the grid is what the keys move.
    if (watched == m_tree && event->type() == QEvent::FocusIn && m_scrollBar->isVisible())
        m_scrollBar->setFocus();
    return CViewerPropertyPage::eventFilter(watched, event);
}
