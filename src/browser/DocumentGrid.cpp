#include "browser/DocumentGrid.h"

#include <algorithm>

namespace {

constexpr int kSliderMaximum = 100;
// The picture box's margin inside the area, and its size beyond the preview's.
constexpr int kBoxMargin = 4;
constexpr int kBoxExtra = 12;

} // namespace

int DocumentGrid::CellSizeForSlider(int* position)
{
    if (*position < 0 || *position > kSliderMaximum) {
        *position = 0;
        return kSmallestCell;
    }
    return *position * 2 + kSmallestCell;
}

void DocumentGrid::Layout(const QRect& area, int previewWidth, int previewHeight, int count, int current)
{
    m_area = area;
    m_previewWidth = std::max(previewWidth, 0);
    m_previewHeight = std::max(previewHeight, 0);
    m_count = std::max(count, 0);
    const int cellWidth = CellWidth();
    const int cellHeight = CellHeight();
    const int width = std::max(area.width(), 0);
    const int height = std::max(area.height(), 0);
    m_columns = std::max(width / cellWidth, 1);
    m_rows = std::max((cellHeight / 2 + height) / cellHeight, 1);
    m_fullRows = height / cellHeight;

    const int shown = m_rows * m_columns;
    const int quotient = (m_count - shown + m_columns - 1) / m_columns;
    if (m_fullRows == m_rows)
        m_scrollMaximum = m_count < shown ? 0 : quotient;
    else
        m_scrollMaximum = m_count < m_fullRows * m_columns ? 0 : quotient + 1;
    m_scrollMaximum = std::max(m_scrollMaximum, 0);
    m_scrollPosition = std::clamp(std::max(current, 0) / m_columns, 0, m_scrollMaximum);
}

int DocumentGrid::ScrollTarget(int code, int thumbPosition, int position, int rows, int minimum, int maximum)
{
    switch (code) {
    case 0: // line up
        return position - 1;
    case 1: // line down
        return position + 1;
    case 2: // page up
        return position - rows;
    case 3: // page down
        return position + rows;
    case 4: // thumb position
    case 5: // thumb track
        return thumbPosition;
    case 6:
        return minimum;
    case 7:
        return maximum;
    default:
        return position;
    }
}

bool DocumentGrid::ScrollTo(int position)
{
    const int clamped = std::clamp(position, 0, m_scrollMaximum);
    if (clamped == m_scrollPosition)
        return false;
    m_scrollPosition = clamped;
    return true;
}

QRect DocumentGrid::ImageBox(int column, int row) const
{
    return QRect(m_area.left() + kBoxMargin + column * CellWidth(),
                 m_area.top() + kBoxMargin + row * CellHeight(), m_previewWidth + kBoxExtra,
                 m_previewHeight + kBoxExtra);
}

int DocumentGrid::HitTest(QPoint point) const
{
    if (!m_area.adjusted(1, 1, -1, -1).contains(point))
        return -1;
    const int x = point.x() - m_area.left() - kBoxMargin;
    const int y = point.y() - m_area.top() - kBoxMargin;
    if (x < 0 || y < 0)
        return -1;
    const int column = x / CellWidth();
    const int row = y / CellHeight();
    if (column >= m_columns)
        return -1;
    const int index = FirstVisible() + row * m_columns + column;
    if (index >= m_count || !ImageBox(column, row).contains(point))
        return -1;
    return index;
}
