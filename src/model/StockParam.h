#pragma once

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
