/*
 * Keeps three things in step for a picture part: the counted image item, the effect record and the
 * displayed copy made from both. Setting a picture or a new record rebuilds the copy at once,
 * while loading from an archive only marks it as due, so the first getter or drawing that needs it
 * does the work. Without a copy the stored picture is drawn directly. The sizing methods work on
 * the two stored corners and, for a turned part, then move it so that its visible bounds stay in
 * place.
 */
#include "parts/KxImageParts.h"

#include "image/DIB.h"
#include "parts/KxImageItem.h"
#include "parts/PolyPartsShared.h"
#include "platform/archive/Archive.h"
#include "platform/math/MulDiv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxImageParts, CKxRectParts, 0)

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Tone, soft blur and colourising that leave every pixel as it is.
bool ToneChangesNoPixel(const IMAGE_EFFECT& e)
{
    // Zero is the neutral value of the switches and amounts, but gamma is neutral at 1.0.
    return !e.fadeOn && !e.contrast && !e.brightness && !e.blurLevel && !e.colorizeMode && e.gamma == 1.0;
}

// A displayed copy is needed for any tone, blur, colourising or special effect.
bool NeedsDisplayedCopy(const IMAGE_EFFECT& e)
{
    return !ToneChangesNoPixel(e) || e.effectKind;
}

// A stored cut-out size below 1 % comes only from a damaged record; it counts as 1 %.
double CutOutPct(std::int32_t pct)
{
    // PictureRect divides by this value, so the lower limit also keeps a stored 0 from becoming a
    // division by zero.
    return std::max(1, pct);
}

} // namespace

CKxImageParts::CKxImageParts()
{
    m_effect = DefaultImageEffect();
    m_appliedEffect = m_effect;
}

CKxImageParts::CKxImageParts(const CKxImageParts& other)
    : CKxRectParts(other), m_nShadowOn(other.m_nShadowOn), m_shadowColor(other.m_shadowColor),
      m_nShadowX(other.m_nShadowX), m_nShadowY(other.m_nShadowY), m_effect(other.m_effect),
      m_appliedEffect(other.m_appliedEffect)
{
}

CKxImageParts::~CKxImageParts()
{
    ReleaseImage();
}

void CKxImageParts::ReleaseImage()
{
    ReleaseDib(m_pDispDib);
    CKxImageItem::Release(m_pImageItem);
}

bool CKxImageParts::SetImage(platform::HGLOBAL hDib, const MASK_INFO* mask)
{
    if (!hDib)
        return false;
    // The old picture goes only after the null check, but before the new block is tried: a refused
    // block leaves the part without its former picture.
    ReleaseImage();
    m_pImageItem = new (std::nothrow) CKxImageItem;
    if (!m_pImageItem)
        return false;
    m_pImageItem->m_useCount = 1;
    // A refused block is still the caller's to free, as DrawShadow does with its mask; the item
    // left behind has no image, which IsEmpty reports as empty.
    if (!m_pImageItem->SetDib(hDib, mask))
        return false;
    UpdateImage();
    return true;
}

bool CKxImageParts::LoadFile(const std::string& path, const int* pcdResolution, const int* pcdColorFormat)
{
    ReleaseImage();
    m_pImageItem = new (std::nothrow) CKxImageItem;
    if (!m_pImageItem)
        return false;
    m_pImageItem->m_useCount = 1;
    if (!m_pImageItem->LoadFile(path, pcdResolution, pcdColorFormat))
        return false;
    UpdateImage();
    return true;
}

CDIB* CKxImageParts::GetDib() const
{
    // Null covers both a missing item and an item without an image, so callers need only this one
    // test.
    return m_pImageItem ? m_pImageItem->GetDib() : nullptr;
}

CDIB* CKxImageParts::GetDisplayedDib() const
{
    BuildDisplayedIfDue();
    return m_pDispDib;
}

