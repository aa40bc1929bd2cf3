// Writes the shipped "Schedule" folder: the mark metafiles and "Schedule.mh3" with their thumbnails.
#include "MarkPackage.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <fstream>

namespace {

// If the file cannot be opened, the stream is already in a failed state, so the write does nothing
// and the result is false.
bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is made, which picks its platform then; with
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication, which takes the options it knows out of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: pv2_schedule_marks <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    QDir().mkpath(QString::fromStdString(folder));
    std::vector<markpackage::Entry> entries{{"None.wmf", markpackage::EmptyFrameThumbnail(40, 38)}};
    for (const markpackage::Mark& mark : markpackage::BuildMarks()) {
        const std::string path = folder + "/" + mark.fileName;
        // The metafile has to be on disk first, as RenderThumbnail loads it from this path.
        if (!WriteFile(path, mark.metafile))
            return 1;
        entries.push_back({mark.fileName, markpackage::RenderThumbnail(path, 40, 38)});
    }
    return WriteFile(folder + "/Schedule.mh3", markpackage::WritePackage(entries)) ? 0 : 1;
}
