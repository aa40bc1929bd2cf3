#pragma once

#include "browser/DriveWatcher.h"
#include "browser/dialogs/SidewaysTree.h"
#include "platform/volumes/Volume.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class VolumeList;
class VolumeMonitor;
} // namespace platform

// The folder tree of the browser pages: the desktop, the home folder, the documents and the pictures
// folder (those that exist, each once), then one item per volume whose text is its mount root. Folder items are made when their parent opens and dropped when
// it closes; an item that may hold folders carries an empty placeholder child for its expand button.
// The folders of the items shown on fixed volumes and RAM disks are watched, and volumes that come and
// go are followed, so the tree keeps in step with the disks while it is open.
class CFolderTree : public CSidewaysTree
{
    Q_OBJECT
public:
    enum ItemKind
    {
        kFolder = 0,
        kDesktop,
        kDocuments,
        kDrive,
        kPlaceholder,
        kHome,
        kPictures,
    };
    static constexpr const char* kNotReadyText = "%1 にｱｸｾｽできません。 \n\nﾃﾞﾊﾞｲｽの準備ができていません。";

    // monitor (may be null) reports the volumes that appear and go.
    CFolderTree(platform::VolumeList& volumes, platform::VolumeMonitor* monitor, QWidget* parent = nullptr);
    ~CFolderTree() override;

    // Empties the tree and builds its top level again.
    void RebuildTree();
    // The user's folders and the volumes; the number of volume items made.
    int BuildRootItems();
    bool InsertDriveItem(const platform::Volume& volume);
    // Makes the sub-folders of path the item's children, sorted; the number made.
    int FillChildFolders(QTreeWidgetItem* item, const std::string& path);
    std::string GetItemPath(const QTreeWidgetItem* item) const;
    // Opens the items from the volume with the longest root above path down to path; true when its last
    // item was reached (and selected when select is set).
    bool SelectPath(const std::string& path, bool select);
    // Selects item and lists its folder. Only this, SelectPath and the user's mouse and keys select: a
    // selection the view makes by itself (its first item on getting the focus, say) is refused.
    void SelectItem(QTreeWidgetItem* item);
    // Selects the remembered folder; when no volume item leads to it, it is chosen without a selection.
    void SelectRememberedFolder();
    const std::string& GetRememberedFolder() const { return m_strRemembered; }
    void SetRememberedFolder(const std::string& folder) { m_strRemembered = folder; }

    // False when the path lies on a removable or optical volume whose medium is missing or was changed
    // since the last check (which records the new one, so the next check passes).
    bool CheckVolume(const std::string& path);
    static bool HasSubFolders(const std::string& folder);
    // A volume root counts as a folder without looking.
    bool IsFolderPath(const std::string& path) const;
    void AddPlaceholder(QTreeWidgetItem* item);
    void AddPlaceholderIfSubFolders(QTreeWidgetItem* item, const std::string& path);
    // Gives or takes the item's expand button by whether its folder has sub-folders.
    void UpdatePlaceholder(QTreeWidgetItem* item, const std::string& path);
    int DeleteChildItems(QTreeWidgetItem* item);
    static ItemKind KindOf(const QTreeWidgetItem* item);

    // A drive index stands for one mount root for the life of the tree.
    int DriveIndexOf(const std::string& root);
    QTreeWidgetItem* DriveItem(int drive) const;
    // Brings a volume's item and its open folders in line with the disk.
    void OnDriveChanged(int drive);
    void RefreshFolderItem(QTreeWidgetItem* item);
    void StopDriveWatches();
    const CDriveWatcher& Watcher() const { return m_watcher; }

signals:
    // The folder to list; empty when nothing is to be listed.
    void FolderChosen(const QString& folder);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnSelected(QTreeWidgetItem* item);
    void OnVolumesChanged(const std::vector<platform::Volume>& appeared,
                          const std::vector<platform::Volume>& gone);
    void InsertRootFolder(ItemKind kind, const std::string& path, const char* iconName);
    QTreeWidgetItem* InsertFolderItem(QTreeWidgetItem* parent, const QString& name);
    void ResetToPlaceholder(QTreeWidgetItem* item);
    void SetExpandedQuietly(QTreeWidgetItem* item, bool expanded);
    // Scrolls the view so that the item's name shows, also sideways.
    void RevealText(QTreeWidgetItem* item);
    void DeleteItem(QTreeWidgetItem* item);
    bool AskRetry(const std::string& root);
    std::int64_t GetVolumeSerial(const std::string& root) const;
    const platform::Volume* VolumeOfRoot(const std::string& root) const;
    QTreeWidgetItem* DriveItemFor(const std::string& path) const;
    // Watches the folders of the items shown on watched volumes, and no others.
    void SyncWatches();
    void CollectShown(QTreeWidgetItem* item, std::vector<std::string>& folders) const;

    platform::VolumeList& m_volumes;
    CDriveWatcher m_watcher;
    std::vector<std::string> m_roots;      // by drive index
    std::map<int, std::int64_t> m_serials; // recorded per drive index, -1 unknown
    std::string m_strRemembered;
    bool m_bClearing = false;
    bool m_bUserInput = false;
    bool m_bDeliberate = false;
};
