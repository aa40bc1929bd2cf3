/*
 * Makes and combines a picture and its 8-bit mask, both packed DIBs that a CScreen owns in CMemory
 * blocks. Pictures are captured from a device in bands that CopyRows joins; a mask is found by
 * comparing one drawing made over white and over black, may be faded and softened, and then weighs
 * the picture against a background block or a device's own pixels. Nearly all work goes through
 * Packed, a view that Read hands out after checking the header, so an empty view stands for
 * unusable input. The mask must exist before it is faded or softened, and softening a piece also
 * needs m_piece and samples of the whole.
 */
#include "render/Screen.h"

#include "platform/framework/UserException.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/SavedDc.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kHeaderSize = static_cast<int>(sizeof(BITMAPINFOHEADER));
// A transfer of a 24-bit picture leaves every pixel it writes opaque.
constexpr std::uint32_t kOpaquePixel = 0xFF000000u;

// Colour-table entries of a packed DIB: the colour-used field when set, else a full table for the
// indexed depths.
int PaletteEntries(int bits, DWORD colorsUsed)
{
    // A count that is set wins at any depth, so a 24-bit picture with one has its pixels after
    // that table. With no count, 4 bits give 16 entries, 8 bits give 256, and 24 or 32 bits give
    // none.
    if (colorsUsed != 0)
        return static_cast<int>(colorsUsed);
    return bits <= 8 ? 1 << bits : 0;
}

// Checked view of an uncompressed bottom-up packed DIB. Rows are addressed from the top of the picture
// (TopRow) or as they lie in memory (Row).
struct Packed
{
    // Null marks an empty view, which is what the bool conversion tests. The view points into a
    // block it does not own, so that block must stay alive and in place while the view is used.
    BITMAPINFOHEADER* header = nullptr;
    int width = 0;
    int height = 0;
    int bits = 0;
    int colors = 0;
    // Bytes from one memory row to the next, padding included; whole-row copies rely on it being
    // the same for two views of equal width and depth.
    std::size_t stride = 0;
    unsigned char* pixels = nullptr;

    explicit operator bool() const { return header != nullptr; }
    const RGBQUAD* Palette() const
    {
        return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const unsigned char*>(header) + kHeaderSize);
    }
    unsigned char* Row(int memoryRow) const { return pixels + static_cast<std::size_t>(memoryRow) * stride; }
    // The last row in memory is the top of the picture: at height 3, TopRow(0) is Row(2) and
    // TopRow(2) is Row(0). Loops over several bitmaps of one size may use Row for all of them,
    // since the same memory row is then the same picture row.
    unsigned char* TopRow(int row) const { return Row(height - 1 - row); }
    std::size_t PrefixBytes() const { return static_cast<std::size_t>(kHeaderSize) + 4u * colors; }
    std::size_t TotalBytes() const { return PrefixBytes() + stride * static_cast<std::size_t>(height); }
    bool SameSize(const Packed& other) const { return width == other.width && height == other.height; }
};

// Accepts a plain 40-byte header with positive sides and no compression; a negative height, which
// marks a top-down DIB, is refused because TopRow counts on bottom-up rows. Only the header is
// looked at here, so the caller must know that the colour table and rows really follow it. The
// CMemory overload and FadeMaskFromDib compare TotalBytes with the size of the block for that
// reason.
Packed Read(const BITMAPINFOHEADER* header)
{
    Packed p;
    if (!header || header->biSize != sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 ||
        header->biHeight <= 0 || header->biCompression != BI_RGB)
        return p;
    const int bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return p;
    // The table may not hold more entries than the depth can index, 2 at 1 bit or 16 at 4 bits,
    // and never more than 256. That also keeps the conversion of the count to int and the prefix
    // size small.
    if (header->biClrUsed > 256 || (bits <= 8 && header->biClrUsed > (1u << bits)))
        return p;
    // The view is writable even when the header came in as const, so code that writes through it
    // must do so on a block of its own or on one it was given to change.
    p.header = const_cast<BITMAPINFOHEADER*>(header);
    p.width = header->biWidth;
    p.height = header->biHeight;
    p.bits = bits;
    p.colors = PaletteEntries(bits, header->biClrUsed);
    p.stride = DibRowBytes(p.width, static_cast<WORD>(bits));
    // From here p already has its header and would test as true, so an empty view is returned in
    // its place. The product is taken in 64 bits and must fit the 32-bit image size of a DIB
    // header.
    if (static_cast<std::uint64_t>(p.stride) * static_cast<std::uint64_t>(p.height) > UINT32_MAX)
        return {};
    p.pixels = reinterpret_cast<unsigned char*>(p.header) + p.PrefixBytes();
    return p;
}

// A null or unallocated block gives an empty view. Callers use this to pass the result of NewDib
// straight in and to test once, for a failed allocation and a bad header together.
Packed Read(const CMemory* block)
{
    if (!block || !block->GetPtr() || block->GetSize() < kHeaderSize)
        return {};
    Packed p = Read(static_cast<const BITMAPINFOHEADER*>(block->GetPtr()));
    if (p && p.TotalBytes() > static_cast<std::size_t>(block->GetSize()))
        return {};
    return p;
}

enum class Pixels
{
    Cleared,
    Uncleared
};

// A packed DIB with its header set, its pixels zero-filled or, for a caller that writes every row,
// left uncleared (header and colour table are cleared either way); null when the sizes are absurd or
// memory runs out.
std::unique_ptr<CMemory> NewDib(int width, int height, int bits, DWORD colorsUsed = 0,
                                Pixels pixels = Pixels::Cleared)
{
    // Sizes are worked out in 64 bits before anything is allocated. The pixels must fit the 32-bit
    // biSizeImage and the whole block the int that the allocation takes; otherwise the result is
    // null, as it is when memory runs out.
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::int64_t stride = DibRowBytes(width, static_cast<WORD>(bits));
    const std::int64_t image = stride * height;
    const std::int64_t prefix = kHeaderSize + 4 * static_cast<std::int64_t>(PaletteEntries(bits, colorsUsed));
    const std::int64_t total = prefix + image;
    if (image > UINT32_MAX || total > INT_MAX)
        return nullptr;
    std::unique_ptr<CMemory> block;
    if (pixels == Pixels::Cleared) {
        block = CScreen::AllocBlock(static_cast<int>(total));
    } else {
        block = std::make_unique<CMemory>();
        // The prefix is cleared even here, because the assignments below set only some of the
        // header's fields and leave the others, as well as the colour table, as they find them.
        if (block->AllocUncleared(static_cast<int>(total)))
            std::memset(block->GetPtr(), 0, static_cast<std::size_t>(prefix));
        else
            block.reset();
    }
    if (!block)
        return nullptr;
    auto* h = static_cast<BITMAPINFOHEADER*>(block->GetPtr());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(image);
    h->biClrUsed = colorsUsed;
    return block;
}

std::unique_ptr<CMemory> NewGreyMask(int width, int height)
{
    auto block = NewDib(width, height, 8);
    if (!block)
        return nullptr;
    // Index i stands for grey i, so a mask drawn as a picture or converted by To24 shows its
    // levels as shades, from black for 0 to white for 255.
    auto* table = reinterpret_cast<RGBQUAD*>(block->Bytes() + kHeaderSize);
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return block;
}

// A 24-bit copy of a 1-, 4-, 8- or 32-bit picture (indexed pixels through the colour table).
std::unique_ptr<CMemory> To24(const Packed& source)
{
    auto block = NewDib(source.width, source.height, 24);
    const Packed out = Read(block.get());
    if (!out)
        return nullptr;
    const RGBQUAD* table = source.Palette();
    // The depth is capped at 8 so that the shift stays valid for 32-bit input, which never uses
    // the mask. At 4 bits the mask is 15, at 1 bit it is 1.
    const unsigned mask = (1u << std::min(source.bits, 8)) - 1;
    for (int y = 0; y < source.height; ++y) {
        const unsigned char* in = source.Row(y);
        unsigned char* o = out.Row(y);
        for (int x = 0; x < source.width; ++x, o += 3) {
            if (source.bits == 32) {
                std::memcpy(o, in + 4 * x, 3);
                continue;
            }
            const int bitOffset = x * source.bits;
            // The leftmost pixel of a byte lies in its highest bits. At 4 bits, pixel 3 has bit
            // offset 12, so it is in byte 1 with shift 8 - 4 - 4 = 0, the low half.
            const unsigned shift = 8 - source.bits - (bitOffset & 7);
            const unsigned index = (in[bitOffset >> 3] >> shift) & mask;
            // An index past the colour table leaves the pixel as NewDib cleared it, black, so the
            // table is never read beyond its end.
            if (static_cast<int>(index) < source.colors) {
                o[0] = table[index].rgbBlue;
                o[1] = table[index].rgbGreen;
                o[2] = table[index].rgbRed;
            }
        }
    }
    return block;
}

