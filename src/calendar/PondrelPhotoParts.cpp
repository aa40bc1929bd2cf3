/*
 * Adds a stored shadow to an image part and fits the part's frame to the crop. The shadow lives in
 * m_shadow, which is what the archive holds, and Draw copies it into the base class's own shadow
 * fields each time. GetOuterQuad widens the outline for shadow and border, and FitFrameToTrimming
 * relies on that outline to keep the part in place.
 */
#include "calendar/PondrelPhotoParts.h"

#include "image/DIB.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cmath>
#include <new>

PV2_IMPLEMENT_SERIAL(CPondrelPhotoParts, CKxImageParts, 0)

namespace {

// Share of the border width added around the box, a little more than the half that lies outside a
// line centred on the edge.
constexpr double kBorderReach = 0.6;

double CropPercent(std::int32_t percent)
{
    return percent == 0 ? 100.0 : percent;
}

// The upright box around the outline, with shadow and border included because GetOuterQuad is
// virtual.
DRect OutlineBox(const CKxParts& part)
{
    DPoint quad[4];
    part.GetOuterQuad(quad, 0);
    DRect box;
    BoundingDRect(&box, quad, 4);
    return box;
}

} // namespace

CPondrelPhotoParts::CPondrelPhotoParts() = default;

CPondrelPhotoParts::CPondrelPhotoParts(const CPondrelPhotoParts& other)
    : CKxImageParts(other), m_shadow(other.m_shadow)
{
}

CPondrelPhotoParts::CPondrelPhotoParts(const CKxImageParts& picture) : CKxImageParts(picture)
{
    m_shadow = PHOTO_SHADOW{};
    // A constructor cannot return failure, so pictures that cannot be taken over are reported by
    // an exception; Clone returns null instead.
    if (!TakeImagesOf(picture, true))
        throw std::bad_alloc();
}

CPondrelPhotoParts::~CPondrelPhotoParts() = default;

void CPondrelPhotoParts::Serialize(platform::Archive& ar)
{
    CKxImageParts::Serialize(ar);
    if (ar.IsStoring()) {
        // The read branch below takes the four values in this same order, and both have to change
        // together.
        ar.WriteDword(static_cast<std::uint32_t>(m_shadow.on));
        ar.WriteDword(m_shadow.color);
        ar.WriteInt(m_shadow.offsetX);
        ar.WriteInt(m_shadow.offsetY);
        return;
    }
    m_shadow.on = static_cast<std::int32_t>(ar.ReadDword());
    m_shadow.color = ar.ReadDword();
    m_shadow.offsetX = ar.ReadInt();
    m_shadow.offsetY = ar.ReadInt();
}

void CPondrelPhotoParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    // Must precede the base call, which draws from these fields; changes made to them directly are
    // lost here.
    m_nShadowOn = m_shadow.on;
    m_shadowColor = m_shadow.color;
    m_nShadowX = m_shadow.offsetX;
    m_nShadowY = m_shadow.offsetY;
    CKxImageParts::Draw(dc, ctx);
}

void CPondrelPhotoParts::GetOuterQuad(DPoint out[4], double margin) const
{
    if (m_shadow.on) {
        const DRect box = PointsBounds();
        // One margin serves all four sides, so the larger offset decides: a longer side of 200
        // with offsets of 6 and 3 gives 12.
        const double d = std::max(box.right - box.left, box.bottom - box.top);
        margin =
            std::max({margin, std::abs(d * m_shadow.offsetY / 100), std::abs(d * m_shadow.offsetX / 100)});
    }
    if (GetEffect().borderOn)
        margin = std::max(margin, kBorderReach * GetEffect().borderWidth);
    GetQuad(out, margin);
}

std::unique_ptr<CKxParts> CPondrelPhotoParts::Clone(bool share) const
{
    auto copy = std::unique_ptr<CPondrelPhotoParts>(new (std::nothrow) CPondrelPhotoParts(*this));
    if (!copy || !copy->TakeImagesOf(*this, share))
        return nullptr;
    return copy;
}

void CPondrelPhotoParts::FitFrameToTrimming()
{
    const IMAGE_EFFECT& effect = GetEffect();
    const double sx = CropPercent(effect.clipWidthPct);
    const double sy = CropPercent(effect.clipHeightPct);
    if (effect.clipShape == 0 ||
        (sx == 100 && sy == 100 && effect.clipOffsetXPct == 0 && effect.clipOffsetYPct == 0)) {
        MakeSquare();
        return;
    }
    const CDIB* dib = GetDib();
    if (!dib || dib->m_width <= 0 || dib->m_height <= 0 || m_nPoints < 2)
        return;
    const DRect before = OutlineBox(*this);
    const DRect box = PointsBounds();
    const double w = dib->m_width;
    const double h = dib->m_height;
    // Works back from the cropped box to the size of the whole picture: a box 50 wide showing 50 %
    // means 100.
    double t = (box.right - box.left) * 100 / sx;
    double o = (box.bottom - box.top) * 100 / sy;
    // Reduces the side that is too long for the picture's aspect. For 100 by 100 and a picture of
    // 400 by 300, the height drops to 75.
    if (o / t > h / w)
        o = t * h / w;
    else
        t = o * w / h;
    t = std::max(t, 1.0);
    o = std::max(o, 1.0);
    m_pPoints[1] = DPoint{m_pPoints[0].x + sx * t / 100, m_pPoints[0].y + sy * o / 100};
    RecalcRotated();
    const DRect after = OutlineBox(*this);
    // Resizing shifts the outline, so the part is moved back until the top-left corner is where it
    // was before.
    Move(before.left - after.left, before.top - after.top);
}
