/*
 * Lets the user crop a picture by dragging a rectangle over it. m_frame works on the same record
 * as the page, so a drag changes the crop there and the preview is then redrawn from it.
 * LayoutFrame() has to run before drawing or dragging, because both take the picture's box from
 * m_frame. Drawing goes from the picture to the grey area around the figure's outline and last to
 * the crop frame.
 */
#include "image/dialogs/DibTrimming.h"

#include "image/DIB.h"
#include "parts/KxBezierParts.h"
#include "parts/KxPolyParts.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "records/ImageEffect.h"

#include <QGridLayout>
#include <QPushButton>

#include <cmath>

CDibTrimming::CDibTrimming(QWidget* parent) : CDibPage(QStringLiteral(" 切り抜き "), parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakePreview(QSize(375, 350)), 0, 0, 2, 1);
    auto* reset = Make(kResetId, new QPushButton(QStringLiteral("リセット"), this));
    grid->addWidget(reset, 0, 1, Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    connect(reset, &QPushButton::clicked, this, &CDibTrimming::Reset);
}

bool CDibTrimming::OnInitDialog()
{
    CDibPage::OnInitDialog();
    LayoutFrame();
    UpdateData(false);
    return true;
}

void CDibTrimming::LayoutFrame()
{
    m_frame.m_pEffect = m_pEffect;
    const SIZE picture = m_pDib ? SIZE{m_pDib->m_width, m_pDib->m_height} : SIZE{};
    // With no picture the size passed on is 0 by 0.
    const RECT box = GetImageBox(PreviewArea(), picture);
    // The full frame here is the picture's own box, not a label's shape.
    m_frame.LayoutFrames(box, RECT{0, 0, box.right - box.left, box.bottom - box.top});
}

RECT CDibTrimming::CropRect() const
{
    // Laid out on a copy, so that asking for the rectangle leaves m_frame as it is. A box from
    // (20, 30) to (220, 180) gives a full frame of 200 by 150 at the origin.
    CDibKirinuki placed = m_frame;
    const RECT& box = m_frame.m_areaBox;
    placed.LayoutFrames(box, RECT{0, 0, box.right - box.left, box.bottom - box.top});
    return placed.m_cropFrame;
}

void CDibTrimming::Reset()
{
    if (!m_pEffect)
        return;
    m_pEffect->clipWidthPct = m_pEffect->clipHeightPct = 100;
    m_pEffect->clipOffsetXPct = m_pEffect->clipOffsetYPct = 0;
    LayoutFrame();
    m_pEffect->cropAngle = 0.0;
    UpdateData(false);
    InvalidatePreview(this);
}

void CDibTrimming::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (m_pDib && m_pEffect) {
        const RECT& box = m_frame.m_areaBox;
        // The angle goes to DrawEx() in whole degrees, cut towards zero: 12.7 becomes 12 and -12.7
        // becomes -12.
        if (m_pEffect->cropAngle != 0.0)
            m_pDib->DrawEx(dc, box, nullptr, 0, static_cast<int>(std::trunc(m_pEffect->cropAngle)), false,
                           false, false, 0, false, false);
        else
            m_pDib->Draw(dc, box, false, false);
    }
    if (m_pEffect) {
        const RECT q = CropRect();
        const platform::Pen oldPen = dc.SelectObject(platform::Pen(PS_SOLID, 0, RGB(0, 0, 0)));
        const platform::Brush oldBrush = dc.SelectObject(platform::Brush(kOutsideShape));
        // The outline has to change the clip before the rectangle is filled, and the fill then
        // stays out of the figure.
        TraceOutline(dc, q);
        dc.Rectangle(q);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    // Restoring drops both the outline's clip and the preview's, so the crop frame is drawn whole,
    // even where it crosses the figure.
    dc.RestoreDC(saved);
    m_frame.DrawCropFrame(dc, area, !IsCropDragging());
}

void CDibTrimming::TraceOutline(platform::DeviceContext& dc, const RECT& q)
{
    bool traced = false;
    // The polygon part wins if both are set; with neither, the clip stays as it is.
    if (m_pPolyPart)
        traced = m_pPolyPart->MakePathInRect(dc, q.left, q.top, q.right, q.bottom);
    else if (m_pBezierPart)
        traced = m_pBezierPart->MakePathInRect(dc, q.left, q.top, q.right, q.bottom);
    // The traced shape is cut out of the clip, so the grey rectangle leaves the picture inside it.
    if (traced)
        dc.SelectClipPath(RGN_XOR);
}

void CDibTrimming::OnPreviewMouse(QMouseEvent* event)
{
    if (!m_pEffect)
        return;
    const RECT& box = m_frame.m_areaBox;
    // Ten pixels in from each side: a box from 0 to 200 gives 10 to 190.
    const RECT moveBox{box.left + 10, box.top + 10, box.right - 10, box.bottom - 10};
    if (HandleCropMouse(m_frame, event, moveBox))
        InvalidatePreview(this);
}
