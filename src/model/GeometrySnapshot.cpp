/*
 * Records a part's look and points for one pixel size, and later tells whether the part still
 * matches. Points are stored as they are but compared relative to the first one, so a part that
 * was only moved still matches.
 */
#include "model/GeometrySnapshot.h"

#include "model/KxParts.h"

#include <algorithm>
#include <new>

std::unique_ptr<CStockParamParts> MakeGeometrySnapshot(const CKxParts& part, int width, int height)
{
    auto snapshot = std::make_unique<CStockParamParts>();
    snapshot->m_nTransparency = part.GetTransparency();
    snapshot->m_nSoftness = part.GetSoftness();
    snapshot->m_nWidth = width;
    snapshot->m_nHeight = height;
    const int count = part.GetPointCount();
    const DPoint* points = part.GetStoredPoints();
    // A part without points still gets a snapshot; null is kept for a failed point allocation.
    if (count <= 0 || !points)
        return snapshot;
    snapshot->m_pPoints.reset(new (std::nothrow) DPoint[static_cast<size_t>(count)]);
    if (!snapshot->m_pPoints)
        return nullptr;
    std::copy(points, points + count, snapshot->m_pPoints.get());
    snapshot->m_nPoints = count;
    return snapshot;
}

bool MatchesGeometrySnapshot(const CStockParam* snapshot, const CKxParts& part, int width, int height)
{
    // The cast also yields null for a null snapshot, so that and other kinds of snapshot never
    // match.
    const auto* geometry = dynamic_cast<const CStockParamParts*>(snapshot);
    if (!geometry)
        return false;
    if (geometry->m_nTransparency != part.GetTransparency() || geometry->m_nSoftness != part.GetSoftness() ||
        geometry->m_nWidth != width || geometry->m_nHeight != height)
        return false;
    const int count = part.GetPointCount();
    const DPoint* points = part.GetStoredPoints();
    const int stored = geometry->m_pPoints ? geometry->m_nPoints : 0;
    if ((points ? count : 0) != stored || count != geometry->m_nPoints)
        return false;
    if (count <= 0)
        return true;
    // Points (10,10) and (30,10) moved to (15,12) and (35,12) keep the offset (20,0) and match; a
    // second point at (36,12) gives (21,0) and does not.
    const DPoint& first = points[0];
    const DPoint& firstThen = geometry->m_pPoints[0];
    for (int i = 1; i < count; ++i) {
        const DPoint& now = points[i];
        const DPoint& then = geometry->m_pPoints[i];
        if (now.x - first.x != then.x - firstThen.x || now.y - first.y != then.y - firstThen.y)
            return false;
    }
    return true;
}
