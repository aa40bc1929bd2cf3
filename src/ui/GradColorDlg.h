#pragma once

#include "render/StopBarModel.h"

#include <QWidget>

class CColorButton;
class QPushButton;

// The colour-stop bar: the gradient's stops as markers over a sample of the run. A click adds an
// inner stop (at most six) and drags it, a marker drags, a double-click deletes; the ends are chosen
// for the colour button. Every change is announced with changed().
class CGradColorDlg : public QWidget
{
    Q_OBJECT
public:
    CGradColorDlg(const GRADIENT_STYLE& style, QWidget* parent);

    GRADIENT_STYLE GetStyle() const { return m_model.GetStyle(); }
    const StopBarModel& Model() const { return m_model; }
    int GetSelected() const { return m_nSelected; }
    int GetSelectedEnd() const { return m_nSelectedEnd; }
    COLORREF GetCurrentColor() const;

    // The marker strip (its width is the 0..100 scale) and the bar under it.
    QRect StripRect() const { return m_strip; }
    QRect BarRect() const { return m_bar; }
    int XOfPosition(int p) const;

    CColorButton* ColorButton() const { return m_color; }
    QPushButton* EqualizeButton() const { return m_equalize; }
    QPushButton* DeleteButton() const { return m_delete; }

    void DeleteSelected();
    void Equalize();

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect HitRect() const;
    int PosFromX(int x) const;
    void StartDrag(int index, int backupPosition, COLORREF backupColor);
    void EndDrag();
    void UpdateButtons();
    void Refresh();
    void OnColor();
    void DrawMarker(class QPainter& painter, int x, const QColor& fill) const;

    StopBarModel m_model;
    QRect m_strip;
    QRect m_bar;
    CColorButton* m_color = nullptr;
    QPushButton* m_equalize = nullptr;
    QPushButton* m_delete = nullptr;
    int m_nDrag = -1;
    int m_nBackupPosition = 0;
    COLORREF m_backupColor = 0;
    int m_nSelected = -1;
    int m_nSelectedEnd = 0;
};
