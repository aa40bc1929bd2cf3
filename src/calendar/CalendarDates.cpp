/*
 * Small helpers for dated calendar parts: the current month, the stored pair of numbers, month
 * lengths and kanji digits. They keep no state apart from a digit table built on first use.
 */
#include "calendar/CalendarDates.h"

#include "calendar/KxGetsurei.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/TextUtils.h"

#include <array>
#include <ctime>

YearMonth LocalYearMonth()
{
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return YearMonth{};
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return YearMonth{local.tm_year + 1900, local.tm_mon + 1};
}

void SerializeDateNumbers(platform::Archive& ar, std::int32_t& value, std::int32_t& format)
{
    if (ar.IsStoring()) {
        // Reading below must keep this order; the casts preserve the sign, as -1 travels as
        // 0xFFFFFFFF.
        ar.WriteDword(static_cast<std::uint32_t>(value));
        ar.WriteDword(static_cast<std::uint32_t>(format));
        return;
    }
    value = static_cast<std::int32_t>(ar.ReadDword());
    format = static_cast<std::int32_t>(ar.ReadDword());
}

int GetDaysInMonth(int year, int month)
{
    return CKxGetsurei::DaysInMonth(year, month);
}

void ToKanjiNumerals(std::string& text)
{
    static const std::array<std::string, 10> kanji = [] {
        std::array<std::string, 10> digits;
        const char* names[10] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
        for (std::size_t i = 0; i < digits.size(); ++i)
            digits[i] = platform::FromUtf8(names[i]);
        return digits;
    }();
    // Must come first, because the loop recognises only two-byte digits. "12" becomes "１２" and
    // then "一二", digit by digit.
    ToFullWidthKana(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Stepping by whole characters keeps a trail byte from being taken for the start of a
        // digit.
        const std::size_t n = platform::CharLength(text, i);
        const unsigned code =
            n == 2 ? static_cast<unsigned char>(text[i]) * 256u + static_cast<unsigned char>(text[i + 1])
                   : 0u;
        // ０ to ９ are 0x824F to 0x8258.
        if (code >= 0x824F && code <= 0x8258)
            out += kanji[code - 0x824F];
        else
            out.append(text, i, n);
        i += n;
    }
    text = std::move(out);
}
