/*
 * Joins a tree, a splitter bar and the thumbnail grid in one page. OnInitDialog takes the sheet's
 * mode and thumbnail size, then restores the bar, fills the tree and lays everything out; later
 * resizes go through ApplySize. Mouse presses are offered to the bar first, and the bar's position
 * is stored when an initialised page is destroyed.
 */
#include "browser/dialogs/ViewerTreeGridPage.h"

#include "browser/AlbumObj.h"
#include "browser/dialogs/ViewerFavoritesPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "ui/ScrollBar.h"

#include <QMouseEvent>
#include <QPainter>

CViewerTreeGridPage::CViewerTreeGridPage(const QString& caption, const char* profileKey, QWidget* parent)
    : CViewerGridPage(caption, parent), m_profileKey(profileKey)
{
}

CViewerTreeGridPage::~CViewerTreeGridPage()
{
    // A page that was never initialised has not read its splitter settings, so it must not write a
    // position over the stored one.
    if (m_bInitialised)
        m_splitterBar.StorePosition();
}

void CViewerTreeGridPage::AttachTree(QWidget* tree)
{
    m_treeControl = tree;
    m_splitter = m_splitterBar.Place(tree, m_area, m_scrollBar);
}

QString CViewerTreeGridPage::ProfileName(const char* name) const
{
    // With the prefix "Brows", the key "Folder" and an empty name this gives "BrowsFolder".
    return CViewerSheet::GetProfilePrefix(m_nMode) + QLatin1String(m_profileKey) + QLatin1String(name);
}

bool CViewerTreeGridPage::OnInitDialog()
{
    CViewerGridPage::OnInitDialog();
    TakeSheetThumbSize();
    // The mode must be known before ReadSettings, because ProfileName builds its prefix from it.
    m_nMode = GetSheetMode();
    m_splitterBar.ReadSettings(ProfileName(""));
    FillTree();
    ReportSelection();
    // Set before ApplySize, which otherwise returns after moving the anchored controls.
    m_bInitialised = true;
    // The page may have been given its size before it was initialised: restore the splitter now.
    ApplySize();
    return true;
}

bool CViewerTreeGridPage::OnSetActive()
{
    if (TakeSheetSettings())
        Redraw();
    ReportSelection();
    Layout(false);
    return CViewerGridPage::OnSetActive();
}

void CViewerTreeGridPage::AddToFavorites(CViewerPropertyPage* favorites)
{
    auto* page = qobject_cast<CViewerFavoritesPage*>(favorites);
    // The cast yields null for any other kind of page.
    if (!page || m_selection.empty())
        return;
    page->AddFavorites(SelectedEntries());
}

void CViewerTreeGridPage::UpdateChosenPath()
{
    // The current index can be out of range, for instance negative; the path is then emptied and
    // the sheet told kNone.
    const bool valid = m_nCurrent >= 0 && m_nCurrent < GetEntryCount();
    m_strChosenPath = valid ? EntryAt(m_nCurrent).m_strPath : std::string();
    if (CViewerSheet* sheet = GetViewerSheet())
        sheet->m_nResult = valid ? ImagePicker::kFile : ImagePicker::kNone;
}

void CViewerTreeGridPage::OnPreviewChanged(bool shown)
{
    m_treeControl->setEnabled(!shown);
}

void CViewerTreeGridPage::MoveSplitter(int offset)
{
    m_splitterBar.Move(offset);
}

void CViewerTreeGridPage::ApplySize()
{
    m_anchors.Relayout(this);
    if (!m_bInitialised)
        return;
    if (m_splitterBar.ApplyStoredPosition())
        Layout(true);
    // Runs after the stored position is applied, so that an old position cannot leave the
    // thumbnails too narrow in the present window.
    m_splitterBar.KeepAreaWidth(kNarrowestArea);
    Layout(false);
}

void CViewerTreeGridPage::resizeEvent(QResizeEvent* event)
{
    CViewerGridPage::resizeEvent(event);
    ApplySize();
}

void CViewerTreeGridPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintAreaBuffered(painter);
    m_splitterBar.PaintDrag(painter);
}

void CViewerTreeGridPage::mousePressEvent(QMouseEvent* event)
{
    if (!m_splitterBar.MousePress(*event))
        CViewerGridPage::mousePressEvent(event);
}

void CViewerTreeGridPage::mouseMoveEvent(QMouseEvent* event)
{
    m_splitterBar.MouseMove(*event);
}

void CViewerTreeGridPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (bool moved = false; m_splitterBar.MouseRelease(*event, &moved) && moved)
        Layout(true);
}