const IMAGE_EFFECT& CKxImageParts::GetAppliedEffect() const
{
    BuildDisplayedIfDue();
    return m_appliedEffect;
}

void CKxImageParts::UpdateImage()
{
    if (!m_pImageItem)
        return;
    BuildDisplayed();
}

void CKxImageParts::BuildDisplayedIfDue() const
{
    if (m_displayedDue)
        BuildDisplayed();
}

void CKxImageParts::BuildDisplayed() const
{
    // Cleared before the work starts, so a build that runs out of memory is not tried again at
    // each drawing; the part then falls back to the stored picture until the next UpdateImage.
    m_displayedDue = false;
    ReleaseDib(m_pDispDib);
    CDIB* stored = GetDib();
    if (!stored || !NeedsDisplayedCopy(m_effect))
        return;
    auto copy = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!copy)
        return;
    if (ToneChangesNoPixel(m_effect)) {
        // Still empty, the copy only takes the transparent colours through the steps.
        copy->ApplyToneSteps(m_effect, m_appliedEffect);
        if (!copy->CopyWithSpecialEffect(*stored, m_effect))
            return;
    } else {
        // The tone steps change pixels in place, so they get a copy of the stored picture, and the
        // special effect then works on the toned result.
        if (!copy->Copy(*stored))
            return;
        copy->ApplyToneSteps(m_effect, m_appliedEffect);
        copy->ApplySpecialEffect(m_effect);
    }
    // The new copy has this part as its one holder; ReleaseDib relies on the count.
    copy->m_refCount = 1;
    m_pDispDib = copy.release();
}

void CKxImageParts::SetNaturalSize(const SIZE* maximum)
{
    const CDIB* dib = GetDib();
    if (!dib || m_nPoints < 2)
        return;
    double w = dib->m_width;
    double h = dib->m_height;
    // Both sides are divided by the larger ratio, so the picture fits and keeps its proportions.
    // With 4000 x 3000 pixels and a maximum of 1000 x 1000, the ratios are 4 and 3, and the size
    // becomes 1000 x 750.
    if (maximum && maximum->cx > 0 && maximum->cy > 0 && (w > maximum->cx || h > maximum->cy)) {
        const double fx = w / maximum->cx;
        const double fy = h / maximum->cy;
        const double f = fx >= fy ? fx : fy;
        w /= f;
        h /= f;
    }
    SetBoxSize(std::max(w, 10.0), std::max(h, 10.0));
}

DRect CKxImageParts::StoredBox() const
{
    if (m_nPoints < 2)
        return DRect{};
    return DRect{m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y};
}

// Reads the first stored corner without a check, so callers make sure that m_nPoints is at least
// 2. The turned outline is recalculated last, from the new corners.
void CKxImageParts::SetBoxSize(double width, double height)
{
    const DPoint corners[2] = {m_pPoints[0], {m_pPoints[0].x + width, m_pPoints[0].y + height}};
    SetStoredPoints(corners, 2);
    RecalcRotated();
}

