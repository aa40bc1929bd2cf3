#pragma once

#include "text/PondrelTextParts.h"

#include <cstdint>
#include <string>
#include <vector>

// A text part showing a calendar design's year in one of nine formats, so that the design can be
// re-dated.
class CPondrelYearParts : public CPondrelTextParts
{
    PV2_DECLARE_SERIAL(CPondrelYearParts)

public:
    static constexpr int kFormats = 9;

    // Empty text, the current local year (0 when it cannot be read), format 0.
    CPondrelYearParts();
    CPondrelYearParts(const CPondrelYearParts& other, bool share);
    ~CPondrelYearParts() override;

    // The text part's form, then the year and the format.
    void Serialize(platform::Archive& ar) override;
    // A copy that never shares its images.
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool IsDateDependent() const override { return true; }

    // Stores the year and sets the text to its format.
    void SetYear(int year);
    // CP932 text of a year in a format (0..8; others as 0). Dates from May 2019 are 令和, earlier ones
    // 平成; a year alone takes the era of its 31 December.
    static std::string FormatYear(int format, int year);
    static constexpr int kFormatCount = 9;
    // The formats' samples (CP932) for a year, in format order.
    static void FillFormatList(std::vector<std::string>& list, int year);

    std::int32_t m_nValue = 0;
    std::int32_t m_nFormat = 0;
};
