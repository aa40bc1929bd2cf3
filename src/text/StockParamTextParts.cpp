/*
 * Takes a snapshot of a text part's settings and compares two snapshots, so that a change in the
 * part shows up as inequality.
 */
#include "text/StockParamTextParts.h"

#include "text/PondrelTextParts.h"

#include <cstring>

CStockParamTextParts::CStockParamTextParts(const CPondrelTextParts& part)
    : m_dUnitsPerInch(part.GetUnitsPerInch()), m_strText(part.GetText()), m_style(part.GetStyle()),
      m_layout(part.GetLayout()), m_frame(part.GetFrame()), m_bCentreOnPage(part.GetCentreOnPage()),
      m_nFillImageChanges(part.GetFillImageChanges())
{
}

CStockParamTextParts::~CStockParamTextParts() = default;

bool CStockParamTextParts::operator==(const CStockParamTextParts& other) const
{
    // The byte comparison also sees padding and whatever follows a string's terminator, so records
    // that mean the same can still compare unequal.
    return m_dUnitsPerInch == other.m_dUnitsPerInch && m_strText == other.m_strText &&
           std::memcmp(&m_style, &other.m_style, sizeof m_style) == 0 &&
           std::memcmp(&m_layout, &other.m_layout, sizeof m_layout) == 0 &&
           std::memcmp(&m_frame, &other.m_frame, sizeof m_frame) == 0 &&
           m_bCentreOnPage == other.m_bCentreOnPage && m_nFillImageChanges == other.m_nFillImageChanges;
}
