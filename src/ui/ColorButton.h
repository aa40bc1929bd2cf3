#pragma once

#include "platform/gdi/WinTypes.h"

#include <QPushButton>

// A push button showing a colour swatch on a button face; -1 and a disabled button show the bare face.
// A click is the owner's to handle (it opens the colour picker).
class CColorButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;

    explicit CColorButton(QWidget* parent = nullptr);

    // Sets the colour and redraws the button.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    // Opens the colour picker at the button; true when a colour was chosen and set.
    bool Pick();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The content over the face's inner area.
    virtual void DrawContent(class QPainter& painter, const QRect& inner);

private:
    COLORREF m_color = kNoColor;
};
