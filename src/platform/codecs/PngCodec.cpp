/*
 * Decodes PNG data into a packed DIB plus, where the picture has transparency, a separate block
 * describing it. Both loaders check the signature, set up a PngJob as file or memory source and
 * call RunPng, which creates the libpng structs and runs DecodePng. There PlanPng chooses the DIB
 * depth and libpng's transforms, FillTransparency makes the matching block, and the rows go either
 * straight into the DIB or through SplitAlphaRows. The order is fixed: header, transforms, update,
 * row size, rows. Errors jump to DecodePng's setjmp and come back as job.failure.
 */
#include "platform/codecs/PngCodec.h"

#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/TransparencyInfo.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace platform {
namespace {

// libpng reports errors by longjmp; everything that must be released lives here, in the frame that
// calls the decoder, so that no object with a destructor sits between setjmp and the jump.
struct PngJob
{
    std::FILE* file = nullptr; // read from here when set, else from data
    const BYTE* data = nullptr;
    std::size_t size = 0;
    // Never exceeds size, which keeps the subtraction in ReadPngData from wrapping.
    std::size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump;
    // The result when libpng fails for a reason that is not classified before the jump.
    int failure = CODEC_BAD_DATA;
    GlobalBlock dib;
    GlobalBlock transparency;
    std::vector<BYTE> pixels;
    std::vector<png_bytep> rows;

    ~PngJob()
    {
        // The info struct is destroyed along with png, and is passed only if it was created.
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    // libpng gives errors as text without a code, so lack of memory is recognised by its wording.
    // The text used by ReadPngData does not contain the word, so its CODEC_READ_ERROR survives.
    if (message && std::strstr(message, "memory"))
        job->failure = CODEC_NO_MEMORY;
    std::longjmp(job->jump, 1);
}

// Warnings are dropped and decoding goes on.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng expects exactly count bytes on return; a shortfall has no return value and must end in
// png_error.
void ReadPngData(png_structp png, png_bytep out, png_size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->file) {
        if (std::fread(out, 1, count, job->file) != count) {
            job->failure = CODEC_READ_ERROR;
            png_error(png, "data ends early");
        }
        return;
    }
    // Compared by subtraction, because pos + count could overflow with a large count.
    if (count > job->size - job->pos) {
        job->failure = CODEC_READ_ERROR;
        png_error(png, "data ends early");
    }
    std::memcpy(out, job->data + job->pos, count);
    job->pos += count;
}

// LoadPNG checks the signature itself before libpng reads on.
constexpr int kFileSignatureBytes = 8;

// How the decoded rows reach the DIB.
enum class PngLayout
{
    Direct, // rows decode straight into the DIB
    Alpha,  // blue, green, red, alpha: split into the 24-bit DIB and the alpha plane
};

// Image depth, colour table and transparency block for the picture; the transforms are set on png.
struct PngPlan
{
    PngLayout layout = PngLayout::Direct;
    WORD bitCount = 24;
    DWORD colours = 0;
    bool greyTable = false;
    bool palette = false;
    // -1 means no transparency: FillTransparency then makes no block.
    int transparencyKind = -1;
    // Red, green and blue from high byte to low for a colour key, or the 8-bit grey value for a
    // palette index.
    DWORD key = 0;
};

// Works out the plan and sets libpng's transforms; may jump on error (no destructors here).
void PlanPng(PngJob& job, PngPlan& plan)
{
    png_structp png = job.png;
    png_infop info = job.info;
    // Type and depth are those of the file; the transforms set below do not change them until
    // png_read_update_info.
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Scales the samples rather than cutting off the low byte, and applies to whichever case
    // follows.
    if (depth == 16)
        png_set_scale_16(png);

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &entries, &count) || count <= 0)
            png_error(png, "no palette");
        plan.palette = true;
        // DIBs are built here with 1, 4 or 8 bits, so 2-bit pixels are unpacked to one byte each.
        // The indexes keep their values.
        plan.bitCount = depth == 1 ? 1 : depth == 4 ? 4 : 8;
        if (depth == 2)
            png_set_packing(png);
        // The table is cut to what the depth can address: a 1-bit picture with 16 palette entries
        // keeps 2.
        plan.colours = static_cast<DWORD>(count) < (DWORD{1} << plan.bitCount) ? static_cast<DWORD>(count)
                                                                               : DWORD{1} << plan.bitCount;
        if (hasTrns)
            plan.transparencyKind = TRANSPARENCY_ALPHA_TABLE;
        return;
    }
    // A grey picture becomes an 8-bit DIB whose colour table is a grey ramp, so pixel value and
    // table index are the same number. That is why a grey key can be passed on as a palette index.
    if (colorType == PNG_COLOR_TYPE_GRAY && !(hasTrns && depth == 16)) {
        plan.bitCount = 8;
        plan.colours = 256;
        plan.greyTable = true;
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (hasTrns) {
            png_color_16p trans = nullptr;
            // For example, at 2 bits a key of 2 becomes 2 * (255 / 3) = 170, the value that the
            // expanded pixels carry.
            png_get_tRNS(png, info, nullptr, nullptr, &trans);
            plan.transparencyKind = TRANSPARENCY_PALETTE_INDEX;
            // The key is stored at the file's depth; the rows come up scaled to 8 bits.
            plan.key = trans ? (trans->gray & ((1u << depth) - 1)) * (255u / ((1u << depth) - 1)) : 0;
        }
        return;
    }
    if (colorType == PNG_COLOR_TYPE_RGB && !(hasTrns && depth == 16)) {
        png_set_bgr(png);
        if (hasTrns) {
            // The key belongs to 8-bit samples here, as 16-bit ones with tRNS go to the alpha
            // plane. Red 255, green 128, blue 0 is packed as 0xFF8000, and FillTransparency takes
            // it apart the same way.
            png_color_16p trans = nullptr;
            png_get_tRNS(png, info, nullptr, nullptr, &trans);
            plan.transparencyKind = TRANSPARENCY_COLOR_KEY;
            if (trans)
                plan.key = (DWORD{static_cast<BYTE>(trans->red)} << 16) |
                           (DWORD{static_cast<BYTE>(trans->green)} << 8) |
                           DWORD{static_cast<BYTE>(trans->blue)};
        }
        return;
    }
    // Alpha channels, and 16-bit keys (which the reduction to 8 bits would blur), become an alpha plane.
    plan.layout = PngLayout::Alpha;
    // Whatever the input, the transforms below yield four bytes per pixel: a key turns into an
    // alpha channel and grey is spread over three colours. DecodePng checks that row size before
    // it splits the rows.
    plan.transparencyKind = TRANSPARENCY_ALPHA_PLANE;
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
}

