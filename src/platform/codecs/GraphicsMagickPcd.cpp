/*
 * Reads Photo CD files and decodes one of their resolutions into a packed DIB through
 * GraphicsMagick. Open reads the file into an OpenImage, which the caller holds as an opaque
 * handle and gives back to Close. Resolutions reports what the bytes can supply, and SetResolution
 * and SetOutputFormat record choices that the next Decode uses. Opening and choosing work without
 * the library, which Decode loads through StartMagick. GetPcdLibrary returns the implementation
 * set by SetPcdLibrary, or else the built-in one.
 */
#include "platform/codecs/GraphicsMagickPcd.h"

#include "platform/codecs/LateLibrary.h"
#include "platform/files/Files.h"
#include "platform/gdi/WinTypes.h"

#include <magick/api.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace platform {

namespace {

// 64 MiB, the limit handed to ReadWholeFile.
constexpr std::size_t kMaxFile = 64u << 20;
constexpr std::size_t kSector = 0x800;

// The state behind an Image handle. The defaults let Decode run straight after Open: resolution 3
// is the 768 x 512 scene, and format 11 gives 24-bit pixels.
struct OpenImage
{
    std::string bytes;
    int resolution = 3;
    int format = 11;
};

// Where each base scene's rows start (in sectors) and its size; the file must hold them whole.
struct Scene
{
    std::size_t sector;
    int width;
    int height;
};
// Entry n is resolution n + 1. Rows take one and a half bytes per pixel, so the second scene ends
// at 23 * 2048 + 384 * 256 * 3 / 2 = 194,560 bytes.
constexpr Scene kScenes[] = {{4, 192, 128}, {23, 384, 256}, {96, 768, 512}};
// The larger scenes are coded as deltas over the base scene; they start 4 sectors after it. The image
// pack attributes (bits 2-3 of the byte at 0xE02) name the largest scene the file holds: 1 the
// 1536 x 1024 one, 2 also the 3072 x 2048 one.
constexpr std::size_t kDeltaSector = 96 + 288 + 4;
// Within any opened file, since Open demands at least 3 sectors, 6144 bytes, and this offset is
// 3586.
constexpr std::size_t kPackAttributes = 0xE02;

// The library (and the many decoders it pulls in) is opened on the first Photo CD decoded, not at
// every start of the program.
struct Magick
{
    // Taking the types from the library's header keeps each pointer in step with the function it
    // is resolved to.
    decltype(&::GetExceptionInfo) GetExceptionInfo = nullptr;
    decltype(&::DestroyExceptionInfo) DestroyExceptionInfo = nullptr;
    decltype(&::CloneImageInfo) CloneImageInfo = nullptr;
    decltype(&::DestroyImageInfo) DestroyImageInfo = nullptr;
    decltype(&::BlobToImage) BlobToImage = nullptr;
    decltype(&::DispatchImage) DispatchImage = nullptr;
    decltype(&::DestroyImage) DestroyImage = nullptr;
};

std::optional<Magick> OpenMagick()
{
    void* handle = OpenFirstLibrary({"libGraphicsMagick-Q16.so.3", "libGraphicsMagick.so"});
    if (!handle)
        return std::nullopt;
    Magick m;
    decltype(&::InitializeMagick) initialize = nullptr;
    // One missing function gives up the whole library, so the other methods can call any member of
    // Magick without a null test.
    if (!Resolve(handle, "InitializeMagick", initialize) ||
        !Resolve(handle, "GetExceptionInfo", m.GetExceptionInfo) ||
        !Resolve(handle, "DestroyExceptionInfo", m.DestroyExceptionInfo) ||
        !Resolve(handle, "CloneImageInfo", m.CloneImageInfo) ||
        !Resolve(handle, "DestroyImageInfo", m.DestroyImageInfo) ||
        !Resolve(handle, "BlobToImage", m.BlobToImage) ||
        !Resolve(handle, "DispatchImage", m.DispatchImage) ||
        !Resolve(handle, "DestroyImage", m.DestroyImage)) {
        dlclose(handle);
        return std::nullopt;
    }
    // GraphicsMagick has to be initialised before its other functions are used, so this runs
    // before the table is handed out.
    initialize(nullptr);
    return m;
}

// Null when the library cannot be opened; it stays loaded once it is.
const Magick* StartMagick()
{
    // Initialised once, even with several threads calling. A failure is kept as well, so the
    // library is not looked for again until the program restarts.
    static const std::optional<Magick> magick = OpenMagick();
    return magick ? &*magick : nullptr;
}

GraphicsMagickPcd& Builtin()
{
    static GraphicsMagickPcd library;
    return library;
}

PcdLibrary* g_library = nullptr;

// Resource limits are reported as lack of memory; other severities count as a bad file.
std::uint16_t StatusOf(const ExceptionInfo& e)
{
    return e.severity == ResourceLimitError || e.severity == ResourceLimitWarning ? kPcdNoMemory
                                                                                  : kPcdBadFormat;
}

} // namespace

