#pragma once

#include "records/ImageEffect.h"
#include "records/StockParam.h"
#include "records/StyleRecords.h"

#include <cstdint>

class CKxBezierParts;
class CKxImageItem;

// What shaped a Bezier part's cached rendering besides its geometry: its records, its picture fill by
// identity, its closed flag, segment count and library-shape flag.
class CStockParamBezierParts : public CStockParam
{
public:
    explicit CStockParamBezierParts(const CKxBezierParts& part);
    ~CStockParamBezierParts() override;

    // Records byte for byte, scalars by value, the picture fill by identity.
    bool operator==(const CStockParamBezierParts& other) const;

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    const CKxImageItem* m_pImageItem = nullptr; // identity only
    std::int32_t m_bClosed = 0;
    std::int32_t m_nSegments = 0;
    std::int32_t m_bLibraryShape = 0;
    IMAGE_EFFECT m_effect{};
};
