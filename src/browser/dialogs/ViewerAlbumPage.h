#pragma once

#include "browser/dialogs/ViewerTreeGridPage.h"

#include <functional>
#include <memory>
#include <string>

class CAlbumContent;
class CAlbumInfo;
class CAlbumObj;
class CDIB;
class QTreeWidget;
class QTreeWidgetItem;

// The album page of the picker sheet: the album tree of the content index on the left, the
// thumbnails of the chosen album on the right, a splitter between them. OK or a double click hands
// the focused entry's file, found on the CD if need be, to the sheet.
class CViewerAlbumPage : public CViewerTreeGridPage
{
    Q_OBJECT
public:
    explicit CViewerAlbumPage(QWidget* parent = nullptr);
    ~CViewerAlbumPage() override;

    // Control ids of the page's template.
    static constexpr int kTreeId = 1001;

    // Set by the caller before the sheet runs.
    std::string m_strContentFolder;
    std::string m_strCdContentFolder;
    std::string m_strIndexFile;

    void OnOK() override;

    std::unique_ptr<CDIB> GetChosenImage(int* out) override;

    int GetEntryCount() const override;
    const CAlbumObj& EntryAt(int index) const override;

    // A new image of a file by its extension; none for metafiles and failed loads.
    static std::unique_ptr<CDIB> LoadImageFile(const std::string& path);
    // Shows the album of a comma path (cat1, cat1,cat2 or cat1,cat2,cat3).
    void ShowAlbumByPath(const std::string& path);
    // The album path of a tree item: the texts from the top down, joined by commas.
    static std::string ItemPath(const QTreeWidgetItem* item);

    QTreeWidget* Tree() const { return m_tree; }
    // The focused entry, -1 for none.
    int GetFocus() const { return m_nCurrent; }
    const std::string& GetAlbumPath() const { return m_strAlbumPath; }
    CAlbumContent& Content() const { return *m_content; }

protected:
    bool OpenPreview(int index) override;
    void FillTree() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const char* AlbumPathValue() const;
    void ExchangeAlbumPath(bool save);
    void RebuildTree();
    void RestoreSelection();
    void InsertNode(QTreeWidgetItem* parent, const CAlbumInfo& node, bool withChildren);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnTreeSelection();
    void DeleteChildren(QTreeWidgetItem* item);
    // The album-tree node an item stands for, or null.
    CAlbumInfo* NodeOf(const QTreeWidgetItem* item) const;
    void ShowAlbum(CAlbumInfo* album);
    void RemoveAllEntries();
    std::string FindEntryFile(int index, const std::function<bool(const std::string&)>& accept) const;

    std::unique_ptr<CAlbumContent> m_content;
    QTreeWidget* m_tree = nullptr;
    bool m_bRebuilding = false;
    std::string m_strAlbumPath;
};
