/*
 * Turns JPEG data into packed DIBs and packed DIBs into JPEG files through libjpeg. Both loaders
 * check the first bytes and meet in RunJpeg, which owns the job and calls DecodeJpeg; SaveJPEG
 * validates the block with ReadDibSource, compresses it in memory with EncodeJpeg and writes the
 * file last. InitError and the err pointer must be set before either worker runs, because libjpeg
 * reports failures through them from its first call on. A failure jumps back to the worker's
 * setjmp, which returns the code stored in the job's JpegError.
 */
#include "platform/codecs/JpegCodec.h"

#include "platform/codecs/CodecSupport.h"
#include "platform/files/Files.h"

#include <cstdio> // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// libjpeg reports errors by longjmp out of error_exit; what must be released lives in the job, in the
// caller's frame, so that no object with a destructor sits between setjmp and the jump.
struct JpegError
{
    // Must stay the first member: the hooks receive only cinfo->err, a pointer to this manager,
    // and cast it back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The result for an error that no hook classifies further; a hook that knows better overwrites
    // it before jumping.
    int failure = CODEC_BAD_DATA;
};

// Replaces libjpeg's default error_exit, which ends the process. libjpeg does not expect this hook
// to return, so it has to leave by the jump.
[[noreturn]] void OnJpegError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    if (error->manager.msg_code == JERR_OUT_OF_MEMORY)
        error->failure = CODEC_NO_MEMORY;
    std::longjmp(error->jump, 1);
}

// Data that ends early is only a warning to libjpeg (it pads with grey); here it is a failure.
void OnJpegMessage(j_common_ptr cinfo, int level)
{
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    // libjpeg passes -1 for warnings and 0 or more for trace messages. Other warnings, such as
    // corrupt entropy data, are let through and decoding goes on.
    if (level < 0 && error->manager.msg_code == JWRN_JPEG_EOF) {
        error->failure = CODEC_READ_ERROR;
        std::longjmp(error->jump, 1);
    }
}

// Silences the default hook, which prints to stderr.
void OnJpegOutput(j_common_ptr) {}

void InitError(JpegError& error)
{
    // Fills in every hook with its default, so it has to come before the three replacements below.
    jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = OnJpegMessage;
    error.manager.output_message = OnJpegOutput;
}

struct JpegReadJob
{
    jpeg_decompress_struct cinfo{};
    JpegError error;
    // Set just before jpeg_create_decompress, so that a jump out of that call still reaches the
    // destroy. The struct starts zeroed, and libjpeg's destroy does nothing while its memory
    // manager is null.
    bool created = false;
    GlobalBlock dib;
    std::vector<BYTE> cmyk;

