/*
 * Decodes the first picture of a GIF with giflib, from memory or from a file read whole into
 * memory. LoadGIFFromMemory checks the signature, then goes through the records: extensions may
 * set the transparent index, and the first image descriptor leads to ReadPicture, which builds the
 * DIB. giflib pulls its input through ReadGifData, whose position in GifSource also tells
 * ReadPicture how many bytes are left. The results reach the caller after the record following the
 * picture has been read.
 */
#include "platform/codecs/GifCodec.h"

#include "platform/codecs/CodecSupport.h"

#include <gif_lib.h>

#include <cstring>
#include <new>
#include <vector>

namespace platform {
namespace {

// Views the caller's bytes without owning them, so they must stay in place until the GIF is
// closed. pos never passes size.
struct GifSource
{
    const BYTE* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// The input callback given to DGifOpen. Near the end it returns fewer bytes than asked for, which
// is how giflib notices a truncated file.
int ReadGifData(GifFileType* gif, GifByteType* out, int count)
{
    auto* src = static_cast<GifSource*>(gif->UserData);
    const std::size_t left = src->size - src->pos;
    const std::size_t n =
        count > 0 && static_cast<std::size_t>(count) < left ? static_cast<std::size_t>(count) : left;
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
    return static_cast<int>(n);
}

// Closes the GIF on every way out of the decoder, exceptions included. gif stays null when opening
// failed.
struct GifHandle
{
    GifFileType* gif = nullptr;
    ~GifHandle()
    {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

// The transparent index of a graphic control extension, or -1; skips the extension's other blocks.
int ReadExtension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return CODEC_READ_ERROR;
    // block[0] is the length of the block's data, which starts at block[1].
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control{};
        // A later control block replaces an earlier one's index, and one without transparency sets
        // it back to -1.
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
    }
    // giflib sets block to null at the terminator. The extension must be read to that point before
    // the next record type can be read.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return CODEC_READ_ERROR;
    }
    return CODEC_OK;
}

// A DIB has no 2-bit depth here, so 2 and 3 bits widen to 4, and 5 to 7 bits widen to 8.
WORD DepthFor(int bitsPerPixel)
{
    return bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : 8;
}

int ReadPicture(GifFileType* gif, GlobalBlock& out)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return CODEC_READ_ERROR;
    const GifImageDesc& desc = gif->Image;
    if (CheckCodecSize(desc.Width, desc.Height) != CODEC_OK)
        return CODEC_BAD_DATA;
    // One index byte per pixel comes out of the bytes the file has left.
    const auto* src = static_cast<const GifSource*>(gif->UserData);
    // A 1000 x 1000 picture, for example, needs at least 489 bytes left at ratio 2048; fewer are
    // refused before the DIB is allocated.
    if (CheckStoredSize(static_cast<std::uint64_t>(desc.Width) * static_cast<std::uint64_t>(desc.Height),
                        src->size - src->pos, kLzwRatio) != CODEC_OK)
        return CODEC_BAD_DATA;
    // The picture's own colour table takes precedence over the one shared by the whole file.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || map->ColorCount > 256 || !map->Colors)
        return CODEC_BAD_DATA;
    const LONG w = desc.Width;
    const LONG h = desc.Height;
    const WORD bitCount = DepthFor(map->BitsPerPixel > 0 ? map->BitsPerPixel : 8);
    // A table of 4 colours gets 4-bit pixels, and the DIB then records 4 colours used rather than
    // 16.
    const DWORD colours = static_cast<DWORD>(map->ColorCount) < (DWORD{1} << bitCount)
                              ? static_cast<DWORD>(map->ColorCount)
                              : DWORD{1} << bitCount;
    if (static_cast<DWORD>(map->ColorCount) > colours)
        return CODEC_BAD_DATA;
    GlobalBlock block;
    if (const int made = CreateCodecDib(w, h, bitCount, colours, block); made != CODEC_OK)
        return made;
    GlobalLockGuard lock(block.get());
    RGBQUAD* colors = CodecDibColors(lock.data());
    // RGBQUAD starts with blue, so the members are taken in reverse order.
    for (DWORD i = 0; i < colours; ++i)
        colors[i] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
    BYTE* bits = CodecDibBits(lock.data());
    const std::size_t stride = DibRowBytes(w, bitCount);

