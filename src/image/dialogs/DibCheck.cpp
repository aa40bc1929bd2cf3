/*
 * Draws the picture as the sheet's settings leave it, by giving a processed copy to a temporary
 * photo part that draws itself. DrawPreview clones the working image, ApplyEffects works tone and
 * special effect into the clone, and PictureRect finds its place in pixels. That place is
 * converted to 0.1 mm units, and the device context is mapped so that the part's coordinates land
 * on the same pixels. Nothing is cached, so each paint runs the whole chain. m_pDib and m_pEffect
 * are required; m_pValues and m_pShadow may be null.
 */
#include "image/dialogs/DibCheck.h"

#include "calendar/PondrelPhotoParts.h"
#include "image/DIB.h"
#include "image/ReducedEffect.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rounds halves up for values from 0 upwards, which is what the callers here pass. The cast
// truncates towards zero, so negative values would round differently.
int Rounded(double v)
{
    return static_cast<int>(v + 0.5);
}

// rect turned into document units (0.1 mm) at the device's resolution.
DRect ToDocument(const RECT& rect, int dpiX, int dpiY)
{
    // An inch is 254 units of 0.1 mm, so at 96 dpi pixel 96 becomes 254.
    return DRect{rect.left * 254.0 / dpiX, rect.top * 254.0 / dpiY, rect.right * 254.0 / dpiX,
                 rect.bottom * 254.0 / dpiY};
}

// The box shrunk to the record's cut-out rectangle, as the part widens it again when it draws.
DRect CutOutBox(const DRect& box, const IMAGE_EFFECT& effect)
{
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    // Dividing by 200 gives each side half of what is cut away. In a box from 0 to 400 with width
    // 50 % and offset 10 %, the inset is 100 and the shift 40, giving 140 to 340.
    const double insetX = w * (100 - effect.clipWidthPct) / 200.0;
    const double insetY = h * (100 - effect.clipHeightPct) / 200.0;
    const double shiftX = w * effect.clipOffsetXPct / 100.0;
    const double shiftY = h * effect.clipOffsetYPct / 100.0;
    DRect cut{box.left + insetX + shiftX, box.top + insetY + shiftY, box.right - insetX + shiftX,
              box.bottom - insetY + shiftY};
    // A cut-out shifted past an edge is trimmed there and not pushed back: with an offset of 40 %
    // the same box gives 260 to 460, trimmed to 400.
    cut.left = std::max(cut.left, box.left);
    cut.top = std::max(cut.top, box.top);
    cut.right = std::min(cut.right, box.right);
    cut.bottom = std::min(cut.bottom, box.bottom);
    return cut;
}

} // namespace

CDibCheck::CDibCheck(QWidget* parent) : CDibPage(QStringLiteral(" イメージ確認 "), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakePreview(QSize(300, 260)), 0, Qt::AlignCenter);
}

RECT CDibCheck::PictureRect(const RECT& area, int w, int h, bool shadow, int offsetX, int offsetY)
{
    const RECT target{area.left + 10, area.top + 10, area.right - 10, area.bottom - 10};
    const int tw = target.right - target.left;
    const int th = target.bottom - target.top;
    // Covers an area too small for the margins as well as an empty picture, and keeps the
    // divisions below from dividing by zero.
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return RECT{};
    if (!shadow) {
        // The smaller ratio makes both sides fit. A 400 x 200 picture in a 300 x 260 area has 280
        // x 240 to fill, so the scale is 0.7 and the result 280 x 140, centred with its top at 60.
        const double scale = std::min(static_cast<double>(tw) / w, static_cast<double>(th) / h);
        const int sw = Rounded(w * scale);
        const int sh = Rounded(h * scale);
        const int left = target.left + (tw - sw) / 2;
        const int top = target.top + (th - sh) / 2;
        return RECT{left, top, left + sw, top + sh};
    }
    // Both offsets are percentages of the longer side, so equal percentages move the shadow
    // equally far across and down.
    const int longer = std::max(w, h);
    const int dx = platform::MulDiv(longer, offsetX, 100);
    const int dy = platform::MulDiv(longer, offsetY, 100);
    // Encloses the picture at 0, 0 and its shifted shadow. For 400 x 200 with offsets 10 and -10,
    // the box runs from 0, -40 to 440, 200, and this whole box is fitted.
    const RECT unionBox{std::min(0, dx), std::min(0, dy), std::max(w, w + dx), std::max(h, h + dy)};
    const int uw = unionBox.right - unionBox.left;
    const int uh = unionBox.bottom - unionBox.top;
    double scale = static_cast<double>(tw) / uw;
    if (Rounded(uh * scale) > th)
        scale = static_cast<double>(th) / uh;
    const int sw = Rounded(uw * scale);
    const int sh = Rounded(uh * scale);
    const int left = target.left + (tw - sw) / 2;
    const int top = target.top + (th - sh) / 2;
    // A shadow to the left or above pushes the picture right or down inside the fitted box. The
    // result is the picture's rectangle alone, without the shadow.
    const int imageLeft = left + Rounded(-unionBox.left * scale);
    const int imageTop = top + Rounded(-unionBox.top * scale);
    return RECT{imageLeft, imageTop, imageLeft + Rounded(w * scale), imageTop + Rounded(h * scale)};
}

