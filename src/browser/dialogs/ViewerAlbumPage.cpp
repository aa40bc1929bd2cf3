/*
 * Shows the content index as a tree and the selected album's thumbnails in the grid. A tree
 * selection becomes a comma path, the path is looked up in m_content, and the album found there
 * fills the entries that the grid, the preview and OK work on. Tree items hold only texts, so
 * their nodes are looked up by name each time, and children are made when an item opens.
 * m_bRebuilding is set while items are removed, so that the selection changes this causes don't
 * load albums.
 */
#include "browser/dialogs/ViewerAlbumPage.h"

#include "browser/AlbumContent.h"
#include "browser/AlbumInfo.h"
#include "browser/AlbumObj.h"
#include "browser/dialogs/SidewaysTree.h"
#include "browser/dialogs/ViewerSheet.h"
#include "browser/dialogs/ViewerTreeImages.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "ui/AppResources.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/ScrollBar.h"

#include <QEvent>
#include <QTreeWidget>

namespace {

constexpr const char* kSection = "Viewer";
constexpr int kApplicationTitleId = 57344;

// The template's tree, left of the splitter.
constexpr QRect kTreeRect(7, 7, 150, 346);

// Tree pictures of categories and albums (normal, selected).
QIcon NodeIcon(bool category)
{
    // The second picture is added to the same icon under the Selected mode, so the view swaps
    // pictures by itself when the selection moves.
    QIcon icon = viewertree::Icon(category ? 7 : 9);
    const QIcon selected = viewertree::Icon(category ? 8 : 10);
    icon.addPixmap(selected.pixmap(16, 16), QIcon::Selected);
    return icon;
}

// An empty path gives one empty name, not an empty list, so callers may read names[0] without a
// check. "A,B" gives "A" and "B".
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
    : CViewerTreeGridPage(QStringLiteral("アルバム"), "Album", parent),
      m_content(std::make_unique<CAlbumContent>(platform::VolumeList::System()))
{
    m_nMode = ImagePicker::kIllustration;
    // The album page alone leaves a preview on a right click anywhere.
    m_bAnyRightClickLeavesPreview = true;
    // Album names, deep in their categories, are longer than the tree is wide.
    m_tree = new CSidewaysTree(this);
    SetControlId(m_tree, kTreeId);
    m_tree->setGeometry(kTreeRect);
    m_tree->installEventFilter(this);
    // The keys reach the tree before the grid's scroll bar.
    setTabOrder(m_tree, m_scrollBar);
    // The tree is handed to the base page before the signals are connected; no slot of this page
    // runs until the members it uses exist.
    AttachTree(m_tree);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CViewerAlbumPage::OnItemExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CViewerAlbumPage::OnItemCollapsed);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CViewerAlbumPage::OnTreeSelection);
}

// The tree is a child widget, deleted by the QWidget base after m_content is gone. Emptying it
// here, with signals blocked, keeps its items from reaching slots that would look up nodes in
// m_content.
CViewerAlbumPage::~CViewerAlbumPage()
{
    const QSignalBlocker blocker(m_tree);
    m_bRebuilding = true;
    m_tree->clear();
}

// Backgrounds and illustrations each remember their own last album, so m_nMode must be set before
// the path is read or written.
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

// The remembered path is read first because RebuildTree ends by restoring the selection from it.
// The folders, index file and disc question are in place before the index is loaded. The question
// captures this page, which owns m_content, so the callback can't outlive it.
void CViewerAlbumPage::FillTree()
{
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
}

// Entries and preview go before the tree is refilled, as they belong to the old selection.
// RestoreSelection comes last because it searches the new items.
void CViewerAlbumPage::RebuildTree()
{
    RemoveAllEntries();
    LeavePreview();
    m_bRebuilding = true;
    m_tree->clear();
    m_bRebuilding = false;
    for (const auto& node : m_content->GetAlbums())
        InsertNode(nullptr, *node, node->IsCategory());
    // Top-level items are inserted in the order of GetAlbums, so item 0 stands for its front node.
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
    item->setToolTip(0, item->text(0));
    item->setIcon(0, NodeIcon(node.IsCategory()));
    // An empty child lets the category open; its children are made when it does.
    if (withChildren)
        new QTreeWidgetItem(item);
}

// Only the children are deleted; the item itself stays. The flag covers the case that one of them
// is selected, whose removal would otherwise reach OnTreeSelection.
void CViewerAlbumPage::DeleteChildren(QTreeWidgetItem* item)
{
    m_bRebuilding = true;
    qDeleteAll(item->takeChildren());
    m_bRebuilding = false;
}

// Each parent's text is put in front on the way up: an album "Cats" below "Animals" gives
// "Animals,Cats". A null item gives an empty path.
std::string CViewerAlbumPage::ItemPath(const QTreeWidgetItem* item)
{
    std::string path;
    for (; item; item = item->parent())
        path = path.empty() ? item->text(0).toStdString() : item->text(0).toStdString() + "," + path;
    return path;
}

// The path is followed from the top one name at a time, and the walk ends with null at the first
// name that isn't found.
CAlbumInfo* CViewerAlbumPage::NodeOf(const QTreeWidgetItem* item) const
{
    const std::vector<std::string> names = SplitPath(ItemPath(item));
    CAlbumInfo* node = m_content->FindAlbum(names[0]);
    for (std::size_t i = 1; node && i < names.size(); ++i)
        node = node->FindByName(names[i]);
    return node;
}

