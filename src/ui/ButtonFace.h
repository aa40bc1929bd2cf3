#pragma once

#include <QRect>

class QPainter;
class QWidget;

// Whether owner-drawn buttons draw the style's push-button panel (true) or their own classic face.
// The answer is true; tests force the classic face.
bool UseVisualStyles();
void SetUseVisualStyles(bool use);

// The states an owner-drawn button draws.
struct ButtonFaceState
{
    bool pressed = false;
    bool disabled = false;
    bool focus = false;
};

// Draws the face of button over r and answers the area left for its content: themed, the style's
// panel shrunk by 2; classic, a black frame and the raised or sunken 3D edges, the sunken area moved
// one pixel right and down.
QRect DrawButtonFace(QPainter& painter, const QWidget& button, QRect r, const ButtonFaceState& state);
