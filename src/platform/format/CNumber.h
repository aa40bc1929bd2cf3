#pragma once

#include <string>
#include <string_view>

// Number formatting and parsing that always uses the C locale, whatever the user's LANG says:
// values written to settings and files must read back the same on every machine.
namespace platform {

// printf-style formatting in the C locale ("%f", "%.2f", "%d", ...).
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "%.<decimals>f"; FormatFixed(v, 6) is "%f".
std::string FormatFixed(double value, int decimals);
// atof: leading white space, the longest valid prefix, 0.0 when there is none.
double Atof(std::string_view text);
// atoi: leading white space, sign, digits; 0 when there are none; saturates instead of overflowing.
int Atoi(std::string_view text);
// True when the whole text (after leading white space) is an optional sign and at least one digit.
bool IsInteger(std::string_view text);

} // namespace platform
