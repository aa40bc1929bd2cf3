#include "ui/PaletteDialog.h"

#include "ui/UserPalette.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

CPaletteDialog::CPaletteDialog(QWidget* anchor, QWidget* parent) : QDialog(parent, Qt::Popup)
{
    if (anchor)
        m_anchor = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    else if (parent)
        m_anchor = QRect(parent->mapToGlobal(QPoint(0, 0)), QSize(0, 0));
    const QRect grid = GridRect();
    setFixedSize(grid.width() + 2 * kMargin + 2, grid.height() + 2 * kMargin + 2);
}

QRect CPaletteDialog::GridRect() const
{
    return QRect(kMargin, kMargin, kPaletteColumns * kCellSize, kPaletteRows * kCellSize);
}

int CPaletteDialog::CellAt(QPoint point) const
{
    const QRect grid = GridRect();
    if (!grid.contains(point))
        return -1;
    return (point.y() - grid.top()) / kCellSize * kPaletteColumns + (point.x() - grid.left()) / kCellSize;
}

void CPaletteDialog::showEvent(QShowEvent* event)
{
    QPoint at = m_anchor.bottomLeft() + QPoint(0, 1);
    const QScreen* screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen && at.y() + height() > screen->geometry().bottom())
        at.setY(m_anchor.top() - height());
    move(at);
    QDialog::showEvent(event);
}

void CPaletteDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect grid = GridRect();
    painter.fillRect(grid, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(grid.adjusted(-1, -1, 0, 0));
    const PaletteTable& table = GetPalette();
    bool marked = false;
    for (int i = 0; i < kPaletteColumns * kPaletteRows; ++i) {
        QRect cell(grid.left() + i % kPaletteColumns * kCellSize,
                   grid.top() + i / kPaletteColumns * kCellSize, kCellSize, kCellSize);
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        cell.adjust(1, 1, -1, -1);
        const COLORREF color = PaletteColor(table, i);
        // Only the first cell of the current colour is marked.
        if (!marked && color == m_color) {
            marked = true;
            painter.setPen(Qt::white);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            cell.adjust(1, 1, -1, -1);
            painter.setPen(Qt::black);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            cell.adjust(1, 1, -1, -1);
        }
        painter.fillRect(cell, ToQColor(color));
    }
}

void CPaletteDialog::mousePressEvent(QMouseEvent* event)
{
    const int cell = event->button() == Qt::LeftButton ? CellAt(event->position().toPoint()) : -1;
    if (cell < 0) {
        reject();
        return;
    }
    m_color = PaletteColor(GetPalette(), cell);
    accept();
}
