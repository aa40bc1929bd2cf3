#include "FuzzSupport.h"

#include "document/PondrelDoc.h"
#include "model/KxEventDefine.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "platform/profile/Profile.h"

#include <QGuiApplication>
#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fuzz {

namespace {

void DrawOnce(CPondrelDoc& doc, CKxPartsContainer* page, double zoomIn)
{
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    platform::DeviceContext dc(image);
    DPoint size;
    doc.GetPageSize(&size, page);
    const double shown = std::max(size.x, size.y) / zoomIn;
    dc.SetMapMode(MM_ANISOTROPIC);
    const int extent = std::clamp(TruncToInt(shown), 1, 1000000);
    dc.SetWindowExt(extent, extent);
    dc.SetViewportExt(96, 96);
    dc.SetViewportOrg(48, 36);
    CKxEventDefine context;
    context.SetHideHandles(1);
    try {
        doc.DrawPageContents(dc, page, 2, &context, nullptr, nullptr, 0);
    } catch (const platform::UserException&) {
        // A drawing that cannot make an off-screen bitmap ends there, as a view's painting does.
    }
}

} // namespace

void Initialize()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "pv2fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    platform::SetAppProfile(
        std::make_unique<platform::Profile>(QString::fromStdString(ScratchFolder() + "/profile.ini")));
}

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("PV2_FUZZ_SCRATCH");
        std::string path =
            std::string(base && *base ? base : "/tmp") + "/pv2fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string WriteScratchFile(const std::string& name, const std::string& bytes)
{
    return WriteScratchFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadScratchFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DrawPageOnThumbnail(CPondrelDoc& doc, CKxPartsContainer* page)
{
    if (!page)
        return;
    DrawOnce(doc, page, 1.0);
    DrawOnce(doc, page, 100.0);
}

void Fail(const char* what)
{
    std::fprintf(stderr, "round trip failed: %s\n", what);
    std::abort();
}

} // namespace fuzz

// Every target starts the same way. The document runs against the built-in services of a program
// without a window.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialize();
    return 0;
}
