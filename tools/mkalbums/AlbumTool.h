#pragma once

#include "browser/ThumbnailBuilder.h"

#include <QSize>

#include <filesystem>
#include <vector>

// The content folders the tool writes: "illust" from a clip-art folder tree, "bg" from the backgrounds we
// draw. Each is replaced whole or, when a run stops or fails, left as it was.
namespace mkalbums {

struct ToolReport
{
    bool written = false; // the content folder was replaced
    bool stopped = false; // the hook asked to stop
    int albums = 0;
    int pictures = 0;
    std::vector<std::filesystem::path> skipped; // pictures the builder could not read
};

// Albums of the clip art under clipArt into contentFolder with "Illust.idx"; without clipArt's folder, or
// without a picture in it, nothing is written.
ToolReport MakeIllustrations(const std::filesystem::path& clipArt, const std::filesystem::path& contentFolder,
                             const CThumbnailBuilder::Hook& hook = {});

// The drawn backgrounds, each of the given size, into contentFolder with "BG.idx".
ToolReport MakeBackgrounds(const std::filesystem::path& contentFolder, QSize size,
                           const CThumbnailBuilder::Hook& hook = {});

} // namespace mkalbums
