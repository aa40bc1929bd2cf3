/*
 * Shows the user's folders and the mounted volumes as a tree whose levels are read from the disk
 * when opened and dropped when closed. A closed item that can be opened holds a placeholder child,
 * which OnItemExpanded() swaps for the real sub folders. Folder items carry only their names;
 * GetItemPath() joins them into a path. A choice runs through OnCurrentChanged() and OnSelected()
 * to the FolderChosen signal. Handlers that open, close or remove items finish with SyncWatches(),
 * which fits the watched folders to those shown, and m_bClearing keeps the handlers quiet while
 * items are deleted.
 */
#include "browser/dialogs/FolderTree.h"

#include "browser/dialogs/ViewerTreeImages.h"
#include "platform/files/Files.h"
#include "platform/volumes/VolumeList.h"
#include "platform/volumes/VolumeMonitor.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <set>

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kDriveRole = Qt::UserRole + 2;

// The tree picture of a volume kind (bitmap 101 order).
int KindImage(platform::VolumeKind kind)
{
    switch (kind) {
    case platform::VolumeKind::Fixed:
        return 0;
    case platform::VolumeKind::Removable:
        return 1;
    case platform::VolumeKind::Optical:
        return 2;
    case platform::VolumeKind::Network:
        return 3;
    case platform::VolumeKind::RamDisk:
        return 4;
    }
    return 0;
}

// Volumes whose disk can be exchanged: CheckVolume() compares their serial numbers, and their
// folders are not read when the item is made.
bool HasMedium(platform::VolumeKind kind)
{
    return kind == platform::VolumeKind::Removable || kind == platform::VolumeKind::Optical;
}

// Kinds that get a drive watch in InsertDriveItem(); SyncWatches() passes over volumes without
// one.
bool IsWatchedKind(platform::VolumeKind kind)
{
    return kind == platform::VolumeKind::Fixed || kind == platform::VolumeKind::RamDisk;
}

// Names sort without regard to case; names equal that way keep a fixed order.
bool NameBefore(const QString& a, const QString& b)
{
    // "b" comes before "C", which an exact comparison would turn round. "Beta" and "beta" are
    // equal without case, and the exact comparison then puts "Beta" first.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

// One of the user's XDG folders, as a local path; empty when the desktop names none.
std::string UserFolder(QStandardPaths::StandardLocation location)
{
    return QFile::encodeName(QStandardPaths::writableLocation(location)).toStdString();
}

// Items of the user's folders carry their whole path; the text of a volume or folder item is its part.
bool IsUserFolder(CFolderTree::ItemKind kind)
{
    return kind == CFolderTree::kDesktop || kind == CFolderTree::kHome || kind == CFolderTree::kDocuments ||
           kind == CFolderTree::kPictures;
}

bool EndsWithSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/';
}

// Empty pieces are left out: "a//b/" gives "a" and "b", and an empty path gives none.
std::vector<std::string> SplitPieces(const std::string& path)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string piece =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return pieces;
}

QIcon FolderIcon()
{
    QIcon icon = viewertree::Icon(5);
    icon.addPixmap(viewertree::Icon(6).pixmap(16, 16), QIcon::Selected);
    return icon;
}

} // namespace

CFolderTree::CFolderTree(platform::VolumeList& volumes, platform::VolumeMonitor* monitor, QWidget* parent)
    : CSidewaysTree(parent), m_volumes(volumes)
{
    connect(this, &QTreeWidget::itemExpanded, this, &CFolderTree::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CFolderTree::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &CFolderTree::OnCurrentChanged);
    connect(&m_watcher, &CDriveWatcher::DriveChanged, this, &CFolderTree::OnDriveChanged);
    if (monitor)
        connect(monitor, &platform::VolumeMonitor::VolumesChanged, this, &CFolderTree::OnVolumesChanged);
}

CFolderTree::~CFolderTree()
{
    // The items are deleted here, with signals held back, while the members that the handlers use
    // still exist; the base class would do it after they are gone.
    StopDriveWatches();
    const QSignalBlocker blocker(this);
    m_bClearing = true;
    clear();
}

CFolderTree::ItemKind CFolderTree::KindOf(const QTreeWidgetItem* item)
{
    return static_cast<ItemKind>(item->data(0, kKindRole).toInt());
}

