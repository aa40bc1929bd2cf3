/*
 * Loads bitmap files into the object's packed DIB and writes that DIB out again. ReadBMP checks
 * the file header, lets ReadBmpInfo make a block of header, colour table and masks, then enlarges
 * it and fills in the rows, read plainly or through a run-length decoder. Top-down rows are turned
 * over and 16- or 32-bit pixels brought to 24 bits before Attach takes the block. Until then a
 * local GlobalBlock owns the memory, so an earlier failure of ReadBMP leaves the current image
 * alone.
 */
#include "image/DIB.h"

#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "platform/files/Files.h"
#include "platform/files/KxFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using platform::GlobalBlock;
using platform::GlobalLockGuard;

namespace {

constexpr WORD kBmpType = 0x4D42; // "BM"
constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::size_t kMaskBytes = 12;
constexpr DWORD kV4HeaderSize = 108;
constexpr DWORD kV5HeaderSize = 124;

// Depth and compression pairs the decoders handle; width and height must be usable as sizes. Top-down
// rows (negative height) are read for uncompressed files only, as run-length data is bottom-up by
// definition.
bool SupportedLayout(const BITMAPINFOHEADER& h)
{
    // INT32_MIN is refused because a negative height is negated later, and its positive
    // counterpart does not fit in a LONG.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return false;
    switch (h.biCompression) {
    case BI_RGB:
        return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 ||
               h.biBitCount == 24 || h.biBitCount == 32;
    case BI_RLE8:
        return h.biBitCount == 8 && h.biHeight > 0;
    case BI_RLE4:
        return h.biBitCount == 4 && h.biHeight > 0;
    case BI_BITFIELDS:
        return h.biBitCount == 16 || h.biBitCount == 32;
    default:
        return false;
    }
}

WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ReadDwordAt(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rows of the decoders: column and row advance freely, but pixels are written only inside
// width x height. Positions are held at the edges so that long runs cannot overflow them.
class RleCanvas
{
public:
    RleCanvas(BYTE* bits, const BITMAPINFOHEADER& header)
        : m_bits(bits), m_width(header.biWidth), m_height(header.biHeight),
          m_rowBytes(static_cast<std::size_t>(DibView::RowBytes(header.biWidth, header.biBitCount))),
          m_bitCount(header.biBitCount)
    {
    }
    // At the right edge the column stays at m_width, so the rest of a run that is too long is
    // dropped and does not wrap into the next row: a run of 10 from column 6 of an 8-pixel row
    // writes columns 6 and 7 only.
    void Put(int index)
    {
        if (m_x < m_width && m_row < m_height)
            DibView::SetIndex(m_bits + static_cast<std::size_t>(m_row) * m_rowBytes, m_x, m_bitCount, index);
        if (m_x < m_width)
            ++m_x;
    }
    // Row 0 is the bottom of the picture, as in the block. Once m_row reaches m_height, Put writes
    // nothing more.
    void EndOfLine()
    {
        m_x = 0;
        m_row = std::min(m_row + 1, m_height);
    }
    void Delta(int dx, int dy)
    {
        m_x = std::min(m_x + dx, m_width);
        m_row = std::min(m_row + dy, m_height);
    }

private:
    BYTE* m_bits;
    int m_width;
    int m_height;
    std::size_t m_rowBytes;
    int m_bitCount;
    int m_x = 0;
    int m_row = 0;
};

// Both run-length formats share their escapes; they differ in how runs hand out pixels.
template <typename EncodedRun, typename AbsoluteRun>
int DecodeRle(CKxFile& file, RleCanvas& canvas, EncodedRun encoded, AbsoluteRun absolute)
{
    // Reads byte pairs until the end-of-bitmap escape, the one exit with IMAGE_OK; data that stops
    // without it is a read error even when the rows are full. A non-zero first byte is a run
    // length, a zero makes the second byte an escape.
    for (;;) {
        const int count = file.GetByte();
        const int value = file.GetByte();
        if (count < 0 || value < 0)
            return IMAGE_READ_ERROR;
        if (count > 0) {
            encoded(count, value);
            continue;
        }
        switch (value) {
        case 0:
            canvas.EndOfLine();
            break;
        case 1:
            return IMAGE_OK;
        case 2: {
            const int dx = file.GetByte();
            const int dy = file.GetByte();
            if (dx < 0 || dy < 0)
                return IMAGE_READ_ERROR;
            canvas.Delta(dx, dy);
            break;
        }
        // Values 3 to 255 announce that many literal pixels. The callback must also consume their
        // padding, or the next pair would start at the wrong byte.
        default:
            if (!absolute(value))
                return IMAGE_READ_ERROR;
            break;
        }
    }
}

// One colour of a bit-field pixel, taken to 8 bits: wider fields keep their top bits, narrower ones are
// shifted up as the 16-bit layouts are.
class MaskChannel
{
public:
    MaskChannel() = default;
    // Members are initialised in declaration order, and m_bits needs m_shift already set. A zero
    // mask gets shift 0, since countr_zero would give 32 and shifting a DWORD that far is
    // undefined; its channel then yields 0.
    explicit MaskChannel(DWORD mask)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0),
          m_bits(static_cast<int>(std::bit_width(mask >> m_shift)))
    {
    }
    BYTE Take(DWORD pixel) const
    {
        const DWORD v = (pixel & m_mask) >> m_shift;
        // A 10-bit field of 1023 becomes 1023 >> 2 = 255, while a 5-bit field of 31 becomes 31 <<
        // 3 = 248.
        return static_cast<BYTE>(m_bits >= 8 ? v >> (m_bits - 8) : v << (8 - m_bits));
    }

private:
    DWORD m_mask = 0;
    int m_shift = 0;
    int m_bits = 0;
};

// Swaps rows from both ends toward the middle through one spare row; with an odd height the middle
// row stays in place.
void FlipRowsInPlace(BYTE* bits, std::size_t rowBytes, int height)
{
    std::vector<BYTE> temp(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* a = bits + static_cast<std::size_t>(top) * rowBytes;
        BYTE* b = bits + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(temp.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, temp.data(), rowBytes);
    }
}

// The pixel offset counts from the start of the file header: an 8-bit image with a full table of
// 256 entries has its rows at 14 + 40 + 1024 = 1078.
BITMAPFILEHEADER MakeFileHeader(const DibView& view)
{
    BITMAPFILEHEADER fh{};
    fh.bfType = kBmpType;
    fh.bfSize = static_cast<DWORD>(view.totalSize() + kFileHeaderSize);
    fh.bfOffBits = static_cast<DWORD>(kFileHeaderSize + view.pixelOffset());
    return fh;
}

// The 24-bit form of a 16- or 32-bit block into converted (left empty for other depths).
int ConvertHighColor(platform::HGLOBAL source, GlobalBlock& converted)
{
    GlobalLockGuard lock(source);
    const std::size_t blockSize = platform::GlobalSize(source);
    if (!lock || blockSize < DibView::kHeaderSize)
        return IMAGE_READ_ERROR;
    const BYTE* bytes = lock.as<BYTE>();
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    // IMAGE_OK with converted still empty tells HighColorTo24 that the block can stay as it is.
    if (header.biBitCount != 16 && header.biBitCount != 32)
        return IMAGE_OK;
    if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
        return IMAGE_READ_ERROR;
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biClrUsed > 0xFFFF)
        return IMAGE_READ_ERROR;
    const bool fields = header.biCompression == BI_BITFIELDS;
    const std::size_t sourceOffset =
        DibView::kHeaderSize + 4u * DibNumColors(&header) + (fields ? kMaskBytes : 0);
    const std::uint64_t sourceRowBytes = DibView::RowBytes(header.biWidth, header.biBitCount);
    // Covers the masks as well as the rows, so nothing read below lies past the end of the block.
    if (sourceOffset + sourceRowBytes * static_cast<std::uint64_t>(header.biHeight) > blockSize)
        return IMAGE_READ_ERROR;