int FillTransparency(PngJob& job, const PngPlan& plan, LONG width, LONG height)
{
    switch (plan.transparencyKind) {
    case TRANSPARENCY_COLOR_KEY:
        job.transparency.reset(CreateColorKeyInfo(static_cast<BYTE>(plan.key >> 16),
                                                  static_cast<BYTE>(plan.key >> 8),
                                                  static_cast<BYTE>(plan.key)));
        break;
    case TRANSPARENCY_PALETTE_INDEX:
        job.transparency.reset(CreatePaletteIndexInfo(plan.key));
        break;
    case TRANSPARENCY_ALPHA_TABLE: {
        png_bytep alpha = nullptr;
        int count = 0;
        // tRNS may list fewer entries than the palette has, so its own count goes along with the
        // bytes.
        png_get_tRNS(job.png, job.info, &alpha, &count, nullptr);
        job.transparency.reset(CreateAlphaTableInfo(alpha, count > 0 ? static_cast<std::size_t>(count) : 0));
        break;
    }
    case TRANSPARENCY_ALPHA_PLANE:
        job.transparency.reset(CreateAlphaPlaneInfo(width, height));
        break;
    default:
        return CODEC_OK;
    }
    // An empty handle after a create call is taken as lack of memory.
    return job.transparency ? CODEC_OK : CODEC_NO_MEMORY;
}