void CFolderTree::RebuildTree()
{
    // clear() can change the current item on its way; with the flag set, OnCurrentChanged()
    // returns before it touches an item that is being removed.
    m_bClearing = true;
    clear();
    m_bClearing = false;
    BuildRootItems();
}

int CFolderTree::BuildRootItems()
{
    StopDriveWatches();
    // When two of these are the same folder the first one gets the item, so the order of the calls
    // decides which one is dropped.
    InsertRootFolder(kDesktop, UserFolder(QStandardPaths::DesktopLocation), "user-desktop");
    InsertRootFolder(kHome, UserFolder(QStandardPaths::HomeLocation), "user-home");
    InsertRootFolder(kDocuments, platform::DocumentsFolder(), "folder-documents");
    InsertRootFolder(kPictures, UserFolder(QStandardPaths::PicturesLocation), "folder-pictures");
    m_volumes.Refresh();
    int made = 0;
    // Making an item may read the list again.
    const std::vector<platform::Volume> volumes = m_volumes.Volumes();
    for (const platform::Volume& volume : volumes)
        made += InsertDriveItem(volume) ? 1 : 0;
    SyncWatches();
    return made;
}

void CFolderTree::InsertRootFolder(ItemKind kind, const std::string& path, const char* iconName)
{
    // An XDG folder that is not there gets no item, nor one that is another's (documents in the home).
    if (path.empty() || !platform::DirectoryExists(path))
        return;
    const QString folder = QString::fromStdString(path);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (QDir(topLevelItem(i)->data(0, kPathRole).toString()) == QDir(folder))
            return;
    auto* item = new QTreeWidgetItem(this);
    // The home folder's own name is the user's login.
    item->setText(0, kind == kHome ? QStringLiteral("ホーム") : QDir(folder).dirName());
    item->setToolTip(0, folder);
    item->setIcon(0, QIcon::fromTheme(QLatin1String(iconName), FolderIcon()));
    item->setData(0, kKindRole, kind);
    item->setData(0, kPathRole, QString::fromStdString(path));
    AddPlaceholderIfSubFolders(item, path);
}

bool CFolderTree::InsertDriveItem(const platform::Volume& volume)
{
    if (!platform::DirectoryExists(volume.root))
        return false;
    const int drive = DriveIndexOf(volume.root);
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(volume.root));
    // Mount roots are often longer than the tree is wide.
    item->setToolTip(0, item->text(0));
    item->setIcon(0, viewertree::Icon(KindImage(volume.kind)));
    item->setData(0, kKindRole, kDrive);
    item->setData(0, kDriveRole, drive);
    if (HasMedium(volume.kind)) {
        // This serial number is what CheckVolume() compares with later. The placeholder is added
        // without looking for sub folders, so the item can be opened whatever the disk holds.
        m_serials[drive] = GetVolumeSerial(volume.root);
        AddPlaceholder(item);
        return true;
    }
    AddPlaceholderIfSubFolders(item, volume.root);
    if (IsWatchedKind(volume.kind))
        m_watcher.StartDriveWatch(drive);
    return true;
}

// The index stands for the root in the items' kDriveRole, in m_serials and in the watcher. A root
// keeps its index once it has one, so a volume that goes and comes back at the same root is the
// same drive again.
int CFolderTree::DriveIndexOf(const std::string& root)
{
    const auto found = std::find(m_roots.begin(), m_roots.end(), root);
    if (found != m_roots.end())
        return static_cast<int>(found - m_roots.begin());
    m_roots.push_back(root);
    return static_cast<int>(m_roots.size()) - 1;
}

QTreeWidgetItem* CFolderTree::DriveItem(int drive) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (KindOf(item) == kDrive && item->data(0, kDriveRole).toInt() == drive)
            return item;
    }
    return nullptr;
}

// The placeholder has no text; it gives the item a child so that the view lets it be opened. Code
// that walks over children has to tell it apart by its kind.
void CFolderTree::AddPlaceholder(QTreeWidgetItem* item)
{
    auto* placeholder = new QTreeWidgetItem(item);
    placeholder->setData(0, kKindRole, kPlaceholder);
}

void CFolderTree::AddPlaceholderIfSubFolders(QTreeWidgetItem* item, const std::string& path)
{
    if (HasSubFolders(path))
        AddPlaceholder(item);
}