    ~JpegReadJob()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// Each colour is (255 - ink) * (255 - black) / 255. With plain inks C=255, M=Y=K=0 this gives c=0
// and m=y=k=255, hence blue 255, green 255, red 0, which is cyan. With inverted data, a stored 200
// and a stored black of 128 give 200 * 128 / 255 = 100.
void CmykRowToBgr(const BYTE* from, LONG width, bool inverted, BYTE* to)
{
    for (LONG x = 0; x < width; ++x, from += 4, to += 3) {
        // Adobe writes CMYK inverted: the stored values are already 255 - ink.
        const unsigned c = inverted ? from[0] : 255u - from[0];
        const unsigned m = inverted ? from[1] : 255u - from[1];
        const unsigned y = inverted ? from[2] : 255u - from[2];
        const unsigned k = inverted ? from[3] : 255u - from[3];
        to[0] = static_cast<BYTE>(y * k / 255);
        to[1] = static_cast<BYTE>(m * k / 255);
        to[2] = static_cast<BYTE>(c * k / 255);
    }
}

// Decodes from file when it is set, else from data.
int DecodeJpeg(JpegReadJob& job, std::FILE* file, const BYTE* data, std::size_t size)
{
    j_decompress_ptr cinfo = &job.cinfo;
    // Control returns here a second time after an error. Only job is read then, since locals
    // changed after setjmp have no dependable value.
    if (setjmp(job.error.jump))
        return job.error.failure;
    job.created = true;
    jpeg_create_decompress(cinfo);
    // Nothing is repositioned here: libjpeg goes on from where OpenCodecFile leaves the file, so
    // that has to be the start of the picture.
    if (file)
        jpeg_stdio_src(cinfo, file);
    else
        jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (CheckCodecSize(cinfo->image_width, cinfo->image_height) != CODEC_OK)
        return CODEC_BAD_DATA;
    // Widened to 64 bits before multiplying. A 4000 x 3000 colour picture declares 36,000,000
    // samples, which are weighed against the stored bytes before the DIB is created.
    const std::uint64_t samples = std::uint64_t{cinfo->image_width} * cinfo->image_height *
                                  static_cast<std::uint64_t>(std::max(cinfo->num_components, 1));
    if (CheckStoredSize(samples, file ? CodecFileSize(file) : size, kJpegRatio) != CODEC_OK)
        return CODEC_BAD_DATA;
    WORD bitCount = 24;
    bool cmyk = false;
    // The output space follows the stored one: grey stays one byte, and CMYK and YCCK come out as
    // CMYK because libjpeg has no conversion from them to BGR. The rest is asked for in DIB byte
    // order; a space libjpeg cannot convert ends in OnJpegError.
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo->out_color_space = JCS_GRAYSCALE;
        bitCount = 8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo->out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        cinfo->out_color_space = JCS_EXT_BGR;
        break;
    }
    jpeg_start_decompress(cinfo);
    const LONG w = static_cast<LONG>(cinfo->output_width);
    const LONG h = static_cast<LONG>(cinfo->output_height);
    // The row layout has to match the DIB made below: 1 component for 8 bits, 3 for 24, and 4 for
    // the separate CMYK row. A mismatch would make the decoder write past the rows.
    if (CheckCodecSize(w, h) != CODEC_OK || cinfo->output_components != (cmyk ? 4 : bitCount / 8))
        return CODEC_BAD_DATA;
    if (const int made = CreateCodecDib(w, h, bitCount, bitCount == 8 ? 256 : 0, job.dib); made != CODEC_OK)
        return made;
    void* packed = GlobalLock(job.dib.get());
    BYTE* bits = CodecDibBits(packed);
    if (bitCount == 8)
        FillGreyTable(CodecDibColors(packed));
    GlobalUnlock(job.dib.get()); // blocks never move; the lock only marks use
    // DIB rows are padded to four bytes, so 5 pixels of 24 bits take 16 bytes, not 15.
    const std::size_t stride = DibRowBytes(w, bitCount);

    if (cmyk) {
        // A failed allocation throws to RunJpeg, where the job's destructor cleans up.
        job.cmyk.resize(std::size_t{4} * static_cast<std::size_t>(w));
        JSAMPROW row = job.cmyk.data();
        while (cinfo->output_scanline < cinfo->output_height) {
            const JDIMENSION y = cinfo->output_scanline;
            if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
                return CODEC_READ_ERROR;
            // JPEG delivers the top row first and the DIB stores the bottom row first, so row y
            // lands at h - 1 - y. The Adobe marker decides whether the inks are taken as inverted.
            CmykRowToBgr(row, w, cinfo->saw_Adobe_marker, bits + stride * (h - 1 - static_cast<LONG>(y)));
        }
    } else {
        // Several rows per call let the decoder skip its own row buffer.
        constexpr int kBatch = 16;
        JSAMPROW rows[kBatch];
        while (cinfo->output_scanline < cinfo->output_height) {
            const JDIMENSION y = cinfo->output_scanline;
            const int count = static_cast<int>(std::min<JDIMENSION>(kBatch, cinfo->output_height - y));
            // With h = 100 and y = 96, count is 4 and the pointers go to DIB rows 3, 2, 1 and 0.
            for (int i = 0; i < count; ++i)
                rows[i] = bits + stride * static_cast<std::size_t>(h - 1 - static_cast<LONG>(y) - i);
            // The library may deliver fewer rows than asked; the loop restarts from
            // output_scanline, so none is skipped. Zero rows would mean no progress and an endless
            // loop.
            if (jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count)) == 0)
                return CODEC_READ_ERROR;
        }
    }
    // Reads on to the end marker, so a file cut off after its last pixel row can still fail here
    // through OnJpegMessage.
    jpeg_finish_decompress(cinfo);
    return CODEC_OK;
}

