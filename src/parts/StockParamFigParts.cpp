/*
 * Copies a figure's four style records, its shape kind and its picture's address, then compares
 * two such copies.
 */
#include "parts/StockParamFigParts.h"

#include "parts/KxFigParts.h"

#include <cstring>

CStockParamFigParts::CStockParamFigParts(const CKxFigParts& part)
    : m_line(part.GetLineStyle()), m_arrow(part.GetArrowStyle()), m_fill(part.GetFillStyle()),
      m_shape(part.GetShapeStyle()), m_pImageItem(part.GetImageItem()), m_nKind(part.GetShapeKind())
{
}

CStockParamFigParts::~CStockParamFigParts() = default;

// The records are compared as the bytes they are stored as; their padding is always zero.
bool CStockParamFigParts::operator==(const CStockParamFigParts& other) const
{
    // A new member that affects the drawing has to be added both here and to the constructor, or a
    // change to it goes unnoticed.
    return std::memcmp(&m_line, &other.m_line, sizeof m_line) == 0 &&
           std::memcmp(&m_arrow, &other.m_arrow, sizeof m_arrow) == 0 &&
           std::memcmp(&m_fill, &other.m_fill, sizeof m_fill) == 0 &&
           std::memcmp(&m_shape, &other.m_shape, sizeof m_shape) == 0 && m_pImageItem == other.m_pImageItem &&
           m_nKind == other.m_nKind;
}
