#pragma once

#include "platform/archive/ArchiveObject.h"
#include "text/BorderEntry.h"

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

// The registered outline styles, kept in "Border.dat" of the user's Border folder; the program
// folder's file stands in while the user has none that reads.
class CBorderDataMng : public platform::ArchiveObject
{
    PV2_DECLARE_DYNAMIC(CBorderDataMng)

public:
    static constexpr int kMaxEntries = 100;
    static constexpr char kFileName[] = "Border.dat";
    static constexpr char kMagic[] = "PLNVBoder";
    static constexpr char kNewName[] = "newObj";

    CBorderDataMng() = default;
    ~CBorderDataMng() override;

    // The user's file, else the program's; the result of the last read.
    bool Load();
    // False for a file that cannot be read, is foreign, of another version, empty or damaged; the list
    // is then as it was.
    bool ReadFile(const std::string& path);
    // The list written over the user's file at once (the old file stays whole on failure).
    bool Save();
    // Appends a copy of the entry to the stored list; false with a message at the limit or when the
    // list cannot be saved. A null entry does nothing.
    bool Register(const BORDER_ENTRY* entry);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    BORDER_ENTRY* GetAt(int index) const;
    bool GetEntry(int index, BORDER_ENTRY* out) const;
    bool RemoveAt(int index);
    void RemoveAll() { m_entries.clear(); }
    void Append(const BORDER_ENTRY& entry) { m_entries.push_back(std::make_unique<BORDER_ENTRY>(entry)); }

    // The file's bytes for the list, each entry named by its position.
    QByteArray Write() const;
    static std::string UserFilePath();
    static std::string ProgramFilePath();

private:
    std::vector<std::unique_ptr<BORDER_ENTRY>> m_entries;
};
