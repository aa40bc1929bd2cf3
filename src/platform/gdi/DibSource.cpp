/*
 * Turns the rows of a packed DIB or a 32-bit QImage into opaque 32-bit pixels, or blends several
 * rows into one row of weighted 16-bit levels. DibSource::Init has to succeed before rows are
 * read: it checks the header, builds the palette and notes where the rows lie. Row then maps a row
 * counted from the top to its stored bytes. Palette depths are decoded to colours before blending,
 * while 24-bit, 32-bit and image rows are blended in place. Each blend ends in BlendPixelRows,
 * whose vector loops leave their remainder to narrower ones. The sources refer to the caller's
 * pixels, which must outlive them.
 */
#include "platform/gdi/DibSource.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::raster {

namespace {

// At 32 bits a pixel the widest row is 2^25 bits, so sizes in bits and bytes still fit an int.
constexpr long long kMaxSide = 1 << 20;

// Reads three bytes and no more, so it serves 3-byte colour entries and 24-bit pixels as well as
// 4-byte ones, whose last byte is ignored. The bytes 10 20 30 (hex) give 0xFF302010.
std::uint32_t Quad(const std::uint8_t* p)
{
    return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Copied rather than read through a cast pointer, because packed 24-bit pixels start at any
// address.
std::uint32_t Word(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step through one byte shuffle; each 16-byte load reaches four bytes past the pixels,
// so the steps stop while 16 bytes are left. Returns the pixels done.
__attribute__((target("ssse3"))) int DecodeSpan24Shuffled(const std::uint8_t* p, int count,
                                                          std::uint32_t* out)
{
    // An index of -1 makes the shuffle write a zero byte, which leaves the fourth byte of each
    // pixel free for the opaque alpha.
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    // Six pixels are 18 bytes, enough for a 16-byte load; five are only 15. With count 10 the
    // steps start at 0 and 4, and 8 is returned, leaving two pixels to the caller.
    for (; i + 6 <= count; i += 4) {
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_shuffle_epi8(packed, order), opaque));
    }
    return i;
}
#endif

// Weighted sums in 1/kWeightOne become levels in 1/kLevelOne by this shift, rounded.
constexpr int kToLevels =
    std::countr_zero(static_cast<unsigned>(RowSource::kWeightOne / RowSource::kLevelOne));
// Half of the divisor: the shift is 14 - 7 = 7 bits, so 64 is added before it and the result is
// rounded to the nearest level.
constexpr std::int32_t kRounding = 1 << (kToLevels - 1);

// The blend only weighs bytes, whichever channels they hold.
void BlendBytes(const std::uint8_t* const* rows, const std::int16_t* weights, int count, std::size_t from,
                std::size_t to, std::uint16_t* out)
{
    // A byte of 200 in a single row of full weight gives (200 * 16384 + 64) >> 7 = 25600, which is
    // 200 * 128. The vector loops clamp to 16 signed bits where this one just cuts, so the two
    // agree only while the weighted sum stays in that range. The largest plain level, 255 * 128 =
    // 32640, does.
    for (std::size_t j = from; j < to; ++j) {
        std::int32_t sum = kRounding;
        for (int k = 0; k < count; ++k)
            sum += rows[k][j] * weights[k];
        out[j] = static_cast<std::uint16_t>(sum >> kToLevels);
    }
}

#if defined(__SSE2__)
// Rows read side by side outrun the processor's own prefetching: each is fetched this far ahead.
constexpr int kAhead = 1024;

// The processor is asked once, on the first call; later calls reuse the answer.
bool HasWideVectors()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Bytes from j on, sixteen a step, their blend kept in registers over all the rows; rows are taken
// two at a time, their bytes interleaved, so that one multiply-add weighs a byte of each. The weights
// come in pairs, each pair four times over. Returns the bytes done.
std::size_t BlendBytesPaired(const std::uint8_t* const* rows, const std::int16_t* pairWeights, int pairs,
                             std::size_t j, std::size_t size, std::uint16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi32(kRounding);
    // Continues at the j it is given, so it can follow the wide loop or start from 0. The last
    // size % 16 bytes are left out, since a full load there would run past the blended columns.
    for (; j + 16 <= size; j += 16) {
        __m128i sum[4] = {rounding, rounding, rounding, rounding};
        // A prefetch brings in a whole cache line, taken as 64 bytes, so one step in four is
        // enough. This relies on j being a multiple of 16 on entry.
        const bool fetch = j % 64 == 0;
        for (int k = 0; k < 2 * pairs; k += 2) {
            const std::uint8_t* a = rows[k] + j;
            const std::uint8_t* b = rows[k + 1] + j;
            if (fetch) {
                __builtin_prefetch(a + kAhead);
                __builtin_prefetch(b + kAhead);
            }
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            // A pair fills eight weights and k moves by two, so pair k / 2 starts at 8 * (k / 2) =
            // 4 * k.
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairWeights + 4 * k));
            // Gives a0 b0 a1 b1 and so on. Interleaving with zero below widens the bytes to 16
            // bits, and the multiply-add then makes a0 * w0 + b0 * w1 in each 32-bit lane. The
            // four sums hold bytes 0 to 3, 4 to 7, 8 to 11 and 12 to 15.
            const __m128i low = _mm_unpacklo_epi8(pa, pb);
            const __m128i high = _mm_unpackhi_epi8(pa, pb);
            sum[0] = _mm_add_epi32(sum[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), w));
            sum[1] = _mm_add_epi32(sum[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), w));
            sum[2] = _mm_add_epi32(sum[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), w));
            sum[3] = _mm_add_epi32(sum[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), w));
        }
        for (__m128i& s : sum)
            s = _mm_srai_epi32(s, kToLevels);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(sum[0], sum[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 8), _mm_packs_epi32(sum[2], sum[3]));
    }
    return j;
}

