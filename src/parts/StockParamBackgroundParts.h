#pragma once

#include "parts/KxBackGround.h"
#include "records/StockParam.h"

// What shaped a background's cached picture: its records, the identity of its pictures, frame on, edge
// softening and the picture placement. The document's background cache draws again when a new snapshot
// differs.
class CStockParamBackgroundParts : public CStockParam
{
public:
    explicit CStockParamBackgroundParts(const CKxBackGround& background);
    ~CStockParamBackgroundParts() override;

    bool operator==(const CStockParamBackgroundParts& other) const;

    BACKGROUND_FILL m_fill{};
    IMAGE_EFFECT m_effect{};
    BACKGROUND_FRAME m_frame{};
    const CKxImageItem* m_pFillImage = nullptr;  // identity only
    const CKxImageItem* m_pFrameImage = nullptr; // identity only
    int m_nFrameOn = 0;
    int m_nEdgeSoft = 0;
    int m_nPlacement = 0;
};
