#pragma once

#include "calendar/CalendarRecords.h"
#include "records/StockParam.h"
#include "records/StyleRecords.h"

class CCellImageItem;
class CKxCalendarParts;
class CKxImageItem;

// What shaped a calendar's cached rendering besides its geometry and turn: every record byte for byte,
// the images by identity.
class CStockParamCalenderParts : public CStockParam
{
public:
    explicit CStockParamCalenderParts(const CKxCalendarParts& part);
    ~CStockParamCalenderParts() override;

    bool operator==(const CStockParamCalenderParts& other) const;

    CALENDAR_STYLE m_style{};
    FILL_STYLE m_fill{};
    const CKxImageItem* m_pImageItem = nullptr;
    std::int32_t m_nImageType = 0;
    CALENDAR_STYLE2 m_style2{};
    const CCellImageItem* m_pCellImageA = nullptr;
    const CCellImageItem* m_pCellImageB = nullptr;
    CALENDAR_STYLE3 m_style3{};
    CALENDAR_STYLE5 m_style5{};
    CALENDAR_STYLE6 m_style6{};
};