// Writes rows of blue, green, red, alpha (top row first) into the DIB and the alpha plane.
void SplitAlphaRows(const BYTE* from, int count, int firstRow, LONG width, LONG height, BYTE* bits,
                    BYTE* plane)
{
    const DWORD stride = DibRowBytes(width, 24);
    for (int r = 0; r < count; ++r) {
        // Both targets are stored bottom row first: with height 10 and firstRow 0, r = 2 goes to
        // row 7.
        const std::size_t target = static_cast<std::size_t>(height - 1 - (firstRow + r));
        BYTE* to = bits + target * stride;
        // The plane has no row padding, unlike the DIB. At width 5 a plane row takes 5 bytes and a
        // DIB row 16.
        BYTE* alpha = plane + target * static_cast<std::size_t>(width);
        for (LONG x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            alpha[x] = from[3];
        }
    }
}

int DecodePng(PngJob& job)
{
    // After a jump only job is read. The locals below need no destructor, so nothing is lost when
    // the jump skips them.
    if (setjmp(job.jump))
        return job.failure;
    png_set_read_fn(job.png, &job, ReadPngData);
    // LoadPNG has left the file behind its signature, so libpng must not look for it again. Data
    // in memory is read from its first byte, signature included.
    if (job.file)
        png_set_sig_bytes(job.png, kFileSignatureBytes);
    png_read_info(job.png, job.info);
    const png_uint_32 width = png_get_image_width(job.png, job.info);
    const png_uint_32 height = png_get_image_height(job.png, job.info);
    if (CheckCodecSize(width, height) != CODEC_OK)
        return CODEC_BAD_DATA;
    // Each row is a filter byte and its samples, all deflated.
    const std::uint64_t rowSamples =
        (std::uint64_t{width} * png_get_bit_depth(job.png, job.info) * png_get_channels(job.png, job.info) +
         7) /
        8;
    const std::uint64_t stored = job.file ? CodecFileSize(job.file) : job.size;
    // At width 10 and 4 bits of one channel, a row is (40 + 7) / 8 = 5 bytes plus the filter byte,
    // 6 in all. The total is weighed against the stored size before the DIB is created.
    if (CheckStoredSize((rowSamples + 1) * height, stored, kDeflateRatio) != CODEC_OK)
        return CODEC_BAD_DATA;
    const LONG w = static_cast<LONG>(width);
    const LONG h = static_cast<LONG>(height);

    PngPlan plan;
    PlanPng(job, plan);
    // Has to come after the transforms are chosen and before png_read_update_info, which puts them
    // into effect.
    const int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    // Only after the update does this give the size of the transformed rows, which the checks
    // below rely on.
    const std::size_t rowBytes = png_get_rowbytes(job.png, job.info);

    if (const int made = CreateCodecDib(w, h, plan.bitCount, plan.colours, job.dib); made != CODEC_OK)
        return made;
    if (const int filled = FillTransparency(job, plan, w, h); filled != CODEC_OK)
        return filled;
    void* packed = GlobalLock(job.dib.get());
    BYTE* bits = CodecDibBits(packed);
    RGBQUAD* colors = CodecDibColors(packed);
    GlobalUnlock(job.dib.get()); // the block stays where it is; the lock only marks use
    if (plan.greyTable)
        FillGreyTable(colors);
    if (plan.palette) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(job.png, job.info, &entries, &count);
        // plan.colours is at most the palette's count, so entries is not read past its end.
        for (DWORD i = 0; i < plan.colours; ++i)
            colors[i] = RGBQUAD{entries[i].blue, entries[i].green, entries[i].red, 0};
    }

    const DWORD stride = DibRowBytes(w, plan.bitCount);
    if (plan.layout == PngLayout::Direct) {
        // libpng writes rowBytes into each DIB row, so it must fit the stride; the stride may be
        // larger through padding.
        if (rowBytes > stride)
            return CODEC_BAD_DATA;
        job.rows.resize(height);
        // The pointers run backwards, so libpng's top row lands in the last DIB row.
        for (png_uint_32 y = 0; y < height; ++y)
            job.rows[y] = bits + std::size_t{stride} * (height - 1 - y);
        // Also handles interlaced files: the DIB rows themselves keep the pixels from pass to
        // pass.
        png_read_image(job.png, job.rows.data());
    } else {
        if (rowBytes != std::size_t{width} * 4)
            return CODEC_BAD_DATA;
        BYTE* plane = TransparencyData(GlobalLock(job.transparency.get()));
        GlobalUnlock(job.transparency.get());
        if (passes > 1) {
            // Interlaced passes refine rows already read, so the whole picture is kept until the end.
            job.pixels.resize(rowBytes * height);
            job.rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y)
                job.rows[y] = job.pixels.data() + rowBytes * y;
            png_read_image(job.png, job.rows.data());
            SplitAlphaRows(job.pixels.data(), h, 0, w, h, bits, plane);
        } else {
            // One row is enough without interlacing: a 5000 x 4000 picture needs 20,000 bytes here
            // instead of 80,000,000.
            job.pixels.resize(rowBytes);
            for (LONG y = 0; y < h; ++y) {
                png_read_row(job.png, job.pixels.data(), nullptr);
                SplitAlphaRows(job.pixels.data(), 1, y, w, h, bits, plane);
            }
        }
    }
    // Reads the chunks after the pixels up to the end chunk, so a file cut off there fails too.
    png_read_end(job.png, nullptr);
    // The decoded pixels may hold indexes beyond a short palette, which can be known only after
    // all rows are in.
    if (plan.palette && !IndexesBelow(bits, w, h, plan.bitCount, plan.colours))
        return CODEC_BAD_DATA;
    return CODEC_OK;
}

} // namespace

