/*
 * Connects one page's mouse events, stored settings and control geometry to the splitter drag. The
 * controls come first, through Place or SetControls, because ReadSettings measures the tree and
 * the bar. ReadSettings must precede ApplyStoredPosition, as it sets the key prefix and the first
 * bar position. Every change of the bar's place goes through Move, which shifts the tree, bar and
 * area together with their anchors.
 */
#include "browser/dialogs/PageSplitter.h"

#include "platform/profile/Profile.h"
#include "ui/ArrangeItem.h"
#include "ui/PropertyPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

constexpr const char* kSection = "Viewer";

} // namespace

void CPageSplitter::SetControls(QWidget* tree, QWidget* splitter, QWidget* area)
{
    m_tree = tree;
    m_splitter = splitter;
    m_area = area;
}

// The tree is the one control not given a geometry here, so its caller sizes it, and does so
// before ReadSettings takes its width as a default.
QWidget* CPageSplitter::Place(QWidget* tree, QWidget* area, QWidget* scrollBar)
{
    m_page->resize(kPageSize);
    m_page->setMinimumSize(kPageSize);
    m_page->setMouseTracking(true);
    auto* bar = new QWidget(m_page);
    CPropertyPage::SetControlId(bar, kBarId);
    bar->setGeometry(kBarRect);
    bar->hide();
    area->setGeometry(kAreaRect);
    scrollBar->setGeometry(kScrollBarRect);
    SetControls(tree, bar, area);
    m_anchors.AddControl(tree, 13);
    m_anchors.AddControl(bar, 13);
    m_anchors.AddControl(area, 15);
    m_anchors.AddControl(scrollBar, 14);
    return bar;
}

void CPageSplitter::ReadSettings(const QString& prefix)
{
    m_prefix = prefix;
    platform::Profile& profile = platform::AppProfile();
    m_nMinViewWidth = profile.GetProfileInt(kSection, Name("MinViewSize"), -1);
    // -1 stands for a missing entry. The measured width is written at once, so later runs read the
    // same limit even if the tree then has another width.
    if (m_nMinViewWidth == -1) {
        m_nMinViewWidth = m_tree->width();
        profile.WriteProfileInt(kSection, Name("MinViewSize"), m_nMinViewWidth);
    }
    m_nInitPos = profile.GetProfileInt(kSection, Name("SplitterInitPos"), -1);
    if (m_nInitPos == -1) {
        m_nInitPos = m_splitter->geometry().left();
        profile.WriteProfileInt(kSection, Name("SplitterInitPos"), m_nInitPos);
    }
}

bool CPageSplitter::ApplyStoredPosition()
{
    platform::Profile& profile = platform::AppProfile();
    const int stored = profile.GetProfileInt(kSection, Name("SplitterPos"), -1);
    if (m_nInitPos == -1 || stored == -1 || stored == m_nInitPos)
        return false;
    // The offset is relative to the first position, so the bar must still stand there: stored 200
    // with a first position of 159 moves it by 41. Writing the first position back makes a second
    // call return false until StorePosition saves a new place.
    Move(stored - m_nInitPos);
    profile.WriteProfileInt(kSection, Name("SplitterPos"), m_nInitPos);
    return true;
}

bool CPageSplitter::KeepAreaWidth(int narrowest)
{
    if (!m_page->isVisible() || m_area->width() >= narrowest)
        return false;
    // The offset is negative, which moves the bar left: an area 120 wide with narrowest 160 gives
    // -40. The tree's own smallest width is not consulted.
    Move(m_area->width() - narrowest);
    return true;
}

void CPageSplitter::StorePosition() const
{
    platform::AppProfile().WriteProfileInt(kSection, Name("SplitterPos"), m_splitter->geometry().left());
}

void CPageSplitter::Move(int offset)
{
    CSplitterDrag::MoveSplitter(offset, m_tree, m_splitter, m_area, m_anchors);
}

bool CPageSplitter::MousePress(const QMouseEvent& event)
{
    const QPoint point = event.position().toPoint();
    const QRect splitter = m_splitter->geometry();
    // Two extra pixels on either side make the thin bar easier to hit: a bar at x 159, 2 wide, is
    // caught from 157 to 162.
    if (event.button() != Qt::LeftButton || !splitter.adjusted(-2, 0, 2, 0).contains(point))
        return false;
    // Both limits are distances from the present position. With a smallest width of 100, a tree of
    // 150 and an area of 352, the bar may go from -50 to 252.
    m_drag.Begin(point, splitter, m_nMinViewWidth - m_tree->width(), m_area->width() - m_nMinViewWidth);
    m_page->grabMouse(Qt::SizeHorCursor);
    m_page->update();
    return true;
}

bool CPageSplitter::MouseMove(const QMouseEvent& event)
{
    const QPoint point = event.position().toPoint();
    if (m_drag.IsDragging()) {
        const QRect before = m_drag.FrameRect();
        m_drag.Move(point);
        // The old and the new frame are repainted together, otherwise the old one would stay on
        // the page.
        m_page->update(before.united(m_drag.FrameRect()));
        return true;
    }
    const bool overSplitter =
        m_page->isVisible() && m_splitter->geometry().adjusted(-2, 0, 2, 0).contains(point);
    m_page->setCursor(overSplitter ? Qt::SizeHorCursor : Qt::ArrowCursor);
    return false;
}

bool CPageSplitter::MouseRelease(const QMouseEvent& event, bool* moved)
{
    *moved = false;
    if (!m_drag.IsDragging() || event.button() != Qt::LeftButton)
        return false;
    m_page->releaseMouse();
    // The offset is the one from the last MouseMove, not the release point. A click without
    // movement gives 0, which shifts nothing, yet *moved still becomes true.
    Move(m_drag.End());
    *moved = true;
    m_page->update();
    return true;
}

void CPageSplitter::PaintDrag(QPainter& painter) const
{
    if (m_drag.IsDragging())
        painter.fillRect(m_drag.FrameRect(), Qt::Dense4Pattern);
}
