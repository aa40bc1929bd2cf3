#pragma once

#include "platform/gdi/WinTypes.h"

#include <vector>

namespace platform {
class Profile;
}

// The layout view's guide lines: horizontal guides at y positions and vertical guides at x positions,
// in document units, kept in the profile between runs.
class ViewGuides
{
public:
    static constexpr int kShowGuidesCommand = 32831;
    static constexpr int kSnapGuidesCommand = 32832;
    static constexpr int kRemoveGuidesCommand = 33056;
    // A guide made by a click on a ruler starts this far before the click, so that the drag picks it up.
    static constexpr double kRulerGuideOffset = 50.0;

    std::vector<double>& Horizontal() { return m_horz; }
    std::vector<double>& Vertical() { return m_vert; }
    const std::vector<double>& Horizontal() const { return m_horz; }
    const std::vector<double>& Vertical() const { return m_vert; }

    bool HasGuides() const { return !m_horz.empty() || !m_vert.empty(); }

    // Show or remove guides: with any guide both lists are emptied and Config "GuidelineData" becomes
    // 0; otherwise one guide of each direction crosses the page rectangle's centre and it becomes 1.
    void ToggleGuides(const RECT& pageRect, platform::Profile& profile);
    // Both lists are emptied and "GuidelineData" becomes 0.
    void RemoveGuides(platform::Profile& profile);

    // "HorzCount" and "HorzLine%d", then "VertCount" and "VertLine%d", in Config; positions are
    // truncated to whole units. Values beyond the counts from earlier runs stay.
    void SaveGuideLines(platform::Profile& profile) const;
    // Each list that is empty is filled from the profile; a list that holds guides is kept. Counts that
    // are negative or absurd read as none.
    void LoadGuideLines(const platform::Profile& profile);

private:
    std::vector<double> m_horz;
    std::vector<double> m_vert;
};
