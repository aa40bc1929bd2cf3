#include "parts/KxImageParts.h"

#include "image/DIB.h"
#include "image/DIBEX2.h"
#include "image/DibFunctions.h"
#include "model/GeometrySnapshot.h"
#include "model/KxEventDefine.h"
#include "parts/KxImageItem.h"
#include "parts/PartRenderCache.h"
#include "parts/StockParamImageParts.h"
#include "platform/gdi/DeviceContext.h"
#include "render/RenderCache.h"
#include "render/RenderServices.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr double kBoxMargin = 5.0;
constexpr int kVignetteSide = 512;
constexpr int kMaxShadowSide = 640;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kFarAway = 1.0e8;

// The whole degrees the picture is drawn turned by. The drawing takes the turn modulo 360, so the
// remainder is taken first: a damaged record may hold an angle of many turns, beyond the int range.
int DrawnDegrees(double angle)
{
    return TruncToInt(std::fmod(angle, 360.0));
}

// Marks a picture so that DrawEx leaves the print gamma out, for as long as the drawing lasts.
class NoPrintGamma
{
public:
    explicit NoPrintGamma(CDIB& dib) : m_dib(dib), m_saved(dib.m_noPrintGamma) { m_dib.m_noPrintGamma = 1; }
    ~NoPrintGamma() { m_dib.m_noPrintGamma = m_saved; }
    NoPrintGamma(const NoPrintGamma&) = delete;
    NoPrintGamma& operator=(const NoPrintGamma&) = delete;

private:
    CDIB& m_dib;
    int m_saved;
};

double NearPage(double v)
{
    return std::clamp(v, -kFarAway, kFarAway);
}

// The turn rounded to whole degrees, 0 to 359: the fade mask is turned by this, while the picture is
// drawn turned by the degrees truncated (DrawnDegrees). The remainder is taken first, as DrawnDegrees
// takes it.
int RoundedDegrees(double angle)
{
    const int degrees = static_cast<int>(std::lround(std::fmod(angle, 360.0))) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

RECT BoundingBox(const DPoint quad[4])
{
    DRect b;
    BoundingDRect(&b, quad, 4);
    auto whole = [](double v) { return static_cast<LONG>(NearPage(v)); };
    return RECT{whole(b.left), whole(b.top), whole(b.right), whole(b.bottom)};
}

// The mask of a picture as a grey picture of its own, to draw it the way the picture is drawn.
std::unique_ptr<CDIB> MaskAsPicture(const MASK_INFO& mask)
{
    const MASK_INFO copy = CDIB::DuplicateMask(mask);
    if (!copy.handle)
        return nullptr;
    auto dib = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!dib || dib->Attach(copy.handle) != IMAGE_OK) {
        platform::GlobalFree(copy.handle);
        return nullptr;
    }
    return dib;
}

// The picture's mask stretched over the shadow's square picture of side pixels; empty when it cannot be
// made.
MASK_INFO MaskOverSquare(const MASK_INFO& mask, int side)
{
    const std::unique_ptr<CDIB> grey = MaskAsPicture(mask);
    if (!grey || !grey->Resize(side, side))
        return {};
    MASK_INFO square;
    square.handle = grey->Detach();
    square.size = static_cast<DWORD>(platform::GlobalSize(square.handle));
    square.width = square.height = side;
    return square;
}

} // namespace

double CKxImageParts::DrawingMargin() const
{
    double margin = kBoxMargin;
    if (m_effect.borderOn)
        margin = std::max(margin, 0.6 * m_effect.borderWidth);
    if (m_nShadowOn)
        margin = std::max({margin, static_cast<double>(m_nShadowX), static_cast<double>(m_nShadowY)});
    return margin;
}

void CKxImageParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    const bool printing = dc.IsPrinting();
    if ((!IsVisible() && !printing) || !GetDib() || m_nPoints < 2)
        return;
    BuildDisplayedIfDue();
    if (m_nShadowOn)
        DrawShadow(dc, ctx);
    CDIB& bitmap = m_pDispDib ? *m_pDispDib : *GetDib();
    const NoPrintGamma mark(bitmap);
    const RECT picture = PictureRect();
    const bool plain = GetTransparency() == 0 && GetSoftness() == 0 && m_effect.patternBlur.family == 0 &&
                       !GetDib()->m_mask.handle && !m_pShadowMask;
    if (plain || !GetRenderServices().IsPrintDirectOff(dc)) {
        DrawPicture(dc, ctx, picture, false);
        return;
    }
    DrawOffScreen(dc, ctx, picture);
}

