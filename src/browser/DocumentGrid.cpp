/*
 * Works out a scrolling grid of previews in pure integer arithmetic, with no drawing and no
 * widgets. Layout stores the area and sizes, and derives columns, rows and the scroll range
 * through ShapeFor; scrolling, box positions and hit tests then work from that stored state, so
 * Layout has to run again whenever the area, the preview size or the count changes. Scroll
 * positions count rows, not pixels.
 */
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

DocumentGrid::Shape DocumentGrid::ShapeFor(int width, int height, int cellWidth, int cellHeight, int count)
{
    Shape shape;
    shape.columns = std::max(width / cellWidth, 1);
    // Adding half a cell rounds to the nearest row: with cells 148 high, a height of 400 gives (74
    // + 400) / 148 = 3 rows, of which 400 / 148 = 2 are whole.
    shape.rows = std::max((cellHeight / 2 + height) / cellHeight, 1);
    shape.fullRows = height / cellHeight;
    const int shown = shape.rows * shape.columns;
    // The rows beyond the shown ones, rounded up. With 20 entries, 3 columns and 3 rows this is
    // (20 - 9 + 2) / 3 = 4. If only 2 of the rows are whole, one more step is added: position 5
    // starts at entry 15 and puts entry 19 in the second, whole row.
    const int quotient = (count - shown + shape.columns - 1) / shape.columns;
    if (shape.fullRows == shape.rows)
        shape.scrollMaximum = count < shown ? 0 : quotient;
    else
        shape.scrollMaximum = count < shape.fullRows * shape.columns ? 0 : quotient + 1;
    shape.scrollMaximum = std::max(shape.scrollMaximum, 0);
    return shape;
}

int DocumentGrid::ScrollPositionFor(int entry, const Shape& shape)
{
    return std::clamp(std::max(entry, 0) / shape.columns, 0, shape.scrollMaximum);
}

void DocumentGrid::Layout(const QRect& area, int previewWidth, int previewHeight, int count, int current)
{
    m_area = area;
    m_previewWidth = std::max(previewWidth, 0);
    m_previewHeight = std::max(previewHeight, 0);
    m_count = std::max(count, 0);
    // CellWidth and CellHeight read the preview sizes stored just above, so those must be set
    // first. As these are not negative, the cells are at least 12 by 28 and ShapeFor never divides
    // by zero.
    const Shape shape =
        ShapeFor(std::max(area.width(), 0), std::max(area.height(), 0), CellWidth(), CellHeight(), m_count);
    m_columns = shape.columns;
    m_rows = shape.rows;
    m_fullRows = shape.fullRows;
    m_scrollMaximum = shape.scrollMaximum;
    m_scrollPosition = ScrollPositionFor(current, shape);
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
    // Limited before comparing, so a line up at position 0 counts as no change.
    const int clamped = std::clamp(position, 0, m_scrollMaximum);
    if (clamped == m_scrollPosition)
        return false;
    m_scrollPosition = clamped;
    return true;
}

QRect DocumentGrid::ImageBox(int column, int row) const
{
    // A box is as wide as its cell, so neighbours in a row touch, but 16 pixels lower than it;
    // that strip is left for the label.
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
    // Division rounds towards zero, so without this test a point in the margin, say x = -3, would
    // fall into column 0.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / CellWidth();
    const int row = y / CellHeight();
    // Space to the right of the last column would otherwise count as the first entries of the next
    // row.
    if (column >= m_columns)
        return -1;
    const int index = FirstVisible() + row * m_columns + column;
    if (index >= m_count || !ImageBox(column, row).contains(point))
        return -1;
    return index;
}
