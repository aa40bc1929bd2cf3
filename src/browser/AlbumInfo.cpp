/*
 * Keeps the album tree, in which each node owns its children, and looks names up one level at a
 * time.
 */
#include "browser/AlbumInfo.h"

using platform::ArchiveObject;

PV2_IMPLEMENT_SERIAL(CAlbumInfo, ArchiveObject, 0)

CAlbumInfo* CAlbumInfo::AddAlbum(std::unique_ptr<CAlbumInfo> child)
{
    m_children.push_back(std::move(child));
    // IsCategory reads this count rather than the vector, so both must change together.
    m_nChildCount = static_cast<int>(m_children.size());
    return m_children.back().get();
}

CAlbumInfo* CAlbumInfo::FindByName(const std::string& name) const
{
    return FindAlbum(m_children, name);
}

void CAlbumInfo::Serialize(platform::Archive&) {}

CAlbumInfo* FindAlbum(const AlbumList& albums, const std::string& name)
{
    for (const auto& album : albums) {
        // Names are compared byte for byte, case included.
        if (album->m_strName == name)
            return album.get();
    }
    return nullptr;
}
