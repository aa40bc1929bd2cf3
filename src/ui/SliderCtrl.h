#pragma once

#include <QSlider>

// A trackbar: it moves itself and then tells its owner how, with the scroll bar's codes
// (CScrollBar::ScrollCode; a release of the thumb reports SB_THUMBPOSITION and SB_ENDSCROLL) and the
// new position. Positions set by the owner are not reported.
class CSliderCtrl : public QSlider
{
    Q_OBJECT
public:
    explicit CSliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    void SetRange(int min, int max);
    void SetPos(int pos);
    int GetPos() const { return value(); }
    // Tick marks every freq positions (0 none).
    void SetTicFreq(int freq);
    void SetLineSize(int size) { setSingleStep(size); }
    void SetPageSize(int size) { setPageStep(size); }

signals:
    void scrolled(int code, int pos);

protected:
    void sliderChange(SliderChange change) override;

private:
    void OnAction(int action);

    int m_pendingCode = -1;
};
