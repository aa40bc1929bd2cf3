#pragma once

#include "browser/ThumbnailBuilder.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// Writes a content folder ("illust", "bg"): album folders, each with its pictures and "Thumbs.mh3", and
// the index naming them. Everything is made in a sibling work folder that takes the folder's place only
// once its index is written, so a run that stops part-way leaves the old content as it was.
class ContentFolderWriter
{
public:
    using Categories = std::array<std::string, 3>;

    struct AlbumResult
    {
        int pictures = 0;                           // entries in the album's package
        std::vector<std::filesystem::path> skipped; // pictures that could not be read
        bool stopped = false;                       // the hook asked to stop
    };

    // target: the content folder; indexName: its index file ("Illust.idx").
    ContentFolderWriter(std::filesystem::path target, std::string indexName);
    // Removes the work folder of a run that did not finish.
    ~ContentFolderWriter();
    ContentFolderWriter(const ContentFolderWriter&) = delete;
    ContentFolderWriter& operator=(const ContentFolderWriter&) = delete;

    // Starts afresh in the work folder (a stopped run's leftovers go); false when it cannot be made.
    bool Begin();
    // The folder the next album's files go in (made by Begin and AddAlbum).
    const std::filesystem::path& NextAlbumFolder() const { return m_next; }
    // An album of the pictures: with link, a link in the album folder per picture (named by LinkNames),
    // else the pictures already lie in NextAlbumFolder(). Pictures the builder cannot read are left out
    // (their links too); an album left empty is dropped from the index. The hook sees every picture.
    AlbumResult AddAlbum(const Categories& categories, const std::vector<std::filesystem::path>& pictures,
                         bool link, const CThumbnailBuilder::Hook& hook = {});
    // Writes the index and puts the work folder in the target's place; false on failure, with the old
    // content kept.
    bool Finish();

    // The index's fixed header lines (UTF-8).
    static const std::array<std::string, 4>& HeaderLines();

private:
    bool PrepareNext();

    std::filesystem::path m_target;
    std::filesystem::path m_work;
    std::string m_indexName;
    std::filesystem::path m_next;
    int m_folderNumber = 0;
    std::vector<std::string> m_lines; // stored bytes, each field as the index reader decodes it
    bool m_finished = false;
};
