#include "platform/printer/PrinterOptionSource.h"

#include <cstdlib>

namespace platform {

namespace {

// A decimal number at text[pos], pos moved past it; false when there is none or it is not positive.
bool ReadNumber(const std::string& text, std::size_t& pos, double& value)
{
    const std::size_t start = pos;
    while (pos < text.size() && ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.'))
        ++pos;
    if (pos == start)
        return false;
    value = std::strtod(text.substr(start, pos - start).c_str(), nullptr);
    return value > 0.0;
}

} // namespace

bool ParseMediaSize(const std::string& name, double& widthMm, double& heightMm)
{
    // The size is the last of the name's three underscore-separated parts: WxHmm or WxHin.
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return false;
    std::size_t pos = underscore + 1;
    double w = 0.0;
    double h = 0.0;
    if (!ReadNumber(name, pos, w) || pos >= name.size() || name[pos] != 'x')
        return false;
    ++pos;
    if (!ReadNumber(name, pos, h))
        return false;
    const std::string unit = name.substr(pos);
    double scale = 0.0;
    if (unit == "mm")
        scale = 1.0;
    else if (unit == "in")
        scale = 25.4;
    else
        return false;
    widthMm = w * scale;
    heightMm = h * scale;
    return true;
}

} // namespace platform