struct JpegWriteJob
{
    jpeg_compress_struct cinfo{};
    JpegError error;
    bool created = false;
    // Allocated by jpeg_mem_dest with malloc, hence std::free in the destructor. The pointer and
    // the size are final once jpeg_finish_compress has returned.
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::vector<BYTE> row;

    ~JpegWriteJob()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(output);
    }
};

// The source rows of a DIB to be written.
struct DibSource
{
    // The pointers lead into the caller's locked block and hold only as long as that lock.
    const BITMAPINFOHEADER* header = nullptr;
    const RGBQUAD* colors = nullptr;
    DWORD colorCount = 0;
    const BYTE* bits = nullptr;
    LONG width = 0;
    LONG height = 0; // positive; topDown tells the row order
    bool topDown = false;
    std::size_t stride = 0;
};

// Accepts a block only if the header, the colour table and all rows fit in blockSize, so that the
// encoder can read rows without further checks.
bool ReadDibSource(const void* packed, std::size_t blockSize, DibSource& src)
{
    if (blockSize < sizeof(BITMAPINFOHEADER))
        return false;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(packed);
    const WORD bits = header->biBitCount;
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    // Widened before the sign is changed, as the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    const std::int64_t height = header->biHeight;
    if (CheckCodecSize(header->biWidth, height < 0 ? -height : height) != CODEC_OK)
        return false;
    DWORD colours = 0;
    if (bits <= 8) {
        // Zero means a full table, 256 entries for 8 bits. A larger count than the depth can
        // address is refused.
        colours = header->biClrUsed != 0 ? header->biClrUsed : DWORD{1} << bits;
        if (colours > (DWORD{1} << bits))
            return false;
    }
    src.stride = DibRowBytes(header->biWidth, bits);
    // The table follows biSize bytes, not a fixed 40, so longer headers work. A 40-byte header
    // with 256 colours puts the pixels at 40 + 1024 = 1064.
    const std::uint64_t offset = std::uint64_t{header->biSize} + std::uint64_t{colours} * sizeof(RGBQUAD);
    const std::uint64_t total =
        offset + src.stride * static_cast<std::uint64_t>(height < 0 ? -height : height);
    if (total > blockSize)
        return false;
    src.header = header;
    src.colors = reinterpret_cast<const RGBQUAD*>(static_cast<const BYTE*>(packed) + header->biSize);
    src.colorCount = colours;
    src.bits = static_cast<const BYTE*>(packed) + offset;
    src.width = header->biWidth;
    src.height = static_cast<LONG>(height < 0 ? -height : height);
    src.topDown = height < 0;
    return true;
}

// One row of blue, green, red from a row of any accepted depth.
void SourceRowToBgr(const DibSource& src, const BYTE* from, BYTE* to)
{
    const WORD bits = src.header->biBitCount;
    for (LONG x = 0; x < src.width; ++x, to += 3) {
        if (bits >= 24) {
            // At 32 bits the fourth byte of the pixel is dropped.
            std::memcpy(to, from + static_cast<std::size_t>(x) * (bits / 8), 3);
            continue;
        }
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 10 reads byte 1 shifted by 5.
        const int shift = 8 - bits * (x % perByte + 1);
        const unsigned index = (from[x / perByte] >> shift) & ((1u << bits) - 1);
        // An index past the colour table becomes black instead of reading beyond it.
        const RGBQUAD c = index < src.colorCount ? src.colors[index] : RGBQUAD{0, 0, 0, 0};
        to[0] = c.rgbBlue;
        to[1] = c.rgbGreen;
        to[2] = c.rgbRed;
    }
}

