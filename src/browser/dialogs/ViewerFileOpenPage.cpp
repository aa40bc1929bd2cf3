/*
 * Shows the documents of one folder as a grid of previews beside a folder tree, and gives the path
 * of the picked one to the sheet. The tree, the bookmarks and the template button all lead to
 * ListDocuments, which refills m_entries and lays the grid out; its callers then ask for the
 * repaint. m_nCurrent and m_selection hold indexes into m_entries, so they are reset whenever it
 * is emptied. The page paints the previews itself over the rectangle of m_area, in its own
 * coordinates. The splitter and the saved settings count only once OnInitDialog has run.
 */
#include "browser/dialogs/ViewerFileOpenPage.h"

#include "browser/dialogs/BookmarkGroup.h"
#include "browser/dialogs/FolderTree.h"
#include "browser/dialogs/ThumbGrid.h"
#include "browser/dialogs/ViewerFileOpenSheet.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/ScrollBar.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr const char* kSection = "Viewer";
constexpr const char* kRememberedFolderValue = "File_Folder";

// The template's layout left of the splitter: the bookmark group, the template button and the tree.
constexpr QRect kBookmarkRect(7, 3, 150, 80);
constexpr QRect kTemplateButtonRect(7, 88, 150, 24);
constexpr QRect kTreeRect(7, 117, 150, 236);

// Shows the wait cursor while a listing reads its documents.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would pop an entry it never pushed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Puts the sheet's prefix and "Folder" before the name: an empty name gives "BrowsFileOpenFolder".
QString ProfileName(const char* name)
{
    return CViewerFileOpenSheet::GetRegistryPrefix() + QLatin1String("Folder") + QLatin1String(name);
}

} // namespace

// m_splitterBar is given m_anchors, which must therefore stay declared before it in the class.
CViewerFileOpenPage::CViewerFileOpenPage(platform::VolumeList& volumes, platform::VolumeMonitor* monitor,
                                         QWidget* parent)
    : CPropertyPage(QStringLiteral("フォルダ"), parent), m_volumes(volumes), m_splitterBar(this, m_anchors)
{
    m_bookmarks = new CBookmarkGroup(this);
    m_bookmarks->setGeometry(kBookmarkRect);
    // Both callbacks read the folder when they are called, so the group sees the current one and
    // not the one at construction.
    m_bookmarks->m_currentFolder = [this] { return QString::fromStdString(m_strFolder); };
    m_bookmarks->m_rememberedFolder = [this] { return QString::fromStdString(GetRememberedFolder()); };
    connect(m_bookmarks, &CBookmarkGroup::JumpTo, this, &CViewerFileOpenPage::JumpTo);
    m_templateButton = new QPushButton(QString::fromUtf8(kOpenTemplatesText), this);
    SetControlId(m_templateButton, kTemplateButtonId);
    m_templateButton->setGeometry(kTemplateButtonRect);
    connect(m_templateButton, &QPushButton::clicked, this, &CViewerFileOpenPage::OnTemplateButton);
    m_tree = new CFolderTree(volumes, monitor, this);
    SetControlId(m_tree, kTreeId);
    m_tree->setGeometry(kTreeRect);
    m_tree->installEventFilter(this);
    connect(m_tree, &CFolderTree::FolderChosen, this,
            [this](const QString& folder) { OnFolderChosen(folder.toStdString()); });
    CThumbGrid::MakeArea(this, m_area, m_scrollBar);
    connect(m_scrollBar, &CScrollBar::scrolled, this, &CViewerFileOpenPage::OnVScroll);
    // Placed last, because the splitter needs the tree, the area and the scroll bar to exist.
    m_splitter = m_splitterBar.Place(m_tree, m_area, m_scrollBar);
}

CViewerFileOpenPage::~CViewerFileOpenPage()
{
    // The tree outlives the page's members while the widgets go.
    m_tree->removeEventFilter(this);
    // A page that was never initialised has read no settings, and writing here would replace the
    // stored ones with its defaults.
    if (!m_bInitialised)
        return;
    platform::Profile& profile = platform::AppProfile();
    m_splitterBar.StorePosition();
    profile.WriteProfileText(kSection, kRememberedFolderValue, QString::fromStdString(GetRememberedFolder()));
}

// Null when the page is in no sheet or in one of another class; each caller checks for that.
CViewerFileOpenSheet* CViewerFileOpenPage::GetFileOpenSheet() const
{
    return qobject_cast<CViewerFileOpenSheet*>(GetSheet());
}

void CViewerFileOpenPage::ReportToSheet()
{
    if (CViewerFileOpenSheet* sheet = GetFileOpenSheet())
        sheet->EnableOK(GetEntryCount(), GetSelectedCount(), 0, this);
}

