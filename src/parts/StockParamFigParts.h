#pragma once

#include "records/StockParam.h"
#include "records/StyleRecords.h"

#include <cstdint>

class CKxFigParts;
class CKxImageItem;

// What shaped a figure's cached rendering besides its geometry and turn: its records, its picture fill
// by identity and its shape kind.
class CStockParamFigParts : public CStockParam
{
public:
    explicit CStockParamFigParts(const CKxFigParts& part);
    ~CStockParamFigParts() override;

    // Records byte for byte, the kind by value, the picture fill by identity.
    bool operator==(const CStockParamFigParts& other) const;

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    SHAPE_STYLE m_shape{};
    const CKxImageItem* m_pImageItem = nullptr; // identity only
    std::int32_t m_nKind = 0;
};
