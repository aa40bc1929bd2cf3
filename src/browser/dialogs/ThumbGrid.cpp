/*
 * Arranges thumbnails in a scrolling grid, paints them and maps mouse points back to entries.
 * SetThumbSize comes before Layout, which derives the cell size, columns, rows and scroll range
 * that the other steps read. The first shown entry is kept at scroll position times columns, so
 * the two change together. Painting and hit testing both take their rectangles from CellFrame,
 * which keeps clicks in line with what is drawn. A ThumbSource supplies the entries' count,
 * labels, sizes, selection and drawing.
 */
#include "browser/dialogs/ThumbGrid.h"

#include "browser/DocumentGrid.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/glyphs/Font.h"
#include "platform/math/MulDiv.h"
#include "ui/PropertyPage.h"
#include "ui/ScrollBar.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCyan = 0xFFFF00; // RGB(0, 255, 255)

// "ＭＳ ゴシック" as documents and settings name it.
constexpr const char* kLabelFace = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

COLORREF MenuColour()
{
    const QColor colour = QGuiApplication::palette().color(QPalette::Window);
    return RGB(colour.red(), colour.green(), colour.blue());
}

RECT Inner(const QRect& area)
{
    return RECT{area.left() + 1, area.top() + 1, area.left() + area.width() - 1,
                area.top() + area.height() - 1};
}

// Made on first use and then shared. CutLabel divides by 6 because of the character width given
// here, so the two must change together.
platform::Font& LabelFont()
{
    static platform::Font font = [] {
        platform::Font made;
        made.CreateFont(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, kLabelFace);
        return made;
    }();
    return font;
}

} // namespace

void CThumbGrid::SetThumbSize(int width, int height)
{
    m_nThumbWidth = width;
    m_nThumbHeight = height;
}

bool CThumbGrid::Layout(const QRect& area, int count, int focus, bool forced)
{
    m_area = area;
    // The extra 12 is a margin of 6 on each side of the thumbnail, and the extra 28 is that margin
    // plus 16 for the label: an 80 by 60 thumbnail takes a cell of 92 by 88.
    m_nCellWidth = m_nThumbWidth + 12;
    m_nCellHeight = m_nThumbHeight + 28;
    const DocumentGrid::Shape shape =
        DocumentGrid::ShapeFor(area.width(), area.height(), m_nCellWidth, m_nCellHeight, count);
    m_nFullRows = shape.fullRows;
    // By now the area, cell size and full row count are already updated, even when false is
    // returned. The scroll range and position are kept in that case, so focus has no effect unless
    // the shape changes or forced is set.
    if (!forced && shape.columns == m_nColumns && shape.rows == m_nRows)
        return false;
    m_nColumns = shape.columns;
    m_nRows = shape.rows;
    m_nScrollMax = shape.scrollMaximum;
    m_nScrollPos = DocumentGrid::ScrollPositionFor(focus, shape);
    m_nFirstShown = m_nScrollPos * m_nColumns;
    return true;
}

bool CThumbGrid::SetScrollPos(int position)
{
    position = std::clamp(position, m_nScrollMin, m_nScrollMax);
    if (position == m_nScrollPos)
        return false;
    m_nScrollPos = position;
    // Positions count rows, not pixels: with 4 columns, position 3 makes entry 12 the first shown.
    m_nFirstShown = position * m_nColumns;
    return true;
}

