/*
 * Keeps the guide positions of both directions and transfers them to and from the profile.
 * SaveList writes a count and then numbered entries, and LoadList reads the same layout back.
 * Toggling and removing write only the GuidelineData flag; positions reach the profile through
 * SaveGuideLines.
 */
#include "edit/ViewGuides.h"

#include "platform/profile/Profile.h"

#include <QString>

#include <climits>

namespace {

constexpr const char* kConfig = "Config";
// The profile holds one value per guide; a count past this is a damaged profile, not guides.
constexpr int kMaxStoredGuides = 10000;

// Truncation towards zero; a position beyond the int range (or not a number) cannot be stored as it is.
int StoredPosition(double position)
{
    // NaN is the one value unequal to itself. It would slip past both range tests below, and
    // converting it to int is undefined.
    if (!(position == position))
        return 0;
    if (position >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (position <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(position);
}

void SaveList(platform::Profile& profile, const std::vector<double>& list, const char* countName,
              const char* lineFormat)
{
    profile.WriteProfileInt(kConfig, countName, static_cast<int>(list.size()));
    // Numbering starts at 0: two horizontal guides give HorzCount 2, HorzLine0 and HorzLine1.
    for (std::size_t i = 0; i < list.size(); ++i)
        profile.WriteProfileInt(kConfig, QString::asprintf(lineFormat, static_cast<int>(i)),
                                StoredPosition(list[i]));
}

void LoadList(const platform::Profile& profile, std::vector<double>& list, const char* countName,
              const char* lineFormat)
{
    // Entries are appended below, so loading into a filled list would add the stored guides to
    // those present.
    if (!list.empty())
        return;
    const int count = profile.GetProfileInt(kConfig, countName, 0);
    if (count <= 0 || count > kMaxStoredGuides)
        return;
    list.reserve(static_cast<std::size_t>(count));
    // An absent entry reads as 0 but still becomes a guide, so the list length matches the count.
    for (int i = 0; i < count; ++i)
        list.push_back(profile.GetProfileInt(kConfig, QString::asprintf(lineFormat, i), 0));
}

} // namespace

void ViewGuides::ToggleGuides(const RECT& pageRect, platform::Profile& profile)
{
    if (HasGuides()) {
        RemoveGuides(profile);
        return;
    }
    // The cast makes the sum a double, which avoids integer overflow and keeps halves: 0 and 2971
    // give 1485.5, later stored as 1485.
    m_horz.push_back((static_cast<double>(pageRect.top) + pageRect.bottom) / 2.0);
    m_vert.push_back((static_cast<double>(pageRect.left) + pageRect.right) / 2.0);
    profile.WriteProfileInt(kConfig, "GuidelineData", 1);
}

void ViewGuides::RemoveGuides(platform::Profile& profile)
{
    m_horz.clear();
    m_vert.clear();
    profile.WriteProfileInt(kConfig, "GuidelineData", 0);
}

void ViewGuides::SaveGuideLines(platform::Profile& profile) const
{
    SaveList(profile, m_horz, "HorzCount", "HorzLine%d");
    SaveList(profile, m_vert, "VertCount", "VertLine%d");
}

void ViewGuides::LoadGuideLines(const platform::Profile& profile)
{
    LoadList(profile, m_horz, "HorzCount", "HorzLine%d");
    LoadList(profile, m_vert, "VertCount", "VertLine%d");
}
