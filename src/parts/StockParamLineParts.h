#pragma once

#include "records/StockParam.h"
#include "records/StyleRecords.h"

// What shaped a line part's cached rendering beyond its geometry and rotation: its line and arrow
// records, compared byte for byte.
class CStockParamLineParts : public CStockParam
{
public:
    CStockParamLineParts(const LINE_STYLE& line, const ARROW_STYLE& arrow);
    ~CStockParamLineParts() override;

    bool Matches(const LINE_STYLE& line, const ARROW_STYLE& arrow) const;

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
};
