/*
 * Paints a preview of the background on its label. Render fills an image with the surround colour,
 * asks LabelRect for the label's place and clip, and then paints the background either directly
 * or, when it has softness, through the masked route; paintEvent copies the result to the widget.
 * Both routes end in PaintBackground, which needs m_pBackground, so Render stops at the plain
 * surround without one.
 */
#include "ui/BackGroundCheckPage.h"

#include "document/DibKirinuki.h"
#include "parts/KxBackGround.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "records/ImageEffect.h"
#include "ui/SoftenedBackground.h"

#include <QPainter>

#include <algorithm>

namespace {

// The colour around the page in the layout view.
const QColor kSurround(128, 128, 128);

} // namespace

CBackGroundCheckPage::CBackGroundCheckPage() : CPropertyPage(QStringLiteral(" 背景確認 "))
{
    setMinimumSize(300, 300);
}

QRect CBackGroundCheckPage::PreviewSquare(const QSize& size)
{
    // The shorter side decides: a 300 by 200 frame gives a 200 square at 50, 0.
    const int side = std::min(size.width(), size.height());
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

QRect CBackGroundCheckPage::LabelRect(const QSize& size, QRect* clip) const
{
    const QRect square = PreviewSquare(size);
    // A tenth comes off each side, so a 300 square leaves a 240 frame starting 30 in. This frame
    // is both label and clip until the areas supply something better.
    const QRect frame = square.adjusted(square.width() / 10, square.height() / 10, -square.width() / 10,
                                        -square.height() / 10);
    *clip = frame;
    if (!m_pDocument || !m_pBackground)
        return frame;
    // The page's record with the crop at full size, so that the label shows the whole background.
    IMAGE_EFFECT effect = m_pBackground->m_effect;
    // These changes go to a local copy, so the background keeps its own crop.
    effect.clipWidthPct = effect.clipHeightPct = 100;
    effect.clipOffsetXPct = effect.clipOffsetYPct = 0;
    effect.cropAngle = 0;
    CDibKirinuki layout;
    layout.m_pEffect = &effect;
    layout.LoadLayoutAreas(*m_pDocument);
    RECT bounds{};
    if (!layout.GetAreaBounds(&bounds))
        return frame;
    // QRect's right and bottom are inclusive and RECT's are exclusive, hence the added 1 here and
    // below.
    const RECT box{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
    const RECT fitted = FitAspectRect(bounds, box);
    // The fitted rectangle's right and bottom serve as a width and height: a fitted 240 by 120 in
    // a 240 square frame is lowered by 60.
    const QRect label(frame.left() + (frame.width() - fitted.right) / 2,
                      frame.top() + (frame.height() - fitted.bottom) / 2, fitted.right, fitted.bottom);
    layout.m_areaBox = RECT{label.left(), label.top(), label.right() + 1, label.bottom() + 1};
    RECT region{}, last{};
    const RECT target{0, 0, label.width(), label.height()};
    // When no region can be made the clip stays the whole frame, while the label still has the
    // areas' aspect.
    if (layout.MakeAreaRegion(&region, target, bounds, &last))
        *clip = QRect(QPoint(region.left, region.top), QPoint(region.right - 1, region.bottom - 1));
    return label;
}

bool CBackGroundCheckPage::HasCentreHole(int labelKind)
{
    return labelKind == 0 || labelKind == 8 || labelKind == 9;
}

QImage CBackGroundCheckPage::Render(const QSize& size) const
{
    // A QImage of zero size is null and cannot be painted on, so each side is at least 1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(kSurround);
    if (!m_pBackground)
        return image;
    QRect clip;
    const QRect label = LabelRect(image.size(), &clip);
    platform::DeviceContext dc(image);
    dc.IntersectClipRect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
    if (m_pBackground->GetSoftness() == 0)
        PaintBackground(dc, DRect{static_cast<double>(label.left()), static_cast<double>(label.top()),
                                  static_cast<double>(label.right() + 1),
                                  static_cast<double>(label.bottom() + 1)});
    else
        PaintSoftened(dc, label);
    return image;
}

void CBackGroundCheckPage::PaintBackground(platform::DeviceContext& dc, const DRect& target) const
{
    // The background paints itself as a preview only while this page paints it.
    m_pBackground->m_nSmallPreview = 1;
    m_pBackground->Paint(dc, nullptr, &target, m_nLabelKind);
    m_pBackground->m_nSmallPreview = 0;
}

void CBackGroundCheckPage::PaintSoftened(platform::DeviceContext& dc, const QRect& label) const
{
    const int width = label.width();
    const int height = label.height();
    // The shape is measured from the label's own corner, whereas box and target below are in image
    // coordinates.
    platform::Region shape;
    shape.CreateRectRgn(0, 0, width, height);
    // The hole is a circle a third of the shorter side across: a 240 square label gets one of 80,
    // from 80 to 160 both ways. With the soft edge switched on the shape stays a full rectangle.
    if (HasCentreHole(m_nLabelKind) && m_pBackground->m_nEdgeSoft == 0) {
        const int side = std::min(width, height) / 3;
        const int left = (width - side) / 2;
        const int top = (height - side) / 2;
        platform::Region hole;
        hole.CreateEllipticRgn(left, top, left + side, top + side);
        shape.CombineRgn(shape, hole, RGN_DIFF);
    }
    const RECT box{label.left(), label.top(), label.left() + width, label.top() + height};
    const DRect target{static_cast<double>(box.left), static_cast<double>(box.top),
                       static_cast<double>(box.right), static_cast<double>(box.bottom)};
    // The callback paints at the label's image coordinates into whichever context it is handed.
    PaintSoftenedBackground(dc, box, shape, *m_pBackground,
                            [&](platform::DeviceContext& memory) { PaintBackground(memory, target); });
}

void CBackGroundCheckPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render(size()));
}
