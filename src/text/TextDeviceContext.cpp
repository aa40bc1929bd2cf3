/*
 * Gathers what text layout needs from a device context: selecting a font for a scope, measuring,
 * and converting lengths. TextFont owns its font through a handle, while ScopedFont selects it and
 * restores the previous one when destroyed, so the context must outlive the scope. Measuring
 * builds a separate memory context carrying dc's current font, which leaves dc's own mapping
 * untouched. Both length conversions share one scale factor per axis.
 */
#include "text/TextDeviceContext.h"

#include "platform/gdi/GdiConstants.h"
#include "platform/glyphs/Font.h"
#include "platform/glyphs/GlyphTypes.h"

#include <cmath>

namespace textdc {

namespace {

// LPtoDP yields whole numbers, so a long probe keeps the fraction: a scale of 0.3 gives 19661 /
// 65536, about 0.300003, where a probe of 1 would lose it.
constexpr int kProbe = 1 << 16;

// Device units per logical unit on one axis, as a magnitude: the axis direction is dropped, so
// callers must handle signs themselves.
double Factor(const platform::DeviceContext& dc, bool yAxis)
{
    const int mode = dc.GetMapMode();
    // These modes take the ratio straight from the extents, free of integer rounding: window 1000
    // and viewport 250 give 0.25. A zero window extent falls through to the probe instead of
    // dividing by zero.
    if (mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC) {
        const SIZE window = dc.GetWindowExt();
        const SIZE viewport = dc.GetViewportExt();
        const double w = yAxis ? window.cy : window.cx;
        const double v = yAxis ? viewport.cy : viewport.cx;
        if (w != 0)
            return std::abs(v / w);
    }
    SIZE size{kProbe, kProbe};
    dc.LPtoDP(&size);
    const double device = std::abs(yAxis ? size.cy : size.cx);
    return device / kProbe;
}

} // namespace

struct TextFont::Handle
{
    platform::Font font;
};

struct ScopedFont::Saved
{
    platform::Font previous;
};

TextFont::TextFont() = default;
// Defined here, where Handle is complete, because unique_ptr cannot delete an incomplete type.
TextFont::~TextFont() = default;

bool TextFont::Create(const LOGFONT& logFont)
{
    m_logFont = logFont;
    // Built aside and moved in on success, so a failed call keeps any earlier font.
    auto handle = std::make_unique<Handle>();
    if (!handle->font.CreateFontIndirect(logFont))
        return false;
    m_handle = std::move(handle);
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

ScopedFont::ScopedFont(platform::DeviceContext& dc, const TextFont& font) : m_dc(dc)
{
    if (!font.m_handle)
        return;
    m_saved = std::make_unique<Saved>();
    m_saved->previous = dc.SelectObject(font.m_handle->font);
}

ScopedFont::~ScopedFont()
{
    if (m_saved)
        m_dc.SelectObject(m_saved->previous);
}

platform::DeviceContext CreateDisplayDC()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    return dc;
}

platform::DeviceContext CreateMeasuringDC(const platform::DeviceContext& dc)
{
    platform::DeviceContext measuring;
    measuring.CreateCompatibleDC(&dc);
    const platform::Font font = dc.GetCurrentFont();
    measuring.SelectObject(font);
    // A font sized in device pixels (the context's own, used when a face is missing) is only as wide
    // as dc's scale makes it.
    if (font.HeightInPixels()) {
        measuring.SetMapMode(dc.GetMapMode());
        measuring.SetWindowExt(dc.GetWindowExt().cx, dc.GetWindowExt().cy);
        measuring.SetViewportExt(dc.GetViewportExt().cx, dc.GetViewportExt().cy);
    }
    return measuring;
}

bool GetMeasuredTextMetrics(const platform::DeviceContext& dc, TEXTMETRIC* metrics)
{
    return CreateMeasuringDC(dc).GetTextMetrics(metrics);
}

bool GetTextMetrics(platform::DeviceContext& dc, TextMetrics* metrics)
{
    TEXTMETRIC tm{};
    if (!dc.GetTextMetrics(&tm))
        return false;
    metrics->height = tm.tmHeight;
    metrics->aveCharWidth = tm.tmAveCharWidth;
    return true;
}

bool GetCellIncrement(platform::DeviceContext& dc, UINT code, POINT* increment)
{
    static constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    if (dc.GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &kIdentity) == GDI_ERROR)
        return false;
    *increment = POINT{gm.gmCellIncX, gm.gmCellIncY};
    return true;
}

double DeviceToLogical(const platform::DeviceContext& dc, double length, bool yAxis)
{
    const double f = Factor(dc, yAxis);
    // A zero factor would divide by zero, so the length then comes back unchanged.
    return f > 0 ? length / f : length;
}

double LogicalToDevice(const platform::DeviceContext& dc, double length, bool yAxis)
{
    return length * Factor(dc, yAxis);
}

} // namespace textdc
