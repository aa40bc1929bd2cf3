/*
 * Computes the layout view's zoom and steps it through the presets. In a fit mode the zoom is
 * derived afresh from the FitInput at each call and is not stored. A successful step or preset
 * command stores a fixed percentage and leaves the fit mode.
 */
#include "edit/ViewZoom.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kUnitsPerInch = 254;
constexpr int kMinScrollBar = 16;

// A client extent in document units at 100 %.
long ClientUnits(int pixels, int scrollBar, int dpi)
{
    const long extent = static_cast<long>(pixels) - std::max(scrollBar, kMinScrollBar);
    if (dpi <= 0)
        return 0;
    // 1000 pixels less a 16-pixel bar at 96 dpi give 984 * 254 / 96 = 2603 units.
    return extent * kUnitsPerInch / dpi;
}

double FitRatio(long clientUnits, long pageUnits)
{
    // Treats a zero page extent as one unit to avoid dividing by zero; CalcZoom still limits the
    // result.
    if (pageUnits == 0)
        return static_cast<double>(clientUnits) * 100.0;
    return static_cast<double>(clientUnits) * 100.0 / static_cast<double>(pageUnits);
}

} // namespace

double ViewZoom::CalcZoom(const FitInput& input) const
{
    if (!input.hasPages)
        return 0.0;
    const double t =
        FitRatio(ClientUnits(input.clientWidth, input.vScrollWidth, input.dpiX), input.pageSize.cx);
    const double v =
        FitRatio(ClientUnits(input.clientHeight, input.hScrollHeight, input.dpiY), input.pageSize.cy);
    double zoom = m_storedZoom;
    switch (m_mode) {
    case kFitWidth:
        // The page takes 95 % of the room: 2603 units for a page of 2100 give a ratio of 123.95
        // and a zoom of about 117.8.
        zoom = t * 0.95;
        break;
    case kFitHeight:
        zoom = v * 0.95;
        break;
    case kFitPage:
        zoom = std::min(t, v) * 0.95;
        break;
    default:
        break;
    }
    return std::clamp(zoom, static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom));
}

double ViewZoom::CurrentZoom(const FitInput& input) const
{
    // Without pages a fit mode yields 0 here, so ZoomIn goes to 25 and ZoomOut is refused.
    return m_mode == kStored ? m_storedZoom : CalcZoom(input);
}

ViewZoom::Step ViewZoom::ZoomIn(const FitInput& input)
{
    const double current = CurrentZoom(input);
    if (current >= kMaxZoom)
        return {false, kNoMoreZoomInMessage};
    // The test above guarantees a match, since 400 is the last preset. A fitted 117.8 steps up to
    // 150.
    const auto next = std::find_if(kPresets.begin(), kPresets.end(), [&](int p) { return p > current; });
    m_storedZoom = *next;
    m_mode = kStored;
    return {true, 0};
}

ViewZoom::Step ViewZoom::ZoomOut(const FitInput& input)
{
    const double current = CurrentZoom(input);
    if (current <= kMinZoom)
        return {false, kNoMoreZoomOutMessage};
    // Searching backwards finds the nearest smaller preset, 100 for 117.8; 25 is there for
    // anything above it.
    const auto next = std::find_if(kPresets.rbegin(), kPresets.rend(), [&](int p) { return p < current; });
    m_storedZoom = *next;
    m_mode = kStored;
    return {true, 0};
}

bool ViewZoom::SetZoomPreset(int commandId)
{
    const int zoom = PresetOfCommand(commandId);
    // In a fit mode even an equal percentage is a change, because the zoom stops following the
    // window.
    if (zoom == 0 || (m_mode == kStored && m_storedZoom == zoom))
        return false;
    m_mode = kStored;
    m_storedZoom = zoom;
    return true;
}

bool ViewZoom::SetZoomMode(int mode)
{
    if (mode < kFitWidth || mode > kFitPage || mode == m_mode)
        return false;
    m_mode = mode;
    return true;
}

int ViewZoom::PresetOfCommand(int commandId)
{
    if (commandId < kFirstPresetCommand || commandId > kLastPresetCommand)
        return 0;
    // The command range must match the array: eight ids give indexes 0 to 7.
    return kPresets[static_cast<std::size_t>(commandId - kFirstPresetCommand)];
}

std::string ViewZoom::FormatZoomText(double zoom)
{
    char text[32];
    std::snprintf(text, sizeof text, "%3d%% ", static_cast<int>(zoom));
    return text;
}