RECT CKxImageParts::PictureRect() const
{
    const DRect box = StoredBox();
    DRect r = box;
    if (m_effect.clipShape != 0) {
        const double sx = CutOutPct(m_effect.clipWidthPct);
        const double sy = CutOutPct(m_effect.clipHeightPct);
        // Grows the box evenly on both sides until the cut-out percentage of the result equals the
        // box. A box 100 wide with a 50 % cut-out gets dx = 100 / 50 * 50 * 0.5 = 50, so the
        // picture is 200 wide and half of it covers the box.
        const double dx = (box.right - box.left) / sx * (100 - sx) * 0.5;
        const double dy = (box.bottom - box.top) / sy * (100 - sy) * 0.5;
        r = DRect{box.left - dx, box.top - dy, box.right + dx, box.bottom + dy};
        NormalizeDRect(r);
        const int width = TruncToInt(r.right - r.left);
        const int height = TruncToInt(r.bottom - r.top);
        // Offsets are percentages of the enlarged picture and move it the opposite way: 10 % of a
        // width of 200 shifts the picture 20 to the left.
        const double ox = -platform::MulDiv(width, m_effect.clipOffsetXPct, 100);
        const double oy = -platform::MulDiv(height, m_effect.clipOffsetYPct, 100);
        r = DRect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    }
    if (m_dAngle != 0) {
        const DPoint boxCentre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        DPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const DPoint before = centre;
        // Only the centre is turned; the rectangle itself stays upright and is shifted along,
        // because the drawing turns the picture by the angle itself. Without cut-out offsets the
        // two centres coincide and nothing moves.
        RotatePoint(m_dAngle * kRadiansPerDegree, boxCentre, &centre);
        r = DRect{r.left + centre.x - before.x, r.top + centre.y - before.y, r.right + centre.x - before.x,
                  r.bottom + centre.y - before.y};
    }
    return RECT{TruncToInt(r.left), TruncToInt(r.top), TruncToInt(r.right), TruncToInt(r.bottom)};
}

void CKxImageParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        CKxRectParts::Serialize(ar);
        WriteImageEffect(ar, m_effect);
        // A part without a picture still writes the item record that every reader expects here.
        if (m_pImageItem) {
            m_pImageItem->Serialize(ar);
        } else {
            CKxImageItem empty;
            empty.Serialize(ar);
        }
        return;
    }
    // Reading follows the order of writing: rectangle part, effect record, image item. Changing
    // one side alone makes stored documents unreadable.
    CKxRectParts::Serialize(ar);
    ReleaseImage();
    SetImageEffectTailDefaults(m_effect);
    m_pImageItem = new (std::nothrow) CKxImageItem;
    if (!m_pImageItem)
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for a picture");
    m_pImageItem->m_useCount = 1;
    ReadImageEffect(ar, m_effect);
    // A NaN or infinite value is refused here, before it can reach the tone steps or the drawing.
    if (!std::isfinite(m_effect.gamma) || !std::isfinite(m_effect.cropAngle))
        throw ArchiveException(ArchiveException::Cause::BadFormat, "damaged picture effect record");
    m_pImageItem->Serialize(ar);
    // Only the sheet on the screen or the printer needs it; every sheet of a document is loaded.
    m_displayedDue = true;
}

void CKxImageParts::MakeSquare()
{
    const CDIB* dib = GetDib();
    if (!dib || m_nPoints < 2 || dib->m_width <= 0)
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect before;
    BoundingDRect(&before, quad, 4);
    const DRect box = StoredBox();
    double w = box.right - box.left;
    double h = box.bottom - box.top;
    const double ratio = static_cast<double>(dib->m_height) / dib->m_width;
    // Shortens whichever side is too long for the picture. For a picture of 400 x 200 (ratio 0.5),
    // a box of 100 x 80 becomes 100 x 50, and one of 100 x 20 becomes 40 x 20. The test of w keeps
    // a box without width from being divided by.
    if (w != 0 && h / w > ratio)
        h = w * ratio;
    else
        w = h / ratio;
    SetBoxSize(std::max(w, 1.0), std::max(h, 1.0));
    GetQuad(quad, 0);
    DRect after;
    BoundingDRect(&after, quad, 4);
    // SetBoxSize holds the unturned left-top corner, but a turned part's bounds shift with the new
    // size; this brings their left-top back to where it was.
    Move(before.left - after.left, before.top - after.top);
}