// The source as a 24-bit picture: itself, or a converted copy kept in holder.
Packed As24(const Packed& source, std::unique_ptr<CMemory>& holder)
{
    // An empty view passes through unchanged and stays empty. A converted view points into holder,
    // so the caller keeps holder alive for as long as it uses the result.
    if (!source || source.bits == 24)
        return source;
    holder = To24(source);
    return Read(holder.get());
}

// Moves one pixel of less than 8 bits between rows of the same depth and leaves its neighbours in
// the target byte alone. At 4 bits, from column 2 to column 1: the value is the high half of
// source byte 1 and replaces the low half of target byte 0, whose high half is kept.
void CopyPixel(const Packed& from, int fromX, const unsigned char* fromRow, unsigned char* toRow, int toX)
{
    const int bitOffset = fromX * from.bits;
    const unsigned mask = (1u << from.bits) - 1;
    const unsigned value = (fromRow[bitOffset >> 3] >> (8 - from.bits - (bitOffset & 7))) & mask;
    const int toOffset = toX * from.bits;
    const unsigned shift = 8 - from.bits - (toOffset & 7);
    unsigned char& byte = toRow[toOffset >> 3];
    byte = static_cast<unsigned char>((byte & ~(mask << shift)) | (value << shift));
}

// Cuts a width x height piece whose corner (x, y) counts from the picture's top left and may lie
// outside it, even at negative values. What the source does not cover shows the fill byte, and a
// piece wholly outside is still a valid bitmap. The depth and colour table are the source's, so
// indexed pixels keep their colours.
std::unique_ptr<CMemory> CropPacked(const Packed& source, int x, int y, int width, int height, BYTE fillByte)
{
    if (!source)
        return nullptr;
    auto block = NewDib(width, height, source.bits, source.header->biClrUsed);
    const Packed out = Read(block.get());
    if (!out)
        return nullptr;
    std::memcpy(block->Bytes() + kHeaderSize, source.Palette(), 4u * source.colors);
    // The fill goes in as raw bytes before any row is copied. For indexed pictures it is therefore
    // an index, or several packed into one byte: 0x11 at 4 bits sets both pixels to entry 1.
    std::memset(out.pixels, fillByte, out.stride * static_cast<std::size_t>(height));
    // The columns to copy, in source coordinates and in wide sums so that x + width cannot
    // overflow. With x = -3, width 10 and a source 5 wide, they run from 0 to 5, and the offset of
    // 3 puts them in columns 3 to 7 of the piece.
    const int first = static_cast<int>(std::max<std::int64_t>(x, 0));
    const int end =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, source.width));
    if (first >= end)
        return block;
    for (int i = 0; i < height; ++i) {
        const std::int64_t sourceRow = static_cast<std::int64_t>(y) + i;
        if (sourceRow < 0 || sourceRow >= source.height)
            continue;
        const unsigned char* from = source.TopRow(static_cast<int>(sourceRow));
        unsigned char* to = out.TopRow(i);
        if (source.bits >= 8) {
            const int bytes = source.bits / 8;
            const auto offset = static_cast<std::size_t>(static_cast<std::int64_t>(first) - x);
            std::memcpy(to + offset * bytes, from + static_cast<std::size_t>(first) * bytes,
                        static_cast<std::size_t>(end - first) * bytes);
            continue;
        }
        for (int c = first; c < end; ++c)
            CopyPixel(source, c, from, to, static_cast<int>(static_cast<std::int64_t>(c) - x));
    }
    return block;
}

std::unique_ptr<CMemory> CopyBlock(const CMemory* block)
{
    // No block and a failed copy both give null; CopyFrom tells them apart by asking whether the
    // source had a bitmap.
    if (!block || !block->GetPtr())
        return nullptr;
    auto copy = std::make_unique<CMemory>();
    if (!copy->CopyFrom(*block))
        return nullptr;
    return copy;
}

// Bilinear enlargement of the work copy a (frame included, rows of span cells) onto the pixels of the
// mask that are set, in exact integers: trunc of the mix of the four cells around each pixel. The mask
// may be a piece of the whole the work copy stands for: origin is the whole's column and bottom-up row
// of the mask's first pixel in memory.
template <typename T>
void Enlarge(const Packed& mask, const std::vector<BYTE>& a, std::size_t span,
             const CScreen::SoftenWork& work, POINT origin)
{
    const T fx = static_cast<T>(work.fx);
    const T fy = static_cast<T>(work.fy);
    const T scale = fx * fy;
    const std::size_t firstCell = static_cast<std::size_t>(origin.x) / work.fx;
    // One past the last cell needed: the last pixel mixes its own cell with the next one, hence +
    // 2. With fx = 4, origin 0 and 10 pixels, the last pixel is in cell 2 and cells 0 to 3 are
    // mixed. The cap at span - 1 stops at the frame cell on the right, which is the neighbour of
    // the last interior cell.
    const std::size_t endCell =
        std::min(span - 1, (static_cast<std::size_t>(origin.x) + mask.width - 1) / work.fx + 2);
    // The two rows of cells are mixed once for each pixel row, so that a pixel needs only the mix
    // of two neighbours. With fx = fy = 4, v = 0 and cells 100 and 200, rowMix holds 400 and 800;
    // one pixel to the right of the first cell that gives (3 x 400 + 1 x 800) / 16 = 125.
    std::vector<T> rowMix(span);
    for (int y = 0; y < mask.height; ++y) {
        const std::size_t p = static_cast<std::size_t>(y + origin.y) / fy;
        const T v = static_cast<T>(y + origin.y) % fy;
        const BYTE* top = &a[(p + 1) * span + 1];
        const BYTE* bottom = top + span;
        for (std::size_t q = firstCell; q < endCell; ++q)
            rowMix[q] = (fy - v) * top[q] + v * bottom[q];
        unsigned char* row = mask.Row(y);
        std::size_t q = firstCell;
        T u = static_cast<T>(origin.x) % fx;
        for (int x = 0; x < mask.width; ++x) {
            // A pixel at level 0 stays at 0, so softening changes levels inside the mask's shape
            // and never spreads the shape outwards.
            if (row[x] != 0)
                row[x] = static_cast<BYTE>(((fx - u) * rowMix[q] + u * rowMix[q + 1]) / scale);
            if (++u == fx) {
                u = 0;
                ++q;
            }
        }
    }
}

// Interior cells 1..w of one eroded row: a cell keeps its value when the least of the nine around it
// (least: per column of span = w + 2 cells) is set.
void ErodeRow(const BYTE* up, const BYTE* mid, const BYTE* down, BYTE* least, BYTE* out, std::size_t w)
{
    const std::size_t span = w + 2;
    std::size_t j = 0;
#if defined(__SSE2__)
    const auto load = [](const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; j + 16 <= span; j += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(least + j),
                         _mm_min_epu8(_mm_min_epu8(load(up + j), load(mid + j)), load(down + j)));
#endif
    for (; j < span; ++j)
        least[j] = std::min(std::min(up[j], mid[j]), down[j]);
    j = 1;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // A step reads least up to index j + 16 and writes out up to j + 15. The bound keeps the first
    // within the frame cell w + 1 and the second within the interior, so the frame of the output
    // row is not touched.
    for (; j + 16 <= w + 1; j += 16) {
        const __m128i all =
            _mm_min_epu8(_mm_min_epu8(load(least + j - 1), load(least + j)), load(least + j + 1));
        // The comparison gives 255 in every byte whose nine cells include a zero, and the and-not
        // clears just those bytes; the others take the value of the middle row.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm_andnot_si128(_mm_cmpeq_epi8(all, zero), load(mid + j)));
    }
#endif
    for (; j <= w; ++j)
        out[j] = std::min(std::min(least[j - 1], least[j]), least[j + 1]) != 0 ? mid[j] : 0;
}