// Copies the cell size the sheet worked out from its slider. Without such a sheet the page keeps
// the size it has, 120 x 120 at first.
void CViewerFileOpenPage::TakeSheetThumbSize()
{
    const CViewerFileOpenSheet* sheet = GetFileOpenSheet();
    if (!sheet)
        return;
    m_nPreviewWidth = sheet->m_nCellWidth;
    m_nPreviewHeight = sheet->m_nCellHeight;
}

bool CViewerFileOpenPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    TakeSheetThumbSize();
    m_splitterBar.ReadSettings(ProfileName(""));
    // The caller's start folder is only the fallback for a missing profile value, so it has to be
    // read before m_strFolder is cleared below.
    m_tree->SetRememberedFolder(
        platform::AppProfile()
            .GetProfileText(kSection, kRememberedFolderValue, QString::fromStdString(m_strFolder))
            .toStdString());
    RemoveAllEntries();
    m_strFolder.clear();
    m_tree->RebuildTree();
    m_tree->SelectRememberedFolder();
    Redraw();
    m_bookmarks->Fill();
    ReportToSheet();
    // Set before ApplySize, which leaves out the splitter and the grid while this is false.
    m_bInitialised = true;
    // The page may have been given its size before it was initialised: restore the splitter now.
    ApplySize();
    return true;
}

bool CViewerFileOpenPage::OnSetActive()
{
    const int width = m_nPreviewWidth;
    const int height = m_nPreviewHeight;
    TakeSheetThumbSize();
    // The repaint is only scheduled here, so the Layout below still comes before the cells are
    // drawn.
    if (width != m_nPreviewWidth || height != m_nPreviewHeight)
        Redraw();
    ReportToSheet();
    Layout(false);
    return CPropertyPage::OnSetActive();
}

void CViewerFileOpenPage::OnOK()
{
    CViewerFileOpenSheet* sheet = GetFileOpenSheet();
    if (!sheet)
        return;
    // Copied before the sheet ends, since its caller reads the path from the sheet and not from
    // the page.
    sheet->m_strChosenPath = m_strChosenPath;
    sheet->EndDialog(IDOK);
}

void CViewerFileOpenPage::SetThumbSize(int width, int height)
{
    m_nPreviewWidth = width;
    m_nPreviewHeight = height;
    // Forced, because a new cell size can change the scroll range even if the columns and rows
    // come out the same.
    Layout(true);
    Redraw();
}

void CViewerFileOpenPage::RemoveAllEntries()
{
    m_entries.clear();
    m_nCurrent = -1;
    m_selection.clear();
}

// An empty folder stands for m_strFolder, and also turns the templates off. If both are empty the
// list stays empty. The old entries go first, so no index into them survives, and the grid is laid
// out last because it needs the new count. Repainting is left to the caller.
void CViewerFileOpenPage::ListDocuments(const std::string& folder)
{
    const WaitCursor wait;
    RemoveAllEntries();
    const bool templates = !folder.empty();
    const std::string& listed = templates ? folder : m_strFolder;
    if (!listed.empty())
        m_entries = DocumentListing::ListDocuments(QString::fromStdString(listed), templates);
    Layout(true);
}

void CViewerFileOpenPage::SetFolderAndList(const std::string& path)
{
    m_strFolder = path;
    ListDocuments(std::string());
    Redraw();
}

const std::string& CViewerFileOpenPage::GetRememberedFolder() const
{
    return m_tree->GetRememberedFolder();
}

void CViewerFileOpenPage::OnFolderChosen(const std::string& folder)
{
    m_strFolder.clear();
    if (!folder.empty())
        SetFolderAndList(folder);
}

void CViewerFileOpenPage::JumpTo(const QString& folder)
{
    m_tree->SetRememberedFolder(folder.toStdString());
    // Emptied here because OnFolderChosen lists nothing for an empty folder, and the old previews
    // would then stay on show.
    RemoveAllEntries();
    m_tree->SelectRememberedFolder();
    Redraw();
}

// Tries the program folder first, then the optical volumes in the order the list gives them. The
// loop ends only when templates are found or the user answers no, which gives an empty string.
std::string CViewerFileOpenPage::FindTemplateFolder()
{
    const QString own = DocumentListing::TemplateFolder(QString::fromStdString(m_strProgramFolder));
    if (!m_strProgramFolder.empty() && DocumentListing::HasTemplates(own))
        return own.toStdString();
    for (;;) {
        // A disc put in while the question was shown is found on the next round.
        m_volumes.Refresh();
        for (const std::string& root : m_volumes.OpticalRoots()) {
            const QString folder = DocumentListing::TemplateFolder(QString::fromStdString(root));
            if (DocumentListing::HasTemplates(folder))
                return folder.toStdString();
        }
        if (!DialogOpeners::AskYesNo(this, QString::fromUtf8(kInsertDiscText)))
            return std::string();
    }
}

