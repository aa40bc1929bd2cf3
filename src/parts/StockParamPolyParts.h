#pragma once

#include "records/ImageEffect.h"
#include "records/StockParam.h"
#include "records/StyleRecords.h"

#include <cstdint>

class CKxImageItem;
class CKxPolyParts;

// What shaped a polygon part's cached rendering besides its geometry: its records, its picture fill by
// identity, its flags and its contours by identity.
class CStockParamPolyParts : public CStockParam
{
public:
    explicit CStockParamPolyParts(const CKxPolyParts& part);
    ~CStockParamPolyParts() override;

    // Records byte for byte, scalars by value, the picture fill and the contour array by identity.
    bool operator==(const CStockParamPolyParts& other) const;

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    const CKxImageItem* m_pImageItem = nullptr; // identity only
    std::int32_t m_bClosed = 0;
    std::int32_t m_bFreehand = 0;
    std::int32_t m_nContours = 0;
    const std::int32_t* m_pContours = nullptr; // identity only
    std::int32_t m_bLibraryShape = 0;
    IMAGE_EFFECT m_effect{};
};
