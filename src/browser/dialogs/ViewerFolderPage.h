#pragma once

#include "browser/FolderAlbum.h"
#include "browser/dialogs/ViewerTreeGridPage.h"

#include <memory>
#include <string>

class CBookmarkGroup;
class CFolderTree;

namespace platform {
class VolumeList;
class VolumeMonitor;
} // namespace platform

// The folder page of the picker sheet: the folder tree with the bookmark group above it on the left,
// the image files of the chosen folder as thumbnails on the right (from the folder's thumbnail cache
// where it is current), a splitter between them. OK or a double click hands the file to the sheet.
class CViewerFolderPage : public CViewerTreeGridPage
{
    Q_OBJECT
public:
    static constexpr int kTreeId = 1000;

    // Over the system's volumes, or those UseVolumes set.
    explicit CViewerFolderPage(QWidget* parent = nullptr);
    CViewerFolderPage(platform::VolumeList& volumes, platform::VolumeMonitor* monitor,
                      QWidget* parent = nullptr);
    ~CViewerFolderPage() override;

    // The volumes pages made afterwards use (null: the system's), for tests.
    static void UseVolumes(platform::VolumeList* volumes, platform::VolumeMonitor* monitor);
    static platform::VolumeList& DefaultVolumes();

    void OnOK() override;

    std::unique_ptr<CDIB> GetChosenImage(int* out) override;
    int GetChosenFlag() override { return 0; }

    int GetEntryCount() const override;
    const CAlbumObj& EntryAt(int index) const override;

    // Lists the folder's image files (none for an empty folder).
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_strFolder; }

    CFolderTree* Tree() const { return m_tree; }
    CBookmarkGroup* BookmarkGroup() const { return m_bookmarks; }

protected:
    bool OpenPreview(int index) override;
    void FillTree() override;

private:
    const char* FolderValue() const;
    void RememberFolder(bool write);
    void RebuildTree();
    void ClearList();
    void JumpTo(const QString& folder);

    platform::VolumeList& m_volumes;
    CFolderTree* m_tree = nullptr;
    CBookmarkGroup* m_bookmarks = nullptr;
    CFolderAlbum m_album;
    std::string m_strFolder;
};