void CFolderTree::UpdatePlaceholder(QTreeWidgetItem* item, const std::string& path)
{
    // Children that are already there, real or placeholder, stay as long as the folder has sub
    // folders. When it has none they all go, and the item can no longer be opened.
    if (!HasSubFolders(path)) {
        DeleteChildItems(item);
        return;
    }
    if (item->childCount() == 0)
        AddPlaceholder(item);
}

int CFolderTree::DeleteChildItems(QTreeWidgetItem* item)
{
    // The former value is put back rather than false, so a call made during a larger deletion does
    // not switch the handlers on again too early.
    const bool clearing = std::exchange(m_bClearing, true);
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    qDeleteAll(children);
    m_bClearing = clearing;
    return static_cast<int>(children.size());
}

void CFolderTree::DeleteItem(QTreeWidgetItem* item)
{
    const bool clearing = std::exchange(m_bClearing, true);
    delete item;
    m_bClearing = clearing;
}

bool CFolderTree::HasSubFolders(const std::string& folder)
{
    return !platform::ListSubFolderNames(folder).empty();
}

bool CFolderTree::IsFolderPath(const std::string& path) const
{
    // A known volume root counts as a folder without a look at the disk.
    for (const std::string& root : m_roots) {
        if (path == root)
            return true;
    }
    return platform::DirectoryExists(path);
}

QTreeWidgetItem* CFolderTree::InsertFolderItem(QTreeWidgetItem* parent, const QString& name)
{
    int at = 0;
    // The new item goes behind names that sort lower or equal: next to "Beta", "alpha" gets place
    // 0 and "gamma" place 1.
    while (at < parent->childCount() && !NameBefore(name, parent->child(at)->text(0)))
        ++at;
    auto* item = new QTreeWidgetItem;
    item->setText(0, name);
    // The tree is narrower than many names.
    item->setToolTip(0, name);
    item->setIcon(0, FolderIcon());
    item->setData(0, kKindRole, kFolder);
    parent->insertChild(at, item);
    return item;
}

int CFolderTree::FillChildFolders(QTreeWidgetItem* item, const std::string& path)
{
    bool ok = false;
    const std::vector<std::string> names = platform::ListSubFolderNames(path, &ok);
    // An unreadable folder answers 0, as an empty one does. A top-level item gets a placeholder
    // back so that opening it can be tried again; the caller must have removed the old children
    // before.
    if (!ok) {
        if (!item->parent())
            AddPlaceholder(item);
        return 0;
    }
    for (const std::string& name : names) {
        QTreeWidgetItem* child = InsertFolderItem(item, QString::fromStdString(name));
        AddPlaceholderIfSubFolders(child, platform::JoinPath(path, name));
    }
    return static_cast<int>(names.size());
}

std::string CFolderTree::GetItemPath(const QTreeWidgetItem* item) const
{
    // Collects the pieces from the item up to the top and joins them in reverse. "/" with "srv"
    // and then "photos" below it gives "/srv/photos": no slash is added after "/", but one is
    // before "photos". A user's folder gives its stored path, since its text can be a mere label.
    // For the other items the text is the path piece, so changing a text changes the path.
    std::vector<std::string> pieces;
    for (; item; item = item->parent()) {
        const ItemKind kind = KindOf(item);
        if (IsUserFolder(kind))
            pieces.push_back(item->data(0, kPathRole).toString().toStdString());
        else
            pieces.push_back(item->text(0).toStdString());
    }
    std::string path;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!path.empty() && !EndsWithSlash(path))
            path += '/';
        path += *piece;
    }
    return path;
}

void CFolderTree::SetExpandedQuietly(QTreeWidgetItem* item, bool expanded)
{
    // With signals on, OnItemExpanded() or OnItemCollapsed() would run and replace the children in
    // the middle of the caller's work.
    const QSignalBlocker blocker(this);
    item->setExpanded(expanded);
}

void CFolderTree::ResetToPlaceholder(QTreeWidgetItem* item)
{
    // Closed first, so that the placeholder does not show up as an empty row.
    SetExpandedQuietly(item, false);
    DeleteChildItems(item);
    AddPlaceholder(item);
}

