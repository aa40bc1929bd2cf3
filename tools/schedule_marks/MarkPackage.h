#pragma once

#include "browser/ThumbPackageWriter.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// The schedule marks we ship: simple symbols as Windows metafiles with the placeable header, and the
// thumbnail package listing them.
namespace markpackage {

struct Mark
{
    std::string fileName; // ASCII
    std::string metafile; // the file's bytes
};

// The shipped symbols, in the package's order after the empty first entry.
std::vector<Mark> BuildMarks();

// A packed 24-bit bottom-up bitmap (40-byte header, no colour table, rows padded to 4 bytes).
std::string PackBitmap(const QImage& image);

// One entry of a thumbnail package: its name and, unless empty, its data.
using Entry = CThumbPackageWriter::Entry;
// The package: the 284-byte header "QMX Ver.2" with the entry count, then one zlib stream of the
// 284-byte entry headers each followed by its data.
std::string WritePackage(const std::vector<Entry>& entries);

// The thumbnail of a metafile: played by our player into width x height on white, as a packed bitmap.
std::string RenderThumbnail(const std::string& metafilePath, int width, int height);
// The first entry's thumbnail: an empty frame, the choice of no mark.
std::string EmptyFrameThumbnail(int width, int height);

} // namespace markpackage