PcdLibrary& GetPcdLibrary()
{
    return g_library ? *g_library : Builtin();
}

void SetPcdLibrary(PcdLibrary* library)
{
    // The pointer is kept without ownership, so the object must live until another is set. Null
    // brings back the built-in implementation.
    g_library = library;
}

std::uint16_t GraphicsMagickPcd::Open(const std::string& path, Image* image)
{
    if (!image)
        return kPcdBadArgument;
    *image = nullptr;
    // The unique_ptr frees the object on the failing returns below; ownership passes to the caller
    // only at release.
    auto open = std::unique_ptr<OpenImage>(new (std::nothrow) OpenImage);
    if (!open)
        return kPcdNoMemory;
    if (!ReadWholeFile(path, open->bytes, kMaxFile))
        return kPcdReadError;
    // The size test comes first because compare throws when its start lies beyond the end of the
    // string.
    if (open->bytes.size() < 3 * kSector || open->bytes.compare(kSector, 7, "PCD_IPI") != 0)
        return kPcdNotPhotoCd;
    *image = open.release();
    return 0;
}

std::uint16_t GraphicsMagickPcd::Resolutions(Image image, std::uint32_t* mask, std::uint32_t* other)
{
    const auto* open = static_cast<const OpenImage*>(image);
    if (!open || !mask)
        return kPcdBadArgument;
    *mask = 0;
    if (other)
        *other = 0;
    // Bit n + 1 stands for resolution n + 1, so a file holding the three base scenes whole gives 2
    // + 4 + 8 = 14.
    for (int n = 0; n < 3; ++n) {
        const Scene& s = kScenes[n];
        if (open->bytes.size() >= s.sector * kSector + std::size_t(s.width) * s.height * 3 / 2)
            *mask |= 1u << (n + 1);
    }
    // The byte 0x08, for example, gives 2, which adds bits 4 and 5 below and turns 14 into 62.
    const int largest = (static_cast<std::uint8_t>(open->bytes[kPackAttributes]) >> 2) & 3;
    // The larger scenes build on the 768 x 512 one, so they are offered only when that is complete
    // and data follows it.
    if ((*mask & (1u << 3)) && open->bytes.size() > kDeltaSector * kSector) {
        if (largest >= 1)
            *mask |= 1u << 4;
        if (largest >= 2)
            *mask |= 1u << 5;
    }
    return 0;
}

std::uint16_t GraphicsMagickPcd::SetResolution(Image image, int resolution)
{
    auto* open = static_cast<OpenImage*>(image);
    // The range matches the bits of Resolutions, but whether this file holds the chosen scene is
    // not checked here.
    if (!open || resolution < 1 || resolution > 5)
        return kPcdBadArgument;
    open->resolution = resolution;
    return 0;
}

std::uint16_t GraphicsMagickPcd::SetOutputFormat(Image image, int format)
{
    auto* open = static_cast<OpenImage*>(image);
    // Decode tells only 10 apart, as 8-bit grey; 11 and 13 both give 24-bit pixels.
    if (!open || (format != 10 && format != 11 && format != 13))
        return kPcdBadArgument;
    open->format = format;
    return 0;
}