void CFolderTree::OnItemExpanded(QTreeWidgetItem* item)
{
    if (m_bClearing || KindOf(item) == kPlaceholder)
        return;
    const std::string path = GetItemPath(item);
    QTreeWidgetItem* top = item;
    while (top->parent())
        top = top->parent();
    // With the disk missing or exchanged, everything below the top-level item is out of date, so
    // the whole branch goes back to a closed item and not just the one being opened.
    if (!CheckVolume(path)) {
        ResetToPlaceholder(top);
        SyncWatches();
        return;
    }
    if (!IsFolderPath(path)) {
        // The folder went away after its item was made. The item is deleted, so nothing below may
        // use it.
        DeleteItem(item);
        SyncWatches();
        return;
    }
    // The sub folders are read again at each opening, and the old children go first so that none
    // shows twice. When nothing is found, the item closes again.
    DeleteChildItems(item);
    if (FillChildFolders(item, path) == 0)
        SetExpandedQuietly(item, false);
    SyncWatches();
}

void CFolderTree::OnItemCollapsed(QTreeWidgetItem* item)
{
    if (m_bClearing || KindOf(item) == kPlaceholder)
        return;
    // Closing throws the children away. A top-level item gets its placeholder without a look at
    // the disk, a lower one only if it has sub folders now.
    DeleteChildItems(item);
    if (!item->parent())
        AddPlaceholder(item);
    else
        AddPlaceholderIfSubFolders(item, GetItemPath(item));
    SyncWatches();
}

void CFolderTree::mousePressEvent(QMouseEvent* event)
{
    // Marks a change of the current item during the base class's handling as the user's.
    // OnCurrentChanged() takes back a change made with neither this flag nor m_bDeliberate set.
    const bool input = std::exchange(m_bUserInput, true);
    QTreeWidget::mousePressEvent(event);
    m_bUserInput = input;
}

void CFolderTree::keyPressEvent(QKeyEvent* event)
{
    const bool input = std::exchange(m_bUserInput, true);
    QTreeWidget::keyPressEvent(event);
    m_bUserInput = input;
}

void CFolderTree::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_bClearing || !current)
        return;
    if (!m_bUserInput && !m_bDeliberate) {
        // The view makes an item current by itself when it gets the focus without one, and when the
        // current item is deleted: neither is the user's choice, so nothing is listed.
        const QSignalBlocker blocker(this);
        if (previous)
            setCurrentItem(previous);
        else
            selectionModel()->clear();
        return;
    }
    if (KindOf(current) == kPlaceholder)
        return;
    OnSelected(current);
}

void CFolderTree::OnSelected(QTreeWidgetItem* item)
{
    const std::string path = GetItemPath(item);
    // Remembered before the checks, so that SelectRememberedFolder() can come back to a folder
    // whose disk was not ready.
    m_strRemembered = path;
    while (!CheckVolume(path)) {
        // Looked up in each round, since CheckVolume() can read the volume list again. After a
        // retry an exchanged disk passes, because the failed check has already recorded its serial
        // number.
        const platform::Volume* volume = m_volumes.VolumeOf(path);
        if (volume && AskRetry(volume->root))
            continue;
        QTreeWidgetItem* top = item;
        while (top->parent())
            top = top->parent();
        ResetToPlaceholder(top);
        SyncWatches();
        emit FolderChosen(QString());
        return;
    }
    if (!IsFolderPath(path)) {
        DeleteItem(item);
        SyncWatches();
        emit FolderChosen(QString());
        return;
    }
    // Sub folders may have come or gone since the item was made, so the placeholder is set right.
    // An open item with children is left alone.
    if (!item->isExpanded() || item->childCount() == 0)
        UpdatePlaceholder(item, path);
    emit FolderChosen(QString::fromStdString(path));
}

bool CFolderTree::AskRetry(const std::string& root)
{
    const QString text = QString::fromUtf8(kNotReadyText).arg(QString::fromStdString(root));
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(root), text,
                    QMessageBox::Retry | QMessageBox::Cancel, this);
    return box.exec() == QMessageBox::Retry;
}

const platform::Volume* CFolderTree::VolumeOfRoot(const std::string& root) const
{
    for (const platform::Volume& volume : m_volumes.Volumes()) {
        if (volume.root == root)
            return &volume;
    }
    return nullptr;
}

