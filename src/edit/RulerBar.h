#pragma once

#include "edit/RulerScale.h"
#include "platform/gdi/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

// What a ruler shows: the paper rectangle (document units) as the showing view sees it in device
// pixels of its client area, the paper size, whether the zero mark stands at the paper centre, and
// the view's scroll position along the ruler.
struct RulerPaper
{
    RECT paperRect{0, 0, 0, 0};
    QRect deviceRect;
    SIZE paperSize{0, 0};
    bool centreOrigin = false;
    int scrollPos = 0;
};

// A millimetre ruler beside the layout or sheet view. The frame recomputes it on every idle pass; it
// repaints only when the paper, its device extent or the scroll position changed.
class RulerBar : public QWidget
{
    Q_OBJECT
public:
    enum class Orientation
    {
        Horizontal,
        Vertical,
    };

    RulerBar(Orientation orientation, QWidget* parent = nullptr);

    Orientation GetOrientation() const { return m_orientation; }
    bool IsHorizontal() const { return m_orientation == Orientation::Horizontal; }

    void RecalcOrigin(const RulerPaper& paper);
    // Stores the paper size and device extent; repaints only when one changed.
    void SetPaperMetrics(int width, int height, int extent);
    // Shows or removes the mouse mark at a view device coordinate: marking the same place twice
    // removes it; a negative position does nothing.
    void UpdateCursorMark(int position);
    // The mark positions currently shown.
    const std::vector<int>& CursorMarks() const { return m_marks; }

    // The background colour (the colour scheme's ruler colour).
    void SetRulerColor(const QColor& color);
    // While set (an unreadable document is being reported) only the bar's face is painted.
    void SetSuppressed(bool suppressed);

    // Border widths: the horizontal ruler leaves the corner above the vertical ruler free.
    QMargins Borders() const;
    RulerScale::Geometry Geometry() const;
    int Origin() const { return m_origin; }
    int Extent() const { return m_extent; }
    int CrossExtent() const { return m_crossExtent; }
    int LengthMm() const { return m_lengthMm; }
    int CrossLengthMm() const { return m_crossLengthMm; }
    int ScrollPos() const { return m_scrollPos; }

    // The ruler as painted, for tests and screenshots.
    QImage Render();

signals:
    // A left-button press at a point of the ruler's client area; the view adds a guide there and
    // starts dragging it.
    void guideRequested(QPoint rulerPoint, Qt::KeyboardModifiers modifiers);
    // The ruler was repainted and shows no mouse mark any more.
    void marksReset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Invalidate();
    void PaintFace(QPainter& p);
    void PaintScale(QPainter& p);
    void PaintMarks(QImage& image);

    Orientation m_orientation;
    int m_paperWidth = 0;
    int m_paperHeight = 0;
    int m_scrollPos = 0;
    int m_visibleStart = 1;
    int m_visibleEnd = 0;
    int m_origin = 0;
    int m_extent = 0;
    int m_crossExtent = 0;
    int m_lengthMm = 0;
    int m_crossLengthMm = 0;
    QColor m_color;
    bool m_suppressed = false;
    bool m_contentChanged = true;
    QSize m_paintedSize;
    std::vector<int> m_marks;
};
