#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Profile;
}

// The folders the user keeps for quick navigation, stored in section "Bookmarks" of the profile:
// "Count", then "Bookmark1" to "Bookmark<Count>" in list order. The list is kept in the order the
// browser pages show it. Folders compare exactly: two folders whose names differ only in case are
// two folders.
class Bookmarks
{
public:
    explicit Bookmarks(platform::Profile& profile) : m_profile(profile) {}

    // Reads the stored list and sorts it by name without regard to case, as the pages show it. Only
    // values that exist are read: a "Count" past them (or below 0) reads no further.
    void Load();
    const QStringList& Items() const { return m_items; }
    // The item equal to folder, or -1.
    int Find(const QString& folder) const;

    // Puts folder first and stores the list; false (nothing changed) for an empty folder or one that
    // is listed already.
    bool Add(const QString& folder);
    // Takes and stores the list as edited elsewhere, in its order; it is shown sorted again.
    void Replace(const QStringList& items);

    static QStringList Sorted(QStringList items);

private:
    void Store() const;

    platform::Profile& m_profile;
    QStringList m_items;
};