// Interior cells 1..w of one averaged row: the mean of the eight neighbours, rounded down, through
// sums of the three cells of each column (sums: span = w + 2 of them). No sum reaches 65,536.
void AverageRow(const BYTE* up, const BYTE* mid, const BYTE* down, std::uint16_t* sums, BYTE* out,
                std::size_t w)
{
    const std::size_t span = w + 2;
    std::size_t j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto bytes = [&zero](const BYTE* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    const auto words = [](const std::uint16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    for (; j + 8 <= span; j += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + j),
                         _mm_add_epi16(_mm_add_epi16(bytes(up + j), bytes(mid + j)), bytes(down + j)));
#endif
    for (; j < span; ++j)
        sums[j] = static_cast<std::uint16_t>(up[j] + mid[j] + down[j]);
    j = 1;
#if defined(__SSE2__)
    for (; j + 8 <= w + 1; j += 8) {
        const __m128i all =
            _mm_add_epi16(_mm_add_epi16(words(sums + j - 1), words(sums + j)), words(sums + j + 1));
        // Taking the centre out of the nine leaves its eight neighbours, whose sum is at most 8 x
        // 255 = 2040. Shifted by 3 that is at most 255, so the packing to bytes never has to
        // saturate. A single neighbour at 255 among zeros gives 31.
        const __m128i mean = _mm_srli_epi16(_mm_sub_epi16(all, bytes(mid + j)), 3);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(mean, mean));
    }
#endif
    for (; j <= w; ++j)
        out[j] = static_cast<BYTE>((sums[j - 1] + sums[j] + sums[j + 1] - mid[j]) >> 3);
}

// Softening's work on the samples (cell (i, j) at i x width + j): repeated erosion and averaging,
// then the enlargement onto the mask, whose first pixel in memory lies at origin of the whole.
void Soften(const Packed& m, const std::vector<BYTE>& samples, const CScreen::SoftenWork& work, int passes,
            int mode, POINT origin)
{
    // Each pass erodes a into b and averages b back into a, so no row is read after the same step
    // has changed it and a holds the result after any number of passes. Both steps write interior
    // cells only, which keeps the frames at their first value throughout. With no passes the
    // samples are simply enlarged.
    const int w = work.width;
    const int h = work.height;
    const std::size_t span = static_cast<std::size_t>(w) + 2;
    // The frame decides what lies beyond the mask's sides. At 0 it counts as unset, so the fade
    // also runs inwards from the sides; at 255, for mode 0, the sides do not erode.
    const BYTE frame = mode == 0 ? 255 : 0;
    // Work copies with a frame of one cell; cell (i, j) of the interior is a[(i + 1) * span + j + 1].
    std::vector<BYTE> a(span * (static_cast<std::size_t>(h) + 2), frame);
    std::vector<BYTE> b(a.size(), frame);
    std::vector<std::uint16_t> columnSums(span);
    std::vector<BYTE> columnLeast(span);
    for (int i = 0; i < h; ++i)
        std::copy_n(&samples[static_cast<std::size_t>(i) * w], w, &a[(i + 1) * span + 1]);
    // About a fifth of the cells at each side, but at least one, is set back to 255 in every pass
    // of mode 0. With 50 x 50 cells that is 10 on each side, which leaves the middle 30 x 30 to
    // fade.
    const int bandRows = std::max(1, h / 5);
    const int bandColumns = std::max(1, w / 5);

    for (int pass = 0; pass < passes; ++pass) {
        // Erosion: a cell survives only when all eight neighbours are set. A cell that is not set
        // stays unset, so the least of all nine decides as well, taken column by column.
        for (int i = 1; i <= h; ++i) {
            const BYTE* up = &a[(i - 1) * span];
            const BYTE* mid = &a[i * span];
            const BYTE* down = &a[(i + 1) * span];
            BYTE* out = &b[i * span];
            ErodeRow(up, mid, down, columnLeast.data(), out, static_cast<std::size_t>(w));
            // This has to happen between the two steps: the averaging then reads full cells in the
            // bands and draws the cells next to them up towards 255.
            if (mode == 0) {
                if (i <= bandRows || i > h - bandRows)
                    std::fill(out + 1, out + 1 + w, frame);
                else {
                    std::fill(out + 1, out + 1 + std::min(bandColumns, w), frame);
                    std::fill(out + 1 + std::max(0, w - bandColumns), out + 1 + w, frame);
                }
            }
        }
        // Averaging of the eight neighbours, through sums of three cells per column.
        for (int i = 1; i <= h; ++i) {
            const BYTE* up = &b[(i - 1) * span];
            const BYTE* mid = &b[i * span];
            const BYTE* down = &b[(i + 1) * span];
            AverageRow(up, mid, down, columnSums.data(), &a[i * span], static_cast<std::size_t>(w));
        }
    }

    // Enlargement; 32-bit arithmetic whenever the largest numerator, 255 x fx x fy, fits.
    if (255LL * work.fx * work.fy <= UINT32_MAX)
        Enlarge<std::uint32_t>(m, a, span, work, origin);
    else
        Enlarge<std::uint64_t>(m, a, span, work, origin);
}

int Clamp100(int value)
{
    return std::clamp(value, 0, 100);
}

// One device pixel (0xAARRGGBB) under a 24-bit picture pixel through its mask level, made opaque, with
// BlendOver's arithmetic.
inline std::uint32_t BlendPixel(const unsigned char* s, unsigned level, std::uint32_t p)
{
    // The weights add up to 256, so level 0 returns the device's colour exactly: p x 256 >> 8 is
    // p. Level 128 with picture 200 over 100 gives (25600 + 12800) >> 8 = 150.
    const unsigned rest = 256 - level;
    const unsigned blue = (s[0] * level + (p & 0xFFu) * rest) >> 8;
    const unsigned green = (s[1] * level + ((p >> 8) & 0xFFu) * rest) >> 8;
    const unsigned red = (s[2] * level + ((p >> 16) & 0xFFu) * rest) >> 8;
    return blue | (green << 8) | (red << 16) | kOpaquePixel;
}

#if defined(__SSE2__)
// Four device pixels under four picture pixels (12 bytes at s) through their levels, made opaque. In
// 16-bit lanes each channel becomes under + (picture - under) * level / 256 rounded down, which is
// BlendPixel's (picture * level + under * (256 - level)) >> 8; the high half of the signed product of
// (difference << 7) and (level << 1) is exactly that quotient.
inline __m128i BlendLanes(__m128i source, __m128i back, __m128i weight)
{
    // The difference lies within -255 to 255, so shifted by 7 it still fits a signed 16-bit lane.
    // Picture 100 over 200 at level 1: -12800 x 2 = -25600, whose high half is -1, giving 199;
    // BlendPixel has (100 + 51000) >> 8 = 199 as well. The rounding down of negative products is
    // what keeps the two equal.
    const __m128i difference = _mm_slli_epi16(_mm_sub_epi16(source, back), 7);
    return _mm_add_epi16(back, _mm_mulhi_epi16(difference, _mm_slli_epi16(weight, 1)));
}

inline __m128i BlendQuad(const unsigned char* s, std::uint32_t levels, __m128i under)
{
    std::uint32_t tail = 0;
    // The twelve bytes are loaded as eight and four, since a 16-byte load would read past the end
    // of the picture's last pixels.
    std::memcpy(&tail, s + 8, sizeof tail);
    const __m128i packed = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                              _mm_cvtsi32_si128(static_cast<int>(tail)));
    // Picture pixel i (bytes 3i to 3i + 2) moved to lane i; the lane's fourth byte does not matter, for
    // the result is made opaque.
    const auto lane = [](int i) { return _mm_setr_epi32(-(i == 0), -(i == 1), -(i == 2), -(i == 3)); };
    // Shifting by i bytes opens the gap a fourth byte needs: pixel 2 lies in bytes 6 to 8 and
    // moves by two to bytes 8 to 10, the start of lane 2.
    const __m128i picture = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(packed, lane(0)), _mm_and_si128(_mm_slli_si128(packed, 1), lane(1))),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(packed, 2), lane(2)),
                     _mm_and_si128(_mm_slli_si128(packed, 3), lane(3))));
    const __m128i zero = _mm_setzero_si128();
    __m128i level = _mm_cvtsi32_si128(static_cast<int>(levels));
    // Two unpackings repeat each level four times, so that every channel of a pixel meets the
    // level of that pixel.
    level = _mm_unpacklo_epi8(level, level);
    level = _mm_unpacklo_epi16(level, level);
    const __m128i low = BlendLanes(_mm_unpacklo_epi8(picture, zero), _mm_unpacklo_epi8(under, zero),
                                   _mm_unpacklo_epi8(level, zero));
    const __m128i high = BlendLanes(_mm_unpackhi_epi8(picture, zero), _mm_unpackhi_epi8(under, zero),
                                    _mm_unpackhi_epi8(level, zero));
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(kOpaquePixel)));
}

