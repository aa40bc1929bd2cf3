#include "parts/KxPolyParts.h"

#include "parts/KxImageItem.h"
#include "parts/PolyPartsShared.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"

#include <algorithm>
#include <climits>
#include <new>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxPolyParts, CKxParts, 0)

CKxPolyParts::CKxPolyParts()
{
    SetDefaultStyles(&m_line, &m_arrow, &m_fill);
    SetDefaultEffect();
}

CKxPolyParts::CKxPolyParts(const CKxPolyParts& other)
    : CKxParts(other), m_line(other.m_line), m_arrow(other.m_arrow), m_fill(other.m_fill),
      m_bClosed(other.m_bClosed), m_bFreehand(other.m_bFreehand), m_bLibraryShape(other.m_bLibraryShape),
      m_effect(other.m_effect), m_nContours(other.m_nContours), m_contours(other.m_contours)
{
}

CKxPolyParts::~CKxPolyParts()
{
    ReleaseImageItem();
}

void CKxPolyParts::SetImageItem(CKxImageItem* item)
{
    AdoptFillItem(m_pImageItem, item);
}

void CKxPolyParts::ReleaseImageItem()
{
    CKxImageItem::Release(m_pImageItem);
}

void CKxPolyParts::SetDefaultEffect()
{
    m_effect = DefaultImageEffect();
}

bool CKxPolyParts::MakePathInRect(platform::DeviceContext& dc, int left, int top, int right, int bottom)
{
    if (m_nPoints <= 0)
        return false;
    std::vector<POINT> mapped(static_cast<std::size_t>(m_nPoints));
    if (!MapPointsToRect(GetPoints(), m_nPoints, left, top, right, bottom, mapped.data()))
        return false;
    dc.BeginPath();
    dc.Polygon(mapped.data(), m_nPoints);
    dc.CloseFigure();
    dc.EndPath();
    return true;
}

void CKxPolyParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        CKxParts::Serialize(ar);
        WriteLineStyle(ar, m_line);
        WriteArrowStyle(ar, m_arrow);
        WriteFillStyle(ar, m_fill);
        ar.WriteInt(m_bClosed);
        ar.WriteInt(m_bFreehand);
        if (m_fill.kind == 4)
            StoreFillItem(ar, m_pImageItem);
        ar.WriteInt(m_bLibraryShape);
        ar.Write(&m_effect, sizeof m_effect);
        return;
    }
    CKxParts::Serialize(ar);
    ReadLineStyle(ar, m_line);
    ReadArrowStyle(ar, m_arrow);
    ReadFillStyle(ar, m_fill);
    m_bClosed = ar.ReadInt();
    m_bFreehand = ar.ReadInt();
    ReleaseImageItem();
    if (m_fill.kind == 4)
        m_pImageItem = LoadFillItem(ar);
    m_bLibraryShape = ar.ReadInt();
    ReadImageEffect(ar, m_effect);
}

void CKxPolyParts::FreePoints()
{
    CKxParts::FreePoints();
    m_contours.clear();
    m_nContours = 0;
}

void CKxPolyParts::Scale(CKxEventDefine*, double sx, double sy, double ox, double oy)
{
    if (m_bLocked)
        return;
    ScaleOutlinePoints(GetPoints(), m_nPoints, sx, sy, ox, oy);
}

void CKxPolyParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked)
        return;
    CKxParts::Rotate(degrees, centre);
    TurnGradientWithShape(m_fill, degrees);
}

void CKxPolyParts::Flip(CKxEventDefine*, bool horizontal)
{
    if (m_bLocked)
        return;
    FlipOutlinePoints(GetPoints(), m_nPoints, m_fill, horizontal);
}

int CKxPolyParts::ToggleClosed()
{
    m_bClosed = m_bClosed ? 0 : 1;
    return m_bClosed;
}

bool CKxPolyParts::IsFreehand() const
{
    return m_bFreehand != 0;
}

bool CKxPolyParts::IsFreeForm() const
{
    return true;
}

void CKxPolyParts::Invalidate(CKxEventDefine* ctx, bool)
{
    InvalidateOuterQuad(*this, ctx);
}

void CKxPolyParts::GetOuterQuad(DPoint out[4], double margin) const
{
    const bool open = !(m_bClosed && m_nPoints > 2);
    CKxParts::GetQuad(out, std::max(OutlineMargin(m_line, m_arrow, open), margin));
}

std::unique_ptr<CKxParts> CKxPolyParts::Clone(bool share) const
{
    std::unique_ptr<CKxPolyParts> copy;
    try {
        copy.reset(new CKxPolyParts(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!CopyFillItem(m_pImageItem, share, copy->m_pImageItem))
        return nullptr;
    return copy;
}

void CKxPolyParts::ResetShape()
{
    RemoveLastPoint(true);
}

bool CKxPolyParts::GetAttribute(int kind, void* data, int extra)
{
    return GetOutlineAttribute(kind, data, extra, m_line, m_fill);
}

bool CKxPolyParts::SetAttribute(int kind, const void* data, const void*)
{
    return SetOutlineAttribute(kind, data, m_line, m_arrow, m_fill);
}

void CKxPolyParts::SetPoints(const POINT* points, int n, const std::int32_t* counts)
{
    if (n < 0)
        return;
    long long total = n;
    if (counts) {
        total = 0;
        for (int i = 0; i < n; ++i) {
            if (counts[i] < 0)
                return;
            total += counts[i];
        }
    }
    if (total > INT_MAX / static_cast<long long>(sizeof(DPoint)) || (total > 0 && !points))
        return;
    try {
        std::vector<std::int32_t> newCounts;
        if (counts)
            newCounts.assign(counts, counts + n);
        std::vector<DPoint> converted(static_cast<std::size_t>(total));
        for (std::size_t i = 0; i < converted.size(); ++i)
            converted[i] = DPoint{double(points[i].x), double(points[i].y)};
        SetStoredPoints(converted.data(), static_cast<int>(total));
        if (counts)
            m_contours = std::move(newCounts);
        m_nContours = n;
    } catch (const std::bad_alloc&) {
    }
}

bool CKxPolyParts::SetLibraryShape(const POINT* points, int n, std::int32_t closed)
{
    const int count = closed ? n - 1 : n;
    if (!points || count < 2)
        return false;
    SetPoints(points, count, nullptr);
    if (m_nPoints != count)
        return false;
    m_bClosed = closed;
    m_bLibraryShape = 1;
    return true;
}
