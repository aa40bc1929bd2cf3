/*
 * Holds the layout grid's settings and does the arithmetic for drawing it. Load fills the fields
 * from the profile; the toggles and ApplyDialog change fields and write them back at once. The
 * parsing and drawing helpers are static and depend only on their arguments.
 */
#include "edit/ViewGrid.h"

#include "platform/profile/Profile.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

constexpr const char* kConfig = "Config";
// Far beyond any page; keeps the thinned step (up to ten pitches) inside the int range.
constexpr int kMaxStoredPitch = 1000000;

} // namespace

void ViewGrid::Load(const platform::Profile& profile)
{
    shown = profile.GetProfileInt(kConfig, "GridUse", 0) != 0;
    snap = profile.GetProfileInt(kConfig, "GridFit", 0) != 0;
    pitch = profile.GetProfileInt(kConfig, "GridPitch", 100);
    if (pitch <= 0 || pitch > kMaxStoredPitch)
        pitch = 100;
    type = profile.GetProfileInt(kConfig, "GridType", kLines);
    skip = profile.GetProfileInt(kConfig, "GridSkip", 0) != 0;
}

void ViewGrid::ToggleShown(platform::Profile& profile)
{
    shown = !shown;
    profile.WriteProfileInt(kConfig, "GridUse", shown ? 1 : 0);
}

void ViewGrid::ToggleSnap(platform::Profile& profile)
{
    snap = !snap;
    profile.WriteProfileInt(kConfig, "GridFit", snap ? 1 : 0);
}

bool ViewGrid::ApplyDialog(int pitchMm, bool snapOn, bool shownOn, int style, platform::Profile& profile)
{
    bool pitchChanged = false;
    // The stored pitch is ten times the millimetres. A stored 255 appears in the dialog as 25, so
    // confirming it unchanged gives 250 and counts as a change.
    if (pitchMm * 10 != pitch) {
        pitch = pitchMm * 10;
        profile.WriteProfileInt(kConfig, "GridPitch", pitch);
        pitchChanged = true;
    }
    snap = snapOn;
    profile.WriteProfileInt(kConfig, "GridFit", snap ? 1 : 0);
    shown = shownOn;
    profile.WriteProfileInt(kConfig, "GridUse", shown ? 1 : 0);
    type = style == 1 ? kDots : kLines;
    profile.WriteProfileInt(kConfig, "GridType", type);
    return pitchChanged;
}

std::optional<int> ViewGrid::ParsePitchText(std::string_view text)
{
    std::size_t i = 0;
    // The casts matter because isspace and isdigit are undefined for negative char values, which
    // non-ASCII text can produce.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Text without digits arrives here as 0 and is refused, while "12abc" passes as 12 because
    // reading stops at the first non-digit.
    if (value < kMinPitchMm || value > kMaxPitchMm)
        return std::nullopt;
    return static_cast<int>(value);
}

int ViewGrid::DrawStep(int pitch, bool skip, const std::function<int(int)>& toPixels)
{
    if (!skip)
        return pitch;
    int step = pitch;
    // At 0.3 pixels per unit a pitch of 10 spans 3 pixels; 20 and 30 units give 6 and 9, and k = 4
    // stops at 40 units with 12. Whole multiples keep the drawn lines on the pitch.
    for (int k = 2; toPixels(step) < 10 && k <= 10; ++k)
        step = pitch * k;
    return step;
}

POINT ViewGrid::FirstLine(const RECT& page, int step, bool centreOrigin)
{
    // Also keeps the divisions below from dividing by zero.
    if (step <= 0)
        return {page.left, page.top};
    if (!centreOrigin)
        return {page.left + step, page.top + step};
    const LONG cx = (page.left + page.right) / 2;
    const LONG cy = (page.top + page.bottom) / 2;
    // Steps back from the centre by as many whole steps as fit: for 0 to 2100 and step 200 that is
    // 1050 - 5 * 200 = 50.
    return {cx - ((page.right - page.left) / 2 / step) * step,
            cy - ((page.bottom - page.top) / 2 / step) * step};
}

int ViewGrid::DotRadius(int zoomPercent)
{
    if (zoomPercent <= 0)
        return 6;
    // Gives 6 up to 50 %, 3 at 100 % and 2 from 150 % on.
    return std::clamp(300 / zoomPercent, 2, 6);
}
