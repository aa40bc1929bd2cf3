#pragma once

#include "platform/gdi/WinTypes.h"

#include <array>
#include <string>

// The layout view's zoom: the mode (0 the stored zoom, 1 fit width, 2 fit height, 3 fit page), the
// stored zoom in percent, the presets and the step rules of zooming in and out. A new view starts in
// fit-page mode with a stored zoom of 100.
class ViewZoom
{
public:
    static constexpr std::array<int, 8> kPresets{25, 50, 75, 100, 150, 200, 300, 400};
    static constexpr int kMinZoom = 25;
    static constexpr int kMaxZoom = 400;
    static constexpr int kFirstPresetCommand = 32780;
    static constexpr int kLastPresetCommand = 32787;
    static constexpr int kFitWidthCommand = 32788;
    static constexpr int kFitPageCommand = 32790;
    // Messages (string ids) of a refused zoom step.
    static constexpr int kNoMoreZoomInMessage = 33024;
    static constexpr int kNoMoreZoomOutMessage = 33025;

    enum Mode
    {
        kStored = 0,
        kFitWidth = 1,
        kFitHeight = 2,
        kFitPage = 3,
    };

    // What the fit modes measure: the page size in document units (0.1 mm), the view's client size in
    // pixels, the scroll bars' thickness and the screen's resolution. Without pages there is no zoom.
    struct FitInput
    {
        bool hasPages = true;
        SIZE pageSize{0, 0};
        int clientWidth = 0;
        int clientHeight = 0;
        int vScrollWidth = 16;
        int hScrollHeight = 16;
        int dpiX = 96;
        int dpiY = 96;
    };

    // The answer of a zoom step: whether the zoom changed, and the message to show when it was refused.
    struct Step
    {
        bool changed = false;
        int messageId = 0;
    };

    int GetMode() const { return m_mode; }
    double GetStoredZoom() const { return m_storedZoom; }

    // The zoom in percent by the mode, limited to 25 .. 400; 0 without pages.
    double CalcZoom(const FitInput& input) const;
    // The zoom the step commands start from: the computed one in a fit mode, else the stored one.
    double CurrentZoom(const FitInput& input) const;

    // Zoom in: from 400 % or more refused with message 33024; otherwise the first preset above the
    // current zoom becomes the stored zoom and the mode 0.
    Step ZoomIn(const FitInput& input);
    // Zoom out: from 25 % or less refused with message 33025; otherwise the greatest preset below.
    Step ZoomOut(const FitInput& input);

    // Commands 32780 .. 32787: false when the id is no preset command or the zoom already is that
    // preset in mode 0.
    bool SetZoomPreset(int commandId);
    // Modes 1 .. 3 (commands 32788 .. 32790 are modes 1 .. 3): false when the mode is unchanged or
    // not a fit mode.
    bool SetZoomMode(int mode);

    // The preset of a command 32780 .. 32787, 0 for any other id.
    static int PresetOfCommand(int commandId);
    // The status-bar text of a zoom: "%3d%% " of the zoom truncated.
    static std::string FormatZoomText(double zoom);

private:
    int m_mode = kFitPage;
    double m_storedZoom = 100.0;
};
