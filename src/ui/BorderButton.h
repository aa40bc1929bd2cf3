#pragma once

#include <QPushButton>

class BorderSampleSource;
struct BORDER_ENTRY;

// A button showing one registered outline style as a sample character; the chosen one gets a black
// frame. The sample comes from the source, the dialog's font sheet; without one the face stays white.
class CBorderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CBorderButton(QWidget* parent = nullptr);

    const BORDER_ENTRY* m_pStyle = nullptr; // the dialog's; null shows nothing
    int m_nSelected = 0;
    int m_nFrameWidth = 4;
    BorderSampleSource* m_pSource = nullptr; // not owned

protected:
    void paintEvent(QPaintEvent* event) override;
};