// BlendBytesPaired 32 bytes a step. Each half of a register is worked on apart: the first holds bytes
// 0 to 15 and the second 16 to 31 until the halves are put in order at the end.
__attribute__((target("avx2"))) std::size_t BlendBytesPairedWide(const std::uint8_t* const* rows,
                                                                 const std::int16_t* pairWeights, int pairs,
                                                                 std::size_t size, std::uint16_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rounding = _mm256_set1_epi32(kRounding);
    std::size_t j = 0;
    for (; j + 32 <= size; j += 32) {
        __m256i sum[4] = {rounding, rounding, rounding, rounding};
        const bool fetch = j % 64 == 0;
        for (int k = 0; k < 2 * pairs; k += 2) {
            const std::uint8_t* a = rows[k] + j;
            const std::uint8_t* b = rows[k + 1] + j;
            if (fetch) {
                __builtin_prefetch(a + kAhead);
                __builtin_prefetch(b + kAhead);
            }
            const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
            const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
            // The unpack instructions work inside each 128-bit half, so both halves need the same
            // eight weights.
            const __m256i w = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairWeights + 4 * k)));
            const __m256i low = _mm256_unpacklo_epi8(pa, pb);
            const __m256i high = _mm256_unpackhi_epi8(pa, pb);
            sum[0] = _mm256_add_epi32(sum[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
            sum[1] = _mm256_add_epi32(sum[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
            sum[2] = _mm256_add_epi32(sum[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
            sum[3] = _mm256_add_epi32(sum[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
        }
        for (__m256i& s : sum)
            s = _mm256_srai_epi32(s, kToLevels);
        const __m256i first = _mm256_packs_epi32(sum[0], sum[1]);  // bytes 0 to 7, 16 to 23
        const __m256i second = _mm256_packs_epi32(sum[2], sum[3]); // bytes 8 to 15, 24 to 31
        // 0x20 joins the lower halves of the two registers, bytes 0 to 15, and 0x31 the upper
        // ones, bytes 16 to 31. Storing them without this step would swap bytes 8 to 15 with 16 to
        // 23.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 16),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    return j;
}
#endif

// A 32-bit pixel holds blue, green and red in its first three bytes on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// Rows of pixels of `bytes` bytes each, pointing at the first column blended; a column of the blend
// takes `bytes` numbers, which is returned.
int BlendPixelRows(const std::uint8_t* const* rows, const std::int16_t* weights, int count, int bytes,
                   int width, std::uint16_t* out)
{
    // Counted in bytes, not pixels: every channel is blended alike, so the loops need not know
    // where a pixel ends.
    const std::size_t size = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(width);
    std::size_t j = 0;
#if defined(__SSE2__)
    // With no rows there is no rows[0] to pad with; the plain loop then writes zeros, as 64 >> 7
    // is 0.
    if (count > 0) {
        // An odd row out is paired with the first at no weight.
        const int pairs = (count + 1) / 2;
        std::vector<const std::uint8_t*> paired(rows, rows + count);
        paired.resize(2 * static_cast<std::size_t>(pairs), rows[0]);
        // Starts as zeros, and that is what gives the padding row its zero weight.
        std::vector<std::int16_t> pairWeights(8 * static_cast<std::size_t>(pairs));
        // Weights 5, 6, 7 become 5 6 5 6 5 6 5 6 for the first pair and 7 0 7 0 7 0 7 0 for the
        // second.
        for (int k = 0; k < count; ++k) {
            for (int lane = 0; lane < 4; ++lane)
                pairWeights[8 * (k / 2) + 2 * lane + k % 2] = weights[k];
        }
        // Each loop takes over where the one before stopped. For 30 pixels of 3 bytes, 90 bytes,
        // the wide loop does 64, the next one goes on to 80 and BlendBytes does the last 10.
        // Without AVX2 j stays 0 and the second loop starts at the beginning.
        if (HasWideVectors())
            j = BlendBytesPairedWide(paired.data(), pairWeights.data(), pairs, size, out);
        j = BlendBytesPaired(paired.data(), pairWeights.data(), pairs, j, size, out);
    }
#endif
    BlendBytes(rows, weights, count, j, size, out);
    return bytes;
}

} // namespace

bool HasByteShuffle()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    return shuffle;
#else
    return false;
#endif
}

// The general path: every row is decoded to 32-bit colours first, then the colours are blended. It
// works for any source that can decode, at the price of a buffer of count * width pixels.
int RowSource::BlendRows(int top, int count, const std::int16_t* weights, int first, int width,
                         std::uint16_t* out) const
{
    const std::size_t size = static_cast<std::size_t>(std::max(width, 0));
    std::vector<std::uint32_t> decoded(size * static_cast<std::size_t>(std::max(count, 0)));
    std::vector<const std::uint8_t*> pixels(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        std::uint32_t* row = decoded.data() + k * size;
        // Decoding goes to the buffer, so a row that is not available ends the call before out is
        // touched.
        if (!DecodeSpan(top + k, first, width, row))
            return 0;
        pixels[k] = reinterpret_cast<const std::uint8_t*>(row);
    }
    return BlendPixelRows(pixels.data(), weights, count, 4, width, out);
}

// Builds the list first, first + 1 and so on, and hands it to DecodeRow, so a source that has only
// DecodeRow still answers spans.
bool RowSource::DecodeSpan(int y, int first, int count, std::uint32_t* out) const
{
    std::vector<int> columns(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(columns.begin(), columns.end(), first);
    return DecodeRow(y, columns.data(), count, out);
}

// Every refusal comes before the first member is written, so a failed call leaves the object as it
// was. The colours are copied out of info, but bits is only pointed at and has to stay valid while
// rows are read.
bool DibSource::Init(const BITMAPINFO* info, const void* bits, UINT usage, UINT firstScan, UINT scanCount)
{
    if (!info || !bits || usage != DIB_RGB_COLORS)
        return false;
    DWORD headerSize = 0;
    // Both kinds of header begin with their own size, which tells which one it is before any other
    // field is read.
    std::memcpy(&headerSize, info, sizeof headerSize);
    const auto* base = reinterpret_cast<const std::uint8_t*>(info);
    long long width = 0;
    long long height = 0;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD colorsUsed = 0;
    int entrySize = 4;
    // The old core header has 16-bit unsigned sizes, so its rows are always bottom-up, and its
    // colour entries are 3 bytes long instead of 4.
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, info, sizeof core);
        width = core.bcWidth;
        height = core.bcHeight;
        bitCount = core.bcBitCount;
        entrySize = 3;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= 1024) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        width = h.biWidth;
        height = h.biHeight;
        bitCount = h.biBitCount;
        compression = h.biCompression;
        colorsUsed = h.biClrUsed;
    } else
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    // Checked in 64 bits, before the casts to int and before the height is negated below. A
    // negative height is allowed and means rows stored from the top.
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return false;

    const std::uint8_t* table = base + headerSize;
    if (compression == BI_BITFIELDS && bitCount == 32) {
        // Only the plain layout of 8-bit channels can be drawn.
        DWORD masks[3];
        // The masks start 40 bytes in either way: right behind a BITMAPINFOHEADER, or as fields
        // inside a longer header.
        std::memcpy(masks, headerSize == sizeof(BITMAPINFOHEADER) ? table : base + 40, sizeof masks);
        if (masks[0] != 0xFF0000u || masks[1] != 0xFF00u || masks[2] != 0xFFu)
            return false;
    } else if (compression != BI_RGB)
        return false;

    // Entries the table does not supply stay opaque black, so a pixel whose index is beyond them
    // still reads a defined colour.
    m_palette.fill(0xFF000000u);
    if (bitCount <= 8) {
        const DWORD maxColors = 1u << bitCount;
        // Zero stands for the full table, and a count too large is cut to it. At 4 bits, 0 and 20
        // both give 16 colours, while 10 gives 10.
        const DWORD colors = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        for (DWORD i = 0; i < colors; ++i)
            m_palette[i] = Quad(table + i * entrySize);
    }
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height < 0 ? -height : height);
    m_bottomUp = height > 0;
    m_bitCount = bitCount;
    m_stride = DibRowBytes(m_width, static_cast<WORD>(bitCount));
    m_bits = static_cast<const std::uint8_t*>(bits);
    m_firstScan = firstScan;
    m_scanCount = scanCount;
    return true;
}

// Null for a row outside the picture and for one that was not supplied in bits; callers must test
// it.
const std::uint8_t* DibSource::Row(int y) const
{
    if (y < 0 || y >= m_height)
        return nullptr;
    // For a bottom-up DIB of height 100 with firstScan 10 and scanCount 20, y = 89 is stored row
    // 10, the first in bits, and y = 70 is row 29, the last. y = 99 is stored row 0 and gives
    // null.
    const long long stored = m_bottomUp ? m_height - 1 - y : y;
    if (stored < m_firstScan || stored - m_firstScan >= m_scanCount)
        return nullptr;
    return m_bits + static_cast<std::size_t>(stored - m_firstScan) * m_stride;
}

bool DibSource::DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const
{
    const std::uint8_t* row = Row(y);
    if (!row)
        return false;
    // One loop per depth: the depth is never asked per pixel.
    const auto decode = [&](auto pixel) {
        // Columns may repeat or come in any order. Only negative ones are caught here; the others
        // must be below the width.
        for (int i = 0; i < count; ++i)
            out[i] = columns[i] < 0 ? 0 : pixel(columns[i]);
    };
    switch (m_bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        decode([&](int c) { return m_palette[(row[c >> 3] >> (7 - (c & 7))) & 1]; });
        break;
    case 4:
        // The even column of a byte is its upper half: column 5 is the lower half of byte 2.
        decode([&](int c) { return m_palette[(row[c >> 1] >> ((c & 1) ? 0 : 4)) & 0x0F]; });
        break;
    case 8:
        decode([&](int c) { return m_palette[row[c]]; });
        break;
    case 24:
        decode([&](int c) { return Quad(row + 3 * static_cast<std::size_t>(c)); });
        break;
    default:
        decode([&](int c) { return Quad(row + 4 * static_cast<std::size_t>(c)); });
        break;
    }
    return true;
}

bool DibSource::DecodeSpan(int y, int first, int count, std::uint32_t* out) const
{
    // Palette pixels need a lookup each, and below 8 bits they do not start on byte borders, so
    // they go through DecodeRow.
    if (m_bitCount < 24)
        return RowSource::DecodeSpan(y, first, count, out);
    const std::uint8_t* row = Row(y);
    if (!row)
        return false;
    if (m_bitCount == 32) {
        const std::uint8_t* p = row + 4 * static_cast<std::size_t>(first);
        for (int i = 0; i < count; ++i, p += 4)
            out[i] = Word(p) | 0xFF000000u;
        return true;
    }
    // Four packed pixels are three little-endian words.
    static_assert(std::endian::native == std::endian::little);
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(first);
    int i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasByteShuffle())
        i = DecodeSpan24Shuffled(p, count, out);
#endif
    p += 3 * static_cast<std::size_t>(i);
    // After the shuffle loop two to five pixels are left of a span of six or more; without SSSE3
    // this loop does the whole span from its start.
    for (; i + 4 <= count; i += 4, p += 12) {
        const std::uint32_t a = Word(p);
        const std::uint32_t b = Word(p + 4);
        const std::uint32_t c = Word(p + 8);
        // The bytes of a are B0 G0 R0 B1, of b G1 R1 B2 G2 and of c R2 B3 G3 R3. Each shift puts
        // one pixel into the low three bytes, and the OR with 0xFF000000 covers the neighbour's
        // byte that ends up on top.
        out[i] = 0xFF000000u | a;
        out[i + 1] = 0xFF000000u | (a >> 24) | (b << 8);
        out[i + 2] = 0xFF000000u | (b >> 16) | (c << 16);
        out[i + 3] = 0xFF000000u | (c >> 8);
    }
    for (; i < count; ++i, p += 3)
        out[i] = Quad(p);
    return true;
}

