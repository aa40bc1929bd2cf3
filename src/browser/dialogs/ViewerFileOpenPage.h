#pragma once

#include "browser/DocumentGrid.h"
#include "browser/DocumentListing.h"
#include "browser/dialogs/PageSplitter.h"
#include "browser/dialogs/ThumbGrid.h"
#include "ui/ArrangeItem.h"
#include "ui/PropertyPage.h"

#include <QImage>

#include <string>
#include <vector>

class CBookmarkGroup;
class CFolderTree;
class CScrollBar;
class CViewerFileOpenSheet;
class QPushButton;

namespace platform {
class VolumeList;
class VolumeMonitor;
} // namespace platform

// The only page of the document browser: the folder tree on the left, the first-page previews of the
// documents of the chosen folder on the right, a splitter between them. A click selects a document, a
// double click or OK hands its path to the sheet. The template button lists the shipped templates,
// looked for on the optical volumes when the program folder has none.
class CViewerFileOpenPage : public CPropertyPage, public ThumbSource
{
    Q_OBJECT
public:
    // monitor (may be null) tells the tree of volumes that come and go.
    CViewerFileOpenPage(platform::VolumeList& volumes, platform::VolumeMonitor* monitor,
                        QWidget* parent = nullptr);
    ~CViewerFileOpenPage() override;

    // Control ids of the page's template.
    static constexpr int kTemplateButtonId = 1056;
    static constexpr int kTreeId = 1000;
    static constexpr int kSplitterId = CPageSplitter::kBarId;
    static constexpr int kAreaId = CThumbGrid::kAreaId;
    static constexpr int kScrollBarId = CThumbGrid::kScrollBarId;
    static constexpr const char* kOpenTemplatesText = "テンプレートを開く(&T)";
    static constexpr const char* kCloseTemplatesText = "テンプレートを閉じる(&T)";
    static constexpr const char* kInsertDiscText =
        "テンプレートデータが見つかりません。\nペルノバ２のCDをセットしてください。";

    // The folder whose documents are listed; the caller sets the start folder before the sheet runs.
    std::string m_strFolder;
    // The folder "Template" is looked for in.
    std::string m_strProgramFolder;
    // The selected document's path, handed to the sheet on OK.
    std::string m_strChosenPath;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;

    // The preview size; lays the grid out again and redraws.
    virtual void SetThumbSize(int width, int height);

    // Lists the documents of folder with the templates, or of the current folder without them when
    // folder is empty.
    void ListDocuments(const std::string& folder);
    // Makes path the current folder and lists it.
    void SetFolderAndList(const std::string& path);
    // The template button: leaves template mode, or lists the first template folder found.
    void OnTemplateButton();
    // Entering changes the button's text; leaving relists the current folder without templates.
    void SetTemplateMode(bool on);
    bool IsTemplateMode() const { return m_bTemplateMode; }

    // The folder last chosen in the tree or jumped to, kept in the profile.
    const std::string& GetRememberedFolder() const;
    // A bookmark chosen: the tree goes to folder and the page lists it.
    void JumpTo(const QString& folder);

    // A click and a double click on an entry.
    void ClickEntry(int index);
    void AcceptEntry(int index);
    void MoveSplitter(int offset);
    // Paints the preview area in the page's coordinates.
    void PaintArea(platform::DeviceContext& dc);

    int GetEntryCount() const override { return static_cast<int>(m_entries.size()); }
    int GetSelectedCount() const { return static_cast<int>(m_selection.size()); }
    int GetCurrentEntry() const { return m_nCurrent; }
    const std::vector<DocumentEntry>& Entries() const { return m_entries; }
    const DocumentGrid& Grid() const { return m_grid; }
    int PreviewWidth() const { return m_nPreviewWidth; }

    // ThumbSource
    bool IsEntrySelected(int index) const override;
    QSize GetEntryThumbSize(int index) const override;
    void DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const override;
    // The file name without its extension.
    std::string GetEntryLabel(int index) const override;

    CFolderTree* Tree() const { return m_tree; }
    CBookmarkGroup* BookmarkGroup() const { return m_bookmarks; }
    CScrollBar* ScrollBar() const { return m_scrollBar; }
    QWidget* Area() const { return m_area; }
    QWidget* Splitter() const { return m_splitter; }
    QPushButton* TemplateButton() const { return m_templateButton; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CViewerFileOpenSheet* GetFileOpenSheet() const;
    void ReportToSheet();
    void TakeSheetThumbSize();
    // A folder with templates: the program folder's, else the first optical volume's; empty for none.
    std::string FindTemplateFolder();
    void RemoveAllEntries();
    void Layout(bool forced);
    void OnVScroll(int code, int position);
    void ScrollTo(int position);
    void OnFolderChosen(const std::string& folder);
    void SelectEntry(int index);
    void Redraw();
    // The visible entry whose picture or label holds point, with that cell's rectangle; -1 for none.
    int EntryWithLabelAt(QPoint point, QRect* cell) const;
    void ApplySize();

    platform::VolumeList& m_volumes;
    QPushButton* m_templateButton = nullptr;
    CBookmarkGroup* m_bookmarks = nullptr;
    CFolderTree* m_tree = nullptr;
    QWidget* m_splitter = nullptr;
    QWidget* m_area = nullptr;
    CScrollBar* m_scrollBar = nullptr;
    std::vector<DocumentEntry> m_entries;
    std::vector<int> m_selection;
    int m_nCurrent = -1;
    int m_nPreviewWidth = 120;
    int m_nPreviewHeight = 120;
    DocumentGrid m_grid;
    CArrangeItem m_anchors;
    CPageSplitter m_splitterBar;
    bool m_bTemplateMode = false;
    bool m_bInitialised = false;
    QImage m_paintBuffer;
};
