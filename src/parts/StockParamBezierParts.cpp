/*
 * Copies the style values of a Bezier part at construction and compares two such copies, stopping
 * at the first difference.
 */
#include "parts/StockParamBezierParts.h"

#include "parts/KxBezierParts.h"

#include <cstring>

CStockParamBezierParts::CStockParamBezierParts(const CKxBezierParts& part)
    : m_line(part.m_line), m_arrow(part.m_arrow), m_fill(part.m_fill), m_pImageItem(part.GetImageItem()),
      m_bClosed(part.m_bClosed), m_nSegments(part.GetSegmentCount()), m_bLibraryShape(part.m_bLibraryShape),
      m_effect(part.m_effect)
{
}

CStockParamBezierParts::~CStockParamBezierParts() = default;

// The records are compared as the bytes they are stored as; their padding is always zero.
bool CStockParamBezierParts::operator==(const CStockParamBezierParts& other) const
{
    // Of the curve itself just the segment count is compared. Moving a point leaves two snapshots
    // equal, so a change of geometry has to be noticed by other means.
    return std::memcmp(&m_line, &other.m_line, sizeof m_line) == 0 &&
           std::memcmp(&m_arrow, &other.m_arrow, sizeof m_arrow) == 0 &&
           std::memcmp(&m_fill, &other.m_fill, sizeof m_fill) == 0 && m_pImageItem == other.m_pImageItem &&
           m_bClosed == other.m_bClosed && m_nSegments == other.m_nSegments &&
           m_bLibraryShape == other.m_bLibraryShape &&
           std::memcmp(&m_effect, &other.m_effect, sizeof m_effect) == 0;
}
