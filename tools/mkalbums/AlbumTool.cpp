/*
 * Runs the two jobs, clip art and drawn backgrounds, through the same ContentFolderWriter
 * sequence: Begin, one AddAlbum per album, then Finish. Account folds each album's result into the
 * ToolReport and tells the loop whether to go on. An early return leaves the writer unfinished,
 * and its destructor then clears the work folder, so the target changes only through Finish.
 */
#include "AlbumTool.h"

#include "AlbumNames.h"
#include "AlbumPlan.h"
#include "Backgrounds.h"
#include "ContentFolderWriter.h"

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace mkalbums {

namespace {

// Adds the album to the report; false when the run must end.
bool Account(const ContentFolderWriter::AlbumResult& album, ToolReport& report)
{
    report.skipped.insert(report.skipped.end(), album.skipped.begin(), album.skipped.end());
    report.pictures += album.pictures;
    // An album that ended up without pictures is left out of the count, as it has no line in the
    // index either.
    report.albums += album.pictures > 0 ? 1 : 0;
    report.stopped = album.stopped;
    return !album.stopped;
}

// The categories as the index shows them: the package's folders under their Japanese names.
std::array<std::string, 3> ShownCategories(const std::array<std::string, 3>& folders)
{
    std::array<std::string, 3> shown;
    std::transform(folders.begin(), folders.end(), shown.begin(), CategoryName);
    return shown;
}

} // namespace

ToolReport MakeIllustrations(const fs::path& clipArt, const fs::path& contentFolder,
                             const CThumbnailBuilder::Hook& hook)
{
    ToolReport report;
    std::error_code ec;
    if (!fs::is_directory(clipArt, ec))
        return report;
    const std::vector<AlbumPlan> plans = PlanAlbums(clipArt);
    // Checked before the writer exists, so a tree without pictures does not even create a work
    // folder.
    if (plans.empty())
        return report;
    ContentFolderWriter writer(contentFolder, "Illust.idx");
    if (!writer.Begin())
        return report;
    for (const AlbumPlan& plan : plans) {
        if (!Account(writer.AddAlbum(ShownCategories(plan.categories), plan.pictures, true, hook), report))
            return report;
    }
    // With no album made Finish is not called, so an empty result cannot replace existing content.
    // albums above 0 with written false therefore tells the caller that writing failed.
    report.written = report.albums > 0 && writer.Finish();
    return report;
}

ToolReport MakeBackgrounds(const fs::path& contentFolder, QSize size, const CThumbnailBuilder::Hook& hook)
{
    ToolReport report;
    ContentFolderWriter writer(contentFolder, "BG.idx");
    if (!writer.Begin())
        return report;
    for (const BackgroundAlbum& album : BackgroundAlbums()) {
        std::vector<fs::path> files;
        for (const Background& background : album.backgrounds) {
            // The files must be drawn before AddAlbum, into the folder the writer has ready at
            // that moment; AddAlbum moves NextAlbumFolder on once the album is kept.
            const fs::path file = writer.NextAlbumFolder() / background.fileName;
            // save also returns false for the null image DrawBackground gives when no image of
            // that size can be made; only files that were saved go on to the album.
            if (DrawBackground(background, size).save(QString::fromStdString(file.string()), "PNG"))
                files.push_back(file);
        }
        if (!Account(writer.AddAlbum({album.name, "", ""}, files, false, hook), report))
            return report;
    }
    report.written = report.albums > 0 && writer.Finish();
    return report;
}

} // namespace mkalbums
