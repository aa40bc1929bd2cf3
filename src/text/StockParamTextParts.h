#pragma once

#include "records/StockParam.h"
#include "records/TextRecords.h"

#include <string>

class CPondrelTextParts;

// What shaped a text part's cached rendering besides its geometry and turn: its records, text and
// centre flag, and the change count of its fill images (a replaced picture keeps the style's slot at 1).
class CStockParamTextParts : public CStockParam
{
public:
    CStockParamTextParts() = default;
    explicit CStockParamTextParts(const CPondrelTextParts& part);
    ~CStockParamTextParts() override;

    // Records byte for byte, the rest by value.
    bool operator==(const CStockParamTextParts& other) const;

    double m_dUnitsPerInch = 0.0;
    std::string m_strText;
    TEXT_STYLE m_style{};
    TEXT_LAYOUT m_layout{};
    TEXT_FRAME m_frame{};
    int m_bCentreOnPage = 0;
    unsigned m_nFillImageChanges = 0;
};
