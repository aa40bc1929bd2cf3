#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <memory>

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
