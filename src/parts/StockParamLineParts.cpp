/*
 * Keeps copies of a line's two style records for later comparison.
 */
#include "parts/StockParamLineParts.h"

#include <cstring>

CStockParamLineParts::CStockParamLineParts(const LINE_STYLE& line, const ARROW_STYLE& arrow)
    : m_line(line), m_arrow(arrow)
{
}

CStockParamLineParts::~CStockParamLineParts() = default;

bool CStockParamLineParts::Matches(const LINE_STYLE& line, const ARROW_STYLE& arrow) const
{
    // Takes the records themselves, so no second snapshot is needed to compare.
    return std::memcmp(&m_line, &line, sizeof line) == 0 && std::memcmp(&m_arrow, &arrow, sizeof arrow) == 0;
}
