#pragma once

#include "platform/gdi/WinTypes.h"
#include "ui/ToolButton.h"

#include <QRect>

// A tool button that paints its colour into a bar over the picture; pale grey while disabled.
class CColorToolButton : public CToolButton
{
    Q_OBJECT
public:
    static constexpr COLORREF kDisabledBarColor = 0xF9F6F6; // red 246, green 246, blue 249

    explicit CColorToolButton(QWidget* parent = nullptr);

    void SetColorBar(const QRect& bar) { m_colorBar = bar; }
    QRect GetColorBar() const { return m_colorBar; }
    // -1 (no colour) paints nothing into the bar.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

    // The colour the bar shows in a state.
    static COLORREF BarColor(COLORREF color, int state);

protected:
    void DrawItem(QPainter& painter) override;

private:
    QRect m_colorBar;
    COLORREF m_color = 0;
};
