/*
 * Runs the thumbnail grid of a picker page: selection, scrolling, painting, mouse input and the
 * switch to a single-image preview. The grid object does the geometry and asks this class, as its
 * ThumbSource, for the entries, which derived pages supply through EntryAt and GetEntryCount.
 * Clicks change m_selection and m_nCurrent, then report to the sheet and let the derived page
 * update its chosen path. TogglePreview is the way into the preview, and m_bPreview decides
 * whether painting and clicks go to the picture or the grid. Selection and preview are kept as
 * indexes, so a page that replaces its entries has to clear them.
 */
#include "browser/dialogs/ViewerGridPage.h"

#include "browser/AlbumObj.h"
#include "browser/dialogs/ImagePreview.h"
#include "browser/dialogs/ViewerSheet.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "image/WMF.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/ScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Accepts both separators: "pics\\old/a.jpg" gives "a.jpg". A path without a separator comes back
// whole, one ending in a separator gives an empty name.
std::string LeafName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CViewerGridPage::CViewerGridPage(const QString& caption, QWidget* parent)
    : CViewerPropertyPage(caption, parent)
{
    CThumbGrid::MakeArea(this, m_area, m_scrollBar);
    connect(m_scrollBar, &CScrollBar::scrolled, this, &CViewerGridPage::OnVScroll);
}

CViewerGridPage::~CViewerGridPage() = default;

bool CViewerGridPage::IsEntrySelected(int index) const
{
    // The selection is in click order, not sorted, hence the linear search.
    return std::find(m_selection.begin(), m_selection.end(), index) != m_selection.end();
}

QSize CViewerGridPage::GetEntryThumbSize(int index) const
{
    const CAlbumObj& entry = EntryAt(index);
    return QSize(entry.GetWidth(), entry.GetHeight());
}

void CViewerGridPage::DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const
{
    EntryAt(index).DrawThumbnail(dc, box);
}

std::string CViewerGridPage::GetEntryLabel(int index) const
{
    return LeafName(EntryAt(index).m_strPath);
}

std::vector<const CAlbumObj*> CViewerGridPage::SelectedEntries() const
{
    std::vector<const CAlbumObj*> entries;
    for (int index : m_selection) {
        // Indexes outside the present list are skipped, so the result can be shorter than
        // GetSelectedCount().
        if (index >= 0 && index < GetEntryCount())
            entries.push_back(&EntryAt(index));
    }
    return entries;
}

void CViewerGridPage::ClearSelection()
{
    // Neither repaints nor reports; callers do that once their own changes are complete.
    m_nCurrent = -1;
    m_selection.clear();
}

void CViewerGridPage::SetThumbSize(int width, int height)
{
    m_grid.SetThumbSize(width, height);
    Layout(true);
    Redraw();
}

void CViewerGridPage::SetMultiSelect(bool multi)
{
    m_bMultiSelect = multi;
    ClearSelection();
    Redraw();
    ReportSelection();
}

void CViewerGridPage::SelectAll()
{
    // On an empty list this still sets 0, which TogglePreview rejects by comparing it with the
    // entry count.
    m_nCurrent = 0;
    m_selection.resize(static_cast<std::size_t>(GetEntryCount()));
    for (std::size_t i = 0; i < m_selection.size(); ++i)
        m_selection[i] = static_cast<int>(i);
    Redraw();
    ReportSelection();
}

void CViewerGridPage::DeselectAll()
{
    ClearSelection();
    Redraw();
    ReportSelection();
}

void CViewerGridPage::ShowList()
{
    // Dropping the preview index makes TogglePreview fall back to the current entry. If a preview
    // is already shown, the same call returns to the grid.
    m_nPreviewIndex = -1;
    TogglePreview();
}

void CViewerGridPage::TakeSheetThumbSize()
{
    int width = 0;
    int height = 0;
    GetSheetThumbSize(&width, &height);
    // Only stores the size; a Layout has to follow before the grid is right.
    m_grid.SetThumbSize(width, height);
}

bool CViewerGridPage::TakeSheetSettings()
{
    CViewerSheet* sheet = GetViewerSheet();
    bool changed = false;
    // The selection is dropped only when the flag really differs, so coming back to a page with
    // the same setting keeps what was selected.
    if (sheet && static_cast<bool>(sheet->m_bMultiSelect) != m_bMultiSelect) {
        m_bMultiSelect = sheet->m_bMultiSelect;
        ClearSelection();
        changed = true;
    }
    int width = 0;
    int height = 0;
    GetSheetThumbSize(&width, &height);
    if (width != m_grid.m_nThumbWidth || height != m_grid.m_nThumbHeight) {
        m_grid.SetThumbSize(width, height);
        changed = true;
    }
    // On true the caller still has to lay out and repaint.
    return changed;
}

void CViewerGridPage::Layout(bool forced)
{
    if (!m_grid.Layout(m_area->geometry(), GetEntryCount(), m_nCurrent, forced))
        return;
    UpdateScrollBar();
}

void CViewerGridPage::UpdateScrollBar()
{
    m_scrollBar->SetScrollInfo(m_grid.m_nScrollMin, m_grid.m_nScrollMax, 0, m_grid.m_nScrollPos);
    // The bar stays hidden during a preview, even if a layout in the meantime finds that the grid
    // needs one.
    m_scrollBar->setVisible(!m_bPreview && m_grid.NeedsScrollBar(GetEntryCount()));
}

void CViewerGridPage::Redraw()
{
    update(m_area->geometry());
}

void CViewerGridPage::OnVScroll(int code, int position)
{
    // An unchanged position needs no repaint.
    if (!m_grid.SetScrollPos(m_grid.ScrollTarget(code, position)))
        return;
    m_scrollBar->SetScrollPos(m_grid.m_nScrollPos);
    Redraw();
}

