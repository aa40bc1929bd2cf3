// Writes the shipped templates into a folder: templates output-folder.
#include "TemplateDesigns.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    // The previews are drawn with the program's own drawing code, which needs the font system.
    QGuiApplication app(argc, argv);
    std::string failed;
    if (!templates::WriteTemplates(argv[1], &failed)) {
        std::fprintf(stderr, "cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}
