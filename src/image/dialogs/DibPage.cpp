/*
 * Supplies what the image-effect pages share: numbered controls, the preview rendered into an
 * image, and mouse events turned into crop-frame drags. A repaint of the preview control calls
 * RenderPreview, which fills an image with the window colour and hands it to the derived page's
 * DrawPreview. Edits reach the screen through RefreshPreview, and mouse input arrives through the
 * virtual OnPreviewMouse.
 */
#include "image/dialogs/DibPage.h"

#include "document/DibKirinuki.h"
#include "image/CropFrame.h"
#include "image/DIB.h"
#include "image/dialogs/DrawnControl.h"
#include "platform/gdi/DeviceContext.h"
#include "ui/AppResources.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QLineEdit>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CDibPage::CDibPage(const QString& caption, QWidget* parent) : CPropertyPage(caption, parent) {}

QWidget* CDibPage::MakePreview(QSize size)
{
    // Both callbacks capture the page and end in virtual calls, so a derived page's DrawPreview
    // and OnPreviewMouse run although the control is made here.
    m_preview = new CDrawnControl(
        this, size, [this](QPainter& painter) { painter.drawImage(0, 0, RenderPreview()); },
        [this](QMouseEvent* event) { OnPreviewMouse(event); });
    SetControlId(m_preview, kPreviewControlId);
    return m_preview;
}

CSliderCtrl* CDibPage::MakeSlider(int id, int min, int max, int tickEvery, int pageStep)
{
    auto* slider = Make(id, new CSliderCtrl(Qt::Horizontal, this));
    slider->SetRange(min, max);
    slider->SetLineSize(1);
    slider->SetPageSize(pageStep);
    slider->SetTicFreq(tickEvery);
    return slider;
}

QLineEdit* CDibPage::MakeEdit(int id)
{
    auto* edit = Make(id, new QLineEdit(this));
    edit->setFixedWidth(56);
    return edit;
}

CSpinButtonCtrl* CDibPage::MakeSpin(int id, int lower, int upper, QLineEdit* buddy)
{
    auto* spin = Make(id, new CSpinButtonCtrl(this));
    spin->SetRange(lower, upper);
    spin->SetBuddy(buddy, false);
    return spin;
}

RECT CDibPage::PreviewArea() const
{
    if (!m_preview)
        return RECT{};
    return RECT{1, 1, m_preview->width() - 1, m_preview->height() - 1};
}

QImage CDibPage::RenderPreview()
{
    // Without a preview control the image is 1 x 1, so DrawPreview still gets a surface;
    // PreviewArea is then an empty rectangle.
    const QSize size = m_preview ? m_preview->size() : QSize(1, 1);
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    platform::DeviceContext dc(image);
    DrawPreview(dc);
    return image;
}

RECT CDibPage::FitInto(const RECT& area, int w, int h)
{
    return GetImageBox(area, SIZE{w, h});
}

// Scales by the ratio of the widths and rounds: a block of 20 on a 1024-pixel picture becomes 20 *
// 256 / 1024 = 5 in a 256-pixel image. A scaled block is at least 1; blocks of 1 or less, or an
// unknown width, pass through unchanged.
int CDibPage::PreviewBlock(int block, int width) const
{
    if (m_nSourceWidth <= 0 || width <= 0 || block <= 1)
        return block;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(block) * width / m_nSourceWidth)));
}

int CDibPage::SourceWidth() const
{
    if (m_nSourceWidth > 0)
        return m_nSourceWidth;
    return m_pDib ? m_pDib->m_width : 0;
}

void CDibPage::RefreshPreview()
{
    // The cache goes first, since a repaint that found it filled would show the state before the
    // edit.
    ClearCache();
    InvalidatePreview(this);
}

void CDibPage::OnPreviewMouse(QMouseEvent*) {}

bool CDibPage::HandleCropMouse(CDibKirinuki& frame, QMouseEvent* event, const RECT& moveBox)
{
    const QPoint at = event->position().toPoint();
    const POINT p{at.x(), at.y()};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::RightButton && m_bCropDragging) {
            frame.EndDrag(true);
            m_bCropDragging = false;
            m_preview->releaseMouse();
            m_preview->unsetCursor();
            return true;
        }
        if (event->button() != Qt::LeftButton || m_bCropDragging || !frame.BeginDrag(p))
            return false;
        m_bCropDragging = true;
        m_preview->grabMouse();
        // A handle index of 0 or more means resizing, a negative one moving the whole frame. The
        // cursor lookup counts handles from 1, hence the added one.
        m_preview->setCursor(frame.m_nDragHandle >= 0
                                 ? QCursor(CCropFrame::GetSizingCursor(frame.m_nDragHandle + 1))
                                 : LoadAppCursor(AppCursor::Move));
        return true;
    case QEvent::MouseMove:
        if (m_bCropDragging)
            return frame.DragTo(p, PreviewArea(), moveBox);
        if (const int handle = CCropFrame::HitTestHandle(frame.m_cropFrame, p); handle >= 0)
            m_preview->setCursor(CCropFrame::GetSizingCursor(handle + 1));
        else
            m_preview->unsetCursor();
        return false;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton || !m_bCropDragging)
            return false;
        frame.EndDrag(false);
        m_bCropDragging = false;
        m_preview->releaseMouse();
        m_preview->unsetCursor();
        return true;
    default:
        return false;
    }
}
