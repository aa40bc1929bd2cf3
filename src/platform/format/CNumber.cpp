/*
 * Formats and parses numbers independently of the user's locale. FormatC switches the calling
 * thread to the C locale while it prints, Atof passes that locale to strtod_l, and Atoi and
 * IsInteger read ASCII digits themselves.
 */
#include "platform/format/CNumber.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {
namespace {

locale_t cLocale()
{
    // Created on the first call and kept for the life of the program, since every later call
    // shares it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the C locale for one formatting call.
class CLocaleScope
{
public:
    // uselocale affects the calling thread alone and returns the previous locale, which the
    // destructor puts back.
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

std::string_view skipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i);
}

} // namespace

std::string FormatC(const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and args stays fresh for the
    // real print.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // An error gives a negative length and, like empty output, returns an empty string.
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length));
        // The extra byte is the string's own terminator, which vsnprintf overwrites with another
        // NUL.
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    }
    va_end(args);
    return out;
}

std::string FormatFixed(double value, int decimals)
{
    return FormatC("%.*f", decimals, value);
}

double Atof(std::string_view text)
{
    // strtod_l needs a terminated string; settings values are short.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale());
}

int Atoi(std::string_view text)
{
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Clamping after each digit keeps value far from overflow however long the text. The limit
        // is INT_MAX + 1 so that "-2147483648" still gives INT_MIN exactly.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool IsInteger(std::string_view text)
{
    text = skipSpace(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    // A sign alone ends here: "-" is no integer.
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace platform
