// Writes the shipped templates into a folder: templates paper-file output-folder.
#include "TemplateDesigns.h"

#include "document/HeadlessAppServices.h"
#include "forms/PaperDefinitions.h"
#include "platform/fonts/FontconfigSource.h"
#include "text/FontList.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Documents store the installed faces as their font table; text set in a face missing from that table
// is shown in the default face when the document is opened.
class TemplateServices final : public HeadlessAppServices
{
public:
    TemplateServices() { m_fonts.Enumerate(platform::SystemFontSource()); }
    const CFontList* GetInstalledFonts() const override { return &m_fonts; }

private:
    CFontList m_fonts;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s paper-file output-folder\n", argv[0]);
        return 2;
    }
    // The previews are drawn with the program's own drawing code, which needs the font system.
    QGuiApplication app(argc, argv);
    PaperList papers;
    if (!LoadPaperDefinitions(argv[1], true, papers)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    TemplateServices services;
    AppServices* previous = SetAppServices(&services);
    std::string failed;
    bool written = false;
    try {
        written = templates::WriteTemplates(argv[2], templates::Designs(papers), &failed);
    } catch (const std::exception& error) {
        failed = error.what();
    }
    SetAppServices(previous);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}
