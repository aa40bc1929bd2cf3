#pragma once

#include "browser/dialogs/ThumbGrid.h"
#include "browser/dialogs/ViewerPropertyPage.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

class CAlbumObj;
class CDIB;
class CScrollBar;
class CWMF;

// A picker page whose entries are album entries shown in a thumbnail grid with its scroll bar: the
// selection rule, the single-image preview, painting, scrolling and the mouse in the area. The album,
// folder and favourites pages derive from it and say what their entries are and how a preview is found.
class CViewerGridPage : public CViewerPropertyPage, public ThumbSource
{
    Q_OBJECT
public:
    static constexpr int kScrollBarId = CThumbGrid::kScrollBarId;
    static constexpr int kAreaId = CThumbGrid::kAreaId;

    explicit CViewerGridPage(const QString& caption, QWidget* parent = nullptr);
    ~CViewerGridPage() override;

    void SetThumbSize(int width, int height) override;
    void SetMultiSelect(bool multi) override;
    void SelectAll() override;
    void DeselectAll() override;
    void ShowList() override;

    int GetEntryCount() const override = 0;
    int GetSelectedCount() const override { return static_cast<int>(m_selection.size()); }
    bool IsPreviewShown() const override { return m_bPreview; }

    // ThumbSource
    bool IsEntrySelected(int index) const override;
    QSize GetEntryThumbSize(int index) const override;
    void DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const override;
    std::string GetEntryLabel(int index) const override;

    virtual const CAlbumObj& EntryAt(int index) const = 0;
    // The selected entries in selection order.
    std::vector<const CAlbumObj*> SelectedEntries() const;

    CScrollBar* ScrollBar() const { return m_scrollBar; }
    QWidget* Area() const { return m_area; }
    const CThumbGrid& Grid() const { return m_grid; }
    const std::vector<int>& Selection() const { return m_selection; }
    int GetCurrent() const { return m_nCurrent; }
    // Paints the thumbnail area (grid or preview) in the page's coordinates.
    void PaintArea(platform::DeviceContext& dc);
    // Loads an image file for a preview; metafiles by their extension.
    bool LoadPreviewFile(const std::string& path);
    bool LoadPreviewFile(const std::string& path, bool metafile);
    // Whether a file name ends in ".WMF" or ".EMF" (any case).
    static bool IsMetafileName(const std::string& path);

protected:
    // Loads the entry's picture into the preview members; false when there is none.
    virtual bool OpenPreview(int index) = 0;
    // The current entry changed: the chosen path follows.
    virtual void UpdateChosenPath() = 0;
    // The preview was shown or left.
    virtual void OnPreviewChanged(bool shown) { (void)shown; }

    void ClearSelection();
    void Layout(bool forced);
    void Redraw();
    void TogglePreview();
    void LeavePreview();
    void ClosePreview();
    // Takes the sheet's multi-selection flag and cell size (on activation); true when either changed.
    bool TakeSheetSettings();
    // Takes the sheet's cell size (on initialisation).
    void TakeSheetThumbSize();
    // Paints the area, buffered, and its frame.
    void PaintAreaBuffered(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    CScrollBar* m_scrollBar = nullptr;
    QWidget* m_area = nullptr;
    CThumbGrid m_grid;
    bool m_bMultiSelect = false;
    bool m_bPreview = false;
    std::vector<int> m_selection;
    int m_nCurrent = -1;
    int m_nPreviewIndex = -1;
    std::unique_ptr<CDIB> m_pPreviewDib;
    std::unique_ptr<CWMF> m_pPreviewWmf;
    // While the preview shows, a right click outside the area leaves it too (the album page).
    bool m_bAnyRightClickLeavesPreview = false;

private:
    void UpdateScrollBar();
    void OnVScroll(int code, int position);
    void ClickEntry(int index);

    QImage m_paintBuffer;
};
