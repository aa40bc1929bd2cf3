#pragma once

#include "records/StockParam.h"

class CWMF;

// What shaped a clip-art part's cached rendering beyond its geometry and rotation: its metafile, by
// identity.
class CStockParamWmfParts : public CStockParam
{
public:
    explicit CStockParamWmfParts(const CWMF* metafile) : m_pWmf(metafile) {}
    ~CStockParamWmfParts() override;

    bool operator==(const CStockParamWmfParts& other) const { return m_pWmf == other.m_pWmf; }

    const CWMF* m_pWmf;
};