    // Blue, green and red of 32-bit fields, as the masks place them; no masks at all mean the usual order.
    MaskChannel channels[3] = {MaskChannel(0xFF), MaskChannel(0xFF00), MaskChannel(0xFF0000)};
    if (header.biBitCount == 32 && fields) {
        const BYTE* masks = bytes + DibView::kHeaderSize + 4u * DibNumColors(&header);
        // The masks are stored red, green, blue but a 24-bit pixel is blue, green, red, so they
        // are picked up in reverse and channels[c] fills byte c.
        const DWORD given[3] = {ReadDwordAt(masks + 8), ReadDwordAt(masks + 4), ReadDwordAt(masks)};
        if (given[0] || given[1] || given[2]) {
            for (int c = 0; c < 3; ++c)
                channels[c] = MaskChannel(given[c]);
        }
    }
    bool layout565 = false;
    DWORD greenMask = 0xFFFFFFFF, blueMask = 0xFFFFFFFF;
    if (header.biBitCount == 16 && fields) {
        const BYTE* masks = bytes + DibView::kHeaderSize + 4u * DibNumColors(&header);
        const DWORD redMask = ReadDwordAt(masks);
        greenMask = ReadDwordAt(masks + 4);
        blueMask = ReadDwordAt(masks + 8);
        // The red mask alone decides the layout: 0xF800 means 5-6-5 and 0x7C00 means 5-5-5, which
        // is also used when there are no masks. Other red masks are refused.
        if (redMask == 0xF800)
            layout565 = true;
        else if (redMask != 0x7C00)
            return IMAGE_READ_ERROR;
    }

