/*
 * Keeps a list of folder bookmarks in step with numbered profile values. Load and Replace leave it
 * sorted in memory, while Add puts the new folder first until the next sort.
 */
#include "browser/Bookmarks.h"

#include "platform/profile/Profile.h"

#include <algorithm>

namespace {

constexpr char kSection[] = "Bookmarks";
constexpr char kCount[] = "Count";

QString ValueName(int number)
{
    return QStringLiteral("Bookmark%1").arg(number);
}

} // namespace

void Bookmarks::Load()
{
    m_items.clear();
    const int count = m_profile.GetProfileInt(kSection, kCount, 0);
    // No stored path holds this character, so it tells a missing value from an empty one.
    const QString missing(QChar(0xFFFF));
    for (int i = 1; i <= count; ++i) {
        const QString path = m_profile.GetProfileText(kSection, ValueName(i), missing);
        // Reading stops at the first gap, so a Count that is too high adds no empty items.
        if (path == missing)
            break;
        m_items.push_back(path);
    }
    m_items = Sorted(std::move(m_items));
}

int Bookmarks::Find(const QString& folder) const
{
    // The match is case-sensitive, although sorting ignores case first.
    return static_cast<int>(m_items.indexOf(folder));
}

bool Bookmarks::Add(const QString& folder)
{
    if (folder.isEmpty() || Find(folder) >= 0)
        return false;
    m_items.push_front(folder);
    Store();
    return true;
}

void Bookmarks::Replace(const QStringList& items)
{
    m_items = items;
    // Stored before sorting, so the profile keeps the caller's order.
    Store();
    m_items = Sorted(std::move(m_items));
}

QStringList Bookmarks::Sorted(QStringList items)
{
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // Case only breaks ties: "b", "a", "A" becomes "A", "a", "b".
        return order != 0 ? order < 0 : a < b;
    });
    return items;
}

void Bookmarks::Store() const
{
    // Values beyond a shorter list are not removed; Count keeps Load from reaching them.
    m_profile.WriteProfileInt(kSection, kCount, static_cast<int>(m_items.size()));
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        m_profile.WriteProfileText(kSection, ValueName(i + 1), m_items[i]);
}