IMAGE_EFFECT CDibCheck::ApplyEffects(CDIB& copy) const
{
    // The tone and the special effect go on the copy here, where an effect's reach can be scaled to
    // the copy's size; the part then shows the copy as it stands.
    IMAGE_EFFECT applied = *m_pEffect;
    if (!m_pEffect->effectKind && !m_pEffect->fadeOn && !m_pEffect->contrast && !m_pEffect->brightness &&
        !m_pEffect->blurLevel && !m_pEffect->colorizeMode && m_pEffect->gamma == 1.0)
        return applied;
    copy.ApplyToneSteps(*m_pEffect, applied);
    ApplySpecialEffectReduced(copy, *m_pEffect, SourceWidth());
    // What is now in the pixels is cleared in the returned record, or the part would apply it a
    // second time. The sheet's own record is not touched.
    applied.effectKind = 0;
    applied.fadeOn = 0;
    applied.contrast = 0;
    applied.brightness = 0;
    applied.blurLevel = 0;
    applied.colorizeMode = 0;
    applied.gamma = 1.0;
    return applied;
}

void CDibCheck::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pDib || !m_pEffect)
        return;
    const int saved = dc.SaveDC();
    // Must come before the mapping changes below, since the clip rectangle is given in logical
    // units and area is in pixels.
    dc.IntersectClipRect(area);
    CPondrelPhotoParts part;
    std::unique_ptr<CDIB> copy = m_pDib->Clone();
    if (!copy) {
        dc.RestoreDC(saved);
        return;
    }
    const IMAGE_EFFECT shown = ApplyEffects(*copy);
    MASK_INFO mask{};
    // Detach takes the image out of the copy, so the effects have to be applied before it. The
    // handles are freed here only if SetImage refuses them.
    platform::HGLOBAL image = copy->Detach(&mask);
    if (!part.SetImage(image, mask.handle ? &mask : nullptr)) {
        platform::GlobalFree(image);
        platform::GlobalFree(mask.handle);
        dc.RestoreDC(saved);
        return;
    }
    part.SetAttribute(KXATTR_IMAGE_EFFECT, &shown, nullptr);
    if (m_pValues) {
        part.SetTransparency(m_pValues->transparency);
        part.SetSoftness(m_pValues->softness);
    }
    if (m_pShadow)
        part.m_shadow = *m_pShadow;
    const bool shadow = m_pShadow && m_pShadow->on;
    // The size comes from m_pDib, as the copy has given up its image by now.
    const RECT picture = PictureRect(area, m_pDib->m_width, m_pDib->m_height, shadow,
                                     shadow ? m_pShadow->offsetX : 0, shadow ? m_pShadow->offsetY : 0);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    DRect box = ToDocument(picture, dpiX, dpiY);
    if (m_pEffect->clipShape != 0)
        box = CutOutBox(box, *m_pEffect);
    const DPoint corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.UpdateImage();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpiX, dpiY);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    part.Draw(dc, nullptr);
    dc.RestoreDC(saved);
}
