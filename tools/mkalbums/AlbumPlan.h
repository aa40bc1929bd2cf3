#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// The albums a clip-art folder tree makes: folders of levels 1 to 3 are the categories, a deeper folder
// joins the album of its level-3 folder, and a folder with pictures of its own and sub-folders with
// pictures keeps its own pictures in an album of its name one level down.
namespace mkalbums {

struct AlbumPlan
{
    std::array<std::string, 3> categories; // UTF-8 folder names; trailing ones may be empty
    std::vector<std::filesystem::path> pictures;
};

// Whether the thumbnail builder reads the file: the extensions it knows, any case.
bool IsPicture(const std::filesystem::path& file);

// The albums under root in name order; folders without pictures make none. Folder links are not
// followed.
std::vector<AlbumPlan> PlanAlbums(const std::filesystem::path& root);

} // namespace mkalbums
