/*
 * Turns the digits that lead the text, after any blanks or tabs, into an int.
 */
#include "calendar/ProfileNumbers.h"

#include <climits>

int ReadProfileNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Checked after each digit, so the 64-bit value itself cannot overflow.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}
