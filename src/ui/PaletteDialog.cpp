/*
 * Lets the user pick a colour from the palette by holding the mouse for as long as the picker is
 * shown, so that a click outside it arrives here and cancels. The grab is given up over the
 * "PALETTE" button and while the editor runs, and taken back afterwards. The chosen colour is left
 * in m_color before the dialog is accepted. DrawPaletteGrid and the editor hook stand apart from
 * the class's own state.
 */
#include "ui/PaletteDialog.h"

#include "document/UserPalette.h"
#include "ui/BitmapButton.h"
#include "ui/PaletteConfigDlg.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 5;

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Holds the replacement editor; while it is empty, OnPalette runs the real dialog.
CPaletteDialog::EditorRunner& Runner()
{
    static CPaletteDialog::EditorRunner runner;
    return runner;
}

} // namespace

void DrawPaletteGrid(QPainter& painter, const QRect& grid, int cellSize, int marked)
{
    painter.fillRect(grid, Qt::white);
    painter.setPen(Qt::black);
    // drawRect reaches one pixel beyond the rectangle's width and height, so this puts the frame
    // just outside the grid on all four sides.
    painter.drawRect(grid.adjusted(-1, -1, 0, 0));
    const PaletteTable& table = GetPalette();
    for (int i = 0; i < kPaletteColumns * kPaletteRows; ++i) {
        QRect cell(grid.left() + i % kPaletteColumns * cellSize, grid.top() + i / kPaletteColumns * cellSize,
                   cellSize, cellSize);
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        cell.adjust(1, 1, -1, -1);
        // The marked cell loses a white and a black ring before its colour is filled: with
        // 16-pixel cells, 10 x 10 pixels remain in place of 14 x 14.
        if (i == marked) {
            painter.setPen(Qt::white);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            cell.adjust(1, 1, -1, -1);
            painter.setPen(Qt::black);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            cell.adjust(1, 1, -1, -1);
        }
        painter.fillRect(cell, ToQColor(PaletteColor(table, i)));
    }
}

CPaletteDialog::EditorRunner CPaletteDialog::SetEditorRunner(EditorRunner runner)
{
    // The former runner is returned, so that a caller can put it back.
    return std::exchange(Runner(), std::move(runner));
}

CPaletteDialog::CPaletteDialog(QWidget* anchor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Without tracking, moves with no button held would not arrive, and the grab could not be let
    // go over the button.
    setMouseTracking(true);
    if (anchor)
        m_anchor = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    else if (parent)
        m_anchor = QRect(parent->mapToGlobal(QPoint(0, 0)), QSize(0, 0));
    const QRect grid = GridRect();
    m_paletteButton = new CBitmapButton(this);
    m_paletteButton->LoadBitmaps(QStringLiteral("PALETTE"), QSize(kButtonWidth, kButtonHeight));
    m_paletteButton->setToolTip(QStringLiteral("PALETTE"));
    m_paletteButton->setAccessibleName(QStringLiteral("PALETTE"));
    // Right-aligned below the grid: one pixel past its right edge, 5 below it.
    m_paletteButton->setGeometry(grid.right() + 2 - kButtonWidth, grid.bottom() + 1 + kButtonGap,
                                 kButtonWidth, kButtonHeight);
    connect(m_paletteButton, &CBitmapButton::clicked, this, &CPaletteDialog::OnPalette);
    // With 256-pixel sides for the grid this comes to 266 x 292.
    setFixedSize(grid.width() + 2 * kMargin + 2, grid.height() + kButtonHeight + 3 * kMargin + 2);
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
    // Whole rows above the point times the columns, plus whole cells to its left; both divisions
    // drop the remainder.
    return (point.y() - grid.top()) / kCellSize * kPaletteColumns + (point.x() - grid.left()) / kCellSize;
}

int CPaletteDialog::MarkedCell() const
{
    const PaletteTable& table = GetPalette();
    for (int i = 0; i < kPaletteColumns * kPaletteRows; ++i) {
        // Where several cells hold the same colour, the lowest index is the one marked.
        if (PaletteColor(table, i) == m_color)
            return i;
    }
    return -1;
}

// Below the anchor if the height fits, otherwise above it. For a 292-pixel picker and an anchor 20
// high at y = 1000 on a 1080 screen, 1020 + 292 is too far down, so it goes to y = 708. The inner
// max keeps the clamp's bounds in order on a screen narrower than the picker.
QPoint CPaletteDialog::PlaceFor(const QRect& screen) const
{
    QPoint at(m_anchor.left(), m_anchor.top() + m_anchor.height());
    if (at.y() + height() > screen.top() + screen.height())
        at.setY(m_anchor.top() - height());
    // Sideways too the picker stays on the screen.
    at.setX(
        std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - width())));
    return at;
}

void CPaletteDialog::showEvent(QShowEvent* event)
{
    // An anchor whose centre lies on no screen falls back to the primary one.
    const QScreen* screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(PlaceFor(screen->geometry()));
    QDialog::showEvent(event);
    // Clicks anywhere come here, so that one outside the picker cancels it.
    grabMouse();
}

void CPaletteDialog::hideEvent(QHideEvent* event)
{
    // The grab must end with the picker, or other windows would get no mouse.
    releaseMouse();
    QDialog::hideEvent(event);
}

void CPaletteDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Over the "PALETTE" button the capture is let go, so that the button works.
    if (m_paletteButton->geometry().contains(event->position().toPoint()))
        releaseMouse();
    else if (QWidget::mouseGrabber() != this)
        grabMouse();
}

void CPaletteDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawPaletteGrid(painter, GridRect(), kCellSize, MarkedCell());
}

void CPaletteDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return; // the release cancels
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_paletteButton->geometry().contains(point)) {
        // Captured while over the button: the press is the button's.
        releaseMouse();
        QDialog::mousePressEvent(event);
        return;
    }
    // Points outside the window arrive through the grab and fall off the grid, so they give -1
    // like any other miss.
    const int cell = event->button() == Qt::LeftButton ? CellAt(point) : -1;
    if (cell < 0) {
        reject();
        return;
    }
    m_color = PaletteColor(GetPalette(), cell);
    accept();
}

void CPaletteDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        reject();
}

// The editor needs the mouse, so the grab is released before it opens and taken back once it has
// closed.
void CPaletteDialog::OnPalette()
{
    releaseMouse();
    const PaletteTable saved = GetPalette();
    bool ok = false;
    if (Runner()) {
        ok = Runner()(this);
    } else {
        CPaletteConfigDlg editor(this);
        ok = editor.exec() == QDialog::Accepted;
    }
    // Restoring here as well covers an installed runner, which need not undo its own changes.
    if (!ok)
        GetPalette() = saved;
    // The colours may have changed, and with them the cell that matches m_color.
    update();
    grabMouse();
}