std::int64_t CFolderTree::GetVolumeSerial(const std::string& root) const
{
    // The list is read again here, so a pointer into it from before this call must not be used
    // afterwards. A root that is not listed gives -1.
    m_volumes.Refresh();
    const platform::Volume* volume = VolumeOfRoot(root);
    return volume ? volume->serial : -1;
}

bool CFolderTree::CheckVolume(const std::string& path)
{
    const platform::Volume* volume = m_volumes.VolumeOf(path);
    // Paths on no known volume, and volumes whose disk stays in place, pass without a check.
    if (!volume || !HasMedium(volume->kind))
        return true;
    // Copied because GetVolumeSerial() refreshes the list that volume points into.
    const std::string root = volume->root;
    const int drive = DriveIndexOf(root);
    const std::int64_t serial = GetVolumeSerial(root);
    if (serial == -1) {
        m_serials[drive] = -1;
        return false;
    }
    const auto recorded = m_serials.find(drive);
    // Without a record, or with -1 recorded, whatever disk is found is accepted. With 7 recorded
    // and 9 found the answer is false, but 9 is recorded and the next check answers true, so the
    // caller has to act on that one false answer.
    const bool same = recorded == m_serials.end() || recorded->second == -1 || recorded->second == serial;
    m_serials[drive] = serial;
    return same;
}

QTreeWidgetItem* CFolderTree::DriveItemFor(const std::string& path) const
{
    QTreeWidgetItem* best = nullptr;
    std::size_t bestLength = 0;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (KindOf(item) != kDrive)
            continue;
        const std::string root = item->text(0).toStdString();
        // The root "/mnt/usb/" also holds the path "/mnt/usb", which lacks the last slash. "/"
        // holds that path too, so the longest root wins.
        const std::string bare =
            root.size() > 1 && EndsWithSlash(root) ? root.substr(0, root.size() - 1) : root;
        const bool holds = path == bare || path.compare(0, root.size(), root) == 0;
        if (holds && root.size() > bestLength) {
            best = item;
            bestLength = root.size();
        }
    }
    return best;
}

bool CFolderTree::SelectPath(const std::string& path, bool select)
{
    // The search starts at a volume's item, not at the user's folders. It answers false when no
    // volume holds the path or a piece has no item; levels opened by then stay open.
    QTreeWidgetItem* item = DriveItemFor(path);
    if (!item)
        return false;
    const std::string root = item->text(0).toStdString();
    // Below the root "/", the path "/srv/photos" leaves "srv/photos", so the steps are "srv" and
    // "photos". The path of the root itself leaves nothing, and the volume's own item is the goal.
    const std::string rest = path.size() > root.size() ? path.substr(root.size()) : std::string();
    for (const std::string& piece : SplitPieces(rest)) {
        expandItem(item);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (KindOf(item->child(i)) == kFolder && item->child(i)->text(0).toStdString() == piece)
                next = item->child(i);
        }
        if (!next)
            return false;
        item = next;
    }
    expandItem(item);
    if (select) {
        SelectItem(item);
        RevealText(item);
    }
    return true;
}

void CFolderTree::RevealText(QTreeWidgetItem* item)
{
    // Items just added get their positions from the pending layout, so it has to be done before
    // scrolling to one.
    executeDelayedItemsLayout();
    // Not scrollToItem, which passes by this view's own scrolling.
    scrollTo(indexFromItem(item));
}

void CFolderTree::SelectItem(QTreeWidgetItem* item)
{
    // Selecting the current item again tells nothing, yet the caller wants it listed.
    if (currentItem() == item) {
        OnSelected(item);
        return;
    }
    // Makes OnCurrentChanged() accept this change although no mouse or key press caused it.
    const bool deliberate = std::exchange(m_bDeliberate, true);
    setCurrentItem(item);
    m_bDeliberate = deliberate;
}

void CFolderTree::SelectRememberedFolder()
{
    if (m_strRemembered.empty())
        return;
    setFocus();
    // A folder without an item in the tree is still announced, so it can be listed with nothing
    // selected for it.
    if (!SelectPath(m_strRemembered, true))
        emit FolderChosen(QString::fromStdString(m_strRemembered));
}

