#pragma once

#include "platform/gdi/WinTypes.h"

#include <QDialog>
#include <QRect>

#include <functional>

class CBitmapButton;

// The pop-up colour picker: the user palette's 16 x 16 cells under the invoking control (above it
// where the screen ends, and kept inside the screen sideways). A click on a cell takes its colour and
// ends with OK; any other click, or a right-button release, cancels. "PALETTE" opens the palette
// editor; the picker stays open and takes back the table as it was unless the editor ends with OK.
class CPaletteDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCellSize = 16;
    static constexpr int kMargin = 4;

    // Runs the palette editor over parent; true when it ended with OK. Tests replace it.
    using EditorRunner = std::function<bool(QWidget* parent)>;
    static EditorRunner SetEditorRunner(EditorRunner runner);

    // anchor: the invoking control, or null to open at the parent.
    CPaletteDialog(QWidget* anchor, QWidget* parent);

    // In and out.
    COLORREF m_color = 0;
    // In screen coordinates; the caller may replace it before the picker is shown.
    QRect m_anchor;

    // The grid in client pixels.
    QRect GridRect() const;
    // The cell index under a client point, -1 off the grid.
    int CellAt(QPoint point) const;
    // The first cell holding m_color, -1 when none does.
    int MarkedCell() const;
    CBitmapButton* PaletteButton() const { return m_paletteButton; }
    // Where the picker goes for its anchor on a screen.
    QPoint PlaceFor(const QRect& screen) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnPalette();

    CBitmapButton* m_paletteButton = nullptr;
};

// The 16 x 16 cells of the user palette drawn into grid, one cell marked (-1 none).
void DrawPaletteGrid(class QPainter& painter, const QRect& grid, int cellSize, int marked);
