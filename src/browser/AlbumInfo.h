#pragma once

#include "platform/archive/ArchiveObject.h"

#include <memory>
#include <string>
#include <vector>

// One node of the album tree of a content index: a category (it has children) or an album (a folder of
// pictures with a disc number).
class CAlbumInfo : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CAlbumInfo)
public:
    CAlbumInfo() = default;
    explicit CAlbumInfo(std::string name) : m_strName(std::move(name)) {}
    ~CAlbumInfo() override = default;

    // Appends a child, which the node owns from now on; answers it.
    CAlbumInfo* AddAlbum(std::unique_ptr<CAlbumInfo> child);
    // The first child named exactly so, or null.
    CAlbumInfo* FindByName(const std::string& name) const;
    const std::vector<std::unique_ptr<CAlbumInfo>>& GetChildren() const { return m_children; }
    int GetChildCount() const { return m_nChildCount; }
    bool IsCategory() const { return m_nChildCount > 0; }
    // Stores nothing.
    void Serialize(platform::Archive& ar) override;

    std::string m_strName;
    int m_nDisc = 0;         // 0 for a pure category
    std::string m_strBase;   // the folder the index was read from, ending in '/'
    std::string m_strFolder; // the album's folder, relative to the base

private:
    std::vector<std::unique_ptr<CAlbumInfo>> m_children;
    int m_nChildCount = 0;
};

using AlbumList = std::vector<std::unique_ptr<CAlbumInfo>>;

// The first node of a list named exactly so, or null.
CAlbumInfo* FindAlbum(const AlbumList& albums, const std::string& name);