    converted = DibView::AllocateDirect(header, 24);
    DibView out(converted.get(), DibView::Bits24);
    if (!out)
        return IMAGE_NO_MEMORY;
    const int width = header.biWidth;
    for (int r = 0; r < header.biHeight; ++r) {
        const BYTE* from = bytes + sourceOffset + static_cast<std::size_t>(r) * sourceRowBytes;
        BYTE* to = out.row(r);
        if (header.biBitCount == 32 && fields) {
            for (int x = 0; x < width; ++x, from += 4, to += 3) {
                const DWORD m = ReadDwordAt(from);
                for (int c = 0; c < 3; ++c)
                    to[c] = channels[c].Take(m);
            }
            continue;
        }
        if (header.biBitCount == 32) {
            for (int x = 0; x < width; ++x, from += 4, to += 3)
                std::memcpy(to, from, 3);
            continue;
        }
        for (int x = 0; x < width; ++x, from += 2, to += 3) {
            const DWORD m = ReadWord(from);
            // In 5-6-5 the pixel 0xFFFF gives blue 31 * 8 = 248, green 63 * 4 = 252 and red 248.
            // The green mask is shifted down by 5 to line up with the field.
            to[0] = static_cast<BYTE>((m & 0x1F & blueMask) * 8);
            if (layout565) {
                to[1] = static_cast<BYTE>(((m >> 5) & 0x3F & (greenMask >> 5)) * 4);
                to[2] = static_cast<BYTE>(((m >> 11) & 0x1F) * 8);
            } else {
                to[1] = static_cast<BYTE>(((m >> 5) & 0x1F & (greenMask >> 5)) * 8);
                to[2] = static_cast<BYTE>(((m >> 10) & 0x1F) * 8);
            }
        }
    }
    return IMAGE_OK;
}

} // namespace

int CDIB::LoadBMP(const std::string& path)
{
    // Freed before the file is opened, so the object is empty after a failure.
    Free();
    CKxFile file;
    if (!file.Open(path.c_str(), CKxFile::modeRead | CKxFile::shareExclusive | CKxFile::typeBinary))
        return IMAGE_READ_ERROR;
    const int result = ReadBMP(file);
    file.Close();
    return result;
}

