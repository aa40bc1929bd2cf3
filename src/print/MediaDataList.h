#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One media code and the driver media ids that stand for it, best first.
struct MEDIA_ENTRY
{
    std::int32_t id = 0;
    std::vector<std::int32_t> ids;
};

// The media definitions: which driver media ids a form's three-digit media code maps to. They come
// from the text "MEDIADATA.DAI" in the program folder; the first read leaves a parsed copy beside it
// ("MEDIADATA.DAT") and later reads take only that copy.
class CMediaDataList
{
public:
    static constexpr char kTextFileName[] = "MEDIADATA.DAI";
    // The only text version read: "ID = 1.0".
    static constexpr int kVersion = 256;

    CMediaDataList();
    ~CMediaDataList();
    CMediaDataList(const CMediaDataList&) = delete;
    CMediaDataList& operator=(const CMediaDataList&) = delete;

    // Empties the list and loads the folder's "MEDIADATA.DAI". A failed load leaves the list empty.
    // When the copy cannot be written beside the text (a read-only program folder), it is kept in
    // workFolder instead (when given), and that copy is made again whenever the text is newer.
    void Load(const std::string& folder, const std::string& workFolder = {});

    // Reads the copy of the text at path (the path must end with "DAI" in any case); when there is no
    // copy, parses the text and writes the copy. True when the copy was read or written.
    bool LoadCache(const std::string& path, const std::string& workFolder = {});
    // Parses the text into the list and writes the copy beside it (or into workFolder when that fails
    // and one is given). True when a copy was written; without a version line nothing is loaded.
    bool ParseText(const std::string& path, const std::string& workFolder = {});

    // The driver media ids of the first entry with the id, or null; the list keeps them.
    const std::vector<std::int32_t>* Find(int id) const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const MEDIA_ENTRY& GetAt(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    void RemoveAll() { m_entries.clear(); }

private:
    bool ReadCopy(const std::string& copyPath);
    bool WriteCopy(const std::string& copyPath) const;

    std::vector<MEDIA_ENTRY> m_entries;
};
