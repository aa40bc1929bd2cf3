/*
 * Copies a polygon part's records, flags and picture address together with the number and address
 * of its contour counts, then compares two such copies.
 */
#include "parts/StockParamPolyParts.h"

#include "parts/KxPolyParts.h"

#include <cstring>

CStockParamPolyParts::CStockParamPolyParts(const CKxPolyParts& part)
    : m_line(part.m_line), m_arrow(part.m_arrow), m_fill(part.m_fill), m_pImageItem(part.GetImageItem()),
      m_bClosed(part.m_bClosed), m_bFreehand(part.m_bFreehand), m_nContours(part.GetContourCount()),
      m_pContours(part.GetContourCounts()), m_bLibraryShape(part.m_bLibraryShape), m_effect(part.m_effect)
{
}

CStockParamPolyParts::~CStockParamPolyParts() = default;

// The records are compared as the bytes they are stored as; their padding is always zero.
bool CStockParamPolyParts::operator==(const CStockParamPolyParts& other) const
{
    // The contour array is compared by its address and length; its entries are not read. The
    // points are not part of the snapshot, so moving one leaves the result unchanged.
    return std::memcmp(&m_line, &other.m_line, sizeof m_line) == 0 &&
           std::memcmp(&m_arrow, &other.m_arrow, sizeof m_arrow) == 0 &&
           std::memcmp(&m_fill, &other.m_fill, sizeof m_fill) == 0 && m_pImageItem == other.m_pImageItem &&
           m_bClosed == other.m_bClosed && m_bFreehand == other.m_bFreehand &&
           m_nContours == other.m_nContours && m_pContours == other.m_pContours &&
           m_bLibraryShape == other.m_bLibraryShape &&
           std::memcmp(&m_effect, &other.m_effect, sizeof m_effect) == 0;
}