int CDIB::ReadBmpInfo(CKxFile& file, BITMAPINFOHEADER& header, GlobalBlock& block)
{
    BYTE raw[40] = {};
    const unsigned got = file.Read(raw, sizeof raw);
    if (got < 4)
        return IMAGE_READ_ERROR;
    const DWORD headerSize = ReadDwordAt(raw);
    BITMAPINFOHEADER h{};
    const bool core = headerSize == sizeof(BITMAPCOREHEADER);
    if (core) {
        // A small file may end before 40 bytes; only the 12 of the core header are needed.
        if (got < sizeof(BITMAPCOREHEADER))
            return IMAGE_READ_ERROR;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = ReadWord(raw + 4);
        h.biHeight = ReadWord(raw + 6);
        h.biPlanes = ReadWord(raw + 8);
        h.biBitCount = ReadWord(raw + 10);
        // Up to 40 bytes were read but the core header has 12, so the position goes back, by 28
        // after a full read, to where the colour table starts.
        if (file.Seek(-static_cast<std::int64_t>(got - sizeof(BITMAPCOREHEADER)), CKxFile::current) < 0)
            return IMAGE_READ_ERROR;
    } else if (headerSize == sizeof(BITMAPINFOHEADER) || headerSize == kV4HeaderSize ||
               headerSize == kV5HeaderSize) {
        if (got < sizeof raw)
            return IMAGE_READ_ERROR;
        std::memcpy(&h, raw, sizeof h);
        h.biSize = sizeof(BITMAPINFOHEADER);
    } else {
        return IMAGE_WRONG_KIND;
    }
    // The newer headers go on with the colour masks and a colour-space block, which is not used.
    BYTE headerMasks[kV5HeaderSize - sizeof(BITMAPINFOHEADER)] = {};
    const bool newer = headerSize > sizeof(BITMAPINFOHEADER) && !core;
    if (newer) {
        // 68 bytes for the 108-byte header and 84 for the 124-byte one, which just fills
        // headerMasks. The first 12 are the red, green and blue masks.
        const unsigned rest = headerSize - static_cast<unsigned>(sizeof(BITMAPINFOHEADER));
        if (file.Read(headerMasks, rest) != rest)
            return IMAGE_READ_ERROR;
    }
    if (h.biCompression > BI_BITFIELDS || !SupportedLayout(h))
        return IMAGE_WRONG_KIND;

    // Both counts are needed before biClrUsed is cleared below: the first governs what is read
    // from the file, the second the room the block reserves.
    const int fileColors = DibNumColors(&h);
    const int depthColors = PaletteSizeForDepth(h.biBitCount);
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const std::uint64_t rows =
        DibView::RowBytes(h.biWidth, h.biBitCount) * static_cast<std::uint64_t>(height);
    if (rows > DibView::kMaxTotalSize) {
        // Rows of an uncompressed image that the file cannot hold mean a damaged header.
        const std::int64_t left = file.GetLength() - file.GetPosition();
        const bool compressed = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
        return !compressed && rows > static_cast<std::uint64_t>(std::max<std::int64_t>(left, 0))
                   ? IMAGE_READ_ERROR
                   : IMAGE_NO_MEMORY;
    }
    // biSizeImage now holds the padded row bytes computed here, not the file's figure, and ReadBMP
    // sizes the block by it. A 24-bit image 5 pixels wide has 16-byte rows, so 10 rows make 160.
    h.biClrUsed = 0;
    h.biSizeImage = static_cast<DWORD>(rows);
    header = h;

    // The block already describes the finished rows, upright and decoded, while header keeps the
    // file's values so that ReadBMP knows what is left to do.
    BITMAPINFOHEADER inBlock = h;
    inBlock.biHeight = height;
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4)
        inBlock.biCompression = BI_RGB;
    const bool hasMasks = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
    const std::size_t tableBytes = 4u * static_cast<std::size_t>(depthColors);
    // Room for the rows is added by ReadBMP, once it has compared their size with what the file
    // holds.
    block = GlobalBlock::allocate(DibView::kHeaderSize + tableBytes + (hasMasks ? kMaskBytes : 0));
    GlobalLockGuard lock(block.get());
    if (!lock) {
        block.reset();
        return IMAGE_NO_MEMORY;
    }
    BYTE* bytes = lock.as<BYTE>();
    std::memcpy(bytes, &inBlock, sizeof inBlock);
    BYTE* table = bytes + DibView::kHeaderSize;

    if (fileColors > 0 && core) {
        const unsigned n = 3u * static_cast<unsigned>(fileColors);
        if (file.Read(table, n) != n)
            return IMAGE_READ_ERROR;
        // Entries grow from 3 to 4 bytes in place, so the loop must run from the last one down.
        // Going upward, writing entry 0 to bytes 0 to 3 would overwrite the start of entry 1 at
        // byte 3.
        for (int i = fileColors - 1; i >= 0; --i) {
            const BYTE blue = table[3 * i], green = table[3 * i + 1], red = table[3 * i + 2];
            table[4 * i] = blue;
            table[4 * i + 1] = green;
            table[4 * i + 2] = red;
            table[4 * i + 3] = 0;
        }
    } else if (fileColors > 0) {
        const unsigned n = 4u * static_cast<unsigned>(std::min(fileColors, depthColors));
        if (file.Read(table, n) != n)
            return IMAGE_READ_ERROR;
    }
    // The newer headers carry the masks inside themselves; after a 40-byte header they come next
    // in the file.
    if (hasMasks && newer) {
        std::memcpy(table, headerMasks, kMaskBytes);
    } else if (hasMasks && fileColors == 0) {
        if (file.Read(table, kMaskBytes) != kMaskBytes)
            return IMAGE_READ_ERROR;
    }
    return IMAGE_OK;
}

