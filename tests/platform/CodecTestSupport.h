/*
 * Builds the input files for the codec tests. The writers take a callback that gives the value at
 * each position, so a test can use one formula both to create a picture and to check its decoded
 * form. Failures are reported as false rather than as test failures, which leaves the assertion to
 * the caller. TempFolder supplies paths that disappear with the test, and ReadAll brings a written
 * file back as bytes that a test can cut or patch.
 */
#pragma once

#include "platform/codecs/JpegCodec.h"
#include "platform/gdi/WinTypes.h"

#include <QTemporaryDir>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Image files written by the tests with the same libraries the decoders use.
namespace codectest {

// Sample value of channel c at column x, row y counted from the top, within the file's depth.
using SampleFn = std::function<unsigned(int x, int y, int c)>;

struct PngFile
{
    int width = 4;
    int height = 3;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlace = false;
    int paletteSize = 0;         // palette pictures: entries of the test palette
    std::vector<BYTE> trnsAlpha; // palette pictures: alpha per index
    bool trnsColor = false;      // grey and RGB pictures: the key below
    png_color_16 key{};          // in the file's depth
    bool allowBadIndex = false;  // let the writer store indexes beyond the palette
};

inline int Channels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    // What remains is RGBA, the only other PNG colour type.
    default:
        return 4;
    }
}

inline png_color PaletteColor(int i)
{
    // The casts let values wrap at 256, yet entries stay distinct because the blue step 13 is odd.
    // Entry 2 is 85, 160, 26.
    return png_color{static_cast<png_byte>(i * 40 + 5), static_cast<png_byte>(200 - i * 20),
                     static_cast<png_byte>(i * 13)};
}

// Rows packed as the PNG format stores them (samples high bits first, 16-bit samples big-endian).
inline std::vector<std::vector<png_byte>> PackPngRows(const PngFile& f, const SampleFn& sample)
{
    const int channels = Channels(f.colorType);
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(f.height));
    for (int y = 0; y < f.height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        // Rounds up to whole bytes: 13 one-bit samples take 2 bytes. The zero fill matters because
        // low-depth samples are merged in with OR.
        row.assign((static_cast<std::size_t>(f.width) * channels * f.bitDepth + 7) / 8, 0);
        for (int x = 0; x < f.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c);
                const std::size_t index = static_cast<std::size_t>(x) * channels + c;
                if (f.bitDepth == 16) {
                    row[index * 2] = static_cast<png_byte>(v >> 8);
                    row[index * 2 + 1] = static_cast<png_byte>(v);
                } else if (f.bitDepth == 8) {
                    row[index] = static_cast<png_byte>(v);
                } else {
                    const std::size_t bit = index * f.bitDepth;
                    // Places the sample from the high end of its byte: at 4 bits, sample 0 is
                    // shifted by 4 and sample 1 by 0. A value wider than the depth would spill
                    // into its neighbour, so the callback must keep within range.
                    const int shift = 8 - f.bitDepth - static_cast<int>(bit % 8);
                    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (v << shift));
                }
            }
        }
    }
    return rows;
}

inline bool WritePng(const std::string& path, const PngFile& f, const SampleFn& sample)
{
    // The row pointers refer into packed, so it must stay alive and unchanged until the image is
    // written.
    auto packed = PackPngRows(f, sample);
    std::vector<png_bytep> rows;
    for (auto& row : packed)
        rows.push_back(row.data());
    std::vector<png_color> palette;
    for (int i = 0; i < f.paletteSize; ++i)
        palette.push_back(PaletteColor(i));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The vectors are built before this point, so a
    // jump does not skip the destructor of any of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(f.width), static_cast<png_uint_32>(f.height), f.bitDepth,
                 f.colorType, f.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!f.trnsAlpha.empty() || f.trnsColor) {
        // A copy is needed because libpng takes a non-const pointer. Palette alpha and the key
        // share one tRNS call, and the unused one is passed as null.
        png_color_16 key = f.key;
        png_set_tRNS(png, info, f.trnsAlpha.empty() ? nullptr : const_cast<png_bytep>(f.trnsAlpha.data()),
                     static_cast<int>(f.trnsAlpha.size()), f.trnsColor ? &key : nullptr);
    }
    // Turns off libpng's own check, so that a picture with indexes outside its palette can be
    // produced on purpose.
    if (f.allowBadIndex)
        png_set_check_for_invalid_index(png, 0);
    png_write_info(png, info);
    // Takes full rows even for Adam7 and makes the seven passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only now, so a failed close counts as a failed write.
    return std::fclose(file) == 0;
}

