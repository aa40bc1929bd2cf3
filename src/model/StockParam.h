#pragma once

#include "model/Geometry.h"
#include "platform/gdi/WinTypes.h"

#include <memory>

class CKxParts;

// Base of the parameter snapshots a render cache keeps beside its picture; each part kind derives its
// own snapshot, so the cache deletes them through this base.
class CStockParam
{
public:
    CStockParam() = default;
    CStockParam(const CStockParam&) = delete;
    CStockParam& operator=(const CStockParam&) = delete;
    virtual ~CStockParam();
};

// The geometry snapshot, first in every part's cache: what the part looked like when rendered, and at
// what pixel size. Points are kept whole; the cache compares them as offsets from the first point, so
// that a moved part keeps its rendering.
class CStockParamParts : public CStockParam
{
public:
    CStockParamParts() = default;
    ~CStockParamParts() override;

    int m_nTransparency = 0;
    int m_nSoftness = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPoints = 0;
    std::unique_ptr<DPoint[]> m_pPoints;
};

// The rotation snapshot of rectangle-based parts, right after the geometry snapshot.
class CStockParamRectParts : public CStockParam
{
public:
    CStockParamRectParts() = default;
    CStockParamRectParts(double angle, WORD flip) : m_dAngle(angle), m_wFlip(flip) {}
    ~CStockParamRectParts() override;

    bool operator==(const CStockParamRectParts& other) const
    {
        return m_dAngle == other.m_dAngle && m_wFlip == other.m_wFlip;
    }

    double m_dAngle = 0.0;
    WORD m_wFlip = 0;
};

// The geometry snapshot of the part now, for a rendering of width x height pixels. Null when the point
// copy cannot be had.
std::unique_ptr<CStockParamParts> MakeGeometrySnapshot(const CKxParts& part, int width, int height);
// Whether snapshot is a geometry snapshot that the part, drawn at width x height pixels, still matches:
// same transparency, softness, pixel size and point count, and every point at exactly the same offset
// from the first point.
bool MatchesGeometrySnapshot(const CStockParam* snapshot, const CKxParts& part, int width, int height);