int CDIB::DecodeRle8(CKxFile& file, BYTE* bits, const BITMAPINFOHEADER& header)
{
    RleCanvas canvas(bits, header);
    auto encoded = [&](int count, int value) {
        for (int i = 0; i < count; ++i)
            canvas.Put(value);
    };
    auto absolute = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const int b = file.GetByte();
            if (b < 0)
                return false;
            canvas.Put(b);
        }
        // Literal bytes are padded to an even count, so n = 3 consumes four bytes.
        return (n & 1) == 0 || file.GetByte() >= 0;
    };
    return DecodeRle(file, canvas, encoded, absolute);
}

int CDIB::DecodeRle4(CKxFile& file, BYTE* bits, const BITMAPINFOHEADER& header)
{
    RleCanvas canvas(bits, header);
    auto encoded = [&](int count, int value) {
        // The two colours alternate, high nibble first: a count of 5 with value 0x1A gives 1, 10,
        // 1, 10, 1.
        for (int i = 0; i < count; ++i)
            canvas.Put((i & 1) ? (value & 0x0F) : (value >> 4));
    };
    // Absolute pixels come in 16-bit words, four nibbles each from the first byte's high nibble on.
    auto absolute = [&](int n) {
        // For n = 5 two words are read; the second gives one pixel and its other three nibbles are
        // padding.
        for (int taken = 0; taken < n;) {
            const int b0 = file.GetByte();
            const int b1 = file.GetByte();
            if (b0 < 0 || b1 < 0)
                return false;
            const int nibbles[4] = {b0 >> 4, b0 & 0x0F, b1 >> 4, b1 & 0x0F};
            for (int k = 0; k < 4 && taken < n; ++k, ++taken)
                canvas.Put(nibbles[k]);
        }
        return true;
    };
    return DecodeRle(file, canvas, encoded, absolute);
}

int CDIB::HighColorTo24(GlobalBlock& block)
{
    // ConvertHighColor has dropped its lock on the source when it returns, so the old block can be
    // replaced here. On an error the block stays unchanged.
    GlobalBlock converted;
    const int result = ConvertHighColor(block.get(), converted);
    if (result == IMAGE_OK && converted)
        block = std::move(converted);
    return result;
}

