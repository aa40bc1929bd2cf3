/*
 * Builds a complete content folder beside the target and swaps it in at the end. Begin clears the
 * work folder and prepares the first album folder; each AddAlbum fills the one at m_next, runs the
 * thumbnail builder over it and keeps an index line in m_lines; Finish writes those lines and
 * calls Replace. m_next names an empty folder ready for the following album, and m_finished tells
 * the destructor whether the work folder still has to go.
 */
#include "ContentFolderWriter.h"

#include "AlbumNames.h"
#include "platform/cp932/StoredText.h"
#include "platform/files/Files.h"

#include <cstdio>
#include <fcntl.h>
#include <stdio.h>

namespace fs = std::filesystem;

namespace {

// Folders of albums are numbered: ASCII names every encoding keeps.
std::string FolderName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "%04d", number);
    return name;
}

// Puts from in to's place: exchanged in one step where the file system can, else through a side name.
bool Replace(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose goal is gone still counts as
    // present and goes through the exchange.
    if (!fs::exists(fs::symlink_status(to, ec))) {
        fs::rename(from, to, ec);
        return !ec;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        // After the exchange the old content bears the work folder's name, so removing from
        // deletes the old and not the new.
        fs::remove_all(from, ec);
        return true;
    }
    const fs::path old = fs::path(to).concat(".old");
    fs::remove_all(old, ec);
    fs::rename(to, old, ec);
    if (ec)
        return false;
    fs::rename(from, to, ec);
    if (ec) {
        // The new folder could not move in, so the old content is moved back from its side name.
        fs::rename(old, to, ec);
        return false;
    }
    fs::remove_all(old, ec);
    return true;
}

} // namespace

ContentFolderWriter::ContentFolderWriter(fs::path target, std::string indexName)
    : m_target(std::move(target)), m_indexName(std::move(indexName))
{
    // A closing slash must go first: for "illust/" the suffix would otherwise make "illust/.part",
    // inside the folder to be replaced, instead of "illust.part" beside it.
    if (!m_target.has_filename())
        m_target = m_target.parent_path();
    m_work = fs::path(m_target).concat(".part");
}

ContentFolderWriter::~ContentFolderWriter()
{
    if (m_finished)
        return;
    std::error_code ec;
    fs::remove_all(m_work, ec);
}

const std::array<std::string, 4>& ContentFolderWriter::HeaderLines()
{
    static const std::array<std::string, 4> lines = {
        ";===================================================;",
        ";    ペルノバインデックスファイル                   ;",
        ";                               TORVEL Corp. 2010   ;",
        ";===================================================;",
    };
    return lines;
}

bool ContentFolderWriter::Begin()
{
    std::error_code ec;
    fs::remove_all(m_work, ec);
    m_lines.clear();
    m_folderNumber = 0;
    m_finished = false;
    fs::create_directories(m_work, ec);
    return !ec && PrepareNext();
}

bool ContentFolderWriter::PrepareNext()
{
    // The number rises before use, so the first album folder is 0001.
    m_next = m_work / FolderName(++m_folderNumber);
    std::error_code ec;
    fs::remove_all(m_next, ec);
    return fs::create_directory(m_next, ec);
}

ContentFolderWriter::AlbumResult ContentFolderWriter::AddAlbum(const Categories& categories,
                                                               const std::vector<fs::path>& pictures,
                                                               bool link, const CThumbnailBuilder::Hook& hook)
{
    AlbumResult result;
    // A copy, because PrepareNext below changes m_next while this album's folder name is still
    // needed.
    const fs::path folder = m_next;
    std::vector<CThumbnailBuilder::Picture> list;
    std::vector<fs::path> sources;
    const std::vector<std::string> names = mkalbums::LinkNames(pictures);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::error_code ec;
        const fs::path at = link ? folder / names[i] : pictures[i];
        // A relative link is resolved from the folder it lies in, not from the current directory;
        // the absolute path also keeps it valid when the work folder is renamed.
        if (link)
            fs::create_symlink(fs::absolute(pictures[i]), at, ec);
        if (ec) {
            result.skipped.push_back(pictures[i]);
            continue;
        }
        // list and sources grow together, so one index means the same picture in both: the path
        // the builder reads, and the caller's path for the report. A picture whose link failed
        // enters neither.
        list.push_back({at.string(), at.filename().string()});
        sources.push_back(pictures[i]);
    }
    bool stopped = false;
    const CThumbnailBuilder::Result built =
        CThumbnailBuilder::Build(list, (folder / "Thumbs.mh3").string(), [&](int count, int total) {
            // An empty hook counts as consent. The flag outlives the call so that a stop can be
            // told from a build that merely failed.
            stopped = hook && !hook(count, total);
            return !stopped;
        });
    if (stopped) {
        result.stopped = true;
        return result;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // One forward pass matches the two lists, which relies on the builder reporting skipped
        // paths in the order it was given them.
        if (k < built.skipped.size() && built.skipped[k] == list[i].path) {
            ++k;
            std::error_code ec;
            if (link)
                fs::remove(list[i].path, ec);
            result.skipped.push_back(sources[i]);
            continue;
        }
        ++result.pictures;
    }
    if (built.written && result.pictures > 0) {
        const std::string folderName = folder.filename().string();
        std::string line;
        for (const std::string& category : categories)
            line += platform::EncodeStoredText(mkalbums::IndexName(category)) + ",";
        // The three category fields come first, blank ones included: 動物 and 鳥 without a third
        // level, in folder 0001, read "動物,鳥,,0001,1" before encoding.
        m_lines.push_back(line + folderName + ",1");
        PrepareNext();
    } else {
        std::error_code ec;
        // The folder is emptied and used again under the same number, so a dropped album leaves no
        // gap in the numbering.
        fs::remove_all(folder, ec);
        fs::create_directory(folder, ec);
    }
    return result;
}

bool ContentFolderWriter::Finish()
{
    std::string text;
    for (const std::string& line : HeaderLines())
        text += platform::EncodeStoredText(line) + "\r\n";
    for (const std::string& line : m_lines)
        text += line + "\r\n";
    std::error_code ec;
    // The folder prepared for an album that did not come would otherwise be shipped empty.
    fs::remove_all(m_next, ec);
    if (!platform::WriteWholeFileAtomically((m_work / m_indexName).string(), text))
        return false;
    if (!Replace(m_work, m_target))
        return false;
    // Set only after the swap; on either failure above it stays false and the destructor removes
    // the work folder.
    m_finished = true;
    return true;
}
