#pragma once

#include <QRect>

// The document browser's preview grid as plain arithmetic: the cell size the size slider gives, the
// grid laid out in the preview area, and which entry a point hits.
class DocumentGrid
{
public:
    static constexpr int kDefaultSliderPosition = 50;
    static constexpr int kSmallestCell = 50;

    // The slider's cell size (both sides): position x 2 + 50 for positions 0 to 100. Any other
    // position is set to 0 and gives 50.
    static int CellSizeForSlider(int* position);

    // Rows and columns of cells in an area, and how far they scroll to show count entries.
    struct Shape
    {
        int columns = 1;
        int rows = 1;
        int fullRows = 0;
        int scrollMaximum = 0;
    };
    // At least one column and one row; a row counts when at least half of it shows, and the last
    // position shows the last entry in a whole row.
    static Shape ShapeFor(int width, int height, int cellWidth, int cellHeight, int count);
    // The scroll position that puts entry (-1 for none) in the first row.
    static int ScrollPositionFor(int entry, const Shape& shape);

    // Lays the grid out for previewWidth x previewHeight pictures in area. A row counts when at least
    // half of it shows; the scroll position keeps the current entry (-1 for none) in the first row.
    void Layout(const QRect& area, int previewWidth, int previewHeight, int count, int current);

    // The entry whose picture box holds point, or -1 (the label below the box does not count).
    int HitTest(QPoint point) const;
    // The picture box of the cell in column and row of the visible part.
    QRect ImageBox(int column, int row) const;

    // The position a scroll-bar code (line, page, thumb, top, bottom: 0 to 7) leads to from position,
    // not yet limited; any other code stays.
    static int ScrollTarget(int code, int thumbPosition, int position, int rows, int minimum, int maximum);
    int ScrollTarget(int code, int thumbPosition) const
    {
        return ScrollTarget(code, thumbPosition, m_scrollPosition, m_rows, 0, m_scrollMaximum);
    }

    // Scrolls to position, kept within 0 and the maximum; false when nothing changed.
    bool ScrollTo(int position);

    int CellWidth() const { return m_previewWidth + 12; }
    int CellHeight() const { return m_previewHeight + 28; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int FullRows() const { return m_fullRows; }
    int ScrollMaximum() const { return m_scrollMaximum; }
    int ScrollPosition() const { return m_scrollPosition; }
    int FirstVisible() const { return m_scrollPosition * m_columns; }
    // The scroll bar shows only when not every entry fits.
    bool NeedsScrollBar() const { return m_count > m_rows * m_columns; }

private:
    QRect m_area;
    int m_previewWidth = 120;
    int m_previewHeight = 120;
    int m_count = 0;
    int m_columns = 1;
    int m_rows = 1;
    int m_fullRows = 0;
    int m_scrollMaximum = 0;
    int m_scrollPosition = 0;
};