int CDIB::ReadBMP(CKxFile& file)
{
    const std::int64_t start = file.GetPosition();
    const std::int64_t length = file.GetLength();
    if (start < 0 || length < 0)
        return IMAGE_READ_ERROR;
    BITMAPFILEHEADER fh;
    if (file.Read(&fh, sizeof fh) != sizeof fh)
        return IMAGE_READ_ERROR;
    if (fh.bfType != kBmpType)
        return IMAGE_WRONG_KIND;

    BITMAPINFOHEADER fileHeader{};
    GlobalBlock block;
    if (const int result = ReadBmpInfo(file, fileHeader, block); result != IMAGE_OK)
        return result;

    // A zero offset means the rows start where ReadBmpInfo stopped reading. Otherwise it counts
    // from start, so a bitmap that begins further into a file is found too.
    if (fh.bfOffBits != 0) {
        if (start + static_cast<std::int64_t>(fh.bfOffBits) > length)
            return IMAGE_READ_ERROR;
        if (file.Seek(start + fh.bfOffBits, CKxFile::begin) < 0)
            return IMAGE_READ_ERROR;
    }

    const bool rle = fileHeader.biCompression == BI_RLE8 || fileHeader.biCompression == BI_RLE4;
    const bool topDown = fileHeader.biHeight < 0;
    BITMAPINFOHEADER header = fileHeader;
    header.biHeight = topDown ? -fileHeader.biHeight : fileHeader.biHeight;
    const std::uint64_t rows = header.biSizeImage;
    // Must match the layout ReadBmpInfo built and ConvertHighColor expects: header, table for the
    // depth, then the masks.
    const std::size_t pixelOffset = DibView::kHeaderSize + 4u * PaletteSizeForDepth(header.biBitCount) +
                                    (fileHeader.biCompression == BI_BITFIELDS ? kMaskBytes : 0);
    if (rle) {
        const std::int64_t pixels = static_cast<std::int64_t>(header.biWidth) * header.biHeight;
        if (pixels > kMaxRlePixels)
            return IMAGE_NO_MEMORY;
        // The best a run can do is two bytes for 255 pixels: more pixels than the data left could give
        // mean a cut file or a damaged header, refused like uncompressed rows before the allocation.
        const std::int64_t position = file.GetPosition();
        // With 1000 bytes left the limit is 500 * 255 = 127500 pixels: 400 x 300 passes and 400 x
        // 320 is refused.
        if (position < 0 || pixels > std::max<std::int64_t>(length - position, 0) / 2 * kRlePixelsPerRun)
            return IMAGE_READ_ERROR;
    } else {
        // Uncompressed rows must all be in the file, so a damaged size never allocates beyond it.
        const std::int64_t position = file.GetPosition();
        if (position < 0 || rows > static_cast<std::uint64_t>(std::max<std::int64_t>(length - position, 0)))
            return IMAGE_READ_ERROR;
    }
    if (pixelOffset + rows > DibView::kMaxTotalSize)
        return IMAGE_NO_MEMORY;
    // ReadBmpInfo has unlocked the block by now, so it may move while it grows. Its contents are
    // kept, so header, table and masks survive.
    if (!platform::GlobalReAlloc(block.get(), pixelOffset + static_cast<std::size_t>(rows)))
        return IMAGE_NO_MEMORY;

    {
        // The scope ends this lock before the block is converted or handed over.
        GlobalLockGuard lock(block.get());
        if (!lock)
            return IMAGE_NO_MEMORY;
        BYTE* bits = lock.as<BYTE>() + pixelOffset;
        int result = IMAGE_OK;
        if (rle) {
            // The decoders fetch single bytes through this buffer, and EndBuffer follows whatever
            // they answer.
            if (!file.BeginBuffer(false))
                return IMAGE_NO_MEMORY;
            result = fileHeader.biCompression == BI_RLE8 ? DecodeRle8(file, bits, header)
                                                         : DecodeRle4(file, bits, header);
            file.EndBuffer();
        } else if (file.Read(bits, static_cast<unsigned>(rows)) != rows) {
            result = IMAGE_READ_ERROR;
        } else if (topDown) {
            FlipRowsInPlace(bits,
                            static_cast<std::size_t>(DibView::RowBytes(header.biWidth, header.biBitCount)),
                            header.biHeight);
        }
        if (result != IMAGE_OK)
            return result;
    }
    // Has to come before Attach, which does not accept 16- or 32-bit blocks.
    if (HighColorTo24(block) != IMAGE_OK)
        return IMAGE_READ_ERROR;
    // Ownership leaves the guard here because Attach keeps the handle on success; a refused one
    // must be freed by hand or it would leak.
    const platform::HGLOBAL image = block.release();
    if (Attach(image) != IMAGE_OK) {
        platform::GlobalFree(image);
        return IMAGE_READ_ERROR;
    }
    return IMAGE_OK;
}

// The packed block already has the order of a bitmap file, so after the file header it goes out in
// one write. The file is the caller's, as is whatever a failed write left in it.
int CDIB::WriteBMP(CKxFile& file) const
{
    DibView view(m_hDib, DibView::Standard);
    if (!view)
        return IMAGE_WRITE_ERROR;
    const BITMAPFILEHEADER fh = MakeFileHeader(view);
    if (!file.Write(&fh, sizeof fh) || !file.Write(view.header(), static_cast<unsigned>(view.totalSize())))
        return IMAGE_WRITE_ERROR;
    return IMAGE_OK;
}

int CDIB::SaveBMP(const std::string& path) const
{
    DibView view(m_hDib, DibView::Standard);
    if (!view)
        return IMAGE_WRITE_ERROR;
    const BITMAPFILEHEADER fh = MakeFileHeader(view);
    std::string bytes;
    try {
        // The reservation covers both parts, so the appends below need no further memory and can
        // stand outside the try block.
        bytes.reserve(kFileHeaderSize + view.totalSize());
    } catch (const std::bad_alloc&) {
        return IMAGE_WRITE_ERROR;
    }
    bytes.append(reinterpret_cast<const char*>(&fh), sizeof fh);
    bytes.append(reinterpret_cast<const char*>(view.header()), view.totalSize());
    // The file appears only once it is whole, so a failed export leaves no broken bitmap behind.
    return platform::WriteWholeFileAtomically(path, bytes) ? IMAGE_OK : IMAGE_WRITE_ERROR;
}
