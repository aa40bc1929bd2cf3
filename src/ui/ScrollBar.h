#pragma once

#include <QScrollBar>

// A scroll bar that hands each of the user's actions to its owner as a scroll code with the thumb's
// position and leaves the moving to the owner, which decides the new position (SetScrollPos). Only
// a drag of the thumb moves it by itself, as the thumb has to follow the pointer.
class CScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    enum ScrollCode
    {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8,
    };

    explicit CScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The scroll code of a slider action (trackbars report the same codes), -1 for none.
    static int CodeOfAction(int action);

    // Range from min to max with a page of page (the thumb's size), and the position; max is the
    // last value the page may start at plus the page, as scroll information gives it.
    void SetScrollInfo(int min, int max, int page, int pos);
    void SetScrollPos(int pos);
    int GetScrollPos() const { return value(); }

signals:
    void scrolled(int code, int thumbPos);

private:
    void OnAction(int action);
};
