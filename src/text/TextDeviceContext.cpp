#include "text/TextDeviceContext.h"

#include <cmath>

namespace textdc {

namespace {

constexpr int kProbe = 1 << 16;

double Factor(const platform::DeviceContext& dc, bool yAxis)
{
    SIZE size{kProbe, kProbe};
    dc.LPtoDP(&size);
    const double device = std::abs(yAxis ? size.cy : size.cx);
    return device / kProbe;
}

} // namespace

// Until the device context draws text, fonts are only their records and measuring finds nothing.
struct TextFont::Handle
{
};

struct ScopedFont::Saved
{
};

TextFont::TextFont() = default;
TextFont::~TextFont() = default;

bool TextFont::Create(const LOGFONT& logFont)
{
    m_logFont = logFont;
    m_handle = std::make_unique<Handle>();
    return true;
}

void TextFont::Delete()
{
    m_handle.reset();
}

bool TextFont::IsNull() const
{
    return !m_handle;
}

ScopedFont::ScopedFont(platform::DeviceContext& dc, const TextFont&) : m_dc(dc) {}

ScopedFont::~ScopedFont() = default;

platform::DeviceContext CreateDisplayDC()
{
    platform::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    return dc;
}

bool GetTextMetrics(platform::DeviceContext&, TextMetrics*)
{
    return false;
}

bool GetCellIncrement(platform::DeviceContext&, UINT, POINT*)
{
    return false;
}

double DeviceToLogical(const platform::DeviceContext& dc, double length, bool yAxis)
{
    const double f = Factor(dc, yAxis);
    return f > 0 ? length / f : length;
}

double LogicalToDevice(const platform::DeviceContext& dc, double length, bool yAxis)
{
    return length * Factor(dc, yAxis);
}

} // namespace textdc
