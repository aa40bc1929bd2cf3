#include "parts/KxBackGround.h"

#include "image/DIB.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"

#include <new>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxBackGround, CKxRectParts, 0)

namespace {

void ReleaseDib(CDIB*& dib)
{
    if (!dib)
        return;
    if (dib->m_refCount <= 1)
        delete dib;
    else
        --dib->m_refCount;
    dib = nullptr;
}

// The gradient of a new fill or frame: white to black over the whole range, once.
template <typename Record> void SetGradientDefaults(Record& r)
{
    r.gradKind = 0;
    r.gradAngle = 0.0;
    r.gradCenterX = 0.0;
    r.gradCenterY = 0.0;
    r.stopCount = 2;
    r.stopPos[0] = 0;
    r.stopPos[1] = 100;
    r.stopColor[0] = 0x00FFFFFF;
    r.stopColor[1] = 0;
    r.gradFlags = 0;
    r.gradParam1 = 0;
    r.gradParam2 = 0;
    r.gradRepeat = 1;
}

} // namespace

CKxBackGround::CKxBackGround()
{
    ResetSettings();
    m_appliedEffect = m_effect;
}

CKxBackGround::CKxBackGround(const CKxBackGround& other)
    : CKxRectParts(other), m_fill(other.m_fill), m_effect(other.m_effect), m_frame(other.m_frame),
      m_nFrameOn(other.m_nFrameOn), m_nEdgeSoft(other.m_nEdgeSoft), m_nPlacement(other.m_nPlacement),
      m_appliedEffect(other.m_appliedEffect)
{
}

CKxBackGround::~CKxBackGround()
{
    ReleaseImages(true);
}

void CKxBackGround::ResetSettings()
{
    m_fill = BACKGROUND_FILL{};
    m_fill.color = 0x00FFFFFF;
    SetGradientDefaults(m_fill);

    // The pattern blur and the special effect are not a background's and stay as they are.
    SetImageEffectHeadDefaults(m_effect);
    m_effect.pad0[0] = m_effect.pad0[1] = 0;
    for (std::uint8_t& b : m_effect.pad1)
        b = 0;

    m_frame = BACKGROUND_FRAME{};
    m_frame.width = 1;
    m_frame.hatchLine = 0x00FFFFFF;
    SetGradientDefaults(m_frame);

    m_nFrameOn = 0;
    m_nEdgeSoft = 3;
    m_nPlacement = kPlaceTiles;
}

void CKxBackGround::ReleaseImages(bool withFrame)
{
    CKxImageItem::Release(m_pFillImage);
    ReleaseDib(m_pDispDib);
    if (withFrame)
        CKxImageItem::Release(m_pFrameImage);
}

void CKxBackGround::SetBounds(const DRect& rect)
{
    const DPoint corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    SetStoredPoints(corners, 2);
    RecalcRotated();
}

bool CKxBackGround::SetFillImageItem(CKxImageItem* item)
{
    if (!item)
        return false;
    // Handing back the present picture must not let go of it.
    if (item != m_pFillImage) {
        ReleaseImages(false);
        m_pFillImage = item;
    }
    m_pFillImage->m_useCount = 1;
    m_fill.kind = BGKIND_PICTURE;
    UpdateImage();
    return true;
}

void CKxBackGround::UpdateImage()
{
    if (!m_pFillImage)
        return;
    // Until the effect operations exist a rebuild cannot be made; the stored picture is drawn instead,
    // as after a failed rebuild.
    ReleaseDib(m_pDispDib);
    m_appliedEffect = m_effect;
}

void CKxBackGround::StoreImage(platform::Archive& ar, CKxImageItem* item)
{
    if (item) {
        item->Serialize(ar);
        return;
    }
    CKxImageItem empty;
    empty.Serialize(ar);
}

CKxImageItem* CKxBackGround::LoadImage(platform::Archive& ar)
{
    auto item = std::unique_ptr<CKxImageItem>(new (std::nothrow) CKxImageItem);
    if (!item)
        throw ArchiveException(ArchiveException::Cause::Memory, "no memory for a background picture");
    item->Serialize(ar);
    item->m_useCount = 1;
    return item.release();
}

void CKxBackGround::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        CKxRectParts::Serialize(ar);
        ar.Write(&m_fill, sizeof m_fill);
        ar.Write(&m_effect, sizeof m_effect);
        if (m_fill.kind == BGKIND_PICTURE)
            StoreImage(ar, m_pFillImage);
        ar.Write(&m_frame, sizeof m_frame);
        if (m_frame.kind == BGKIND_PICTURE)
            StoreImage(ar, m_pFrameImage);
        ar.WriteInt(m_nFrameOn);
        ar.WriteInt(m_nEdgeSoft);
        ar.WriteInt(m_nPlacement);
        return;
    }

    CKxRectParts::Serialize(ar);
    ReleaseImages(true);
    ResetSettings();
    ar.ReadExact(&m_fill, sizeof m_fill);
    ReadImageEffect(ar, m_effect);
    if (m_fill.kind == BGKIND_PICTURE)
        m_pFillImage = LoadImage(ar);
    ar.ReadExact(&m_frame, sizeof m_frame);
    if (m_frame.kind == BGKIND_PICTURE)
        m_pFrameImage = LoadImage(ar);
    m_nFrameOn = ar.ReadInt();
    m_nEdgeSoft = ar.ReadInt();
    m_nPlacement = ar.ReadInt();
    m_appliedEffect = m_effect;
    UpdateImage();
}

std::unique_ptr<CKxParts> CKxBackGround::Clone(bool share) const
{
    std::unique_ptr<CKxBackGround> copy;
    try {
        copy.reset(new CKxBackGround(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (share) {
        if ((copy->m_pFillImage = m_pFillImage))
            ++m_pFillImage->m_useCount;
        if ((copy->m_pFrameImage = m_pFrameImage))
            ++m_pFrameImage->m_useCount;
        if ((copy->m_pDispDib = m_pDispDib))
            ++m_pDispDib->m_refCount;
        return copy;
    }
    if (m_pFillImage && !(copy->m_pFillImage = m_pFillImage->Clone()))
        return nullptr;
    if (copy->m_pFillImage)
        copy->m_pFillImage->m_useCount = 1;
    if (m_pFrameImage && !(copy->m_pFrameImage = m_pFrameImage->Clone()))
        return nullptr;
    if (copy->m_pFrameImage)
        copy->m_pFrameImage->m_useCount = 1;
    if (m_pDispDib) {
        auto dib = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
        if (!dib || !dib->Copy(*m_pDispDib))
            return nullptr;
        copy->m_pDispDib = dib.release();
        copy->m_pDispDib->m_refCount = 1;
    }
    return copy;
}
