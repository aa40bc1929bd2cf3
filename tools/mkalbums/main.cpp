// Writes the program folder's content folders: "illust" from a clip-art folder tree (links to its pictures
// and a thumbnail package per album) and "bg" from the backgrounds drawn here.
#include "AlbumTool.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>

namespace {

constexpr QSize kBackgroundSize(1240, 1754); // A4 at 150 dots per inch

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: pv2_mkalbums <program folder> [<clip-art folder>]\n");
        return 2;
    }
    const std::filesystem::path program = argv[1];
    const std::filesystem::path clipArt = argc == 3 ? argv[2] : "";
    const auto start = std::chrono::steady_clock::now();
    const mkalbums::ToolReport illust = mkalbums::MakeIllustrations(clipArt, program / "illust");
    for (const std::filesystem::path& picture : illust.skipped)
        std::fprintf(stderr, "pv2_mkalbums: cannot read %s, left out\n", picture.c_str());
    if (illust.written) {
        std::printf("illust: %d albums, %d pictures\n", illust.albums, illust.pictures);
    } else if (illust.albums > 0) {
        std::fprintf(stderr, "pv2_mkalbums: %s could not be written\n", (program / "illust").c_str());
        return 1;
    } else {
        std::printf("illust: no clip art in \"%s\", nothing written\n", clipArt.c_str());
    }
    const mkalbums::ToolReport bg = mkalbums::MakeBackgrounds(program / "bg", kBackgroundSize);
    if (!bg.written) {
        std::fprintf(stderr, "pv2_mkalbums: the backgrounds could not be written\n");
        return 1;
    }
    std::printf("bg: %d albums, %d pictures\n", bg.albums, bg.pictures);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s\n", seconds);
    return 0;
}