// The unnamed argument is ignored. *dib is null unless the whole picture was converted.
std::uint16_t GraphicsMagickPcd::Decode(Image image, int, HGLOBAL* dib)
{
    const auto* open = static_cast<const OpenImage*>(image);
    if (!open || !dib)
        return kPcdBadArgument;
    *dib = nullptr;
    const Magick* magick = StartMagick();
    if (!magick)
        return kPcdReadError;
    ExceptionInfo exception;
    magick->GetExceptionInfo(&exception);
    ImageInfo* info = magick->CloneImageInfo(nullptr);
    if (!info)
        return kPcdNoMemory;
    // The prefix names the reader outright; nothing is looked up by the bytes.
    std::strcpy(info->filename, "PCD:");
    std::strcpy(info->magick, "PCD");
    info->affirm = MagickTrue;
    // The chosen resolution goes to the reader as the scene number, and one scene is asked for.
    info->subimage = static_cast<unsigned long>(open->resolution);
    info->subrange = 1;
    ::Image* picture = magick->BlobToImage(info, open->bytes.data(), open->bytes.size(), &exception);
    // Released before the result is tested, so that both outcomes are covered.
    magick->DestroyImageInfo(info);
    if (!picture) {
        // The severity must be read before the exception is destroyed.
        const std::uint16_t status = StatusOf(exception);
        magick->DestroyExceptionInfo(&exception);
        return status;
    }
    const long width = static_cast<long>(picture->columns);
    const long height = static_cast<long>(picture->rows);
    const bool grey = open->format == 10;
    const WORD bitCount = grey ? 8 : 24;
    const std::size_t stride = DibRowBytes(width, bitCount);
    // The grey table takes 256 * 4 = 1024 bytes between the header and the pixels; 24-bit output
    // has none.
    const std::size_t table = grey ? 256 * sizeof(RGBQUAD) : 0;
    GlobalBlock block = GlobalBlock::allocate(sizeof(BITMAPINFOHEADER) + table + stride * height);
    std::vector<std::uint8_t> pixels(std::size_t(width) * 3);
    // From here failures are carried in status instead of returning, so that the picture and the
    // exception are destroyed below in each case.
    std::uint16_t status = block ? 0 : kPcdNoMemory;
    if (status == 0) {
        GlobalLockGuard lock(block.get());
        auto* header = lock.as<BITMAPINFOHEADER>();
        *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                   static_cast<LONG>(width),
                                   static_cast<LONG>(height),
                                   1,
                                   bitCount,
                                   BI_RGB,
                                   static_cast<DWORD>(stride * height),
                                   0,
                                   0,
                                   grey ? 256u : 0u,
                                   0};
        auto* colours = reinterpret_cast<RGBQUAD*>(header + 1);
        for (std::size_t i = 0; grey && i < 256; ++i)
            colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        auto* rows = reinterpret_cast<std::uint8_t*>(header + 1) + table;
        for (long y = 0; y < height && status == 0; ++y) {
            // Fetching one row at a time needs a buffer of just one row, and BGR is the byte order
            // of 24-bit DIB pixels.
            if (!magick->DispatchImage(picture, 0, y, width, 1, "BGR", CharPixel, pixels.data(),
                                       &exception)) {
                status = StatusOf(exception);
                break;
            }
            // The picture's top row goes last, as the rows of a DIB with positive height run from
            // the bottom up.
            std::uint8_t* row = rows + (height - 1 - y) * stride;
            for (long x = 0; x < width; ++x) {
                const std::uint8_t* p = &pixels[3 * x];
                // p holds blue, green, red. The weights add up to 1000 and the 500 rounds to
                // nearest: white stays 255, and pure red gives 76745 / 1000 = 76.
                if (grey)
                    row[x] = static_cast<std::uint8_t>((p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000);
                else
                    std::memcpy(row + 3 * x, p, 3);
            }
        }
    }
    magick->DestroyImage(picture);
    magick->DestroyExceptionInfo(&exception);
    // After release the block belongs to the caller.
    if (status == 0)
        *dib = block.release();
    return status;
}

std::uint16_t GraphicsMagickPcd::Close(Image image)
{
    // Deleting a null handle does nothing, so closing after a failed Open is harmless.
    delete static_cast<OpenImage*>(image);
    return 0;
}

} // namespace platform