namespace {

// The job belongs to the caller, so whatever is not released here is freed when the loader
// returns. libpng's structs are created before DecodePng's setjmp and are therefore tested for
// null.
int RunPng(PngJob& job, HGLOBAL* dib, HGLOBAL* transparency)
{
    try {
        job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
        if (!job.png)
            return CODEC_NO_MEMORY;
        job.info = png_create_info_struct(job.png);
        if (!job.info)
            return CODEC_NO_MEMORY;
        const int result = DecodePng(job);
        if (result != CODEC_OK)
            return result;
        *dib = job.dib.release();
        // Without a place to put it, the transparency block stays in the job and is freed with it.
        if (transparency)
            *transparency = job.transparency.release();
        return CODEC_OK;
    } catch (const std::bad_alloc&) {
        return CODEC_NO_MEMORY;
    }
}

// Must equal kFileSignatureBytes: LoadPNG seeks by this count and DecodePng tells libpng to skip
// the other.
constexpr std::size_t kSignature = 8;

} // namespace

int LoadPNGFromMemory(const void* data, std::size_t size, HGLOBAL* dib, HGLOBAL* transparency)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    // Shorter data is compared as far as it goes, so five matching bytes count as a PNG that ends
    // early, not as another format.
    if (!bytes || size == 0 || png_sig_cmp(bytes, 0, size < kSignature ? size : kSignature) != 0)
        return CODEC_WRONG_KIND;
    if (size < kSignature)
        return CODEC_READ_ERROR;
    PngJob job;
    job.data = bytes;
    job.size = size;
    return RunPng(job, dib, transparency);
}

int LoadPNG(const std::string& path, HGLOBAL* dib, HGLOBAL* transparency)
{
    // Read straight from the file: a picture of tens of megabytes is not copied first.
    CodecFile file;
    unsigned char head[kSignature] = {};
    std::size_t got = 0;
    if (OpenCodecFile(path, file, head, kSignature, &got) != CODEC_OK)
        return CODEC_READ_ERROR;
    if (got == 0 || png_sig_cmp(head, 0, got) != 0)
        return CODEC_WRONG_KIND;
    // The position is set explicitly behind the signature, where libpng is told to start.
    if (got < kSignature || std::fseek(file.get(), kSignature, SEEK_SET) != 0)
        return CODEC_READ_ERROR;
    PngJob job;
    job.file = file.get();
    return RunPng(job, dib, transparency);
}

} // namespace platform
