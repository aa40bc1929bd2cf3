#pragma once

#include "platform/fonts/LogFont.h"
#include "platform/gdi/DeviceContext.h"

#include <memory>

// The few text-output calls of a device context the text part makes, in one place.
namespace textdc {

// The metrics of the selected font the text part reads, in logical units.
struct TextMetrics
{
    LONG height = 0;
    LONG aveCharWidth = 0;
};

// A logical font made for a device context; empty until created.
class TextFont
{
public:
    TextFont();
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    bool Create(const LOGFONT& logFont);
    void Delete();
    bool IsNull() const;
    const LOGFONT& GetLogFont() const { return m_logFont; }

private:
    friend class ScopedFont;
    struct Handle;
    LOGFONT m_logFont{};
    std::unique_ptr<Handle> m_handle;
};

// Selects a font for one scope (an empty font leaves the context's font) and puts the old one back.
class ScopedFont
{
public:
    ScopedFont(platform::DeviceContext& dc, const TextFont& font);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    struct Saved;
    platform::DeviceContext& m_dc;
    std::unique_ptr<Saved> m_saved;
};

// A memory context on the screen ("DISPLAY") for measuring when no view is at hand.
platform::DeviceContext CreateDisplayDC();

// A memory context with dc's current font whose logical unit is its device unit. Text laid out with
// its metrics measures the same at every resolution dc draws at: whole logical units, not device
// pixels rounded on each device.
platform::DeviceContext CreateMeasuringDC(const platform::DeviceContext& dc);
// The metrics of dc's current font as the measuring context gives them.
bool GetMeasuredTextMetrics(const platform::DeviceContext& dc, TEXTMETRIC* metrics);

bool GetTextMetrics(platform::DeviceContext& dc, TextMetrics* metrics);
// The cell increment of a character code (byte, or lead x 256 + trail) in device units.
bool GetCellIncrement(platform::DeviceContext& dc, UINT code, POINT* increment);

// A device length converted to logical units on the x or the y axis, and back.
double DeviceToLogical(const platform::DeviceContext& dc, double length, bool yAxis);
double LogicalToDevice(const platform::DeviceContext& dc, double length, bool yAxis);

} // namespace textdc
