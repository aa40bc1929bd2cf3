#pragma once

#include "browser/dialogs/PageSplitter.h"
#include "browser/dialogs/ThumbGrid.h"
#include "browser/dialogs/ViewerPropertyPage.h"
#include "ui/ArrangeItem.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAlbumContent;
class CAlbumInfo;
class CAlbumObj;
class CDIB;
class CScrollBar;
class CWMF;
class QTreeWidget;
class QTreeWidgetItem;

// The album page of the picker sheet: the album tree of the content index on the left, the
// thumbnails of the chosen album on the right, a splitter between them. OK or a double click hands
// the focused entry's file, found on the CD if need be, to the sheet.
class CViewerAlbumPage : public CViewerPropertyPage, public ThumbSource
{
    Q_OBJECT
public:
    explicit CViewerAlbumPage(QWidget* parent = nullptr);
    ~CViewerAlbumPage() override;

    // Control ids of the page's template.
    static constexpr int kTreeId = 1001;
    static constexpr int kScrollBarId = 1003;
    static constexpr int kAreaId = 1005;
    static constexpr int kSplitterId = 1012;

    // Set by the caller before the sheet runs.
    std::string m_strContentFolder;
    std::string m_strCdContentFolder;
    std::string m_strIndexFile;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;

    void SetThumbSize(int width, int height) override;
    void SetMultiSelect(bool multi) override;
    void SelectAll() override;
    void DeselectAll() override;
    void AddToFavorites(CViewerPropertyPage* favorites) override;
    void ShowList() override;
    std::unique_ptr<CDIB> GetChosenImage(int* out) override;

    int GetEntryCount() const override;
    int GetSelectedCount() const override { return static_cast<int>(m_selection.size()); }
    bool IsPreviewShown() const override { return m_bPreview; }

    // ThumbSource
    bool IsEntrySelected(int index) const override;
    QSize GetEntryThumbSize(int index) const override;
    void DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const override;
    std::string GetEntryLabel(int index) const override;

    // A new image of a file by its extension; none for metafiles and failed loads.
    static std::unique_ptr<CDIB> LoadImageFile(const std::string& path);
    // Shows the album of a comma path (cat1, cat1,cat2 or cat1,cat2,cat3).
    void ShowAlbumByPath(const std::string& path);
    // The album path of a tree item: the texts from the top down, joined by commas.
    static std::string ItemPath(const QTreeWidgetItem* item);
    // Paints the thumbnail area (grid or preview) in the page's coordinates.
    void PaintArea(platform::DeviceContext& dc);
    // Moves the splitter by offset, with the tree's and the area's edges.
    void MoveSplitter(int offset);

    QTreeWidget* Tree() const { return m_tree; }
    CScrollBar* ScrollBar() const { return m_scrollBar; }
    QWidget* Area() const { return m_area; }
    QWidget* Splitter() const { return m_splitter; }
    const CThumbGrid& Grid() const { return m_grid; }
    const std::vector<int>& Selection() const { return m_selection; }
    int GetFocus() const { return m_nFocus; }
    const std::string& GetChosenPath() const { return m_strChosenPath; }
    const std::string& GetAlbumPath() const { return m_strAlbumPath; }
    CAlbumContent& Content() const { return *m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ProfileName(const char* name) const;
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
    void Layout(bool forced);
    void UpdateScrollBar();
    void OnVScroll(int code, int position);
    void OnSelectionChanged();
    void ClickEntry(int index);
    void TogglePreview();
    bool LoadPreview(int index);
    void LeavePreview();
    void FreePreview();
    void Redraw();
    void ApplySize();
    QRect AreaRect() const;
    std::string FindEntryFile(int index, const std::function<bool(const std::string&)>& accept) const;

    std::unique_ptr<CAlbumContent> m_content;
    CScrollBar* m_scrollBar = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_splitter = nullptr;
    int m_nMode = 1;
    bool m_bPreview = false;
    bool m_bMultiSelect = false;
    std::vector<int> m_selection;
    std::unique_ptr<CDIB> m_pPreviewDib;
    std::unique_ptr<CWMF> m_pPreviewWmf;
    std::string m_strChosenPath;
    bool m_bRebuilding = false;
    int m_nFocus = -1;
    int m_nPreviewIndex = -1;
    std::string m_strAlbumPath;
    CArrangeItem m_anchors;
    CThumbGrid m_grid;
    CPageSplitter m_splitterBar{this, m_anchors};
    bool m_bInitialised = false;
    QImage m_paintBuffer;
};
