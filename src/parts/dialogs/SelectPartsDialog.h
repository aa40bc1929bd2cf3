#pragma once

#include "parts/FigurePartShape.h"

#include <QDialog>
#include <QRect>

#include <vector>

class QPainter;
class QPushButton;
class QScrollBar;

// "図形部品の選択": the shapes of the figure-parts library in a scrolling grid of five columns and five
// visible rows; a click selects a shape, a double click or OK takes it.
class CSelectPartsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 441;
    static constexpr int kColumns = 5;
    static constexpr int kVisibleRows = 5;
    static constexpr int kCell = 62;
    static constexpr int kGridLeft = 20;
    static constexpr int kGridTop = 20;
    static constexpr int kGridRight = 330;
    static constexpr int kGridBottom = 330;

    explicit CSelectPartsDialog(QWidget* parent = nullptr);

    // Reads "Novar2.pts" of the program folder in place of the shapes held; shows the message and
    // answers false when it cannot.
    bool LoadFigureParts();
    // The chosen shape, owned by the dialog; null without a valid selection.
    const FIGURE_PART_SHAPE* GetSelectedShape() const;

    int GetScrollPos() const { return m_nScrollPos; }
    int GetMaxScrollPos() const { return m_nMaxScroll; }
    int GetSelectedIndex() const { return m_nSelected; }
    int GetShapeCount() const { return m_nCount; }
    // The cell of the library's shape index in dialog pixels at the present scroll position.
    QRect CellRect(int index) const;

    QScrollBar* ScrollBar() const { return m_scrollBar; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // Closes with OK only while a shape is selected.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void InitDialog();
    void SetScrollPos(int position);
    void InvalidateCell(int index);
    bool HasSelection() const { return m_nSelected >= 0 && m_nSelected < m_nCount; }
    static void DrawShape(QPainter& painter, const FIGURE_PART_SHAPE& shape, const QRect& cell);

    int m_nScrollPos = 0;
    int m_nCount = 0;
    int m_nMaxScroll = 0;
    int m_nSelected = -1;
    std::vector<FIGURE_PART_SHAPE> m_shapes;

    QScrollBar* m_scrollBar = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
