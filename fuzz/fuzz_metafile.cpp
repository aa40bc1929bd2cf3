// A Windows or enhanced metafile (the first byte picks which): its thumbnail as the browser makes it,
// then read as a clip-art part reads it, played small and stored; what was stored reads back and
// stores the same bytes.
#include "FuzzSelectors.h"
#include "FuzzSupport.h"

#include "browser/FolderAlbum.h"
#include "browser/NewAlbumObj.h"
#include "image/ImageResult.h"
#include "image/WMF.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>

#include <exception>

namespace {

void DrawThumbnail(const std::string& path)
{
    CNewAlbumObj entry;
    if (entry.CreateFromFile(path, CFolderAlbum::kThumbSize, CFolderAlbum::kThumbSize) != IMAGE_OK ||
        entry.ShrinkToFit(CFolderAlbum::kThumbSize, CFolderAlbum::kThumbSize) != 0)
        return;
    QImage image(96, 72, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    entry.DrawThumbnail(dc, RECT{0, 0, 96, 72});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool enhanced = data[0] % fuzz::kMetafileKinds == fuzz::kEnhancedMetafile;
    const std::string path = fuzz::WriteScratchFile(enhanced ? "input.emf" : "input.wmf", data + 1, size - 1);
    DrawThumbnail(path);
    CWMF metafile;
    if (metafile.Load(path) != IMAGE_OK)
        return 0;
    QImage image(96, 72, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    metafile.Play(dc, RECT{0, 0, 96, 72});
    metafile.Play(dc, RECT{-4000, -3000, 4000, 3000});
    const QByteArray first = fuzz::Stored(metafile);
    CWMF again;
    try {
        platform::Archive in(first);
        again.Serialize(in);
    } catch (const std::exception&) {
        fuzz::Fail("a stored metafile does not read back");
    }
    if (fuzz::Stored(again) != first)
        fuzz::Fail("a metafile read back stores differently");
    return 0;
}
