#pragma once

#include <QPoint>
#include <QRect>

class CArrangeItem;
class QWidget;

// The splitter between a page's tree and its thumbnail area: a drag within the allowed offsets and
// the move of the tree's right edge, the splitter and the area's left edge, whose anchors follow so
// that later resizing keeps the new widths.
class CSplitterDrag
{
public:
    // Starts a drag at point over splitter; the offsets run from minOffset to maxOffset.
    void Begin(const QPoint& point, const QRect& splitter, int minOffset, int maxOffset);
    // The limited offset for the pointer at point.
    int Move(const QPoint& point);
    // Ends the drag; the final offset.
    int End();
    bool IsDragging() const { return m_bDragging; }
    // Where the drag frame stands (2 pixels wide at the splitter moved by the offset).
    QRect FrameRect() const;

    // Moves the tree's right edge, the splitter and the area's left edge by offset and shifts their
    // anchor records alike.
    static void MoveSplitter(int offset, QWidget* tree, QWidget* splitter, QWidget* area,
                             CArrangeItem& anchors);

private:
    bool m_bDragging = false;
    QPoint m_start;
    QRect m_splitter;
    int m_nMinOffset = 0;
    int m_nMaxOffset = 0;
    int m_nOffset = 0;
};
