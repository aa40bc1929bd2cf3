/*
 * Decodes TIFF files into 24-bit packed DIBs with a libtiff that is loaded at run time. LoadTIFF
 * checks the signature first, so that other files do not cause the library to be opened, then gets
 * the function table from Tiff. It checks the declared size against the file, lets libtiff's RGBA
 * reader convert the picture band by band, and copies each band bottom-up into the DIB.
 * TiffHandles owns what libtiff hands out and releases it on each way out.
 */
#include "platform/codecs/TiffCodec.h"

#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/LateLibrary.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace platform {
namespace {

int IgnoreTiffMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: nothing reaches the console
}

// CODEC_OK when the file starts like a TIFF, else why not.
int CheckTiffSignature(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return CODEC_READ_ERROR;
    unsigned char head[4] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // 42 marks a classic TIFF and 43 a BigTIFF, stored in the byte order named by the two letters.
    // The buffer starts zeroed, so comparing after a short read is defined.
    const bool little = head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0;
    const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    if (got == sizeof head)
        return little || big ? CODEC_OK : CODEC_WRONG_KIND;
    return CODEC_READ_ERROR;
}

// The library (and the decoders it pulls in) is opened on the first TIFF read, not at every start of
// the program.
struct TiffLibrary
{
    // The pointer types are taken from the declarations in tiffio.h, so calls are checked by the
    // compiler while the program itself needs no link to the library.
    decltype(&::TIFFOpenOptionsAlloc) OpenOptionsAlloc = nullptr;
    decltype(&::TIFFOpenOptionsFree) OpenOptionsFree = nullptr;
    decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) OpenOptionsSetErrorHandlerExtR = nullptr;
    decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) OpenOptionsSetWarningHandlerExtR = nullptr;
    decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) OpenOptionsSetMaxSingleMemAlloc = nullptr;
    decltype(&::TIFFOpenExt) OpenExt = nullptr;
    decltype(&::TIFFClose) Close = nullptr;
    decltype(&::TIFFGetField) GetField = nullptr;
    decltype(&::TIFFGetFieldDefaulted) GetFieldDefaulted = nullptr;
    decltype(&::TIFFRGBAImageOK) RGBAImageOK = nullptr;
    decltype(&::TIFFRGBAImageBegin) RGBAImageBegin = nullptr;
    decltype(&::TIFFRGBAImageGet) RGBAImageGet = nullptr;
    decltype(&::TIFFRGBAImageEnd) RGBAImageEnd = nullptr;
};

std::optional<TiffLibrary> OpenTiffLibrary()
{
    // The versioned name is tried first; the plain one is the fallback.
    void* handle = OpenFirstLibrary({"libtiff.so.6", "libtiff.so"});
    if (!handle)
        return std::nullopt;
    TiffLibrary t;
    // All or nothing: a library lacking one of these functions is closed again and treated as
    // absent, so users of the table need not test single pointers.
    if (!Resolve(handle, "TIFFOpenOptionsAlloc", t.OpenOptionsAlloc) ||
        !Resolve(handle, "TIFFOpenOptionsFree", t.OpenOptionsFree) ||
        !Resolve(handle, "TIFFOpenOptionsSetErrorHandlerExtR", t.OpenOptionsSetErrorHandlerExtR) ||
        !Resolve(handle, "TIFFOpenOptionsSetWarningHandlerExtR", t.OpenOptionsSetWarningHandlerExtR) ||
        !Resolve(handle, "TIFFOpenOptionsSetMaxSingleMemAlloc", t.OpenOptionsSetMaxSingleMemAlloc) ||
        !Resolve(handle, "TIFFOpenExt", t.OpenExt) || !Resolve(handle, "TIFFClose", t.Close) ||
        !Resolve(handle, "TIFFGetField", t.GetField) ||
        !Resolve(handle, "TIFFGetFieldDefaulted", t.GetFieldDefaulted) ||
        !Resolve(handle, "TIFFRGBAImageOK", t.RGBAImageOK) ||
        !Resolve(handle, "TIFFRGBAImageBegin", t.RGBAImageBegin) ||
        !Resolve(handle, "TIFFRGBAImageGet", t.RGBAImageGet) ||
        !Resolve(handle, "TIFFRGBAImageEnd", t.RGBAImageEnd)) {
        dlclose(handle);
        return std::nullopt;
    }
    // The handle is not kept, so the library is not closed again and the pointers stay valid.
    return t;
}

