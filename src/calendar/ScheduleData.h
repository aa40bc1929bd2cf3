#pragma once

#include "platform/archive/ArchiveObject.h"

#include <cstdint>
#include <memory>
#include <string>

class CWMF;

// One dated entry of a schedule: the memo shown in the day cell, the rest-day setting (0 none, 1 this
// day, 2..8 every Monday..Sunday of the entry's month) and an optional mark picture.
class CScheduleData : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CScheduleData)

public:
    CScheduleData();
    ~CScheduleData() override;
    CScheduleData(const CScheduleData&) = delete;
    CScheduleData& operator=(const CScheduleData&) = delete;

    // Year, month, day, memo, rest day, mark name, a flag, then the mark's own form when the flag is 1.
    void Serialize(platform::Archive& ar) override;

    std::int32_t m_nYear = 0;
    std::int32_t m_nMonth = 0;
    std::int32_t m_nDay = 0;
    std::string m_strMemo; // CP932
    std::int32_t m_nRestDay = 0;
    std::string m_strMarkName; // CP932
    std::unique_ptr<CWMF> m_pMark;
};
