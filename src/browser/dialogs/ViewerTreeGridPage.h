#pragma once

#include "browser/dialogs/PageSplitter.h"
#include "browser/dialogs/ViewerGridPage.h"
#include "ui/ArrangeItem.h"

#include <string>

// A grid page with a tree on the left and a splitter bar between the tree and the thumbnails: the
// album and folder pages. The page keeps the current entry's path as the choice, rests the tree while
// a preview shows, and keeps the bar where the user left it under "<prefix><key>Splitter...".
class CViewerTreeGridPage : public CViewerGridPage
{
    Q_OBJECT
public:
    static constexpr int kSplitterId = CPageSplitter::kBarId;
    static constexpr int kNarrowestArea = CPageSplitter::kNarrowestArea;

    // profileKey names the page in its profile values ("Album", "Folder").
    CViewerTreeGridPage(const QString& caption, const char* profileKey, QWidget* parent = nullptr);
    ~CViewerTreeGridPage() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void AddToFavorites(CViewerPropertyPage* favorites) override;

    const std::string& GetChosenPath() const { return m_strChosenPath; }
    QWidget* Splitter() const { return m_splitter; }
    // Moves the splitter by offset, with the tree's and the area's edges.
    void MoveSplitter(int offset);

protected:
    // Places the page's controls around the tree, once the tree is made.
    void AttachTree(QWidget* tree);
    // Reads what the tree shows from the profile and fills it (on initialisation).
    virtual void FillTree() = 0;
    QString ProfileName(const char* name) const;

    void UpdateChosenPath() override;
    void OnPreviewChanged(bool shown) override;

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    int m_nMode = 0;
    std::string m_strChosenPath;
    bool m_bInitialised = false;

private:
    void ApplySize();

    const char* m_profileKey;
    QWidget* m_treeControl = nullptr;
    QWidget* m_splitter = nullptr;
    CArrangeItem m_anchors;
    CPageSplitter m_splitterBar{this, m_anchors};
};