// Null when the library cannot be opened; it stays loaded once it is.
const TiffLibrary* Tiff()
{
    // Initialised once, on the first call. A failure is remembered as well, so later reads do not
    // search for the library again.
    static const std::optional<TiffLibrary> library = OpenTiffLibrary();
    return library ? &*library : nullptr;
}

struct TiffHandles
{
    explicit TiffHandles(const TiffLibrary& library) : lib(library) {}
    // Not copyable, since a second copy would release the same handles again.
    TiffHandles(const TiffHandles&) = delete;
    TiffHandles& operator=(const TiffHandles&) = delete;

    const TiffLibrary& lib;
    TIFFOpenOptions* options = nullptr;
    TIFF* tiff = nullptr;
    TIFFRGBAImage image{};
    // Set only after RGBAImageBegin has succeeded; before that there is nothing for RGBAImageEnd
    // to release.
    bool imageStarted = false;

    ~TiffHandles()
    {
        // Released in reverse order of creation: the image refers to the open file, which was
        // opened with the options.
        if (imageStarted)
            lib.RGBAImageEnd(&image);
        if (tiff)
            lib.Close(tiff);
        if (options)
            lib.OpenOptionsFree(options);
    }
};

std::uint64_t FileSize(const std::string& path)
{
    // Opened separately because libtiff is given the path and not a FILE.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const std::uint64_t size = CodecFileSize(file);
    if (file)
        std::fclose(file);
    return size;
}

// The bytes of samples the picture's strips or tiles decode to.
std::uint64_t SampleBytes(const TiffLibrary& lib, TIFF* tiff, uint32_t width, uint32_t height)
{
    uint16_t bits = 1;
    uint16_t samples = 1;
    lib.GetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    lib.GetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // Zero values from the file count as 1. At width 100 with 3 samples of 8 bits, a row is 2400
    // bits or 300 bytes, so 50 rows make 15,000.
    const std::uint64_t rowBits =
        std::uint64_t{width} * std::max<uint16_t>(bits, 1) * std::max<uint16_t>(samples, 1);
    return (rowBits + 7) / 8 * height;
}

// Chooses how far the samples may outgrow the file, by the compression the file declares. A coding
// not listed gets kAnyCodingRatio.
std::uint64_t StoredRatio(const TiffLibrary& lib, TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    lib.GetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
    case COMPRESSION_NONE:
        return kStoredRatio;
    case COMPRESSION_PACKBITS:
        return kPackBitsRatio;
    case COMPRESSION_LZW:
        return kLzwRatio;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
        return kDeflateRatio;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return kJpegRatio;
    default:
        return kAnyCodingRatio;
    }
}

// libtiff packs red into the lowest byte and alpha into the highest: 0xFF102030 is written as blue
// 0x10, green 0x20, red 0x30. Alpha is dropped.
void CopyRgbaRow(const uint32_t* from, LONG width, BYTE* to)
{
    for (LONG x = 0; x < width; ++x, to += 3) {
        const uint32_t pixel = from[x];
        to[0] = static_cast<BYTE>(TIFFGetB(pixel));
        to[1] = static_cast<BYTE>(TIFFGetG(pixel));
        to[2] = static_cast<BYTE>(TIFFGetR(pixel));
    }
}

} // namespace

