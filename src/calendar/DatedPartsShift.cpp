/*
 * Moves the dated parts of a design to a new month while keeping their distances from each other.
 * ShiftDatedParts takes the earliest calendar as the base, applies the difference to the parts and
 * returns the texts it changed. FitShiftedTexts then takes that list, as a separate step because
 * measuring text needs a device context.
 */
#include "calendar/DatedPartsShift.h"

#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "platform/gdi/DeviceContext.h"

namespace {

constexpr int kBaseYear = 2001;
constexpr int kBaseMonth = 1;

struct Base
{
    int year = 0;
    int month = 0;
};

Base EarliestCalendar(const std::vector<CKxParts*>& parts)
{
    Base base;
    for (CKxParts* part : parts) {
        const auto* calendar = dynamic_cast<const CKxCalendarParts*>(part);
        if (!calendar)
            continue;
        // Months counted in one number compare across years: December 2024 gives 24300, January
        // 2025 gives 24301.
        const int key = calendar->m_style.year * 12 + calendar->m_style.month;
        if (base.year == 0 || key < base.year * 12 + base.month)
            base = Base{calendar->m_style.year, calendar->m_style.month};
    }
    if (base.year == 0)
        base = Base{kBaseYear, kBaseMonth};
    return base;
}

} // namespace

bool IsDatedPart(const CKxParts* part)
{
    return dynamic_cast<const CKxCalendarParts*>(part) || dynamic_cast<const CPondrelYearParts*>(part) ||
           dynamic_cast<const CPondrelMonthParts*>(part);
}

std::vector<CPondrelTextParts*> ShiftDatedParts(const std::vector<CKxParts*>& parts, int year, int month)
{
    const Base base = EarliestCalendar(parts);
    // From base November 2024 to February 2025 the shift is 12 + 2 - 11 = 3.
    const int shift = (year - base.year) * 12 + month - base.month;
    std::vector<CPondrelTextParts*> texts;
    for (CKxParts* part : parts) {
        if (auto* calendar = dynamic_cast<CKxCalendarParts*>(part)) {
            // The month is made zero-based so that division splits it cleanly: December 2024 with
            // shift 3 gives 24302, which is year 2025, month 3.
            const int m = calendar->m_style.year * 12 + calendar->m_style.month - 1 + shift;
            calendar->m_style.year = m / 12;
            calendar->m_style.month = m % 12 + 1;
        } else if (auto* yearPart = dynamic_cast<CPondrelYearParts*>(part)) {
            yearPart->SetYear(yearPart->m_nValue + year - base.year);
            texts.push_back(yearPart);
        } else if (auto* monthPart = dynamic_cast<CPondrelMonthParts*>(part)) {
            int r = (monthPart->m_nValue + shift - 1) % 12;
            // The remainder of a negative number is negative: month 1 with shift -3 gives -3, then
            // 9, and so October.
            if (r < 0)
                r += 12;
            monthPart->SetMonth(r + 1);
            texts.push_back(monthPart);
        }
    }
    return texts;
}

void FitShiftedTexts(const std::vector<CPondrelTextParts*>& texts, platform::DeviceContext& dc)
{
    for (CPondrelTextParts* text : texts) {
        if (text->GetFrame().autoSize == 1 && text->GetLayout().textMode != 1)
            text->FitFrameToText(dc);
    }
}