// Four device pixels under one picture pixel (its channels in 16-bit lanes, twice) through one level
// (in every 16-bit lane), made opaque: BlendQuad's arithmetic.
inline __m128i BlendUnderOne(__m128i picture, __m128i weight, __m128i under)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = BlendLanes(picture, _mm_unpacklo_epi8(under, zero), weight);
    const __m128i high = BlendLanes(picture, _mm_unpackhi_epi8(under, zero), weight);
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(kOpaquePixel)));
}

// Bit i set where level i of the 16 at a is 0.
inline unsigned ClearBits(const unsigned char* a)
{
    const __m128i levels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(levels, _mm_setzero_si128())));
}
#endif

// The first level at or after k that is not 0, or count.
int SkipClear(const unsigned char* a, int k, int count)
{
#if defined(__SSE2__)
    for (; k + 16 <= count; k += 16) {
        // Set bits counted from the lowest are the zero levels at the start of the block: for
        // levels 0, 0, 5 the count is 2 and the answer k + 2. A block that is all zero is passed
        // over whole.
        const unsigned clear = ClearBits(a + k);
        if (clear != 0xFFFFu)
            return k + std::countr_one(clear);
    }
#endif
    while (k < count && a[k] == 0)
        ++k;
    return k;
}

// One past the last level before end that is not 0, or begin.
int SetEnd(const unsigned char* a, int begin, int end)
{
#if defined(__SSE2__)
    for (; end - begin >= 16; end -= 16) {
        // The 16 flags are moved to the top of the word so that counting from the highest bit
        // starts at the last level. If just the last three levels are 0, clear is 0xE000 and the
        // answer is end - 3.
        const unsigned clear = ClearBits(a + end - 16);
        if (clear != 0xFFFFu)
            return end - std::countl_one(clear << 16);
    }
#endif
    while (end > begin && a[end - 1] == 0)
        --end;
    return end;
}

// The run blended; makeOpaque also sets the alpha of pixels under level 0, which a device whose pixels
// are always opaque does not need: those pixels are then neither read nor written.
template <bool makeOpaque>
void BlendRun(std::uint32_t* pixels, const unsigned char* s, const unsigned char* a, int count)
{
    int k = 0;
#if defined(__SSE2__)
    while (k + 4 <= count) {
        std::uint32_t levels = 0;
        std::memcpy(&levels, a + k, sizeof levels);
        auto* at = reinterpret_cast<__m128i*>(pixels + k);
        // Four levels are tested as one word, and a single set one sends the whole group through
        // BlendQuad. Pixels under level 0 in such a group come back with their colour unchanged
        // and their alpha opaque.
        if (levels != 0) {
            _mm_storeu_si128(at, BlendQuad(s + 3 * static_cast<std::size_t>(k), levels, _mm_loadu_si128(at)));
            k += 4;
        } else if constexpr (makeOpaque) {
            _mm_storeu_si128(
                at, _mm_or_si128(_mm_loadu_si128(at), _mm_set1_epi32(static_cast<int>(kOpaquePixel))));
            k += 4;
        } else {
            // The jump may end at any position, not only at a multiple of four; the loads and
            // stores here are the unaligned kind for that reason.
            k = SkipClear(a, k + 4, count);
        }
    }
#endif
    for (; k < count; ++k) {
        // Level 0 leaves the colour exactly as it was; an opaque pixel is not even written.
        if (a[k] != 0)
            pixels[k] = BlendPixel(s + 3 * static_cast<std::size_t>(k), a[k], pixels[k]);
        else if (makeOpaque && (pixels[k] & kOpaquePixel) != kOpaquePixel)
            pixels[k] |= kOpaquePixel;
    }
}

// A run of the picture enlarged by factor: device pixel k of the run lies under picture column
// (first + k) / factor.
template <bool makeOpaque>
void BlendEnlargedRun(std::uint32_t* pixels, const unsigned char* s, const unsigned char* a,
                      std::int64_t first, int factor, std::int64_t count)
{
    // The variable end is the position in the run at which picture column j stops. With factor 3
    // and first = 7, column 2 covers device columns 6 to 8, so end is 2: two pixels are taken from
    // column 2 and then three from each later one, until count cuts the last.
    std::int64_t j = first / factor;
    std::int64_t k = 0;
    for (std::int64_t end = (j + 1) * factor - first; k < count; ++j, end += factor) {
        const std::int64_t stop = std::min(end, count);
        // When alpha has to be set, a column at level 0 goes through the blend all the same, which
        // keeps its colour and makes it opaque.
        if (!makeOpaque && a[j] == 0) {
            k = stop;
            continue;
        }
        const unsigned char* p = s + 3 * j;
#if defined(__SSE2__)
        // A zoomed-in view enlarges each picture pixel over many device pixels: four at a time.
        if (stop - k >= 4) {
            const __m128i picture = _mm_setr_epi16(p[0], p[1], p[2], 0, p[0], p[1], p[2], 0);
            const __m128i weight = _mm_set1_epi16(static_cast<short>(a[j]));
            for (; k + 4 <= stop; k += 4) {
                auto* at = reinterpret_cast<__m128i*>(pixels + k);
                _mm_storeu_si128(at, BlendUnderOne(picture, weight, _mm_loadu_si128(at)));
            }
        }
#endif
        for (; k < stop; ++k)
            pixels[k] = BlendPixel(p, a[j], pixels[k]);
    }
}

// Asks for the cache lines of bytes from address start; no address is read, so none needs to be valid.
void Prefetch(std::uintptr_t start, std::size_t bytes)
{
    // Steps through 64-byte units from the one that holds start: 100 bytes from address 100 ask
    // for the units at 64, 128 and 192. The address is an integer because a pointer outside its
    // array may not even be formed, and the next device row may lie outside the image.
    for (std::uintptr_t line = start & ~std::uintptr_t{63}; line < start + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

void Prefetch(const unsigned char* start, std::size_t bytes)
{
    Prefetch(reinterpret_cast<std::uintptr_t>(start), bytes);
}

// The picture blended at factor onto the device's pixels, row by visible run.
template <bool makeOpaque>
bool BlendOntoPixels(platform::DeviceContext& dc, const Packed& pic, const Packed& alpha, int x, int y,
                     int width, int height, int left, int top, int factor)
{
    return dc.EditPixelRuns(x, y, width, height, [&](int column, int row, std::uint32_t* pixels, int count) {
        // The variables left and top count enlarged pixels, so they are added before the division:
        // with factor 2, top = 1 and row = 4 the picture row is 5 / 2 = 2.
        const std::int64_t i = (static_cast<std::int64_t>(top) + row) / factor;
        const std::int64_t first = static_cast<std::int64_t>(left) + column;
        // Pixels beyond the picture keep their colour; written, they become opaque all the same.
        std::int64_t covered = 0;
        // The part of the run that has picture above it. A picture 100 wide at factor 2 ends at
        // 200, so a run of 20 from 190 has 10 covered pixels. The test on first comes before the
        // subtraction because a run that starts beyond the picture would give a negative count.
        if (i < pic.height && first / factor < pic.width)
            covered = std::min<std::int64_t>(count, static_cast<std::int64_t>(pic.width) * factor - first);
        if constexpr (makeOpaque) {
            for (std::int64_t k = covered; k < count; ++k)
                pixels[k] |= kOpaquePixel;
        }
        if (covered == 0)
            return;
        const unsigned char* s = pic.TopRow(static_cast<int>(i));
        const unsigned char* a = alpha.TopRow(static_cast<int>(i));
        if (factor == 1)
            BlendRun<makeOpaque>(pixels, s + 3 * first, a + first, static_cast<int>(covered));
        else
            BlendEnlargedRun<makeOpaque>(pixels, s, a, first, factor, covered);
    });
}

// The set columns [begin, end) of one mask row: from its first level that is not 0 to its last.
struct SetSpan
{
    int begin = 0;
    int end = 0;
};

// The blend at full size onto pixels that are opaque already. Only each row's set span is visited, and
// while a row is blended the next row's picture, mask and device pixels under its span are fetched
// (and the mask of the row after, to find its span): a large page and many cached renderings leave
// little of either in the cache.
bool BlendOntoOpaquePixels(platform::DeviceContext& dc, const Packed& pic, const Packed& alpha, int x, int y,
                           int width, int height, int left, int top, std::ptrdiff_t deviceStride)
{
    // The picture columns the box can show. If left is beyond the picture, to does not exceed
    // from; the callback checks this before spanOf is called.
    const int from = left;
    const int to =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(left) + width, pic.width));
    const auto spanOf = [&](std::int64_t i) {
        const unsigned char* a = alpha.TopRow(static_cast<int>(i));
        // In a row without a set level SkipClear returns to, and SetEnd then returns the same
        // value, so the span is empty and nothing is blended.
        const int begin = SkipClear(a, from, to);
        return SetSpan{begin, SetEnd(a, begin, to)};
    };
    // Rows whose spans are held in span and next; -1 means none yet. One row may arrive as several
    // runs, and its span is then searched for only once. Rows that come in another order still get
    // the right span, through a new search.
    std::int64_t known = -1;
    SetSpan span;
    std::int64_t nextRow = -1;
    SetSpan next;
    return dc.EditPixelRuns(x, y, width, height, [&](int column, int row, std::uint32_t* pixels, int count) {
        const std::int64_t i = static_cast<std::int64_t>(top) + row;
        if (i >= pic.height || from >= to)
            return;
        const std::int64_t first = static_cast<std::int64_t>(left) + column;
        if (i != known) {
            span = i == nextRow ? next : spanOf(i);
            known = i;
            if (i + 1 < pic.height) {
                nextRow = i + 1;
                next = spanOf(nextRow);
                const std::size_t set = static_cast<std::size_t>(std::max(next.end - next.begin, 0));
                Prefetch(pic.TopRow(static_cast<int>(i + 1)) + 3 * static_cast<std::size_t>(next.begin),
                         3 * set);
                // The pointer pixels belongs to picture column first, so the shift by next.begin -
                // first, which may be negative, finds the span's start, and deviceStride moves it
                // one device row on. Four bytes are counted for each pixel.
                Prefetch(reinterpret_cast<std::uintptr_t>(pixels) + 4 * (next.begin - first) + deviceStride,
                         4 * set);
            }
            if (i + 2 < pic.height)
                Prefetch(alpha.TopRow(static_cast<int>(i + 2)) + from, static_cast<std::size_t>(to - from));
        }
        // The part shared by the run and the set span. A run of 100 from column 50 and a span from
        // 120 to 300 leave 120 to 150, which starts 70 pixels into the run.
        const std::int64_t begin = std::max<std::int64_t>(first, span.begin);
        const std::int64_t end = std::min<std::int64_t>(first + count, span.end);
        if (begin < end)
            BlendRun<false>(pixels + (begin - first), pic.TopRow(static_cast<int>(i)) + 3 * begin,
                            alpha.TopRow(static_cast<int>(i)) + begin, static_cast<int>(end - begin));
    });
}

} // namespace

