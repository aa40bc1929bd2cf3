#pragma once

#include <QWidget>

#include <functional>

class QScrollBar;

// The preview frame of the figure sheet's pages: a white drawing area with a size box and two scroll
// bars along its bottom and right that scroll the actual-size preview in 0.1 mm.
class CFigurePreviewFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFrameId = 1075;
    static constexpr int kHorizontalId = 1585;
    static constexpr int kVerticalId = 1586;
    static constexpr int kSizeBoxId = 1587;

    // Draws into image over area (white already, shrunk by 1 pixel); the scroll positions are the bars'.
    using Painter = std::function<void(QImage& image, const QRect& area, int scrollX, int scrollY)>;

    explicit CFigurePreviewFrame(QWidget* parent = nullptr);

    void SetPainter(Painter painter) { m_painter = std::move(painter); }
    // Bars enabled only at actual size; ranges plus and minus half the extents, rounded.
    void UpdateScrollBars(bool actualSize, double extentX, double extentY, double scrollX, double scrollY);
    QRect DrawingArea() const;
    QScrollBar* HorizontalBar() const { return m_horizontal; }
    QScrollBar* VerticalBar() const { return m_vertical; }
    // The area as painted last, for tests.
    QImage Grab();

signals:
    void scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage Render();

    Painter m_painter;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    QWidget* m_sizeBox;
};
