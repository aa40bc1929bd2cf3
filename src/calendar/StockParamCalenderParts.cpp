/*
 * Takes a snapshot of a calendar part's style records and image pointers, and compares two
 * snapshots. The constructor copies the records and keeps the image pointers without owning them.
 */
#include "calendar/StockParamCalenderParts.h"

#include "calendar/KxCalendarParts.h"

#include <cstring>

namespace {

// Any padding in a record is compared too, so Record must be a plain type that memcmp can handle.
template <class Record> bool SameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

} // namespace

CStockParamCalenderParts::CStockParamCalenderParts(const CKxCalendarParts& part)
    : m_style(part.m_style), m_fill(part.m_fill), m_pImageItem(part.GetImageItem()),
      m_nImageType(part.m_nImageType), m_style2(part.m_style2), m_pCellImageA(part.GetCellImageA()),
      m_pCellImageB(part.GetCellImageB()), m_style3(part.m_style3), m_style5(part.m_style5),
      m_style6(part.m_style6)
{
}

CStockParamCalenderParts::~CStockParamCalenderParts() = default;

// A field added to the class must be added here and to the constructor, or a change of it goes
// unnoticed.
bool CStockParamCalenderParts::operator==(const CStockParamCalenderParts& other) const
{
    return SameBytes(m_style, other.m_style) && SameBytes(m_fill, other.m_fill) &&
           m_pImageItem == other.m_pImageItem && m_nImageType == other.m_nImageType &&
           SameBytes(m_style2, other.m_style2) && m_pCellImageA == other.m_pCellImageA &&
           m_pCellImageB == other.m_pCellImageB && SameBytes(m_style3, other.m_style3) &&
           SameBytes(m_style5, other.m_style5) && SameBytes(m_style6, other.m_style6);
}
