#pragma once

#include "browser/FolderAlbum.h"
#include "browser/dialogs/PageSplitter.h"
#include "browser/dialogs/ViewerGridPage.h"
#include "ui/ArrangeItem.h"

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
class CViewerFolderPage : public CViewerGridPage
{
    Q_OBJECT
public:
    static constexpr int kTreeId = 1000;
    static constexpr int kSplitterId = 1012;
    // The area is never narrower than this while the page shows.
    static constexpr int kNarrowestArea = 160;

    // Over the system's volumes, or those UseVolumes set.
    explicit CViewerFolderPage(QWidget* parent = nullptr);
    CViewerFolderPage(platform::VolumeList& volumes, platform::VolumeMonitor* monitor,
                      QWidget* parent = nullptr);
    ~CViewerFolderPage() override;

    // The volumes pages made afterwards use (null: the system's), for tests.
    static void UseVolumes(platform::VolumeList* volumes, platform::VolumeMonitor* monitor);
    static platform::VolumeList& DefaultVolumes();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;

    void AddToFavorites(CViewerPropertyPage* favorites) override;
    std::unique_ptr<CDIB> GetChosenImage(int* out) override;
    int GetChosenFlag() override { return 0; }

    int GetEntryCount() const override;
    const CAlbumObj& EntryAt(int index) const override;

    // Lists the folder's image files (none for an empty folder).
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_strFolder; }
    const std::string& GetChosenPath() const { return m_strChosenPath; }
    void MoveSplitter(int offset);

    CFolderTree* Tree() const { return m_tree; }
    CBookmarkGroup* BookmarkGroup() const { return m_bookmarks; }
    QWidget* Splitter() const { return m_splitter; }

protected:
    bool OpenPreview(int index) override;
    void UpdateChosenPath() override;
    void OnPreviewChanged(bool shown) override;

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString ProfileName(const char* name) const;
    const char* FolderValue() const;
    void RememberFolder(bool write);
    void RebuildTree();
    void ClearList();
    void JumpTo(const QString& folder);
    void ApplySize();

    platform::VolumeList& m_volumes;
    CFolderTree* m_tree = nullptr;
    CBookmarkGroup* m_bookmarks = nullptr;
    QWidget* m_splitter = nullptr;
    CFolderAlbum m_album;
    int m_nMode = 0;
    std::string m_strFolder;
    std::string m_strChosenPath;
    CArrangeItem m_anchors;
    CPageSplitter m_splitterBar{this, m_anchors};
    bool m_bInitialised = false;
};