int EncodeJpeg(JpegWriteJob& job, const DibSource& src, int quality)
{
    j_compress_ptr cinfo = &job.cinfo;
    // The default CODEC_BAD_DATA describes input, so anything but lack of memory is reported as a
    // write error here.
    if (setjmp(job.error.jump))
        return job.error.failure == CODEC_NO_MEMORY ? CODEC_NO_MEMORY : CODEC_WRITE_ERROR;
    job.created = true;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, &job.output, &job.outputSize);
    cinfo->image_width = static_cast<JDIMENSION>(src.width);
    cinfo->image_height = static_cast<JDIMENSION>(src.height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    // Needs in_color_space to be set already, and resets quality and density, so both are set
    // after it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, std::clamp(quality, 1, 100), TRUE);
    if (src.header->biXPelsPerMeter > 0 && src.header->biYPelsPerMeter > 0) {
        cinfo->density_unit = 1; // dots per inch
        // Pixels per metre to dots per inch, rounded: 2835 * 0.0254 + 0.5 = 72.5, stored as 72.
        // The cap keeps the value within the 16-bit field.
        cinfo->X_density = static_cast<UINT16>(std::min(65535.0, src.header->biXPelsPerMeter * 0.0254 + 0.5));
        cinfo->Y_density = static_cast<UINT16>(std::min(65535.0, src.header->biYPelsPerMeter * 0.0254 + 0.5));
    }
    jpeg_start_compress(cinfo, TRUE);
    // 24-bit rows already have the byte order given to libjpeg and are passed without a copy;
    // other depths go through SourceRowToBgr.
    const bool direct = src.header->biBitCount == 24;
    if (!direct)
        job.row.resize(std::size_t{3} * static_cast<std::size_t>(src.width));
    while (cinfo->next_scanline < cinfo->image_height) {
        const LONG y = static_cast<LONG>(cinfo->next_scanline);
        // JPEG wants the top row first, which is the last stored row of a bottom-up DIB.
        const LONG stored = src.topDown ? y : src.height - 1 - y;
        const BYTE* from = src.bits + src.stride * static_cast<std::size_t>(stored);
        JSAMPROW row = const_cast<BYTE*>(from);
        if (!direct) {
            SourceRowToBgr(src, from, job.row.data());
            row = job.row.data();
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return CODEC_OK;
}

} // namespace

namespace {

// Holds the job in a frame outside the setjmp. The DIB leaves the job only on success; on other
// paths the job's destructor frees it.
int RunJpeg(std::FILE* file, const BYTE* data, std::size_t size, HGLOBAL* dib)
{
    try {
        JpegReadJob job;
        InitError(job.error);
        job.cinfo.err = &job.error.manager;
        const int result = DecodeJpeg(job, file, data, size);
        if (result != CODEC_OK)
            return result;
        *dib = job.dib.release();
        return CODEC_OK;
    } catch (const std::bad_alloc&) {
        return CODEC_NO_MEMORY;
    }
}

} // namespace

int LoadJPEGFromMemory(const void* data, std::size_t size, HGLOBAL* dib)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    // A single 0xFF byte passes as the start of a JPEG and is then reported as a read error, being
    // too short, rather than as another kind of file.
    if (!bytes || size == 0 || bytes[0] != 0xFF || (size > 1 && bytes[1] != 0xD8))
        return CODEC_WRONG_KIND;
    if (size < 4)
        return CODEC_READ_ERROR;
    return RunJpeg(nullptr, bytes, size, dib);
}

int LoadJPEG(const std::string& path, HGLOBAL* dib)
{
    // Read straight from the file, as the library reads it in small pieces anyway.
    CodecFile file;
    unsigned char head[4] = {};
    std::size_t got = 0;
    if (OpenCodecFile(path, file, head, sizeof head, &got) != CODEC_OK)
        return CODEC_READ_ERROR;
    if (got == 0 || head[0] != 0xFF || (got > 1 && head[1] != 0xD8))
        return CODEC_WRONG_KIND;
    if (got < sizeof head)
        return CODEC_READ_ERROR;
    return RunJpeg(file.get(), nullptr, 0, dib);
}

int SaveJPEG(const std::string& path, HGLOBAL dib, int quality, int, int)
{
    // Held until the function returns, since src points into the block during the whole encoding.
    GlobalLockGuard lock(dib);
    if (!lock)
        return CODEC_BAD_DATA;
    DibSource src;
    if (!ReadDibSource(lock.data(), GlobalSize(dib), src))
        return CODEC_BAD_DATA;
    try {
        JpegWriteJob job;
        InitError(job.error);
        job.cinfo.err = &job.error.manager;
        if (const int result = EncodeJpeg(job, src, quality); result != CODEC_OK)
            return result;
        const std::string_view bytes(reinterpret_cast<const char*>(job.output), job.outputSize);
        return WriteWholeFileAtomically(path, bytes) ? CODEC_OK : CODEC_WRITE_ERROR;
    } catch (const std::bad_alloc&) {
        return CODEC_NO_MEMORY;
    }
}

} // namespace platform