CScreen::~CScreen()
{
    m_mask.reset();
    m_image.reset();
}

BITMAPINFOHEADER* CScreen::GetImageDib() const
{
    return m_image && m_image->GetPtr() ? static_cast<BITMAPINFOHEADER*>(m_image->GetPtr()) : nullptr;
}

BITMAPINFOHEADER* CScreen::GetMaskDib() const
{
    return m_mask && m_mask->GetPtr() ? static_cast<BITMAPINFOHEADER*>(m_mask->GetPtr()) : nullptr;
}

std::unique_ptr<CMemory> CScreen::AllocBlock(int size)
{
    auto block = std::make_unique<CMemory>();
    if (!block->Alloc(size))
        return nullptr;
    return block;
}

void CScreen::FreeBlock(std::unique_ptr<CMemory> block)
{
    block.reset();
}

// Takes over the block and frees the picture held before; the mask and m_piece stay as they were,
// so a caller that changes the size has to see to both.
void CScreen::AttachImage(std::unique_ptr<CMemory> block)
{
    m_image = std::move(block);
}

// The rule of most methods here that take a bitmap: null means this object's own picture, and
// MaskOr does the same for the mask. The result is null when the object has none, which Read turns
// into an empty view.
const BITMAPINFOHEADER* CScreen::PictureOr(const BITMAPINFOHEADER* bitmap) const
{
    return bitmap ? bitmap : GetImageDib();
}

const BITMAPINFOHEADER* CScreen::MaskOr(const BITMAPINFOHEADER* bitmap) const
{
    return bitmap ? bitmap : GetMaskDib();
}

// The pointer returned is for looking only: the object owns the block and frees it when the mask
// is next replaced.
CMemory* CScreen::StoreMask(std::unique_ptr<CMemory> mask)
{
    m_mask = std::move(mask);
    return m_mask.get();
}

// Drops whatever was held, then makes all of the new contents or none: if the mask cannot be made,
// the picture is released too. Both start zeroed, so a new picture is black and a new mask covers
// nothing.
bool CScreen::Create(int width, int height, bool withMask)
{
    m_piece = RECT{};
    m_mask.reset();
    m_image = NewDib(width, height, 24);
    if (m_image && withMask) {
        m_mask = NewDib(width, height, 8);
        if (!m_mask)
            m_image.reset();
    }
    return m_image != nullptr;
}

CMemory* CScreen::CreateFromBitmap(const platform::DeviceContext* dc, const platform::Bitmap& bitmap,
                                   int bitsPerPixel, int firstLine, int lineCount)
{
    // The old picture goes first, so every failure below leaves this object without one. The mask
    // is not touched.
    m_image.reset();
    // Rounds the depth up to one that this code handles: 2 to 4 become 4, 5 to 8 become 8, and
    // everything above becomes 24.
    const int depth = bitsPerPixel < 2 ? 1 : bitsPerPixel < 5 ? 4 : bitsPerPixel < 9 ? 8 : 24;
    const int height = bitmap.Height();
    if (lineCount == -1)
        lineCount = height;
    // Comparing with height - firstLine, once firstLine is known not to be negative, avoids the
    // overflow that firstLine + lineCount could have.
    if (bitmap.IsNull() || firstLine < 0 || lineCount <= 0 || lineCount > height - firstLine)
        return nullptr;
    // GetDIBits writes every row, padding too, or the picture is dropped.
    auto block = NewDib(bitmap.Width(), lineCount, depth, 0, Pixels::Uncleared);
    const Packed out = Read(block.get());
    if (!out)
        return nullptr;
    const platform::DeviceContext none;
    const platform::DeviceContext& source = dc ? *dc : none;
    auto* info = reinterpret_cast<BITMAPINFO*>(out.header);
    const int lines = source.GetDIBits(bitmap, static_cast<UINT>(firstLine), static_cast<UINT>(lineCount),
                                       out.pixels, info, DIB_RGB_COLORS);
    if (lines < lineCount)
        return nullptr;
    // The device answers the whole bitmap's height; this picture holds only the rows asked for.
    out.header->biHeight = lineCount;
    out.header->biSizeImage = static_cast<DWORD>(out.stride * static_cast<std::size_t>(lineCount));
    // The view was laid out for a full colour table, since NewDib was given no count. A count left
    // behind by the device would make the next Read look for the pixels in another place: at 8
    // bits, 16 entries would mean byte 104 where they start at 1064.
    out.header->biClrUsed = 0;
    out.header->biClrImportant = 0;
    m_image = std::move(block);
    return m_image.get();
}

CScreen::Bands CScreen::CaptureBands(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return {};
    // Bits are rounded up to whole bytes, so 1 bit counts as a byte per pixel. The + 1 guarantees
    // a band even for a tiny picture, and the cap at height keeps the bands from outnumbering the
    // rows.
    const std::int64_t bytes = (std::max(bitsPerPixel, 1) + 7) / 8;
    const std::int64_t count = static_cast<std::int64_t>(width) * height * bytes / kBandBytes + 1;
    Bands bands;
    bands.count = static_cast<int>(std::min<std::int64_t>(count, height));
    // Rounds up, so the bands together always reach the last row. Height 100 in 3 bands gives 34
    // rows each, used as 34, 34 and 32. Height 10 in 7 bands gives 2 rows, and the picture is full
    // after five of them, so a loop over count has to stop at the height.
    bands.rows = std::max(1, static_cast<int>(static_cast<double>(height) / bands.count + 0.99999));
    return bands;
}

CScreen::RowSpan CScreen::ScaledBandRows(int firstRow, int rows, int height, int targetHeight)
{
    if (height <= 0 || targetHeight <= 0)
        return {};
    // Each boundary is scaled on its own and rounded to the nearest row, in wide sums.
    const auto scaled = [&](std::int64_t row) {
        // Two neighbouring bands scale their common boundary to the same row, which leaves neither
        // gap nor overlap. Height 10 onto 3 rows: row 4 becomes (12 + 5) / 10 = 1, the end of one
        // band and the start of the next, and row 10 becomes 3, the full target.
        row = std::clamp<std::int64_t>(row, 0, height);
        return static_cast<int>((row * targetHeight + height / 2) / height);
    };
    return RowSpan{scaled(firstRow), scaled(std::int64_t{firstRow} + std::max(rows, 0))};
}