void CViewerFileOpenPage::OnTemplateButton()
{
    if (m_bTemplateMode) {
        SetTemplateMode(false);
        return;
    }
    const std::string folder = FindTemplateFolder();
    if (folder.empty())
        return;
    // Listed before the mode is switched on, since SetTemplateMode(true) changes only the flag and
    // the button. When no folder was found, the current listing is left as it was.
    ListDocuments(folder);
    Redraw();
    SetTemplateMode(true);
}

void CViewerFileOpenPage::SetTemplateMode(bool on)
{
    // The event filter calls this with false each time the tree gets the focus; without this
    // return every such focus change would read the folder again.
    if (on == m_bTemplateMode)
        return;
    m_bTemplateMode = on;
    m_templateButton->setText(QString::fromUtf8(on ? kCloseTemplatesText : kOpenTemplatesText));
    if (on)
        return;
    ListDocuments(std::string());
    Redraw();
}

bool CViewerFileOpenPage::IsEntrySelected(int index) const
{
    return std::find(m_selection.begin(), m_selection.end(), index) != m_selection.end();
}

QSize CViewerFileOpenPage::GetEntryThumbSize(int index) const
{
    const CAlbumObj& preview = *m_entries[static_cast<std::size_t>(index)].preview;
    return QSize(preview.GetWidth(), preview.GetHeight());
}

void CViewerFileOpenPage::DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const
{
    m_entries[static_cast<std::size_t>(index)].preview->DrawThumbnail(dc, box);
}

std::string CViewerFileOpenPage::GetEntryLabel(int index) const
{
    // For a file path, dirName() gives the last part, which is the file name.
    const QString name = QDir(m_entries[static_cast<std::size_t>(index)].path).dirName();
    // Cuts the last four characters, a dot and three letters: "plan.abc" becomes "plan". For a
    // name of three characters the count would be -1, for which left() returns the whole string,
    // so it is held at 0.
    return name.left(std::max<qsizetype>(name.size() - 4, 0)).toStdString();
}

// Lays the grid out every time, but updates the scroll bar only when forced or when the columns or
// rows changed. Callers that change the entry count must force it, as the scroll range can change
// while columns and rows do not.
void CViewerFileOpenPage::Layout(bool forced)
{
    const int columns = m_grid.Columns();
    const int rows = m_grid.Rows();
    m_grid.Layout(m_area->geometry(), m_nPreviewWidth, m_nPreviewHeight, GetEntryCount(), m_nCurrent);
    if (!forced && columns == m_grid.Columns() && rows == m_grid.Rows())
        return;
    m_scrollBar->SetScrollInfo(0, m_grid.ScrollMaximum(), 0, m_grid.ScrollPosition());
    m_scrollBar->setVisible(m_grid.NeedsScrollBar());
}

void CViewerFileOpenPage::Redraw()
{
    update(m_area->geometry());
}

void CViewerFileOpenPage::ScrollTo(int position)
{
    if (!m_grid.ScrollTo(position))
        return;
    // The bar takes the position the grid now holds, not the one asked for.
    m_scrollBar->SetScrollPos(m_grid.ScrollPosition());
    Redraw();
}

void CViewerFileOpenPage::OnVScroll(int code, int position)
{
    ScrollTo(m_grid.ScrollTarget(code, position));
}

// Selection is single: the new index replaces the old one. index must be a valid entry, which the
// mouse handlers ensure by dropping negative hits.
void CViewerFileOpenPage::SelectEntry(int index)
{
    m_nCurrent = index;
    m_selection.assign(1, index);
    ReportToSheet();
    m_strChosenPath =
        m_nCurrent >= 0 ? m_entries[static_cast<std::size_t>(m_nCurrent)].path.toStdString() : std::string();
}

void CViewerFileOpenPage::ClickEntry(int index)
{
    SelectEntry(index);
    Redraw();
    // With the focus on the scroll bar, the keys scroll the previews.
    if (m_grid.NeedsScrollBar())
        m_scrollBar->setFocus();
}

void CViewerFileOpenPage::AcceptEntry(int index)
{
    SelectEntry(index);
    OnOK();
}

void CViewerFileOpenPage::PaintArea(platform::DeviceContext& dc)
{
    const int first = m_grid.FirstVisible();
    // One past the last visible entry. With first 6, 2 rows, 3 columns and 20 entries this is
    // min(20, 12) = 12.
    const int last = std::min(GetEntryCount(), first + m_grid.Rows() * m_grid.Columns());
    CThumbGrid::PaintCells(dc, m_area->geometry(), *this, first, last, [this, first](int index) {
        // Cells are counted from the first visible entry: with first 6 and 3 columns, entry 10 is
        // shown as number 4, in column 1 of row 1.
        const int shown = index - first;
        const QRect box = m_grid.ImageBox(shown % m_grid.Columns(), shown / m_grid.Columns());
        // The right and bottom of a RECT lie just outside it, while QRect::right() is one pixel
        // less, so they are made from width and height.
        return RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    });
}