void CViewerGridPage::ClickEntry(int index)
{
    m_nCurrent = index;
    // A single selection is replaced, so clicking the selected entry again keeps it. With
    // multi-selection a click toggles: from {2, 5}, clicking 5 leaves {2} with 2 current, and then
    // clicking 7 gives {2, 7} with 7 current. Removing the last one sets the current entry to -1.
    if (!m_bMultiSelect) {
        m_selection.assign(1, index);
    } else if (const auto it = std::find(m_selection.begin(), m_selection.end(), index);
               it != m_selection.end()) {
        m_selection.erase(it);
        m_nCurrent = m_selection.empty() ? -1 : m_selection.back();
    } else {
        m_selection.push_back(index);
    }
    ReportSelection();
    UpdateChosenPath();
    Redraw();
    if (m_grid.NeedsScrollBar(GetEntryCount()))
        m_scrollBar->setFocus();
}

void CViewerGridPage::ClosePreview()
{
    m_pPreviewDib.reset();
    m_pPreviewWmf.reset();
}

void CViewerGridPage::LeavePreview()
{
    // Does nothing without a preview, so callers that replace the entries can call it
    // unconditionally. The hook runs last, when flag, picture and scroll bar already show the grid
    // state.
    if (!m_bPreview)
        return;
    m_bPreview = false;
    ClosePreview();
    m_nPreviewIndex = -1;
    m_scrollBar->setVisible(m_grid.NeedsScrollBar(GetEntryCount()));
    OnPreviewChanged(false);
}

bool CViewerGridPage::IsMetafileName(const std::string& path)
{
    const std::string key = ImageExtensionKey(path);
    return key == ".WMF" || key == ".EMF";
}

bool CViewerGridPage::LoadPreviewFile(const std::string& path)
{
    return LoadPreviewFile(path, IsMetafileName(path));
}

bool CViewerGridPage::LoadPreviewFile(const std::string& path, bool metafile)
{
    // Closing first means that at most one of the two pictures is held, and that a failed load
    // leaves none.
    ClosePreview();
    if (metafile) {
        auto picture = std::make_unique<CWMF>();
        // Load returns 0 on success.
        if (picture->Load(path) != 0)
            return false;
        m_pPreviewWmf = std::move(picture);
        return true;
    }
    m_pPreviewDib = LoadDibFromFile(path);
    return m_pPreviewDib != nullptr;
}

void CViewerGridPage::TogglePreview()
{
    // An entry picked by right click comes before the current one: with entry 3 current, a right
    // click on 4 previews 4 and leaves the selection alone.
    const int index = m_nPreviewIndex >= 0 ? m_nPreviewIndex : m_nCurrent;
    // An open preview, or an index outside the list, leads back to the grid.
    if (m_bPreview || index < 0 || index >= GetEntryCount()) {
        LeavePreview();
    } else {
        m_bPreview = true;
        if (OpenPreview(index)) {
            m_scrollBar->hide();
            OnPreviewChanged(true);
        } else {
            // A picture that can't be opened undoes the flag and forgets the index, so the grid
            // stays and OnPreviewChanged is not called.
            m_bPreview = false;
            m_nPreviewIndex = -1;
        }
    }
    ReportSelection();
    Redraw();
}

void CViewerGridPage::PaintArea(platform::DeviceContext& dc)
{
    if (!m_bPreview) {
        m_grid.Paint(dc, *this);
        return;
    }
    if (m_pPreviewDib || m_pPreviewWmf)
        CImagePreview::Paint(dc, m_area->geometry(), m_pPreviewDib.get(), m_pPreviewWmf.get());
}

void CViewerGridPage::PaintAreaBuffered(QPainter& painter)
{
    CThumbGrid::PaintBuffered(painter, m_paintBuffer, m_area->geometry(), palette(),
                              [this](platform::DeviceContext& dc) { PaintArea(dc); });
}

void CViewerGridPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintAreaBuffered(painter);
}

void CViewerGridPage::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    if (m_bPreview) {
        // Either button inside the area leaves the preview; outside it only a right click does,
        // and only on pages that set the flag.
        if (m_area->geometry().contains(point) ||
            (m_bAnyRightClickLeavesPreview && event->button() == Qt::RightButton))
            TogglePreview();
        return;
    }
    const int index = m_grid.HitTest(point, GetEntryCount());
    if (index < 0)
        return;
    if (event->button() == Qt::LeftButton) {
        ClickEntry(index);
        return;
    }
    // A right click previews the entry without selecting it.
    m_nPreviewIndex = index;
    ReportSelection();
    TogglePreview();
}

void CViewerGridPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bPreview) {
        TogglePreview();
        return;
    }
    // Qt sends this event in place of the second press, so with multi-selection a double click
    // toggles the entry once, through the first press.
    if (m_bMultiSelect)
        return;
    const int index = m_grid.HitTest(event->position().toPoint(), GetEntryCount());
    if (index < 0)
        return;
    m_nCurrent = index;
    m_selection.assign(1, index);
    ReportSelection();
    UpdateChosenPath();
    // OnOK comes last: it relies on the chosen path just updated and may end the dialog.
    OnOK();
}

void CViewerGridPage::wheelEvent(QWheelEvent* event)
{
    if (!m_area->geometry().contains(event->position().toPoint()) || event->angleDelta().y() == 0)
        return;
    // One step per event, whatever the size of the turn: deltas of -120 and -240 both move down by
    // 1.
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    if (!m_grid.SetScrollPos(m_grid.m_nScrollPos + step))
        return;
    m_scrollBar->SetScrollPos(m_grid.m_nScrollPos);
    Redraw();
}