void CKxImageParts::FitAspect(int mode, const DPoint* anchor)
{
    const CDIB* dib = GetDib();
    if (!dib || mode == 2 || m_nPoints < 2 || dib->m_width <= 0 || dib->m_height <= 0)
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect before;
    BoundingDRect(&before, quad, 4);
    const DRect box = StoredBox();
    double w = box.right - box.left;
    double h = box.bottom - box.top;
    // Mode 0 keeps the height and the other modes keep the width, so unlike MakeSquare the box may
    // grow. For a picture of 400 x 200 in a box of 100 x 80, mode 0 gives 160 x 80, otherwise 100
    // x 50.
    if (mode == 0)
        w = h * dib->m_width / dib->m_height;
    else
        h = w * dib->m_height / dib->m_width;
    SetBoxSize(std::max(w, 1.0), std::max(h, 1.0));
    GetQuad(quad, 0);
    DRect after;
    BoundingDRect(&after, quad, 4);
    // The anchor's coordinates are not used: its presence alone holds the left-top of the bounds,
    // its absence holds their centre.
    if (anchor)
        Move(before.left - after.left, before.top - after.top);
    else
        Move((before.left + before.right - after.left - after.right) / 2,
             (before.top + before.bottom - after.top - after.bottom) / 2);
}

bool CKxImageParts::IsEmpty() const
{
    // An item whose picture did not load has nothing to show either.
    return !m_pImageItem || !m_pImageItem->GetDib();
}

void CKxImageParts::Invalidate(CKxEventDefine* ctx, bool)
{
    InvalidateOuterQuad(*this, ctx);
}

void CKxImageParts::GetOuterQuad(DPoint out[4], double margin) const
{
    // The border only ever raises the margin: with a margin of 5, a width of 10 gives 6, while a
    // width of 8 gives 4.8 and leaves 5. DrawingMargin applies the same rule.
    if (m_effect.borderOn)
        margin = std::max(margin, 0.6 * m_effect.borderWidth);
    GetQuad(out, margin);
}

std::unique_ptr<CKxParts> CKxImageParts::Clone(bool share) const
{
    std::unique_ptr<CKxImageParts> copy;
    try {
        copy.reset(new CKxImageParts(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // If this fails, the half-filled copy is destroyed on return, and its destructor lets go of
    // whatever it had already taken.
    if (!copy->TakeImagesOf(*this, share))
        return nullptr;
    return copy;
}

bool CKxImageParts::TakeImagesOf(const CKxImageParts& source, bool share)
{
    // The part's own pictures go first, so the source must be a different part.
    ReleaseImage();
    // A source still waiting for its displayed copy has none to hand over; the flag makes this
    // part build its own when needed.
    m_displayedDue = source.m_displayedDue;
    if (share) {
        // Sharing is sound because a part replaces its pictures instead of changing them: SetImage
        // on one holder lowers the count and leaves the others' picture alone.
        if ((m_pImageItem = source.m_pImageItem))
            ++m_pImageItem->m_useCount;
        if ((m_pDispDib = source.m_pDispDib))
            ++m_pDispDib->m_refCount;
        return true;
    }
    if (source.m_pImageItem) {
        m_pImageItem = source.m_pImageItem->Clone();
        if (!m_pImageItem)
            return false;
        m_pImageItem->m_useCount = 1;
    }
    if (source.m_pDispDib) {
        auto dib = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
        if (!dib || !dib->Copy(*source.m_pDispDib))
            return false;
        dib->m_refCount = 1;
        m_pDispDib = dib.release();
    }
    return true;
}

bool CKxImageParts::GetAttribute(int kind, void* data, int)
{
    if (kind != KXATTR_IMAGE_EFFECT || !data)
        return false;
    // The whole record is copied as raw bytes, so data must have room for a complete IMAGE_EFFECT;
    // SetAttribute likewise reads a complete one.
    std::memcpy(data, &m_effect, sizeof m_effect);
    return true;
}

bool CKxImageParts::SetAttribute(int kind, const void* data, const void*)
{
    if (kind != KXATTR_IMAGE_EFFECT || !data)
        return false;
    std::memcpy(&m_effect, data, sizeof m_effect);
    // Rebuilds at once, which also settles a build that loading had left for later.
    UpdateImage();
    return true;
}
