/*
 * Tracks the mouse with one mark per ruler. Each axis works on its own: its mark moves only when
 * that coordinate changed, and its shown flag tells whether an old mark has to be erased first.
 */
#include "edit/RulerMarks.h"

#include "edit/RulerBar.h"

void RulerMarks::SetRulers(RulerBar* horizontal, RulerBar* vertical)
{
    m_pHorizontal = horizontal;
    m_pVertical = vertical;
    Reset();
}

void RulerMarks::Reset()
{
    m_bShownX = false;
    m_bShownY = false;
    // Negative coordinates make the next Follow with fromKnownPoint record its point without
    // drawing.
    m_last = QPoint(-1000, -1000);
}

void RulerMarks::Follow(QPoint client, bool fromKnownPoint)
{
    if (!m_pHorizontal || !m_pVertical) {
        Reset();
        return;
    }
    if ((!fromKnownPoint || m_last.x() >= 0) && m_last.x() != client.x()) {
        if (m_bShownX)
            m_pHorizontal->UpdateCursorMark(m_last.x());
        m_pHorizontal->UpdateCursorMark(client.x());
        m_bShownX = true;
    }
    if ((!fromKnownPoint || m_last.y() >= 0) && m_last.y() != client.y()) {
        if (m_bShownY)
            m_pVertical->UpdateCursorMark(m_last.y());
        m_pVertical->UpdateCursorMark(client.y());
        m_bShownY = true;
    }
    m_last = client;
}
