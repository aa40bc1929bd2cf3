#pragma once

#include "platform/gdi/WinTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <string_view>

class QImage;
class QPainter;
class QPalette;

namespace platform {
class DeviceContext;
}

class CScrollBar;
class QWidget;

// What a grid shows: its entries' thumbnails, selection and names.
class ThumbSource
{
public:
    virtual ~ThumbSource() = default;
    virtual int GetEntryCount() const = 0;
    virtual bool IsEntrySelected(int index) const = 0;
    // The entry's thumbnail size in pixels (0 x 0 without one).
    virtual QSize GetEntryThumbSize(int index) const = 0;
    virtual void DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const = 0;
    // The name shown under the thumbnail, UTF-8.
    virtual std::string GetEntryLabel(int index) const = 0;
};

// The thumbnail grid of the browser pages: the layout of cells in the thumbnail area, scrolling by
// rows, hit testing and painting. Coordinates are the page's client coordinates.
class CThumbGrid
{
public:
    // Thumbnail size; the cell adds 12 across and 28 down (frame and label).
    void SetThumbSize(int width, int height);
    // Works columns, rows and the scroll range out for area and count entries, the position from
    // focus (-1 none). Unless forced nothing changes while columns and rows stay; true when laid out.
    bool Layout(const QRect& area, int count, int focus, bool forced);
    // The entry under point, -1 for none.
    int HitTest(const QPoint& point, int count) const;
    // The frame of the cell that shows entry index (which must be shown).
    RECT CellFrame(int index) const;
    // Sets the position, limited to the range; true when it changed.
    bool SetScrollPos(int position);
    // The position a scroll-bar code leads to (not limited).
    int ScrollTarget(int code, int thumbPosition) const;
    bool NeedsScrollBar(int count) const { return count > m_nColumns * m_nRows; }
    // Paints the area: cells over white, or the menu colour without entries; clipped to the area less
    // its border.
    void Paint(platform::DeviceContext& dc, const ThumbSource& source) const;
    // Paints entries first to last - 1 into area, each in the frame frameOf gives it: the selection
    // frame, the thumbnail fitted and the label under it, over white (the menu colour when source has
    // no entries), clipped to area less its border.
    static void PaintCells(platform::DeviceContext& dc, const QRect& area, const ThumbSource& source,
                           int first, int last, const std::function<RECT(int)>& frameOf);

    // Paints a page's thumbnail area through buffer (kept by the page between paints): paint draws in
    // the page's coordinates over the window colour; then the area's border.
    static void PaintBuffered(QPainter& painter, QImage& buffer, const QRect& area, const QPalette& palette,
                              const std::function<void(platform::DeviceContext&)>& paint);

    // Control ids of the thumbnail area and its scroll bar in the pages' templates.
    static constexpr int kAreaId = 1005;
    static constexpr int kScrollBarId = 1003;
    // Makes a page's thumbnail area, which the page paints itself and whose clicks it takes, and the
    // area's hidden vertical scroll bar.
    static void MakeArea(QWidget* page, QWidget*& area, CScrollBar*& scrollBar);

    // The label of a name for a label width: names longer than width / 6 bytes of CP932 keep their
    // first width / 6 - 3 bytes, cut before a character that would be split, and "..." (CP932 in
    // and out).
    static std::string CutLabel(std::string_view name, int width);
    // The thumbnail fitted into box keeping its proportions, centred.
    static RECT FitThumb(const RECT& box, int width, int height);

    QRect m_area;
    int m_nThumbWidth = 120;
    int m_nThumbHeight = 120;
    int m_nCellWidth = 132;
    int m_nCellHeight = 148;
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nFullRows = 1;
    int m_nScrollMin = 0;
    int m_nScrollMax = 0;
    int m_nScrollPos = 0;
    int m_nFirstShown = 0;

private:
    QPoint Origin() const { return m_area.topLeft() + QPoint(5, 5); }
    static void PaintCell(platform::DeviceContext& dc, const ThumbSource& source, int index,
                          const RECT& frame);
};
