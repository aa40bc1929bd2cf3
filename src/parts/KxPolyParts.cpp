/*
 * Manages the data of a polyline or polygon part: its vertices, contour counts, closed and
 * freehand flags, storage and cloning. Vertices arrive as integer points through SetPoints, which
 * SetLibraryShape also uses, and are kept as doubles. Whether the shape counts as closed depends
 * on both the flag and the number of vertices.
 */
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

CKxPolyParts::CKxPolyParts(const CKxPolyParts& other)
    : CKxOutlineParts(other), m_bFreehand(other.m_bFreehand), m_nContours(other.m_nContours),
      m_contours(other.m_contours)
{
}

bool CKxPolyParts::MakePathInRect(platform::DeviceContext& dc, int left, int top, int right, int bottom)
{
    if (m_nPoints <= 0)
        return false;
    std::vector<POINT> mapped(static_cast<std::size_t>(m_nPoints));
    // Mapping is done before the path is begun, so a failure leaves no half-built path on dc.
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
    SerializeHead(ar);
    // The freehand flag sits between head and tail in the stored form, so this order must be the
    // same for reading and writing.
    if (ar.IsStoring())
        ar.WriteInt(m_bFreehand);
    else
        m_bFreehand = ar.ReadInt();
    SerializeTail(ar);
}

void CKxPolyParts::FreePoints()
{
    CKxParts::FreePoints();
    // Contour counts describe the vertices just freed, so they go with them.
    m_contours.clear();
    m_nContours = 0;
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

bool CKxPolyParts::IsDrawnClosed() const
{
    // Two points enclose no area, so such an outline is treated as open even with the flag set.
    return m_bClosed && m_nPoints > 2;
}

std::unique_ptr<CKxParts> CKxPolyParts::Clone(bool share) const
{
    std::unique_ptr<CKxOutlineParts> copy;
    try {
        // The copy constructor is private, which rules out make_unique.
        copy.reset(new CKxPolyParts(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return FinishClone(std::move(copy), share);
}

void CKxPolyParts::SetPoints(const POINT* points, int n, const std::int32_t* counts)
{
    if (n < 0)
        return;
    // Summed in 64 bits so that large counts cannot wrap before the limit check. Counts of 3 and 4
    // with n = 2 give 7 vertices in 2 contours.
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
        // Both arrays are built before the part is touched, so running out of memory here leaves
        // the old shape as it was.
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
    // A closed shape repeats its first point at the end: a square given as 5 points is stored as 4
    // vertices.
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
