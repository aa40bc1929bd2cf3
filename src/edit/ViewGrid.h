#pragma once

#include "platform/gdi/WinTypes.h"

#include <functional>
#include <optional>
#include <string_view>

namespace platform {
class Profile;
}

// The layout view's grid settings and the arithmetic of drawing it: the step with thinning, the
// first grid line, the dot size, and the pitch rule of the grid dialog.
class ViewGrid
{
public:
    static constexpr int kShowGridCommand = 32797;
    static constexpr int kSnapGridCommand = 32798;
    static constexpr int kGridSettingsCommand = 32799;
    // Message (string id) for a pitch outside 1 .. 100 mm.
    static constexpr int kPitchRangeMessage = 33026;
    static constexpr int kMinPitchMm = 1;
    static constexpr int kMaxPitchMm = 100;

    enum Type
    {
        kLines = 0,
        kCrosses = 1,
        kDots = 2,
    };

    bool shown = false;
    bool snap = false;
    int pitch = 100; // document units
    int type = kLines;
    bool skip = false;

    // Config "GridUse", "GridFit", "GridPitch", "GridType" and "GridSkip"; a pitch that is not
    // positive (a grid of no step cannot be drawn) or is absurdly large reads as the default.
    void Load(const platform::Profile& profile);
    // Commands 32797 and 32798: toggle and write "GridUse" or "GridFit".
    void ToggleShown(platform::Profile& profile);
    void ToggleSnap(platform::Profile& profile);

    // The grid dialog's start values and its OK: the pitch in millimetres and the style (0 lines,
    // 1 dots; crosses show as dots). Returns true when the pitch changed.
    int DialogPitchMm() const { return pitch / 10; }
    int DialogStyle() const { return type != kLines ? 1 : 0; }
    bool ApplyDialog(int pitchMm, bool snapOn, bool shownOn, int style, platform::Profile& profile);

    // The dialog's pitch text read as an integer (leading blanks, a sign and digits; anything else
    // reads as 0): the pitch when it lies in 1 .. 100, else nothing, and the message to show.
    static std::optional<int> ParsePitchText(std::string_view text);

    // The step between drawn lines: the pitch, or with thinning the pitch times k = 2, 3, ... until
    // it spans at least 10 pixels or k reaches 10. toPixels converts document units to pixels.
    static int DrawStep(int pitch, bool skip, const std::function<int(int)>& toPixels);
    // The first grid line of each direction: with the origin at the page centre a line passes through
    // the centre, otherwise the first line lies one step inside the page's left and top edges.
    static POINT FirstLine(const RECT& page, int step, bool centreOrigin);
    // The dot radius in document units for the zoom percent shown: 300 / zoom, kept to 2 .. 6.
    static int DotRadius(int zoomPercent);
};