void CKxImageParts::DrawPicture(platform::DeviceContext& dc, CKxEventDefine* ctx, const RECT& picture,
                                bool onBlack)
{
    CDIB* bitmap = m_pDispDib ? m_pDispDib : GetDib();
    const IMAGE_EFFECT& effect = m_pDispDib ? m_appliedEffect : m_effect;
    const int angle = DrawnDegrees(m_dAngle);
    const int flags = m_wFlip & (KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT);
    bitmap->DrawEx(dc, picture, &effect, flags, angle, dc.IsPrinting(), true, ctx && ctx->GetPrintInvert(), 0,
                   onBlack, false);
    if (m_effect.borderOn)
        GetDib()->DrawBorder(dc, picture, m_effect, flags, angle);
}

platform::HGLOBAL CKxImageParts::MakeFadeMask(const RECT& box, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const platform::GlobalBlock vignette(
        CDIBEX2::MakeVignetteMask(m_effect.patternBlur, kVignetteSide, kVignetteSide));
    if (!vignette)
        return nullptr;
    // The part's box grown by the drawing margin, in the rendering's pixels; it may reach far past the
    // rendering, as the margin takes a photo's shadow percentages as units. Held only where no sound
    // record reaches: a grown box beyond the page is held near it, as the rendering's box is, and a side
    // is held to the longest stretch (a rendering has at most 32,767 pixels a side, a sound margin at
    // most 120 units).
    const double scale = static_cast<double>(width) / std::max<LONG>(1, box.right - box.left);
    const DRect stored = StoredBox();
    const double margin = DrawingMargin();
    const auto side = [&](double from, double to) {
        const bool held = from - margin < -kFarAway || to + margin > kFarAway;
        const double grown = held ? NearPage(to + margin) - NearPage(from - margin) : to - from + 2 * margin;
        return std::clamp(TruncToInt(grown * scale), 1, CDIB::kMaxStretch);
    };
    const SIZE stretch{side(stored.left, stored.right), side(stored.top, stored.bottom)};
    // The vignette stretched over the grown box and turned with the part lies with its top-left corner
    // on the rendering's, which reads no more of it than its own size: only that corner is made, so a
    // damaged record's far larger stretch costs no more than the rendering.
    CDIB turner;
    return turner.StretchTurnCorner(vignette.get(), stretch, RoundedDegrees(m_dAngle), true,
                                    SIZE{width, height});
}