bool CScreen::CaptureDC(platform::DeviceContext& dc, const RECT& logicalRect)
{
    // Corner and size are converted while the caller's mapping is still in force; the switch to
    // MM_TEXT below would make the logical coordinates meaningless. The differences are taken in
    // 64 bits and clamped, as a box may span more than an int holds.
    POINT corner{logicalRect.left, logicalRect.top};
    dc.LPtoDP(&corner);
    SIZE size{static_cast<LONG>(std::clamp<std::int64_t>(
                  static_cast<std::int64_t>(logicalRect.right) - logicalRect.left, INT_MIN, INT_MAX)),
              static_cast<LONG>(std::clamp<std::int64_t>(
                  static_cast<std::int64_t>(logicalRect.bottom) - logicalRect.top, INT_MIN, INT_MAX))};
    dc.LPtoDP(&size);
    // A mapping whose axis runs the other way gives a negative size, so the absolute value is
    // used. INT_MIN has no positive counterpart in an int and is handled apart.
    const int width = size.cx == INT_MIN ? INT_MAX : std::abs(size.cx);
    const int height = size.cy == INT_MIN ? INT_MAX : std::abs(size.cy);

    platform::SavedDc saved(dc);
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    // With the origin at the box's corner, the copy below can read from (0, 0) of the device and
    // get the box.
    dc.SetViewportOrg(corner.x, corner.y);
    if (!Create(width, height, false))
        return false;

    const Bands bands = CaptureBands(width, height, dc.GetDeviceCaps(BITSPIXEL));
    for (int band = 0; band < bands.count; ++band) {
        const int firstRow = band * bands.rows;
        // Rounding up the rows can fill the picture before the last band, and the remaining bands
        // would then have no rows.
        if (firstRow >= height)
            break;
        const int rows =
            band == bands.count - 1 ? height - firstRow : std::min(bands.rows, height - firstRow);
        platform::DeviceContext memory;
        platform::Bitmap bitmap;
        if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, width, rows))
            throw platform::UserException("off-screen bitmap cannot be made");
        memory.SelectObject(bitmap);
        // Shifts the whole picture up by the rows already taken: with firstRow = 34, row 34 lands
        // on row 0 of the band's bitmap. The copy can then name the full height each time, and the
        // bitmap's size cuts out the band.
        memory.SetViewportOrg(0, -firstRow);
        memory.BitBlt(0, 0, width, height, &dc, 0, 0, SRCCOPY);
        CScreen piece;
        // The piece is read at 24 bits because that is the depth Create gave the target, and
        // CopyRows refuses to join different depths.
        if (!piece.CreateFromBitmap(&memory, bitmap, 24, 0, -1) || !CopyRows(piece, firstRow, 0, -1)) {
            m_image.reset();
            return false;
        }
    }
    return true;
}

// Copies whole rows between pictures of one width and depth, counted from the top, with -1 for all
// rows from sourceRow on. If this object has a mask, the source needs a matching one and its rows
// are copied too; if not, a mask of the source is ignored. All checks come before the first write,
// so a refusal changes nothing.
bool CScreen::CopyRows(const CScreen& source, int destinationRow, int sourceRow, int rowCount)
{
    const Packed to = Read(m_image.get());
    const Packed from = Read(source.m_image.get());
    if (!to || !from || to.bits != from.bits || to.width != from.width)
        return false;
    if (rowCount == -1)
        rowCount = from.height - sourceRow;
    if (sourceRow < 0 || destinationRow < 0 || rowCount < 0 || rowCount > from.height - sourceRow ||
        rowCount > to.height - destinationRow)
        return false;
    Packed toMask;
    Packed fromMask;
    if (m_mask) {
        toMask = Read(m_mask.get());
        fromMask = Read(source.m_mask.get());
        if (!toMask || !fromMask || toMask.bits != fromMask.bits || toMask.width != fromMask.width ||
            toMask.height != to.height || fromMask.height != from.height)
            return false;
    }
    if (rowCount == 0)
        return true;
    // Rows counted from the top lie bottom-up in memory, so the band is one block ending at the row.
    auto copy = [&](const Packed& t, const Packed& f) {
        // The lowest row of the band comes first in memory. At height 10, rows 2 to 4 from the top
        // are memory rows 5 to 7, so the block starts at 10 - 2 - 3 = 5.
        std::memcpy(t.Row(t.height - destinationRow - rowCount), f.Row(f.height - sourceRow - rowCount),
                    t.stride * static_cast<std::size_t>(rowCount));
    };
    copy(to, from);
    if (m_mask)
        copy(toMask, fromMask);
    return true;
}

std::unique_ptr<CMemory> CScreen::CropDib(int x, int y, int width, int height, BYTE fillByte,
                                          const BITMAPINFOHEADER* bitmap) const
{
    return CropPacked(Read(PictureOr(bitmap)), x, y, width, height, fillByte);
}

bool CScreen::Crop(int x, int y, int width, int height, const CScreen* source)
{
    // The source may be this very object, so both pieces are cut before either member is replaced.
    // The result is true only when picture and mask were both cut; the members take the new values
    // in either case.
    const CScreen& from = source ? *source : *this;
    auto image = CropPacked(Read(from.m_image.get()), x, y, width, height, 0);
    auto mask = CropPacked(Read(from.m_mask.get()), x, y, width, height, 0);
    m_image = std::move(image);
    m_mask = std::move(mask);
    m_piece = RECT{};
    return m_image && m_mask;
}

bool CScreen::CopyFrom(const CScreen& source)
{
    if (&source == this)
        return true;
    auto image = CopyBlock(source.m_image.get());
    auto mask = CopyBlock(source.m_mask.get());
    // A null copy counts as a failure only if the source had that bitmap. Nothing of this object
    // has changed up to here, so a failed copy leaves it whole, while a source without a mask
    // leaves the copy without one.
    if ((source.GetImageDib() && !image) || (source.GetMaskDib() && !mask))
        return false;
    m_image = std::move(image);
    m_mask = std::move(mask);
    m_piece = source.m_piece;
    return true;
}

// Finds what a drawing covers from two renderings of it: a pixel that is equal over white and over
// black hides its background, and one that differs lets it through and gets level 0. Both pictures
// must have the same size and a depth of at least 8 bits. A failure returns null before StoreMask,
// so the earlier mask is kept.
CMemory* CScreen::MakeMask(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack, int transparency,
                           const CScreen* reference, bool opaque)
{
    const Packed white = Read(PictureOr(onWhite));
    const Packed black = Read(PictureOr(onBlack));
    if (!white || !black || !white.SameSize(black) || white.bits != black.bits || white.bits < 8)
        return nullptr;
    Packed refPicture;
    Packed refMask;
    if (reference) {
        refPicture = Read(reference->m_image.get());
        refMask = Read(reference->m_mask.get());
        if (!refPicture || !refMask || !refPicture.SameSize(white) || !refMask.SameSize(white) ||
            refPicture.bits < 8 || refMask.bits != 8)
            return nullptr;
    }
    auto block = NewGreyMask(white.width, white.height);
    const Packed mask = Read(block.get());
    if (!mask)
        return nullptr;

    // Integer forms of trunc(255 - t x 2.55) and trunc((1 - t / 100) x b), exact for every t.
    const int t = Clamp100(transparency);
    // With a reference, transparency is applied only where the reference's mask is set, so other
    // covered pixels stay at full level. An opaque mask has 255 throughout its shape, ready for
    // FadeMask to replace.
    const BYTE covered = opaque || reference ? 255 : CoveredLevel(t);
    // Only the first byte of each pixel is compared, the blue one at 24 and 32 bits. Where nothing
    // was drawn it is 255 in one picture and 0 in the other, which is enough to tell them apart.
    const int step = white.bits / 8;
    const int refStep = refPicture ? refPicture.bits / 8 : 0;
    if (!reference) {
        // Every pixel written, without a branch: the commonest mask, one per band of a rendering.
        for (int y = 0; y < mask.height; ++y) {
            const unsigned char* w = white.Row(y);
            const unsigned char* b = black.Row(y);
            unsigned char* m = mask.Row(y);
            for (int x = 0; x < mask.width; ++x)
                m[x] = w[x * step] == b[x * step] ? covered : 0;
        }
        return StoreMask(std::move(block));
    }
    for (int y = 0; y < mask.height; ++y) {
        const unsigned char* w = white.Row(y);
        const unsigned char* b = black.Row(y);
        unsigned char* m = mask.Row(y);
        const unsigned char* rp = refPicture ? refPicture.Row(y) : nullptr;
        const unsigned char* rm = refMask ? refMask.Row(y) : nullptr;
        for (int x = 0; x < mask.width; ++x) {
            if (w[x * step] != b[x * step])
                continue;
            // The reference's first byte serves as the level, reduced by the transparency: 200 at
            // 40 percent gives 60 x 200 / 100 = 120. Pixels skipped above keep the 0 that the new
            // mask was filled with.
            m[x] = rm && rm[x] != 0 ? static_cast<BYTE>((100 - t) * rp[x * refStep] / 100) : covered;
        }
    }
    return StoreMask(std::move(block));
}

