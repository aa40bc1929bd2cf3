#pragma once

#include "records/ImageEffect.h"

#include <QPushButton>

// A button showing one pattern-blur preset as a grey soft-edged mask; the chosen one gets a blue
// frame. Disabled, it shows the mask in light greys only and no frame.
class CBokashiButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CBokashiButton(QWidget* parent = nullptr);

    const PATTERN_BLUR* m_pPreset = nullptr; // the page's; null shows nothing
    int m_nSelected = 0;
    int m_nFrameWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The preset's mask picture at size, each grey v lightened to 191 + (255 - 191) * v / 255 when
// lightened; a null image when no mask can be made.
QImage BokashiPicture(const PATTERN_BLUR& preset, QSize size, bool lightened);