void CThumbGrid::PaintBuffered(QPainter& painter, QImage& buffer, const QRect& area, const QPalette& palette,
                               const std::function<void(platform::DeviceContext&)>& paint)
{
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The buffer is kept between paints and made anew just when the area's size changes.
    if (buffer.size() != area.size())
        buffer = QImage(area.size(), QImage::Format_RGB32);
    buffer.fill(palette.color(QPalette::Window));
    platform::DeviceContext dc(buffer);
    // Lets paint work in page coordinates although the buffer starts at 0, 0: for an area at 163,
    // 7 that page point lands on the buffer's first pixel.
    dc.SetViewportOrg(-area.left(), -area.top());
    paint(dc);
    painter.drawImage(area.topLeft(), buffer);
    painter.setPen(palette.color(QPalette::Mid));
    // drawRect with a one pixel pen covers one pixel more than the rectangle's width and height,
    // so the reduction keeps the border inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void CThumbGrid::MakeArea(QWidget* page, QWidget*& area, CScrollBar*& scrollBar)
{
    area = new QWidget(page);
    CPropertyPage::SetControlId(area, kAreaId);
    // Mouse events over the area go to its parent, the page, whose coordinates HitTest expects.
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    scrollBar = new CScrollBar(Qt::Vertical, page);
    CPropertyPage::SetControlId(scrollBar, kScrollBarId);
    scrollBar->hide();
}

int CThumbGrid::ScrollTarget(int code, int thumbPosition) const
{
    return DocumentGrid::ScrollTarget(code, thumbPosition, m_nScrollPos, m_nRows, m_nScrollMin, m_nScrollMax);
}

RECT CThumbGrid::CellFrame(int index) const
{
    // Counted from the first shown entry, row by row: with 3 columns and first entry 6, entry 10
    // is number 4, in column 1 of row 1. The column count must not be zero, so Layout has to come
    // first.
    const int shown = index - m_nFirstShown;
    const QPoint origin = Origin();
    const int left = origin.x() + (shown % m_nColumns) * m_nCellWidth;
    const int top = origin.y() + (shown / m_nColumns) * m_nCellHeight;
    return RECT{left, top, left + m_nThumbWidth + 12, top + m_nThumbHeight + 12};
}

int CThumbGrid::HitTest(const QPoint& point, int count) const
{
    if (!m_area.contains(point))
        return -1;
    const QPoint origin = Origin();
    const int column = (point.x() - origin.x()) / m_nCellWidth;
    // Integer division rounds towards zero, so a point slightly left of the origin would also give
    // column 0; the comparison with the origin rules it out. The check on y does the same for
    // rows.
    if (point.x() < origin.x() || column >= m_nColumns)
        return -1;
    if (point.y() < origin.y())
        return -1;
    const int row = (point.y() - origin.y()) / m_nCellHeight;
    const int index = row * m_nColumns + m_nFirstShown + column;
    if (index >= count)
        return -1;
    // The frame leaves out the lowest 16 pixels of the cell, so a click on most of the label hits
    // nothing.
    const RECT frame = CellFrame(index);
    const bool inside = point.x() >= frame.left && point.x() < frame.right && point.y() >= frame.top &&
                        point.y() < frame.bottom;
    return inside ? index : -1;
}

RECT CThumbGrid::FitThumb(const RECT& box, int width, int height)
{
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    if (width <= 0 || height <= 0)
        return box;
    // The full height is tried first, and the width takes over when the result is too wide or
    // negative. A 200 by 100 image in an 80 by 60 box would be 120 wide, so it becomes 80 by 40,
    // placed 10 below the top. Small images are enlarged.
    int fittedWidth = platform::MulDiv(boxHeight, width, height);
    int fittedHeight = boxHeight;
    if (fittedWidth > boxWidth || fittedWidth < 0) {
        fittedWidth = boxWidth;
        fittedHeight = platform::MulDiv(boxWidth, height, width);
    }
    const int left = box.left + (boxWidth - fittedWidth) / 2;
    const int top = box.top + (boxHeight - fittedHeight) / 2;
    return RECT{left, top, left + fittedWidth, top + fittedHeight};
}

std::string CThumbGrid::CutLabel(std::string_view name, int width)
{
    const std::size_t limit = static_cast<std::size_t>(std::max(0, width / 6));
    if (name.size() <= limit)
        return std::string(name);
    // Room is kept for the three dots: a width of 80 allows 13 bytes, 10 of them from the name. A
    // limit below 3 still yields the dots alone.
    const std::size_t keep = limit >= 3 ? limit - 3 : 0;
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t next = platform::NextChar(name, end);
        // Whole characters are kept: with 10 bytes allowed, a two-byte character starting at byte
        // 9 is dropped. The second test ends the loop if NextChar does not advance.
        if (next > keep || next <= end)
            break;
        end = next;
    }
    return std::string(name.substr(0, end)) + "...";
}

void CThumbGrid::Paint(platform::DeviceContext& dc, const ThumbSource& source) const
{
    // Only the cells the area shows are visited, however long the album.
    const int last = std::min(source.GetEntryCount(), m_nFirstShown + m_nColumns * m_nRows);
    PaintCells(dc, m_area, source, m_nFirstShown, last, [this](int index) { return CellFrame(index); });
}

void CThumbGrid::PaintCells(platform::DeviceContext& dc, const QRect& area, const ThumbSource& source,
                            int first, int last, const std::function<RECT(int)>& frameOf)
{
    const RECT inner = Inner(area);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    // An empty source shows the window colour instead of the white ground and needs no font.
    if (source.GetEntryCount() == 0) {
        dc.FillSolidRect(inner, MenuColour());
        dc.RestoreDC(saved);
        return;
    }
    dc.FillSolidRect(inner, kWhite);
    dc.SelectObject(LabelFont());
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
    // The range runs from first up to but not including last, and frameOf decides where each cell
    // lies.
    for (int index = first; index < last; ++index) {
        const RECT frame = frameOf(index);
        if (dc.RectVisible(frame))
            PaintCell(dc, source, index, frame);
    }
    dc.RestoreDC(saved);
}

void CThumbGrid::PaintCell(platform::DeviceContext& dc, const ThumbSource& source, int index,
                           const RECT& frame)
{
    if (source.IsEntrySelected(index)) {
        dc.FillSolidRect(frame, kBlack);
        // Filling cyan inside the black leaves a black border 2 pixels wide. The thumbnail box is
        // inset by 6, so at least 4 pixels of cyan show around the image.
        dc.FillSolidRect(RECT{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2}, kCyan);
    }
    const RECT box{frame.left + 6, frame.top + 6, frame.right - 6, frame.bottom - 6};
    const QSize thumb = source.GetEntryThumbSize(index);
    source.DrawEntryThumb(dc, index, FitThumb(box, thumb.width(), thumb.height()));
    const RECT label{box.left, box.bottom + 4, box.right, box.bottom + 20};
    // The label is converted from UTF-8 before the cut, since CutLabel counts bytes of the
    // converted text, not of the original.
    const std::string text =
        CutLabel(platform::FromUtf8(source.GetEntryLabel(index)), label.right - label.left);
    dc.DrawText(text, label, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
}
