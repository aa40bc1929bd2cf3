/*
 * Holds the behaviour common to outlines made of free points: transforms, feedback, attributes,
 * storage and ownership of the picture fill's image item. Transforms change the stored points
 * directly, whereas feedback works on a temporary copy that a derived class draws through
 * DrawPointsFeedback. A derived class stores itself by calling SerializeHead, then handling its
 * own fields, then calling SerializeTail, and finishes a clone through FinishClone.
 */
#include "parts/KxOutlineParts.h"

#include "parts/KxImageItem.h"
#include "parts/PolyPartsShared.h"
#include "platform/archive/Archive.h"
#include "render/KxFDC.h"

#include <algorithm>
#include <numbers>
#include <vector>

CKxOutlineParts::CKxOutlineParts()
{
    SetDefaultStyles(&m_line, &m_arrow, &m_fill);
    SetDefaultEffect();
}

// The image item pointer keeps its null initializer here, so a half-made copy holds no use count
// of the source's item.
CKxOutlineParts::CKxOutlineParts(const CKxOutlineParts& other)
    : CKxParts(other), m_line(other.m_line), m_arrow(other.m_arrow), m_fill(other.m_fill),
      m_bClosed(other.m_bClosed), m_bLibraryShape(other.m_bLibraryShape), m_effect(other.m_effect)
{
}

CKxOutlineParts::~CKxOutlineParts()
{
    ReleaseImageItem();
}

void CKxOutlineParts::SetImageItem(CKxImageItem* item)
{
    AdoptFillItem(m_pImageItem, item);
}

void CKxOutlineParts::ReleaseImageItem()
{
    CKxImageItem::Release(m_pImageItem);
}

void CKxOutlineParts::SetDefaultEffect()
{
    m_effect = DefaultImageEffect();
}

void CKxOutlineParts::Scale(CKxEventDefine*, double sx, double sy, double ox, double oy)
{
    if (m_bLocked)
        return;
    ScaleOutlinePoints(GetPoints(), m_nPoints, sx, sy, ox, oy);
}

void CKxOutlineParts::Rotate(double degrees, const DPoint* centre)
{
    // The lock is tested here as well because the gradient is turned separately from the points
    // and must not move without them.
    if (m_bLocked)
        return;
    CKxParts::Rotate(degrees, centre);
    TurnGradientWithShape(m_fill, degrees);
}

void CKxOutlineParts::Flip(CKxEventDefine*, bool horizontal)
{
    if (m_bLocked)
        return;
    FlipOutlinePoints(GetPoints(), m_nPoints, m_fill, horizontal);
}

bool CKxOutlineParts::IsFreeForm() const
{
    return true;
}

void CKxOutlineParts::Invalidate(CKxEventDefine* ctx, bool)
{
    InvalidateOuterQuad(*this, ctx);
}

void CKxOutlineParts::DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    std::vector<DPoint> copy = CopyPartPoints(*this);
    // With no copy to work on, the base class feedback is shown instead.
    if (copy.empty()) {
        CKxParts::DrawScaleFeedback(ctx, sx, sy, ox, oy);
        return;
    }
    ScaleOutlinePoints(copy.data(), m_nPoints, sx, sy, ox, oy);
    DrawPointsFeedback(ctx, copy.data(), m_nPoints);
}

void CKxOutlineParts::DrawRotateFeedback(CKxEventDefine* ctx, double degrees)
{
    std::vector<DPoint> copy = CopyPartPoints(*this);
    if (copy.empty()) {
        CKxParts::DrawRotateFeedback(ctx, degrees);
        return;
    }
    DRect b;
    BoundingDRect(&b, copy.data(), m_nPoints);
    // The turn is about the centre of the copy's own bounding box, with degrees converted to
    // radians: 180 becomes pi.
    RotatePoints(degrees * std::numbers::pi / 180.0, b.CenterPoint(), copy.data(), m_nPoints);
    DrawPointsFeedback(ctx, copy.data(), m_nPoints);
}

void CKxOutlineParts::GetOuterQuad(DPoint out[4], double margin) const
{
    // The last flag tells the margin whether the outline is open, since arrowheads are drawn only
    // then.
    CKxParts::GetQuad(out, std::max(OutlineMargin(m_line, m_arrow, !IsDrawnClosed()), margin));
}

void CKxOutlineParts::ResetShape()
{
    RemoveLastPoint(true);
}

bool CKxOutlineParts::GetAttribute(int kind, void* data, int extra)
{
    return GetOutlineAttribute(kind, data, extra, m_line, m_fill);
}

bool CKxOutlineParts::SetAttribute(int kind, const void* data, const void*)
{
    return SetOutlineAttribute(kind, data, m_line, m_arrow, m_fill);
}

void CKxOutlineParts::SerializeHead(platform::Archive& ar)
{
    CKxParts::Serialize(ar);
    if (ar.IsStoring()) {
        WriteLineStyle(ar, m_line);
        WriteArrowStyle(ar, m_arrow);
        WriteFillStyle(ar, m_fill);
        ar.WriteInt(m_bClosed);
        return;
    }
    ReadLineStyle(ar, m_line);
    ReadArrowStyle(ar, m_arrow);
    ReadFillStyle(ar, m_fill);
    m_bClosed = ar.ReadInt();
}

void CKxOutlineParts::SerializeTail(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // The item record is present only for fill kind 4, so on loading the kind must already
        // have been read by SerializeHead, or the reader would lose its place in the archive.
        if (m_fill.kind == 4)
            StoreFillItem(ar, m_pImageItem);
        ar.WriteInt(m_bLibraryShape);
        WriteImageEffect(ar, m_effect);
        return;
    }
    // The item held before loading is let go of whatever the new kind is, so that it does not
    // linger under a different fill.
    ReleaseImageItem();
    if (m_fill.kind == 4)
        m_pImageItem = LoadFillItem(ar);
    m_bLibraryShape = ar.ReadInt();
    ReadImageEffect(ar, m_effect);
}

std::unique_ptr<CKxParts> CKxOutlineParts::FinishClone(std::unique_ptr<CKxOutlineParts> copy,
                                                       bool share) const
{
    // On failure the unfinished copy is destroyed with its unique_ptr, so callers get either a
    // complete clone or null.
    if (!copy || !CopyFillItem(m_pImageItem, share, copy->m_pImageItem))
        return nullptr;
    return copy;
}
