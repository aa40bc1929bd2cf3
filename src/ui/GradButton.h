#pragma once

#include <QPushButton>

struct GRADIENT_STYLE;

// A button showing one gradient as a sample: one run of its colours at the button's height as the
// resolution, inside a white face and, when selected, a black frame.
class CGradButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CGradButton(QWidget* parent = nullptr);

    const GRADIENT_STYLE* m_pStyle = nullptr; // the owner's; null shows only the face
    int m_nSelected = 0;
    int m_nFrameWidth = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};