// Goes through the same visible range as PaintArea. cell is overwritten for each entry tried, so
// it means something only when the result is not -1.
int CViewerFileOpenPage::EntryWithLabelAt(QPoint point, QRect* cell) const
{
    const int first = m_grid.FirstVisible();
    const int last = std::min(GetEntryCount(), first + m_grid.Rows() * m_grid.Columns());
    for (int index = first; index < last; ++index) {
        const int shown = index - first;
        const QRect box = m_grid.ImageBox(shown % m_grid.Columns(), shown / m_grid.Columns());
        // The label runs from 2 to 14 pixels below the picture box.
        *cell = box.adjusted(0, 0, 0, 14).intersected(m_area->geometry());
        if (cell->contains(point))
            return index;
    }
    return -1;
}

bool CViewerFileOpenPage::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CPropertyPage::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QRect cell;
    const int index = EntryWithLabelAt(help->pos(), &cell);
    const std::string label = index >= 0 ? platform::FromUtf8(GetEntryLabel(index)) : std::string();
    // A name the cell cuts short is shown whole over the entry.
    if (index < 0 || CThumbGrid::CutLabel(label, m_grid.CellWidth() - 12) == label) {
        QToolTip::hideText();
        // Ignoring the event tells Qt that no tip was shown.
        event->ignore();
        return true;
    }
    // The tip goes away when the mouse leaves cell, which is in the page's coordinates.
    QToolTip::showText(help->globalPos(), QString::fromStdString(GetEntryLabel(index)), this, cell);
    return true;
}

void CViewerFileOpenPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CThumbGrid::PaintBuffered(painter, m_paintBuffer, m_area->geometry(), palette(),
                              [this](platform::DeviceContext& dc) { PaintArea(dc); });
    // Drawn last, so that the drag mark lies over the previews.
    m_splitterBar.PaintDrag(painter);
}

void CViewerFileOpenPage::MoveSplitter(int offset)
{
    m_splitterBar.Move(offset);
}

// The order matters: the anchors move the controls to the new size, the splitter then divides the
// width, and the grid is measured last from the final m_area.
void CViewerFileOpenPage::ApplySize()
{
    m_anchors.Relayout(this);
    if (!m_bInitialised)
        return;
    m_splitterBar.ApplyStoredPosition();
    m_splitterBar.KeepAreaWidth(CPageSplitter::kNarrowestArea);
    Layout(true);
}

void CViewerFileOpenPage::resizeEvent(QResizeEvent* event)
{
    CPropertyPage::resizeEvent(event);
    ApplySize();
}

void CViewerFileOpenPage::mousePressEvent(QMouseEvent* event)
{
    // The splitter sees the press first; one that it takes must not select an entry as well.
    if (m_splitterBar.MousePress(*event) || event->button() != Qt::LeftButton)
        return;
    const int index = m_grid.HitTest(event->position().toPoint());
    if (index >= 0)
        ClickEntry(index);
}

void CViewerFileOpenPage::mouseMoveEvent(QMouseEvent* event)
{
    m_splitterBar.MouseMove(*event);
}

void CViewerFileOpenPage::mouseReleaseEvent(QMouseEvent* event)
{
    // The grid is laid out again only when the drag really moved the splitter.
    if (bool moved = false; m_splitterBar.MouseRelease(*event, &moved) && moved)
        Layout(true);
}

void CViewerFileOpenPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = m_grid.HitTest(event->position().toPoint());
    if (index >= 0)
        AcceptEntry(index);
}

void CViewerFileOpenPage::wheelEvent(QWheelEvent* event)
{
    // A purely horizontal wheel movement has a y of 0 and would otherwise count as a step up.
    if (!m_area->geometry().contains(event->position().toPoint()) || event->angleDelta().y() == 0)
        return;
    // One step per event, however large the delta: from position 5, a delta of -240 asks for 6 and
    // one of 120 for 4.
    ScrollTo(m_grid.ScrollPosition() + (event->angleDelta().y() < 0 ? 1 : -1));
}

bool CViewerFileOpenPage::eventFilter(QObject* watched, QEvent* event)
{
    // The keys move the previews, and going back to the tree ends the template listing.
    if (watched == m_tree && event->type() == QEvent::FocusIn) {
        m_scrollBar->setFocus();
        SetTemplateMode(false);
    }
    return CPropertyPage::eventFilter(watched, event);
}
