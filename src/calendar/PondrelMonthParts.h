#pragma once

#include "text/PondrelTextParts.h"

#include <cstdint>
#include <string>
#include <vector>

// A text part showing a calendar design's month in one of fifteen formats.
class CPondrelMonthParts : public CPondrelTextParts
{
    PV2_DECLARE_SERIAL(CPondrelMonthParts)

public:
    static constexpr int kFormats = 15;

    CPondrelMonthParts();
    CPondrelMonthParts(const CPondrelMonthParts& other, bool share);
    ~CPondrelMonthParts() override;

    void Serialize(platform::Archive& ar) override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool IsDateDependent() const override { return true; }

    void SetMonth(int month);
    // CP932 text of a month; format clamped to 0..14 and month to 1..12.
    static std::string FormatMonth(int format, int month);
    static void FillFormatList(std::vector<std::string>& list);

    std::int32_t m_nValue = 0;
    std::int32_t m_nFormat = 0;
};
