/*
 * Translates QScrollBar's action and release signals into scroll codes for the owner, undoing
 * line, page and end steps so that the owner decides the new position.
 */
#include "ui/ScrollBar.h"

#include <algorithm>

CScrollBar::CScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &CScrollBar::OnAction);
    // A finished drag sends two codes in order: the final thumb position, then the end of
    // scrolling.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        emit scrolled(SB_THUMBPOSITION, sliderPosition());
        emit scrolled(SB_ENDSCROLL, value());
    });
}

void CScrollBar::SetScrollInfo(int min, int max, int page, int pos)
{
    page = std::max(0, page);
    setPageStep(std::max(1, page));
    // For 0 to 100 with a page of 10 the thumb runs from 0 to 90; a page larger than the range
    // pins it at min.
    setRange(min, std::max(min, max - page));
    setValue(pos);
}

void CScrollBar::SetScrollPos(int pos)
{
    setValue(pos);
}

int CScrollBar::CodeOfAction(int action)
{
    switch (action) {
    case SliderSingleStepSub:
        return SB_LINEUP;
    case SliderSingleStepAdd:
        return SB_LINEDOWN;
    case SliderPageStepSub:
        return SB_PAGEUP;
    case SliderPageStepAdd:
        return SB_PAGEDOWN;
    case SliderToMinimum:
        return SB_TOP;
    case SliderToMaximum:
        return SB_BOTTOM;
    case SliderMove:
        return SB_THUMBTRACK;
    default:
        return -1;
    }
}

void CScrollBar::OnAction(int action)
{
    const int code = CodeOfAction(action);
    if (code < 0)
        return;
    if (code == SB_THUMBTRACK) {
        emit scrolled(code, sliderPosition());
        return;
    }
    // The step is the owner's to make: the bar stays where it was unless the owner moves it.
    const int thumb = value();
    // Qt emits actionTriggered before it takes the slider position over as the value, so resetting
    // it here cancels the step.
    setSliderPosition(thumb);
    emit scrolled(code, thumb);
}