BYTE CScreen::CoveredLevel(int transparency)
{
    // At 0 percent this is 255, at 100 it is 0, and at 30 it is 17850 / 100 = 178; values outside
    // the range count as the nearer end.
    return static_cast<BYTE>((25500 - 255 * Clamp100(transparency)) / 100);
}

CMemory* CScreen::MakeMaskFromPair(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack,
                                   int transparency)
{
    return MakeMask(onWhite, onBlack, transparency, nullptr, false);
}

CMemory* CScreen::MakeOpaqueMaskFromPair(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack)
{
    return MakeMask(onWhite, onBlack, 0, nullptr, true);
}

CMemory* CScreen::MakeMaskFromPairEx(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack,
                                     int transparency, const CScreen* reference)
{
    return MakeMask(onWhite, onBlack, transparency, reference, false);
}

// Gives every set mask pixel the level of an 8-bit source, reduced by percent and, where the
// reference is set, by its picture. Positions are counted in the whole image: the mask is a band
// whose top row is image row rowOffset, and the source's corner is at firstColumn, firstRow. The
// last column and row are included. Mask pixels the source does not reach keep their level.
bool CScreen::FadeMask(const BITMAPINFOHEADER* source, int firstColumn, int firstRow, int lastColumn,
                       int lastRow, int rowOffset, int percent, const CScreen* reference)
{
    const Packed mask = Read(m_mask.get());
    const Packed from = Read(source);
    if (!mask || mask.bits != 8 || !from || from.bits != 8)
        return false;
    Packed refPicture;
    Packed refMask;
    if (reference) {
        refPicture = Read(reference->m_image.get());
        refMask = Read(reference->m_mask.get());
        if (!refPicture || !refMask || !refPicture.SameSize(mask) || !refMask.SameSize(mask) ||
            refPicture.bits < 8 || refMask.bits != 8)
            return false;
    }
    const int keep = 100 - Clamp100(percent);
    // Image rows and columns that fall on both the mask and the source.
    using I64 = std::int64_t;
    // A mask of 50 rows at rowOffset 100 and a source of 120 rows from row 0, with lastRow 119,
    // share image rows 100 to 119: rows 0 to 19 of the mask and rows 100 to 119 of the source.
    const I64 rowBegin = std::max<I64>({firstRow, static_cast<I64>(rowOffset)});
    const I64 rowEnd =
        std::min<I64>({static_cast<I64>(lastRow) + 1, static_cast<I64>(rowOffset) + mask.height,
                       static_cast<I64>(firstRow) + from.height});
    const I64 columnBegin = std::max<I64>(firstColumn, 0);
    const I64 columnEnd = std::min<I64>({static_cast<I64>(lastColumn) + 1, static_cast<I64>(mask.width),
                                         static_cast<I64>(firstColumn) + from.width});
    const int refStep = refPicture ? refPicture.bits / 8 : 0;
    for (I64 r = rowBegin; r < rowEnd; ++r) {
        const int maskRow = static_cast<int>(r - rowOffset);
        unsigned char* m = mask.TopRow(maskRow);
        const unsigned char* s = from.TopRow(static_cast<int>(r - firstRow));
        const unsigned char* rp = refPicture ? refPicture.TopRow(maskRow) : nullptr;
        const unsigned char* rm = refMask ? refMask.TopRow(maskRow) : nullptr;
        for (I64 c = columnBegin; c < columnEnd; ++c) {
            // An unset pixel stays unset whatever the source holds. For a set one the old level is
            // replaced, not multiplied. Source 200 with a reference of 128 gives 25600 / 255 =
            // 100, and at 25 percent 75 of that is left.
            if (m[c] == 0)
                continue;
            int value = s[c - firstColumn];
            if (rm && rm[c] != 0)
                value = rp[c * refStep] * value / 255;
            m[c] = static_cast<BYTE>(value * keep / 100);
        }
    }
    return true;
}

bool CScreen::FadeMaskFromDib(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack, int percent,
                              platform::HGLOBAL maskHandle, int firstColumn, int firstRow, int lastColumn,
                              int lastRow, int rowOffset, const CScreen* reference)
{
    // FadeMask needs a mask whose set pixels mark the drawing's shape, so this comes first. The
    // new mask stays in the object even if the caller's block turns out to be unusable below.
    if (!MakeOpaqueMaskFromPair(onWhite, onBlack))
        return false;
    // The lock has to outlive the view called source, which points into the locked memory. The
    // block remains the caller's; it is not freed here.
    platform::GlobalLockGuard lock(maskHandle);
    const std::size_t size = platform::GlobalSize(maskHandle);
    if (!lock || size < sizeof(BITMAPINFOHEADER))
        return false;
    const Packed source = Read(lock.as<BITMAPINFOHEADER>());
    if (!source || source.TotalBytes() > size)
        return false;
    return FadeMask(source.header, firstColumn, firstRow, lastColumn, lastRow, rowOffset, percent, reference);
}

CScreen::SoftenWork CScreen::SoftenLayout(int width, int height, int amount, int mode)
{
    SoftenWork work;
    // The greater the amount, the fewer cells a side is sampled into and the wider the fade
    // becomes. Amount 20 gives 50; a side of 400 then has factor 400 / 50 + 1 = 9 and (400 + 8) /
    // 9 = 45 cells. A side of 50 or less is sampled at every pixel.
    work.f = std::max(1, 1000 / std::max(1, amount));
    const auto factor = [&](int side) { return side > work.f ? side / work.f + 1 : 1; };
    // One factor taken from the shorter side makes the fade equally wide in both directions. For
    // 400 x 100 at amount 20 that is 3 for both, whereas the other modes use 9 across and 3 down.
    if (mode == 3)
        work.fx = work.fy = factor(std::min(width, height));
    else {
        work.fx = factor(width);
        work.fy = factor(height);
    }
    work.width = (width + work.fx - 1) / work.fx;
    work.height = (height + work.fy - 1) / work.fy;
    return work;
}

bool CScreen::SoftenMask(int passes, int amount, BITMAPINFOHEADER* mask)
{
    // Mode 1 is the plain form: a frame of zeros, no bands set back to full, and a factor of its
    // own for each side.
    return SoftenMaskEx(passes, amount, 1, mask);
}

bool CScreen::SoftenMaskEx(int passes, int amount, int mode, BITMAPINFOHEADER* mask)
{
    const Packed m = Read(mask ? mask : GetMaskDib());
    if (!m || m.bits != 8)
        return false;
    const SoftenWork work = SoftenLayout(m.width, m.height, amount, mode);
    // Takes one pixel for each cell, from its first column and its first row in memory. The cell
    // counts are rounded up, so the last sample, at (height - 1) x fy, is still inside the mask.
    // The samples are complete before the mask is overwritten in place.
    std::vector<BYTE> samples(static_cast<std::size_t>(work.width) * work.height);
    for (int i = 0; i < work.height; ++i) {
        const unsigned char* row = m.Row(i * work.fy);
        BYTE* cell = &samples[static_cast<std::size_t>(i) * work.width];
        for (int j = 0; j < work.width; ++j)
            cell[j] = row[static_cast<std::size_t>(j) * work.fx];
    }
    Soften(m, samples, work, passes, mode, POINT{0, 0});
    return true;
}

// Softens a mask that is only the part m_piece of a larger rendering, using samples taken over the
// whole of it. The layout comes from the whole's size, so the piece gets the levels it would have
// if the whole mask had been softened.
bool CScreen::SoftenPiece(int passes, int amount, int mode, SIZE whole, const std::vector<BYTE>& samples)
{
    const Packed m = Read(GetMaskDib());
    if (!m || m.bits != 8)
        return false;
    const SoftenWork work = SoftenLayout(whole.cx, whole.cy, amount, mode);
    // The sample count must match the layout, and the piece must have the mask's size and lie
    // inside the whole; otherwise the enlargement would read cells that do not exist.
    if (samples.size() != static_cast<std::size_t>(work.width) * work.height || m_piece.left < 0 ||
        m_piece.top < 0 || m_piece.right - m_piece.left != m.width ||
        m_piece.bottom - m_piece.top != m.height || m_piece.right > whole.cx || m_piece.bottom > whole.cy)
        return false;
    // The piece counts its rows from the top, the samples theirs from the bottom. In a whole 600
    // high, a piece from row 100 to 200 has its lowest row at 600 - 200 = 400 from the bottom.
    Soften(m, samples, work, passes, mode, POINT{m_piece.left, whole.cy - m_piece.bottom});
    return true;
}

