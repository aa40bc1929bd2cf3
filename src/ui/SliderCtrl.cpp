/*
 * Matches each noted slider action with the value change that follows it and emits both as one
 * scrolled signal. m_pendingCode carries the code between the two steps, and -1 means there is
 * nothing to report.
 */
#include "ui/SliderCtrl.h"

#include "ui/ScrollBar.h"

CSliderCtrl::CSliderCtrl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &CSliderCtrl::OnAction);
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        emit scrolled(CScrollBar::SB_THUMBPOSITION, value());
        emit scrolled(CScrollBar::SB_ENDSCROLL, value());
    });
}

void CSliderCtrl::SetRange(int min, int max)
{
    setRange(min, max);
}

void CSliderCtrl::SetPos(int pos)
{
    // Dropping a noted code first makes sliderChange return before it emits.
    m_pendingCode = -1;
    setValue(pos);
}

void CSliderCtrl::SetTicFreq(int freq)
{
    setTickInterval(freq);
    if (freq > 0 && tickPosition() == NoTicks)
        setTickPosition(orientation() == Qt::Horizontal ? TicksBelow : TicksRight);
}

void CSliderCtrl::OnAction(int action)
{
    m_pendingCode = CScrollBar::CodeOfAction(action);
}

void CSliderCtrl::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change != SliderValueChange || m_pendingCode < 0)
        return;
    const int code = m_pendingCode;
    // Cleared before the signal, so a handler that changes the value does not trigger a second
    // report.
    m_pendingCode = -1;
    emit scrolled(code, value());
}