inline GifColorType GifColor(int i)
{
    // Each step (15, 7 and 3) is odd, so even with wrapping at 256 the colours of a full 256-entry
    // table all differ.
    return GifColorType{static_cast<GifByteType>(i * 15), static_cast<GifByteType>(255 - i * 7),
                        static_cast<GifByteType>(i * 3 + 1)};
}

// A one-picture GIF with a colour table of 2^bitsPerPixel entries; transparent < 0 writes no control block.
inline bool WriteGif(const std::string& path, int width, int height, int bitsPerPixel, int transparent,
                     bool interlace, const std::function<int(int x, int y)>& index)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    std::vector<GifColorType> colors;
    for (int i = 0; i < (1 << bitsPerPixel); ++i)
        colors.push_back(GifColor(i));
    // giflib accepts only a power of two as the entry count, which the shift guarantees.
    ColorMapObject* map = GifMakeMapObject(1 << bitsPerPixel, colors.data());
    // Has to precede the screen descriptor, because the version is written with it. The control
    // block belongs to GIF89a.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, bitsPerPixel, 0, map) == GIF_OK;
    if (ok && transparent >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = transparent;
        GifByteType ext[4] = {};
        EGifGCBToExtension(&control, ext);
        // The control block applies to the picture that follows, so it goes between the screen and
        // picture descriptors.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    // With a null map the picture uses the screen's colour table. From here on, ok short-circuits,
    // so nothing more is written after a failure.
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, interlace, nullptr) == GIF_OK;
    std::vector<int> order;
    if (interlace) {
        // giflib stores lines in the order it receives them, so the four interlace passes are laid
        // out here. For height 19 they hold 3, 2, 5 and 9 rows: 0, 8, 16, then 4, 12, then 2, 6
        // and so on.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < height; y += step)
                order.push_back(y);
    } else {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y : order) {
        for (int x = 0; x < width; ++x)
            line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(index(x, y));
        ok = ok && EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    // The close comes first in the condition so that it runs, and releases the file, even when an
    // earlier step failed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

// An 8-bit RGB TIFF (or grey when channels is 1), rows top first, four rows per strip.
inline bool WriteTiff(const std::string& path, int width, int height, int channels,
                      const std::function<unsigned(int x, int y, int c)>& sample)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    // The layout tags must all be set before the first scanline. TIFFSetField is variadic, so the
    // casts fix the argument types it will read.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(4));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    std::vector<BYTE> row(static_cast<std::size_t>(width) * channels);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row[static_cast<std::size_t>(x) * channels + c] = static_cast<BYTE>(sample(x, y, c));
        // Rows go out in ascending order, as LZW strips need; the first failure ends the loop, and
        // the file is still closed below.
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

inline std::string ReadAll(const std::string& path)
{
    // An unreadable file and an empty one both give an empty string, so callers cannot tell them
    // apart.
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

inline bool WriteAll(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close is tested first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

// A folder that lives as long as the test.
class TempFolder
{
public:
    std::string path(const std::string& name) const
    {
        // Only builds the path; neither the file nor any folder named in it is created.
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

private:
    // Creates its directory on construction and deletes it with its contents on destruction, so
    // files must be closed and paths no longer needed by then.
    QTemporaryDir m_dir;
};

} // namespace codectest