// Returns a new 24-bit picture that the caller owns, blended over a background of the same size
// or, with none, over white. A picture of another depth is converted first, and this object is
// left as it is.
std::unique_ptr<CMemory> CScreen::BlendOver(const BITMAPINFOHEADER* background,
                                            const BITMAPINFOHEADER* picture,
                                            const BITMAPINFOHEADER* mask) const
{
    std::unique_ptr<CMemory> converted;
    const Packed pic = As24(Read(PictureOr(picture)), converted);
    const Packed alpha = Read(MaskOr(mask));
    const Packed back = Read(background);
    if (!pic || !alpha || alpha.bits != 8 || !alpha.SameSize(pic) ||
        (background && (!back || back.bits != 24 || !back.SameSize(pic))))
        return nullptr;
    if (pic.TotalBytes() > INT_MAX)
        return nullptr;
    auto block = AllocBlock(static_cast<int>(pic.TotalBytes()));
    if (!block)
        return nullptr;
    std::memcpy(block->GetPtr(), pic.header, pic.PrefixBytes());
    const Packed out = Read(block.get());
    for (int y = 0; y < pic.height; ++y) {
        const unsigned char* s = pic.Row(y);
        const unsigned char* a = alpha.Row(y);
        const unsigned char* g = back ? back.Row(y) : nullptr;
        unsigned char* o = out.Row(y);
        // The background is chosen per row, not per pixel, so that the loops stay plain.
        if (g) {
            for (int x = 0; x < pic.width; ++x, s += 3, o += 3, g += 3) {
                const unsigned level = a[x];
                const unsigned rest = 256 - level;
                for (int c = 0; c < 3; ++c)
                    o[c] = static_cast<unsigned char>((s[c] * level + g[c] * rest) >> 8);
            }
            continue;
        }
        for (int x = 0; x < pic.width; ++x, s += 3, o += 3) {
            const unsigned rest = 256 - a[x];
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<unsigned char>((s[c] * a[x] + 255u * rest) >> 8);
        }
    }
    return block;
}

// Enlarges each picture pixel to a block of factor x factor and blends it over the background or
// white. The phase is the number of device pixels already cut from the first block, so it must be
// smaller than factor.
std::unique_ptr<CMemory> CScreen::BlendOverScaled(const BITMAPINFOHEADER* background, int factor,
                                                  const ScaledBlendArea& area,
                                                  const BITMAPINFOHEADER* picture,
                                                  const BITMAPINFOHEADER* mask) const
{
    std::unique_ptr<CMemory> converted;
    const Packed pic = As24(Read(PictureOr(picture)), converted);
    const Packed alpha = Read(MaskOr(mask));
    const Packed back = Read(background);
    const POINT phase = area.phase;
    if (factor < 1 || !pic || !alpha || alpha.bits != 8 || !alpha.SameSize(pic) ||
        (background && (!back || back.bits != 24)) || phase.x < 0 || phase.y < 0 || phase.x >= factor ||
        phase.y >= factor || area.size.cx < 0 || area.size.cy < 0)
        return nullptr;
    // The background decides the size if there is one, then a wanted size above 0, and last the
    // enlarged picture less the phase: 10 pixels at factor 4 with phase 3 make 37.
    auto side = [&](int backSide, LONG wanted, int picSide, LONG skip) -> std::int64_t {
        if (back)
            return backSide;
        if (wanted > 0)
            return wanted;
        return static_cast<std::int64_t>(picSide) * factor - skip;
    };
    const std::int64_t width = side(back.width, area.size.cx, pic.width, phase.x);
    const std::int64_t height = side(back.height, area.size.cy, pic.height, phase.y);
    if (width > INT_MAX || height > INT_MAX || width < 1 || height < 1)
        return nullptr;
    auto block = NewDib(static_cast<int>(width), static_cast<int>(height), 24);
    const Packed out = Read(block.get());
    if (!out)
        return nullptr;
    for (int row = 0; row < out.height; ++row) {
        unsigned char* o = out.TopRow(row);
        const unsigned char* g = back ? back.TopRow(row) : nullptr;
        const std::int64_t i = (static_cast<std::int64_t>(row) + phase.y) / factor;
        int x = 0;
        if (i < pic.height) {
            const unsigned char* s = pic.TopRow(static_cast<int>(i));
            const unsigned char* a = alpha.TopRow(static_cast<int>(i));
            for (int j = 0; j < pic.width && x < out.width; ++j) {
                const unsigned level = a[j];
                const unsigned char* sp = s + 3 * static_cast<std::size_t>(j);
                // The first block is cut by the phase.
                const int end = static_cast<int>(
                    std::min<std::int64_t>((static_cast<std::int64_t>(j) + 1) * factor - phase.x, out.width));
                // With factor 4 and phase 3 the first picture pixel fills one device column and
                // each later one four, until the output's width cuts them off.
                for (; x < end; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        const unsigned under = g ? g[3 * x + c] : 255u;
                        o[3 * x + c] =
                            static_cast<unsigned char>((sp[c] * level + under * (256 - level)) >> 8);
                    }
                }
            }
        }
        // What lies right of the picture, or a whole row below it where x is still 0, takes the
        // background unchanged or becomes white.
        const std::size_t rest = 3 * static_cast<std::size_t>(out.width - x);
        if (g)
            std::memcpy(o + 3 * x, g + 3 * x, rest);
        else
            std::memset(o + 3 * x, 255, rest);
    }
    return block;
}

// Blends straight into the pixels of the device's image, with left and top counted in enlarged
// pixels. It returns false without drawing if the device has no such image, the picture is not
// 24-bit or the mask does not match, so the caller can take another way.
bool CScreen::BlendOntoDevice(platform::DeviceContext& dc, int x, int y, int width, int height, int left,
                              int top, int factor) const
{
    const Packed pic = Read(m_image.get());
    const Packed alpha = Read(m_mask.get());
    const QImage* target = dc.TargetImage();
    if (factor < 1 || left < 0 || top < 0 || !pic || pic.bits != 24 || !alpha || alpha.bits != 8 ||
        !alpha.SameSize(pic) || !target)
        return false;
    // Pixels of a format without alpha are opaque already: what the mask leaves alone is not touched.
    if (target->hasAlphaChannel())
        return BlendOntoPixels<true>(dc, pic, alpha, x, y, width, height, left, top, factor);
    if (factor == 1)
        return BlendOntoOpaquePixels(dc, pic, alpha, x, y, width, height, left, top, target->bytesPerLine());
    return BlendOntoPixels<false>(dc, pic, alpha, x, y, width, height, left, top, factor);
}

int CScreen::DrawToDevice(platform::DeviceContext& dc, int x, int y, int width, int height, int sourceX,
                          int sourceY, UINT colourUse, const BITMAPINFOHEADER* bitmap) const
{
    const Packed p = Read(PictureOr(bitmap));
    if (!p)
        return 0;
    return dc.SetDIBitsToDevice(x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), sourceX, sourceY,
                                0, static_cast<UINT>(p.height), p.pixels,
                                reinterpret_cast<const BITMAPINFO*>(p.header), colourUse);
}

int CScreen::StretchDraw(platform::DeviceContext& dc, int x, int y, int width, int height, int sourceX,
                         int sourceY, int sourceWidth, int sourceHeight, UINT colourUse,
                         DWORD rasterOperation, const BITMAPINFOHEADER* bitmap) const
{
    const Packed p = Read(PictureOr(bitmap));
    if (!p)
        return 0;
    // A target exactly one pixel short of the source is widened to it, so that 100 columns drawn
    // into 99 are copied one to one and not resampled. The height is treated alike, and the wide
    // arithmetic keeps sourceWidth - 1 from overflowing.
    if (static_cast<std::int64_t>(width) == static_cast<std::int64_t>(sourceWidth) - 1)
        width = sourceWidth;
    if (static_cast<std::int64_t>(height) == static_cast<std::int64_t>(sourceHeight) - 1)
        height = sourceHeight;
    return dc.StretchDIBits(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, p.pixels,
                            reinterpret_cast<const BITMAPINFO*>(p.header), colourUse, rasterOperation);
}
