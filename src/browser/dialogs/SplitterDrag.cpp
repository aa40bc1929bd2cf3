/*
 * Keeps the state of one splitter drag and moves the controls beside it. Begin fixes the start
 * point and limits, Move recomputes the offset from that start, and End returns the last offset,
 * which the caller hands to MoveSplitter; until then no control moves.
 */
#include "browser/dialogs/SplitterDrag.h"

#include "ui/ArrangeItem.h"

#include <QWidget>

#include <algorithm>

void CSplitterDrag::Begin(const QPoint& point, const QRect& splitter, int minOffset, int maxOffset)
{
    m_bDragging = true;
    m_start = point;
    m_splitter = splitter;
    m_nMinOffset = minOffset;
    // std::clamp needs ordered bounds. Limits of -50 and -60, from an area already too narrow,
    // both become -50.
    m_nMaxOffset = std::max(minOffset, maxOffset);
    m_nOffset = 0;
}

int CSplitterDrag::Move(const QPoint& point)
{
    m_nOffset = std::clamp(point.x() - m_start.x(), m_nMinOffset, m_nMaxOffset);
    return m_nOffset;
}

int CSplitterDrag::End()
{
    m_bDragging = false;
    return m_nOffset;
}

QRect CSplitterDrag::FrameRect() const
{
    return QRect(m_splitter.left() + m_nOffset, m_splitter.top(), 2, m_splitter.height());
}

void CSplitterDrag::MoveSplitter(int offset, QWidget* tree, QWidget* splitter, QWidget* area,
                                 CArrangeItem& anchors)
{
    if (offset == 0)
        return;
    const auto shift = [&anchors](QWidget* control, int left, int right) {
        QRect rect = control->geometry();
        // QRect::setLeft keeps the right edge and so changes the width; moving the bar therefore
        // takes equal shifts of both edges.
        rect.setLeft(rect.left() + left);
        rect.setRight(rect.right() + right);
        control->setGeometry(rect);
        if (CArrangeItem::ControlEntry* entry = anchors.FindControl(control)) {
            entry->initial.setLeft(entry->initial.left() + left);
            entry->initial.setRight(entry->initial.right() + right);
        }
    };
    shift(tree, 0, offset);
    shift(splitter, offset, offset);
    shift(area, offset, 0);
}