// Whatever the item holds, the placeholder or older children, is replaced by items for the node's
// present children.
void CViewerAlbumPage::OnItemExpanded(QTreeWidgetItem* item)
{
    DeleteChildren(item);
    const CAlbumInfo* node = NodeOf(item);
    if (!node)
        return;
    // Only a category directly below a top-level item gets a placeholder, so the tree ends at the
    // third level. This matches the three names ShowAlbumByPath takes from a path.
    const bool topLevel = !item->parent();
    for (const auto& child : node->GetChildren())
        InsertNode(item, *child, topLevel && child->IsCategory());
}

// The children are dropped and a fresh placeholder is added; without it the category would have
// nothing to open and OnItemExpanded couldn't run for it again.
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
    // Losing the selection leaves the shown album and the remembered path as they are.
    if (items.isEmpty())
        return;
    const std::string path = ItemPath(items.front());
    if (!path.empty())
        m_strAlbumPath = path;
    ShowAlbumByPath(path);
}

// "A,B,C" is taken apart into A, B and C; anything after the second comma belongs to the third
// name. The lower names count only when the first node is a category, and a path of one name shows
// that node itself. A name that isn't found empties the grid.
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
    // The current album is reset before the search, so a failed lookup doesn't leave the former
    // one set.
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
    // The layout is forced once the entries are loaded: columns and rows may be the same as before
    // although the number of entries, and with it the scroll range, has changed.
    Layout(true);
}

// Making an item current selects it, and OnTreeSelection then shows its album. Without a
// remembered path the first item is taken. Otherwise the path is followed as far as its names
// exist, and the deepest item found becomes current, so a vanished album falls back to its
// category.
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
        // Of several top-level items with the same name the first is used.
        if (!taken)
            taken = item;
    }
    if (taken && names.size() == 1)
        ShowAlbumByPath(m_strAlbumPath);
    for (std::size_t level = 1; taken && level < names.size(); ++level) {
        // Opening the item runs OnItemExpanded at once, which makes the children that the loop
        // below searches.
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

// The selection refers to entries by index, so it is cleared together with them.
void CViewerAlbumPage::RemoveAllEntries()
{
    m_content->GetEntries().clear();
    ClearSelection();
}

int CViewerAlbumPage::GetEntryCount() const
{
    return static_cast<int>(m_content->GetEntries().size());
}

// The index isn't checked here; callers must keep it from 0 to GetEntryCount() - 1.
const CAlbumObj& CViewerAlbumPage::EntryAt(int index) const
{
    return *m_content->GetEntries()[static_cast<std::size_t>(index)];
}

// accept decides whether a candidate file will do, and may load it in the same step, as the
// preview and GetChosenImage do. An index out of range gives an empty path.
std::string CViewerAlbumPage::FindEntryFile(int index,
                                            const std::function<bool(const std::string&)>& accept) const
{
    if (index < 0 || index >= GetEntryCount())
        return {};
    return m_content->FindEntryFile(EntryAt(index), accept);
}

// Every value the sheet hands on is set before EndDialog. The album path is written to the profile
// only here, so leaving the sheet in another way keeps the album remembered before.
void CViewerAlbumPage::OnOK()
{
    if (m_bMultiSelect || m_nCurrent < 0)
        return;
    const std::string found =
        FindEntryFile(m_nCurrent, [](const std::string& path) { return platform::FileExists(path); });
    if (found.empty())
        return;
    m_strChosenPath = found;
    CViewerSheet* sheet = GetViewerSheet();
    if (!sheet)
        return;
    sheet->m_strPath = found;
    // Bits 16 to 23 of the entry's flags: 0x00050003 gives 5.
    sheet->m_nChosenFlag = (EntryAt(m_nCurrent).m_nFlags >> 16) & 0xFF;
    ExchangeAlbumPath(true);
    sheet->EndDialog(IDOK);
}

// The image is loaded inside the search, so a file that exists but can't be loaded is turned down
// like a missing one. Null is returned when no entry is focused or no file loads.
std::unique_ptr<CDIB> CViewerAlbumPage::GetChosenImage(int* out)
{
    *out = 0;
    if (m_nCurrent < 0)
        return nullptr;
    std::unique_ptr<CDIB> image;
    FindEntryFile(m_nCurrent, [&image](const std::string& path) {
        image = LoadImageFile(path);
        return image != nullptr;
    });
    return image;
}

std::unique_ptr<CDIB> CViewerAlbumPage::LoadImageFile(const std::string& path)
{
    return LoadDibFromFile(path);
}

bool CViewerAlbumPage::OpenPreview(int index)
{
    ClosePreview();
    // The entry's name tells the kind; the file found for it may stand elsewhere.
    const bool metafile = IsMetafileName(EntryAt(index).m_strPath);
    return !FindEntryFile(index, [this, metafile](const std::string& path) {
                return LoadPreviewFile(path, metafile);
            }).empty();
}

bool CViewerAlbumPage::eventFilter(QObject* watched, QEvent* event)
{
    // The tree hands the keyboard to the grid's scroll bar, as the grid is what the keys move.
    if (watched == m_tree && event->type() == QEvent::FocusIn && m_scrollBar->isVisible())
        m_scrollBar->setFocus();
    return CViewerPropertyPage::eventFilter(watched, event);
}