int DibSource::BlendRows(int top, int count, const std::int16_t* weights, int first, int width,
                         std::uint16_t* out) const
{
    // Palette indices cannot be averaged, only the colours they stand for, so these depths are
    // decoded first.
    if (m_bitCount < 24)
        return RowSource::BlendRows(top, count, weights, first, width, out);
    const int bytes = m_bitCount / 8;
    std::vector<const std::uint8_t*> pixels(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        pixels[k] = Row(top + k);
        // All rows are looked up before the blend starts, so out is unchanged when 0 is returned.
        if (!pixels[k])
            return 0;
        pixels[k] += static_cast<std::size_t>(bytes) * static_cast<std::size_t>(first);
    }
    return BlendPixelRows(pixels.data(), weights, count, bytes, width, out);
}

// m_image is a reference, so the image must live as long as this source; a temporary must not be
// passed.
ImageSource::ImageSource(const QImage& image) : m_image(image)
{
    m_width = image.width();
    m_height = image.height();
}

bool ImageSource::DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const
{
    if (y < 0 || y >= m_height)
        return false;
    // Rows are read as 32-bit words, so the image must have a 32-bit format. The OR replaces
    // whatever the top byte holds.
    const auto* row = reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y));
    for (int i = 0; i < count; ++i)
        out[i] = columns[i] < 0 ? 0 : (row[columns[i]] | 0xFF000000u);
    return true;
}

bool ImageSource::DecodeSpan(int y, int first, int count, std::uint32_t* out) const
{
    if (y < 0 || y >= m_height)
        return false;
    const auto* row = reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y)) + first;
    for (int i = 0; i < count; ++i)
        out[i] = row[i] | 0xFF000000u;
    return true;
}

// Blends the stored bytes directly. Unlike in the decoding methods the fourth byte is not made
// opaque first, so the fourth number of a column follows from whatever the image keeps there.
int ImageSource::BlendRows(int top, int count, const std::int16_t* weights, int first, int width,
                           std::uint16_t* out) const
{
    std::vector<const std::uint8_t*> pixels(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        if (top + k < 0 || top + k >= m_height)
            return 0;
        pixels[k] = m_image.constScanLine(top + k) + 4 * static_cast<std::size_t>(first);
    }
    return BlendPixelRows(pixels.data(), weights, count, 4, width, out);
}

} // namespace platform::raster
