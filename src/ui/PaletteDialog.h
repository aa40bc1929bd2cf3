#pragma once

#include "platform/gdi/WinTypes.h"

#include <QDialog>
#include <QRect>

// The pop-up colour picker: the user palette's 16 x 16 cells under the invoking control (above it
// where the screen ends). A click on a cell takes its colour and ends with OK; any other click cancels.
class CPaletteDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCellSize = 16;
    static constexpr int kMargin = 4;

    // anchor: the invoking control, or null to open at the parent.
    CPaletteDialog(QWidget* anchor, QWidget* parent);

    // In and out.
    COLORREF m_color = 0;

    // The grid in client pixels.
    QRect GridRect() const;
    // The cell index under a client point, -1 off the grid.
    int CellAt(QPoint point) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect m_anchor;
};
