/*
 * Draws a millimetre scale along one edge of a view and turns left presses on it into guide
 * requests. RecalcOrigin converts the paper's geometry into an origin, an extent and lengths,
 * which Geometry hands to RulerScale to place ticks and numbers. Changes to the content go through
 * Invalidate, and the next paint event then drops the mouse marks and emits marksReset before
 * drawing. Marks themselves only ask for a repaint, so they survive it. Painting goes into an
 * image first: face, then scale, then marks.
 */
#include "edit/RulerBar.h"

#include "platform/cp932/Cp932.h"
#include "platform/fonts/FaceResolver.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The pixel coordinates in PaintFace, PaintScale and PaintMarks are written for these two
// thicknesses, so changing one means revising them too.
constexpr int kHorizontalHeight = 20;
constexpr int kVerticalWidth = 19;

QFont RulerFont()
{
    QFont font(platform::ResolveFaceName(platform::FromUtf8("ＭＳ ゴシック")));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

RulerBar::RulerBar(Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    setCursor(Qt::ArrowCursor);
    // Qt does not erase the background for an opaque widget, so each paint has to cover the whole
    // area; Render fills its image first for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (IsHorizontal()) {
        setFixedHeight(kHorizontalHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(kVerticalWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

QMargins RulerBar::Borders() const
{
    return IsHorizontal() ? QMargins(21, 0, 3, 0) : QMargins(2, 0, 0, 0);
}

// Also marks the content as changed, which makes the next paint event discard the mouse marks. A
// plain update() keeps them.
void RulerBar::Invalidate()
{
    m_contentChanged = true;
    update();
}

void RulerBar::RecalcOrigin(const RulerPaper& paper)
{
    const bool horizontal = IsHorizontal();
    m_visibleStart = 1;
    m_visibleEnd = (horizontal ? width() : height()) - 1;
    const QRect& device = paper.deviceRect;
    const int nearEdge = horizontal ? device.left() : device.top();
    const int length = horizontal ? device.width() : device.height();
    // With a centred zero, a paper starting at pixel 40 and 400 pixels long gets its origin at
    // 240; otherwise the origin is 40.
    m_origin = paper.centreOrigin ? nearEdge + length / 2 : nearEdge;
    if (!horizontal)
        m_origin += 2;
    const RECT& r = paper.paperRect;
    const long along = horizontal ? static_cast<long>(r.right) - r.left : static_cast<long>(r.bottom) - r.top;
    const long across =
        horizontal ? static_cast<long>(r.bottom) - r.top : static_cast<long>(r.right) - r.left;
    // Ten document units make a millimetre: a side of 2970 units gives 297, and a remainder is
    // dropped.
    m_lengthMm = static_cast<int>(along / 10);
    m_crossLengthMm = static_cast<int>(across / 10);
    m_crossExtent = horizontal ? device.height() : device.width();
    SetPaperMetrics(paper.paperSize.cx, paper.paperSize.cy, length);
    if (paper.scrollPos != m_scrollPos) {
        m_scrollPos = paper.scrollPos;
        Invalidate();
    }
}

void RulerBar::SetPaperMetrics(int width, int height, int extent)
{
    if (width == m_paperWidth && height == m_paperHeight && extent == m_extent)
        return;
    m_paperWidth = width;
    m_paperHeight = height;
    m_extent = extent;
    Invalidate();
}

void RulerBar::UpdateCursorMark(int position)
{
    if (position < 0)
        return;
    const auto found = std::find(m_marks.begin(), m_marks.end(), position);
    if (found != m_marks.end())
        m_marks.erase(found);
    else
        m_marks.push_back(position);
    // Invalidate would be wrong here, since the paint it causes would clear the mark just added.
    update();
}

void RulerBar::SetRulerColor(const QColor& color)
{
    m_color = color;
    Invalidate();
}

void RulerBar::SetSuppressed(bool suppressed)
{
    if (suppressed == m_suppressed)
        return;
    m_suppressed = suppressed;
    Invalidate();
}

RulerScale::Geometry RulerBar::Geometry() const
{
    return {m_origin, m_extent, m_lengthMm, m_visibleStart, m_visibleEnd};
}

// Paints at device resolution while the drawing code keeps to logical coordinates, because the
// image carries the pixel ratio. It leaves the mark list as it is; only paintEvent resets that.
QImage RulerBar::Render()
{
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(QPalette::Button));
    {
        // This painter must end before PaintMarks opens its own on the same image. Its end also
        // drops the clip set by PaintFace, so the marks are drawn unclipped.
        QPainter p(&image);
        PaintFace(p);
        if (!m_suppressed)
            PaintScale(p);
    }
    PaintMarks(image);
    return image;
}

void RulerBar::paintEvent(QPaintEvent*)
{
    if (m_contentChanged || size() != m_paintedSize) {
        // A repainted ruler starts without marks; the view forgets the one it remembers.
        m_contentChanged = false;
        m_paintedSize = size();
        m_marks.clear();
        emit marksReset();
    }
    const QImage image = Render();
    QPainter p(this);
    p.drawImage(0, 0, image);
}

void RulerBar::PaintFace(QPainter& p)
{
    const QPalette& pal = palette();
    // Until a valid ruler colour is set, the palette's button colour serves as the face.
    const QColor face = m_color.isValid() ? m_color : pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor highlight = pal.color(QPalette::Light);
    const int w = width();
    const int h = height();
    const QMargins b = Borders();
    const QRect inside(b.left(), b.top(), w - b.left() - b.right(), h - b.top() - b.bottom());
    if (IsHorizontal()) {
        p.setPen(shadow);
        p.drawLine(0, 1, 0, 19);
        p.drawLine(b.left() - 2, 1, b.left() - 2, 19);
        p.drawLine(w - 2, 2, w - 2, 19);
        p.setPen(highlight);
        p.drawLine(1, 1, 1, 19);
        p.drawLine(b.left() - 1, 1, b.left() - 1, 19);
        p.drawLine(w - 1, 1, w - 1, 19);
        p.fillRect(inside, face);
        // The corner left of the scale, between its two edge lines: with a left border of 21 the
        // lines stand at columns 19 and 20, and this fills columns 2 to 18.
        p.fillRect(QRect(2, inside.top(), std::max(0, inside.left() - 2 - 2), inside.height() + 1), face);
    } else {
        p.setPen(shadow);
        p.drawLine(0, 0, 0, h - 2);
        p.setPen(highlight);
        p.drawLine(1, 1, 1, h - 3);
        p.fillRect(inside, face);
    }
    // Stays in force for PaintScale, which uses the same painter, and keeps ticks and numbers off
    // the borders.
    p.setClipRect(inside);
}

void RulerBar::PaintScale(QPainter& p)
{
    const RulerScale::Geometry g = Geometry();
    if (g.extent == 0 || g.lengthMm <= 0)
        return;
    const RulerScale scale = RulerScale::Choose(g.extent, g.lengthMm, m_crossLengthMm);
    const QColor ink = palette().color(QPalette::WindowText);
    p.setPen(ink);
    const bool horizontal = IsHorizontal();
    // Scale positions count from the inner edge of the border, so a horizontal tick at 0 is drawn
    // at column 21.
    const int shift = horizontal ? Borders().left() : Borders().top();
    // Indexed by the tick's kind, which must be 0 to 2. The ends are exclusive while drawLine
    // includes its last pixel, hence the + 1 below: kind 0 on the horizontal ruler runs from row
    // 18 up to row 15, four pixels.
    static constexpr int kHorizontalEnds[] = {14, 10, 2};
    static constexpr int kVerticalEnds[] = {12, 8, 0};
    for (const RulerScale::Tick& tick : scale.Ticks(g)) {
        const int at = tick.pos + shift;
        if (horizontal)
            p.drawLine(at, 18, at, kHorizontalEnds[tick.kind] + 1);
        else
            p.drawLine(16, at, kVerticalEnds[tick.kind] + 1, at);
    }
    const QFont font = RulerFont();
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("100"));
    for (const RulerScale::Number& number : scale.Numbers(g, labelWidth)) {
        const QString text = QString::number(number.value);
        const int at = number.pos + shift;
        if (horizontal) {
            p.drawText(QPoint(at + 3, 3 + metrics.ascent()), text);
        } else {
            p.save();
            // Turned a quarter anticlockwise, the number reads upwards, starting two pixels above
            // its tick. The save and restore keep the turn from adding up over the loop.
            p.translate(1, at - 2);
            p.rotate(-90);
            p.drawText(QPoint(0, metrics.ascent()), text);
            p.restore();
        }
    }
}

void RulerBar::PaintMarks(QImage& image)
{
    if (m_marks.empty())
        return;
    QPainter p(&image);
    // Exclusive-or with white inverts the pixels beneath, so a mark shows on both light and dark
    // faces.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 1, Qt::DotLine);
    p.setPen(pen);
    // Marks at the same place cancel in pairs, as drawing twice with exclusive-or would.
    for (int position : m_marks) {
        if (IsHorizontal())
            p.drawLine(position + 20, 2, position + 20, 18);
        else
            p.drawLine(2, position + 1, 17, position + 1);
    }
}

void RulerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit guideRequested(event->position().toPoint(), event->modifiers());
    // The base handler ignores the event, so the press also travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void RulerBar::changeEvent(QEvent* event)
{
    // Ink, edge lines and the default face are read from the palette while painting, so a new
    // palette or style needs a full repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        Invalidate();
    QWidget::changeEvent(event);
}