void CFolderTree::OnVolumesChanged(const std::vector<platform::Volume>& appeared,
                                   const std::vector<platform::Volume>& gone)
{
    // The two lists only name the roots to look at; OnDriveChanged() goes by the volume list as it
    // is at that moment.
    for (const platform::Volume& volume : gone)
        OnDriveChanged(DriveIndexOf(volume.root));
    for (const platform::Volume& volume : appeared)
        OnDriveChanged(DriveIndexOf(volume.root));
}

void CFolderTree::OnDriveChanged(int drive)
{
    if (drive < 0 || drive >= static_cast<int>(m_roots.size()))
        return;
    const std::string root = m_roots[static_cast<std::size_t>(drive)];
    m_volumes.Refresh();
    const platform::Volume* found = VolumeOfRoot(root);
    // A copy, because InsertDriveItem() and CheckVolume() can refresh the list that found points
    // into.
    const std::optional<platform::Volume> volume = found ? std::optional(*found) : std::nullopt;
    QTreeWidgetItem* item = DriveItem(drive);
    // A volume without an item gets one, an item without a volume goes, and a missing or exchanged
    // disk closes the item. Otherwise, if the root is there, the item is brought in line with the
    // disk.
    if (!item) {
        if (volume)
            InsertDriveItem(*volume);
    } else if (!volume) {
        SetExpandedQuietly(item, false);
        DeleteItem(item);
    } else if (!CheckVolume(root)) {
        ResetToPlaceholder(item);
    } else if (platform::DirectoryExists(root)) {
        RefreshFolderItem(item);
    }
    SyncWatches();
}

void CFolderTree::RefreshFolderItem(QTreeWidgetItem* item)
{
    const std::string path = GetItemPath(item);
    if (!item->isExpanded() || item->childCount() == 0) {
        // A folder that is not open needs just its placeholder set right; a top-level item is left
        // as it is.
        if (item->parent()) {
            UpdatePlaceholder(item, path);
            SetExpandedQuietly(item, false);
        }
        return;
    }
    const std::vector<std::string> names = platform::ListSubFolderNames(path);
    std::set<std::string> present(names.begin(), names.end());
    std::set<std::string> shown;
    // Counts down because deleting a child moves the later ones up. A child whose folder is still
    // there keeps its item and what is open below it: with "a" and "b" shown and "a" and "c" on
    // the disk, "b" goes, "c" is added and "a" stays.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        const std::string name = child->text(0).toStdString();
        if (KindOf(child) != kFolder || present.count(name) == 0)
            DeleteItem(child);
        else
            shown.insert(name);
    }
    for (const std::string& name : names) {
        if (shown.count(name) != 0)
            continue;
        QTreeWidgetItem* child = InsertFolderItem(item, QString::fromStdString(name));
        AddPlaceholderIfSubFolders(child, platform::JoinPath(path, name));
    }
    // The same is done for each child, going deeper where a level is open.
    for (int i = 0; i < item->childCount(); ++i)
        RefreshFolderItem(item->child(i));
}

void CFolderTree::StopDriveWatches()
{
    m_watcher.StopDriveWatches();
}

void CFolderTree::CollectShown(QTreeWidgetItem* item, std::vector<std::string>& folders) const
{
    if (KindOf(item) == kPlaceholder)
        return;
    // A closed folder is listed, but nothing below it: with "/" open and "srv" closed inside it,
    // the list is "/" and "/srv".
    folders.push_back(GetItemPath(item));
    if (!item->isExpanded())
        return;
    for (int i = 0; i < item->childCount(); ++i)
        CollectShown(item->child(i), folders);
}

void CFolderTree::SyncWatches()
{
    // Collects the shown folders of the volumes that have a drive watch. Folders no longer wanted
    // are let go first, and then all wanted ones are handed to the watcher, whether it has them
    // already or not.
    std::map<std::string, int> wanted;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (KindOf(item) != kDrive)
            continue;
        const int drive = item->data(0, kDriveRole).toInt();
        if (!m_watcher.IsDriveWatched(drive))
            continue;
        std::vector<std::string> folders;
        CollectShown(item, folders);
        for (const std::string& folder : folders)
            wanted.emplace(folder, drive);
    }
    for (const std::string& folder : m_watcher.WatchedFolders()) {
        if (wanted.count(folder) == 0)
            m_watcher.UnwatchFolder(folder);
    }
    for (const auto& [folder, drive] : wanted)
        m_watcher.WatchFolder(drive, folder);
}
