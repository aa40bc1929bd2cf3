/*
 * Turns a folder tree into a flat, ordered list of albums. PlanAlbums lists the root and sends
 * each sub-folder through Walk, which goes down by level, filling in one category per step, and
 * emits an album where the pictures lie. At level 3 Gather takes over and flattens whatever is
 * deeper. All of them read the disk through List, which decides what counts as a picture or folder
 * and fixes the order.
 */
#include "AlbumPlan.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace mkalbums {

namespace fs = std::filesystem;

namespace {

struct Folder
{
    std::vector<fs::path> pictures;
    std::vector<fs::path> folders;
};

// The folder's pictures and sub-folders, each in name order; unreadable entries are passed over.
Folder List(const fs::path& folder)
{
    Folder out;
    std::error_code ec;
    // A folder that cannot be opened lists as empty, and an error while stepping ends the listing
    // with the entries found so far; neither throws.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename().string().starts_with('.'))
            continue;
        std::error_code kindError;
        // is_directory follows links, so this drops links to folders, which could lead the
        // recursion round in a circle. A link to a picture file passes the tests below and is
        // kept.
        if (it->is_symlink(kindError) && it->is_directory(kindError))
            continue;
        if (it->is_directory(kindError))
            out.folders.push_back(p);
        else if (it->is_regular_file(kindError) && IsPicture(p))
            out.pictures.push_back(p);
    }
    // Directory order is unspecified; sorting makes album order and numbered link names the same
    // on every run over an unchanged tree.
    std::sort(out.pictures.begin(), out.pictures.end());
    std::sort(out.folders.begin(), out.folders.end());
    return out;
}

// Every picture of the folder and its sub-folders, the folder's own first.
void Gather(const fs::path& folder, std::vector<fs::path>& pictures)
{
    const Folder f = List(folder);
    pictures.insert(pictures.end(), f.pictures.begin(), f.pictures.end());
    for (const fs::path& sub : f.folders)
        Gather(sub, pictures);
}

bool HasPictures(const fs::path& folder)
{
    std::vector<fs::path> pictures;
    Gather(folder, pictures);
    return !pictures.empty();
}

// categories comes by value, so each branch fills in its own copy and siblings do not see each
// other's names. level counts from 1, the array from 0.
void Walk(const fs::path& folder, std::array<std::string, 3> categories, int level,
          std::vector<AlbumPlan>& out)
{
    categories[level - 1] = folder.filename().string();
    if (level == 3) {
        AlbumPlan album{categories, {}};
        Gather(folder, album.pictures);
        if (!album.pictures.empty())
            out.push_back(std::move(album));
        return;
    }
    const Folder f = List(folder);
    std::vector<fs::path> subs;
    // Sub-folders without a picture at any depth are dropped first, so a folder that has only such
    // sub-folders still counts as a last level and keeps its pictures in its own album.
    std::copy_if(f.folders.begin(), f.folders.end(), std::back_inserter(subs), HasPictures);
    if (subs.empty()) {
        if (!f.pictures.empty())
            out.push_back({categories, f.pictures});
        return;
    }
    if (!f.pictures.empty()) {
        AlbumPlan own{categories, f.pictures};
        std::string name = categories[level - 1];
        // Only sub-folders that will make albums can clash. For "animals" with its own pictures
        // and a sub-folder "animals", the own album becomes "animals" / "animals (2)".
        const auto taken = [&](const std::string& n) {
            return std::any_of(subs.begin(), subs.end(),
                               [&](const fs::path& s) { return s.filename() == n; });
        };
        for (int k = 2; taken(name); ++k)
            name = categories[level - 1] + " (" + std::to_string(k) + ")";
        // Index level is one step below the folder's own entry; it stays within the array because
        // level 3 has returned above.
        own.categories[level] = name;
        out.push_back(std::move(own));
    }
    for (const fs::path& sub : subs)
        Walk(sub, categories, level + 1, out);
}

} // namespace

bool IsPicture(const fs::path& file)
{
    std::string ext = file.extension().string();
    // tolower needs a value in unsigned char's range, hence the parameter type: bytes of non-ASCII
    // names may be negative as char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const known[] = {".png", ".jpg", ".gif", ".tif", ".bmp", ".wmf", ".emf", ".pcd"};
    return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return ext == k; });
}

std::vector<AlbumPlan> PlanAlbums(const fs::path& root)
{
    std::vector<AlbumPlan> out;
    const Folder top = List(root);
    // Pictures lying in the root itself form an album named after it.
    if (!top.pictures.empty()) {
        // A root written with a closing slash, such as "clips/", has an empty last part; its
        // parent path is "clips", which gives the name.
        const fs::path named = root.filename().empty() ? root.parent_path() : root;
        out.push_back({{named.filename().string(), "", ""}, top.pictures});
    }
    for (const fs::path& folder : top.folders)
        Walk(folder, {}, 1, out);
    return out;
}

} // namespace mkalbums
