#include "edit/KxScrollTool.h"

#include "edit/KxToolManager.h"
#include "model/KxEventDefine.h"

void CKxScrollTool::OnButtonDown(CKxPartsContainer* page, UINT flags, DPoint point)
{
    m_anchor = point;
    m_pContext->LPtoDP(&m_anchor);
    m_bDragging = 1;
    TakeCapture();
    SetToolCursor(page, flags, point);
}

void CKxScrollTool::OnMouseMove(CKxPartsContainer* page, UINT flags, DPoint point)
{
    if (m_bDragging) {
        DPoint device = point;
        m_pContext->LPtoDP(&device);
        const DPoint anchor = m_anchor;
        m_pContext->ScrollBy(anchor, point);
        // The anchor follows the mouse along each axis that scrolled.
        if (RoundToInt(anchor.x - device.x) != 0)
            m_anchor.x = device.x;
        if (RoundToInt(anchor.y - device.y) != 0)
            m_anchor.y = device.y;
    }
    SetToolCursor(page, flags, point);
}

void CKxScrollTool::OnButtonUp(CKxPartsContainer* page, UINT flags, DPoint point)
{
    m_bDragging = 0;
    DropCapture();
    SetToolCursor(page, flags, point);
}

bool CKxScrollTool::End(bool, CKxPartsContainer*, bool returnToSelect)
{
    // A drag ended before its release lets the mouse go as the release would.
    if (m_bDragging)
        DropCapture();
    m_bDragging = 0;
    if (returnToSelect)
        RequestEndKind();
    return true;
}