int LoadTIFF(const std::string& path, HGLOBAL* dib)
{
    if (const int signature = CheckTiffSignature(path); signature != CODEC_OK)
        return signature;
    const TiffLibrary* lib = Tiff();
    if (!lib)
        return CODEC_WRONG_KIND; // no TIFF reader on this system
    try {
        TiffHandles h(*lib);
        h.options = lib->OpenOptionsAlloc();
        if (!h.options)
            return CODEC_NO_MEMORY;
        // Set on the options of this one open, so libtiff's process-wide handlers are left alone.
        lib->OpenOptionsSetErrorHandlerExtR(h.options, IgnoreTiffMessage, nullptr);
        lib->OpenOptionsSetWarningHandlerExtR(h.options, IgnoreTiffMessage, nullptr);
        // No single allocation of libtiff's may exceed what the largest accepted picture needs.
        lib->OpenOptionsSetMaxSingleMemAlloc(h.options, static_cast<tmsize_t>(kMaxCodecPixels * 4));
        h.tiff = lib->OpenExt(path.c_str(), "r", h.options);
        if (!h.tiff)
            return CODEC_BAD_DATA;
        uint32_t width = 0;
        uint32_t height = 0;
        // Width and height have no default in TIFF, so a file lacking either is refused.
        if (!lib->GetField(h.tiff, TIFFTAG_IMAGEWIDTH, &width) ||
            !lib->GetField(h.tiff, TIFFTAG_IMAGELENGTH, &height))
            return CODEC_BAD_DATA;
        // The size check comes first and, on failure, keeps the sample product from being worked
        // out with unchecked dimensions.
        if (CheckCodecSize(width, height) != CODEC_OK ||
            CheckStoredSize(SampleBytes(*lib, h.tiff, width, height), FileSize(path),
                            StoredRatio(*lib, h.tiff)) != CODEC_OK)
            return CODEC_BAD_DATA;
        // libtiff writes its reason into this buffer and expects 1024 bytes; the text is not used.
        char message[1024] = {};
        // The argument 1 makes the reader stop at the first error, so a damaged strip fails the
        // load instead of leaving a gap.
        if (!lib->RGBAImageOK(h.tiff, message) || !lib->RGBAImageBegin(&h.image, h.tiff, 1, message))
            return CODEC_BAD_DATA;
        h.imageStarted = true;
        // Set after RGBAImageBegin, which fills in its own default of bottom-left. With top-left,
        // row 0 of the raster is the top row of the band, as the copy below assumes.
        h.image.req_orientation = ORIENTATION_TOPLEFT;

        const LONG w = static_cast<LONG>(width);
        const LONG ht = static_cast<LONG>(height);
        GlobalBlock block;
        if (const int made = CreateCodecDib(w, ht, 24, 0, block); made != CODEC_OK)
            return made;
        GlobalLockGuard lock(block.get());
        BYTE* bits = CodecDibBits(lock.data());
        const std::size_t stride = DibRowBytes(w, 24);
        // The picture is read in bands so that the RGBA buffer stays small.
        const uint32_t band = std::max<uint32_t>(1, std::min<uint32_t>(height, (4u << 20) / width));
        // At width 1000 a band is 4,194,304 / 1000 = 4194 rows, or the whole picture if it is
        // lower. The buffer thus takes about 16 MiB at most, unless a single row needs more.
        std::vector<uint32_t> raster(static_cast<std::size_t>(width) * band);
        for (uint32_t row = 0; row < height; row += band) {
            // The last band may be shorter than the others.
            const uint32_t count = std::min(band, height - row);
            // Tells the reader where the band starts; without it each call would return the top of
            // the picture.
            h.image.row_offset = static_cast<int>(row);
            h.image.col_offset = 0;
            if (!lib->RGBAImageGet(&h.image, raster.data(), width, count))
                return CODEC_BAD_DATA;
            // The band's row r is picture row row + r. With height 100, row 60 and r 5 it goes to
            // DIB row 34.
            for (uint32_t r = 0; r < count; ++r)
                CopyRgbaRow(raster.data() + std::size_t{width} * r, w,
                            bits + stride * static_cast<std::size_t>(height - 1 - (row + r)));
        }
        *dib = block.release();
        return CODEC_OK;
    } catch (const std::bad_alloc&) {
        return CODEC_NO_MEMORY;
    }
}

} // namespace platform
