#pragma once

#include <QPoint>

class RulerBar;

// The cursor marks a view keeps on its two rulers. A mark moves by being drawn again at its old place
// (erasing it) and then at the new one.
class RulerMarks
{
public:
    // The rulers whose marks follow the mouse; null when the rulers are hidden.
    void SetRulers(RulerBar* horizontal, RulerBar* vertical);
    // The rulers were repainted: no mark is shown any more.
    void Reset();
    // Moves the marks to a client point; without both rulers there are none. With fromKnownPoint a
    // mark moves only from a last point inside the client area, so the first move shows none.
    void Follow(QPoint client, bool fromKnownPoint);

private:
    RulerBar* m_pHorizontal = nullptr;
    RulerBar* m_pVertical = nullptr;
    QPoint m_last{-1000, -1000};
    bool m_bShownX = false;
    bool m_bShownY = false;
};