void CKxImageParts::DrawOffScreen(platform::DeviceContext& dc, CKxEventDefine* ctx, const RECT& picture)
{
    DPoint quad[4];
    GetOuterQuad(quad, kBoxMargin);
    RenderCacheRequest request;
    request.box = BoundingBox(quad);
    request.transparency = GetTransparency();
    request.render = [&](platform::DeviceContext& memory) { DrawPicture(memory, ctx, picture, false); };
    request.renderOverBlack = [&](platform::DeviceContext& memory) {
        DrawPicture(memory, ctx, picture, true);
    };

    // The picture's own mask drawn like the picture, without its tones and with the border in the
    // background's colour, shows how much of each pixel the mask lets through.
    const MASK_INFO& ownMask = m_pShadowMask ? *m_pShadowMask : GetDib()->m_mask;
    std::unique_ptr<CDIB> maskPicture = ownMask.handle ? MaskAsPicture(ownMask) : nullptr;
    if (maskPicture && m_pShadowMask)
        maskPicture->Resize(GetDib()->m_width, GetDib()->m_height);
    IMAGE_EFFECT maskEffect = m_effect;
    maskEffect.transparentOn = 0;
    maskEffect.brightness = maskEffect.contrast = 0;
    maskEffect.gamma = 1.0;
    maskEffect.fadeOn = maskEffect.blurLevel = maskEffect.colorizeMode = maskEffect.mosaicSize = 0;
    const int angle = DrawnDegrees(m_dAngle);
    const int flags = m_wFlip & (KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT);
    auto maskPass = [&](platform::DeviceContext& memory, bool onBlack) {
        maskPicture->DrawEx(memory, picture, &maskEffect, flags, angle, memory.IsPrinting(), true, false, 0,
                            onBlack, false);
        if (!m_effect.borderOn)
            return;
        IMAGE_EFFECT border = maskEffect;
        border.borderColor = onBlack ? RGB(0, 0, 0) : RGB(255, 255, 255);
        GetDib()->DrawBorder(memory, picture, border, flags, angle);
    };
    if (maskPicture) {
        request.referenceOverWhite = [&](platform::DeviceContext& memory) { maskPass(memory, false); };
        request.referenceOverBlack = [&](platform::DeviceContext& memory) { maskPass(memory, true); };
    }
    if (m_effect.patternBlur.family != 0) {
        const RECT box = request.box;
        request.fadeMask = [this, box](int width, int height) { return MakeFadeMask(box, width, height); };
    }
    request.soften = GetSoftness() != 0;
    request.softenPasses = 50;
    request.softenAmount = GetSoftness() - (m_pShadowMask && ownMask.handle ? 3 : 0);
    request.find = [this](int width, int height) { return FindCachedScreen(width, height); };
    request.store = [this](const CScreen& screen, int width, int height) {
        return StoreRenderCache(screen, width, height);
    };
    DrawThroughRenderCache(dc, request);
}

void CKxImageParts::DrawShadow(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    // The clone's pictures are replaced at once: sharing them costs nothing.
    std::unique_ptr<CKxParts> copy = Clone(true);
    auto* shadow = dynamic_cast<CKxImageParts*>(copy.get());
    const CDIB* own = GetDib();
    if (!shadow || !own)
        return;
    shadow->m_nShadowOn = 0;
    shadow->m_effect.patternBlur.family = 0;
    shadow->SetSoftness(GetSoftness() + 6);
    const int side = std::min<int>(std::max(own->m_width, own->m_height), kMaxShadowSide);
    // Printed directly, a turned picture keeps its transparency and its whole shadow would show through
    // it: the shadow takes the picture's mask as the picture does. Off-screen the mask passes shape it.
    MASK_INFO shape;
    if (own->m_mask.handle && DrawnDegrees(m_dAngle) % 180 != 0 && !GetRenderServices().IsPrintDirectOff(dc))
        shape = MaskOverSquare(own->m_mask, side);
    if (!shadow->SetImage(CreateMonoDib(side, side, m_shadowColor), shape.handle ? &shape : nullptr)) {
        platform::GlobalFree(shape.handle);
        return;
    }
    const DRect box = StoredBox();
    const double d = std::max(box.right - box.left, box.bottom - box.top);
    DPoint offset{d * m_nShadowX / 100, d * m_nShadowY / 100};
    if (m_dAngle != 0)
        RotatePoint(m_dAngle * kRadiansPerDegree, DPoint{}, &offset);
    shadow->SetLocked(0);
    shadow->Move(offset.x, offset.y);
    if (shadow->m_effect.borderOn)
        shadow->m_effect.borderColor = m_shadowColor;
    if (own->m_mask.handle)
        shadow->m_pShadowMask = &own->m_mask;
    // The picture part's own drawing: a photo part's override would put the clone's stored shadow back
    // on and draw the shadow's shadow without end.
    shadow->CKxImageParts::Draw(dc, ctx);
}

CScreen* CKxImageParts::FindCachedScreen(int width, int height)
{
    const CStockParamRectParts turn(m_dAngle, m_wFlip);
    const CStockParamImageParts own(*this);
    return FindPartRendering(*this, width, height, SnapshotEquals(turn), SnapshotEquals(own));
}

bool CKxImageParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamRectParts>(new (std::nothrow) CStockParamRectParts(m_dAngle, m_wFlip)),
        std::unique_ptr<CStockParamImageParts>(new (std::nothrow) CStockParamImageParts(*this)));
}
