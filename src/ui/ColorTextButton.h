#pragma once

#include "ui/ColorButton.h"

// A colour button with its caption drawn in the colour instead of a swatch; disabled or without a
// colour it shows no caption.
class CColorTextButton : public CColorButton
{
    Q_OBJECT
public:
    using CColorButton::CColorButton;

protected:
    void DrawContent(class QPainter& painter, const QRect& inner) override;
};