    // giflib delivers one index per byte whatever the depth, so a row is gathered here before it
    // is packed.
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    auto readRow = [&](LONG y) -> int {
        if (DGifGetLine(gif, line.data(), w) == GIF_ERROR)
            return CODEC_READ_ERROR;
        // Checked before packing, because PackIndexRow masks the value: index 5 in a 1-bit picture
        // would quietly turn into 1.
        for (GifPixelType index : line) {
            if (index >= colours)
                return CODEC_BAD_DATA;
        }
        // GIF rows run from the top and DIB rows from the bottom, so row 0 goes to the last place,
        // h - 1.
        PackIndexRow(line.data(), w, bitCount, bits + stride * static_cast<std::size_t>(h - 1 - y));
        return CODEC_OK;
    };
    // Interlaced rows arrive in four passes. With 10 rows the order is 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    if (desc.Interlace) {
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (LONG y = kStart[pass]; y < h; y += kStep[pass]) {
                if (const int row = readRow(y); row != CODEC_OK)
                    return row;
            }
        }
    } else {
        for (LONG y = 0; y < h; ++y) {
            if (const int row = readRow(y); row != CODEC_OK)
                return row;
        }
    }
    out = std::move(block);
    return CODEC_OK;
}

} // namespace

int LoadGIFFromMemory(const void* data, std::size_t size, HGLOBAL* dib, int* transparentIndex)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    static constexpr char kSignature[] = "GIF8";
    // Data shorter than the signature is compared as far as it goes, so the three bytes "GIF"
    // count as a cut GIF and not as another kind of file.
    const std::size_t compare = size < 4 ? size : 4;
    if (!bytes || size == 0 || std::memcmp(bytes, kSignature, compare) != 0)
        return CODEC_WRONG_KIND;
    // The 6-byte signature and version and the 7-byte screen descriptor are the least a GIF starts
    // with.
    if (size < 13)
        return CODEC_READ_ERROR;
    try {
        GifSource src{bytes, size, 0};
        // Declared after src, so it is destroyed first and giflib is closed while its source still
        // exists.
        GifHandle handle;
        int error = 0;
        handle.gif = DGifOpen(&src, ReadGifData, &error);
        if (!handle.gif)
            return error == D_GIF_ERR_NOT_ENOUGH_MEM ? CODEC_NO_MEMORY : CODEC_BAD_DATA;
        int transparent = -1;
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(handle.gif, &record) == GIF_ERROR)
                return CODEC_READ_ERROR;
            if (record == EXTENSION_RECORD_TYPE) {
                if (const int ext = ReadExtension(handle.gif, transparent); ext != CODEC_OK)
                    return ext;
                continue;
            }
            if (record != IMAGE_DESC_RECORD_TYPE)
                return CODEC_BAD_DATA; // the file ends without a picture
            GlobalBlock block;
            if (const int picture = ReadPicture(handle.gif, block); picture != CODEC_OK)
                return picture;
            // A file cut right after the picture data has lost at least its trailer.
            if (DGifGetRecordType(handle.gif, &record) == GIF_ERROR)
                return CODEC_READ_ERROR;
            *dib = block.release();
            // Written after the last check that can fail, so a failed load leaves the caller's
            // preset value alone.
            if (transparent >= 0 && transparentIndex)
                *transparentIndex = transparent;
            return CODEC_OK;
        }
    } catch (const std::bad_alloc&) {
        return CODEC_NO_MEMORY;
    }
}

int LoadGIF(const std::string& path, HGLOBAL* dib, int* transparentIndex)
{
    std::string bytes;
    if (const int read = ReadCodecFile(path, bytes); read != CODEC_OK)
        return read;
    return LoadGIFFromMemory(bytes.data(), bytes.size(), dib, transparentIndex);
}

} // namespace platform
