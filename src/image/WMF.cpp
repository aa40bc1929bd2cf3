/*
 * Loads, copies, stores and renders a metafile picture held as raw bytes in a movable memory
 * block. Load picks a reader by file extension; the reader checks the header against the file
 * before it allocates, then hands block, box and units to Take. RenderToDib gets a pixel size from
 * RenderSize, maps the box onto a bitmap of that size, lets Play draw into it and reads the pixels
 * back. After a failed load the object can have a size but no bits, so the drawing methods test
 * HasBits first.
 */
#include "image/WMF.h"

#include "image/ImageLoad.h"
#include "platform/archive/Archive.h"
#include "platform/files/KxFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/metafile/EmfPlayer.h"
#include "platform/metafile/WmfPlayer.h"
#include "render/RenderServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using platform::GlobalBlock;
using platform::GlobalLockGuard;
using platform::HGLOBAL;

PV2_IMPLEMENT_SERIAL(CWMF, ArchiveObject, 0)

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::size_t kEmfHeaderSize = 108;
// No render needs more pixels than an A4 page printed at 600 dpi (4961 x 7016).
constexpr long long kMaxRenderPixels = 35000000;

// Built byte by byte, low byte first, so p needs no alignment and the host's byte order does not
// matter.
std::uint16_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Dword(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted by 24
    // as an int would run into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// to - from, wide enough for any two ints.
std::int64_t Span(LONG from, LONG to)
{
    return std::int64_t{to} - from;
}

// The span as the int a box's width is held in, saturating where it does not fit.
std::int32_t HeldSpan(LONG from, LONG to)
{
    // A span from -2000000000 to 2000000000 is 4000000000 and is held as 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(Span(from, to), INT32_MIN, INT32_MAX));
}

// A frame wider or higher than an int counts is no picture's.
bool FrameFits(const RECT& frame)
{
    // The held span equals the true one only when nothing was clamped, so the comparison itself is
    // the overflow test.
    return HeldSpan(frame.left, frame.right) == Span(frame.left, frame.right) &&
           HeldSpan(frame.top, frame.bottom) == Span(frame.top, frame.bottom);
}

// Seeks from the start of the file, so no caller depends on where the last read ended. A short
// read counts as a failure.
bool ReadAt(CKxFile& file, std::int64_t offset, void* buffer, unsigned n)
{
    return file.Seek(offset, CKxFile::begin) == offset && file.Read(buffer, n) == n;
}

// Ends the wait cursor whatever way the reader leaves.
class WaitCursor
{
public:
    WaitCursor() { GetRenderServices().BeginWaitCursor(); }
    ~WaitCursor() { GetRenderServices().EndWaitCursor(); }
    // A copy would end the wait cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CWMF::CWMF() = default;

CWMF::~CWMF()
{
    Free();
}

void CWMF::Free()
{
    platform::GlobalFree(m_hBits);
    // The handle is cleared with the block, so a later Free, such as the destructor's, does not
    // release it twice.
    m_hBits = nullptr;
    m_kind = kWindows;
    m_box = RECT{0, 0, 0, 0};
    m_width = 0;
    m_height = 0;
    m_unitsPerInch = 100;
    m_size = 0;
}

// Sets only the size fields: 2540 units at 254 per inch make 10 inches. No block is set, so
// HasBits stays false and Play draws nothing.
void CWMF::SetPlaceholder()
{
    m_box = RECT{0, 0, 2540, 2540};
    m_width = 2540;
    m_height = 2540;
    m_unitsPerInch = 254;
}

// Takes over ownership of bits and overwrites m_hBits without releasing it, so the object must
// hold no block at this point; Load and Copy call Free first. Width and height come from the box
// and are negative when it is flipped.
void CWMF::Take(HGLOBAL bits, std::uint32_t size, const RECT& box, std::uint16_t units, int kind)
{
    m_hBits = bits;
    m_size = size;
    m_box = box;
    m_width = HeldSpan(box.left, box.right);
    m_height = HeldSpan(box.top, box.bottom);
    m_unitsPerInch = units;
    m_kind = kind;
}

int CWMF::Load(const std::string& path)
{
    Free();
    const bool enhanced = ImageExtensionKey(path) == ".EMF";
    // Stays as the answer when the file cannot be opened.
    int result = IMAGE_READ_ERROR;
    {
        CKxFile file;
        if (file.Open(path.c_str(), CKxFile::modeRead | CKxFile::shareExclusive | CKxFile::typeBinary)) {
            WaitCursor wait;
            result = enhanced ? ReadEMF(file) : ReadWMF(file);
        }
    }
    // Free has set both sizes to 0 and the readers call Take only on success, so a failed load
    // ends up here with the placeholder. A metafile that loads with an empty box keeps that box.
    if (result != IMAGE_OK && (m_width < 1 || m_height < 1))
        SetPlaceholder();
    return result;
}

int CWMF::ReadWMF(CKxFile& file)
{
    // The 22 bytes are read before it is known whether a placeable header is there. A plain
    // metafile loses nothing by this: its 18-byte header and the 6-byte end record already make 24
    // bytes.
    std::uint8_t head[kPlaceableSize];
    if (!ReadAt(file, 0, head, sizeof head))
        return IMAGE_READ_ERROR;
    std::int64_t start = 0;
    // Without a placeable header the file names no size, so it gets a box of one inch: 254 units
    // at 254 per inch.
    RECT box{0, 0, 254, 254};
    std::uint16_t units = 254;
    if (Dword(head) == kPlaceableKey) {
        start = kPlaceableSize;
        // The corners are signed 16-bit values: 0xFFFF must become -1, not 65535, for a box that
        // starts left of or above the origin.
        box = RECT{static_cast<std::int16_t>(Word(head + 6)), static_cast<std::int16_t>(Word(head + 8)),
                   static_cast<std::int16_t>(Word(head + 10)), static_cast<std::int16_t>(Word(head + 12))};
        units = Word(head + 14);
    }
    std::uint8_t header[kWmfHeaderSize];
    if (!ReadAt(file, start, header, sizeof header))
        return IMAGE_READ_ERROR;
    const std::uint16_t type = Word(header);
    const std::uint16_t version = Word(header + 4);
    if (type != 1 || (version != 0x0300 && version != 0x0100))
        return IMAGE_BAD_DATA;
    // The header counts 16-bit words. Doubling in 64 bits keeps a count of 0x80000000 or more from
    // wrapping to a small size that would pass the checks below.
    const std::uint64_t size = std::uint64_t(Dword(header + 6)) * 2;
    const std::int64_t length = file.GetLength();
    // Some placeable files count the 22 extra bytes in their size. When the size equals the whole
    // file length, that much less is read: in a file of 1022 bytes claiming 1022, the 1000 bytes
    // from offset 22.
    std::uint64_t toRead = size;
    if (start != 0 && size == std::uint64_t(length))
        toRead = size - kPlaceableSize;
    // The size is checked against the file before anything is allocated for it.
    if (size < kWmfHeaderSize)
        return IMAGE_BAD_DATA;
    // The negative length is ruled out first, since the casts to unsigned would turn it into a
    // huge one. The last test is there because m_size holds 32 bits.
    if (length < 0 || toRead > std::uint64_t(length - start) || size > 0xFFFFFFFFu)
        return IMAGE_READ_ERROR;
    GlobalBlock block = GlobalBlock::allocate(static_cast<std::size_t>(size));
    if (!block)
        return IMAGE_NO_MEMORY;
    {
        GlobalLockGuard lock(block.get());
        if (!lock.data())
            return IMAGE_NO_MEMORY;
        if (!ReadAt(file, start, lock.data(), static_cast<unsigned>(toRead)))
            return IMAGE_READ_ERROR;
    }
    // Up to release() an early return leaves the block with GlobalBlock; from here on the object
    // owns it. The lock's scope has ended by then.
    Take(block.release(), static_cast<std::uint32_t>(size), box, units, kWindows);
    return IMAGE_OK;
}

int CWMF::ReadEMF(CKxFile& file)
{
    std::uint8_t header[kEmfHeaderSize];
    if (!ReadAt(file, 0, header, sizeof header))
        return IMAGE_READ_ERROR;
    // Record type, signature and version of an enhanced metafile's header record. They are tested
    // before any size in the header is believed.
    if (Dword(header) != 1 || Dword(header + 40) != 0x464D4520u || Dword(header + 44) != 0x10000u)
        return IMAGE_BAD_DATA;
    // The size of the whole metafile. It may not be smaller than the 108 bytes just read, nor than
    // the length the header record gives for itself at offset 4.
    const std::uint32_t size = Dword(header + 48);
    const std::int64_t length = file.GetLength();
    if (size < kEmfHeaderSize || size < Dword(header + 4))
        return IMAGE_BAD_DATA;
    // The frame rectangle, in hundredths of a millimetre. Dword returns unsigned values, and the
    // casts bring back negative corners.
    const RECT frame{static_cast<LONG>(Dword(header + 24)), static_cast<LONG>(Dword(header + 28)),
                     static_cast<LONG>(Dword(header + 32)), static_cast<LONG>(Dword(header + 36))};
    if (!FrameFits(frame))
        return IMAGE_BAD_DATA;
    if (length < 0 || size > std::uint64_t(length))
        return IMAGE_READ_ERROR;
    GlobalBlock block = GlobalBlock::allocate(size);
    if (!block)
        return IMAGE_NO_MEMORY;
    {
        GlobalLockGuard lock(block.get());
        if (!lock.data())
            return IMAGE_NO_MEMORY;
        if (!ReadAt(file, 0, lock.data(), size))
            return IMAGE_READ_ERROR;
    }
    // An inch is 25.40 mm, hence 2540 units: a frame 21000 wide is about 8.27 inches.
    Take(block.release(), size, frame, 2540, kEnhanced);
    return IMAGE_OK;
}

void CWMF::Play(platform::DeviceContext& dc, const RECT& rect) const
{
    if (!HasBits())
        return;
    GlobalLockGuard lock(m_hBits);
    const auto* bits = lock.as<const std::uint8_t>();
    if (!bits)
        return;
    // The player is told the smaller of the recorded size and the block's real size, so it is
    // never given a length past the end of the block.
    const std::size_t size = std::min<std::size_t>(m_size, platform::GlobalSize(m_hBits));
    // The metafile's records may change the mapping, the selected objects and the clipping of dc;
    // restoring this level gives the caller its state back.
    const int level = dc.SaveDC();
    // Only the Windows player is passed m_box. An enhanced metafile carries its frame in its own
    // bytes, which is where ReadEMF took the box from.
    if (m_kind == kEnhanced)
        platform::metafile::PlayEnhancedMetafile(dc, bits, size, rect);
    else
        platform::metafile::PlayWindowsMetafile(dc, bits, size, m_box, rect);
    dc.RestoreDC(level);
}

SIZE CWMF::RenderSize(int pixelsPerInchX, int pixelsPerInchY, int maxWidth, int maxHeight) const
{
    if (m_unitsPerInch == 0 || m_width == 0 || m_height == 0 || pixelsPerInchX < 1 || pixelsPerInchY < 1)
        return SIZE{0, 0};
    // The right edge counts as part of the box, hence the + 1: 0 to 254 at 254 units per inch and
    // 96 pixels per inch gives 255 * 96 / 254 = 96 pixels. The sum is made in long long because
    // right may be the largest int, and the absolute value lets a flipped box have a size.
    const long long pw =
        std::llabs(static_cast<long long>(m_box.right) + 1 - m_box.left) * pixelsPerInchX / m_unitsPerInch;
    const long long ph =
        std::llabs(static_cast<long long>(m_box.bottom) + 1 - m_box.top) * pixelsPerInchY / m_unitsPerInch;
    if (pw < 1 || ph < 1)
        return SIZE{0, 0};
    double scale = 1;
    // Fitted into the caller's box as a shrink to it would: a picture already inside keeps its size.
    if (maxWidth > 0 && maxHeight > 0 && (pw > maxWidth || ph > maxHeight))
        scale = std::min(static_cast<double>(maxWidth) / pw, static_cast<double>(maxHeight) / ph);
    // Computed in double, as the product of two very large sides could pass 64 bits.
    const double pixels = static_cast<double>(pw) * scale * static_cast<double>(ph) * scale;
    // The scale applies to both sides, so the pixel count goes with its square. 10000 x 7000 is
    // 70000000 pixels, twice the limit, and each side is multiplied by the root of 0.5, about
    // 0.7071.
    if (pixels > kMaxRenderPixels)
        scale *= std::sqrt(kMaxRenderPixels / pixels);
    const bool fitted = scale < 1;
    // A scaled side is rounded to the nearest pixel, but never above its natural length nor below
    // 1. With scale 0.1, 1000 x 3 becomes 100 x 1, where plain rounding would give a height of 0.
    // At scale 1 the side stays as it is.
    const auto side = [&](long long natural) {
        const double v = static_cast<double>(natural) * scale;
        return std::max(1LL, std::min(natural, static_cast<long long>(fitted ? v + 0.5 : v)));
    };
    long long width = side(pw);
    long long height = side(ph);
    // Rounding, or a side held at one pixel, may not push the other past the page.
    width = std::min(width, kMaxRenderPixels / height);
    height = std::min(height, kMaxRenderPixels / width);
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

int CWMF::RenderToDib(const platform::DeviceContext* reference, HGLOBAL* out, int maxWidth,
                      int maxHeight) const
{
    if (out)
        *out = nullptr;
    if (!out || !HasBits())
        return IMAGE_NO_MEMORY;
    if (m_unitsPerInch == 0 || m_width == 0 || m_height == 0)
        return IMAGE_BAD_DATA;
    // Declared outside the if because reference may point to it until the function ends.
    platform::DeviceContext screen;
    if (!reference || reference->IsNull()) {
        screen.CreateDC("DISPLAY");
        reference = &screen;
    }
    const SIZE size = RenderSize(reference->GetDeviceCaps(LOGPIXELSX), reference->GetDeviceCaps(LOGPIXELSY),
                                 maxWidth, maxHeight);
    if (size.cx < 1 || size.cy < 1)
        return IMAGE_BAD_DATA;
    const long long pw = size.cx;
    const long long ph = size.cy;
    platform::DeviceContext memory;
    memory.CreateCompatibleDC(reference);
    platform::Bitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(reference, static_cast<int>(pw), static_cast<int>(ph)))
        return IMAGE_NO_MEMORY;
    memory.SelectObject(bitmap);
    // Window in metafile units, viewport in pixels: with a box 2540 wide and a bitmap 1000 wide,
    // unit 1270 falls on pixel 500. GDI heeds the extents only in a scalable mode, so the mode is
    // set first.
    memory.SetMapMode(MM_ANISOTROPIC);
    memory.SetWindowOrg(m_box.left, m_box.top);
    memory.SetWindowExt(m_width, m_height);
    memory.SetViewportOrg(0, 0);
    memory.SetViewportExt(static_cast<int>(pw), static_cast<int>(ph));
    // The metafile paints only where it draws, so the bitmap is made white beforehand. The
    // rectangle is in box units, as the mapping is already in force.
    memory.PatBlt(m_box.left, m_box.top, m_width, m_height, WHITENESS);
    Play(memory, m_box);

    // DIB rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 16 bytes, not 15.
    const DWORD rowBytes = DibRowBytes(static_cast<LONG>(pw), 24);
    const std::size_t imageBytes = std::size_t(rowBytes) * std::size_t(ph);
    GlobalBlock block = GlobalBlock::allocate(sizeof(BITMAPINFOHEADER) + imageBytes);
    if (!block)
        return IMAGE_NO_MEMORY;
    {
        GlobalLockGuard lock(block.get());
        auto* info = lock.as<BITMAPINFO>();
        if (!info)
            return IMAGE_NO_MEMORY;
        BITMAPINFOHEADER& h = info->bmiHeader;
        // The positive height means that the bottom row is stored first.
        h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                             static_cast<LONG>(pw),
                             static_cast<LONG>(ph),
                             1,
                             24,
                             BI_RGB,
                             static_cast<DWORD>(imageBytes),
                             0,
                             0,
                             0,
                             0};
        // A 24-bit DIB has no colour table, so its pixels follow the header directly.
        auto* bits = lock.as<std::uint8_t>() + sizeof(BITMAPINFOHEADER);
        if (memory.GetDIBits(bitmap, 0, static_cast<UINT>(ph), bits, info, DIB_RGB_COLORS) == 0)
            return IMAGE_BAD_DATA;
    }
    *out = block.release();
    return IMAGE_OK;
}

// The other must be a different object, since Free empties this one before anything is read.
bool CWMF::Copy(const CWMF& other)
{
    Free();
    // A picture without bits, such as a placeholder, still passes on its size and kind.
    if (!other.HasBits()) {
        m_box = other.m_box;
        m_width = other.m_width;
        m_height = other.m_height;
        m_unitsPerInch = other.m_unitsPerInch;
        m_kind = other.m_kind;
        return true;
    }
    GlobalBlock block = GlobalBlock::allocate(other.m_size);
    if (!block)
        return false;
    {
        GlobalLockGuard to(block.get());
        GlobalLockGuard from(other.m_hBits);
        if (!to.data() || !from.data())
            return false;
        std::memcpy(to.data(), from.data(),
                    std::min<std::size_t>(other.m_size, platform::GlobalSize(other.m_hBits)));
    }
    Take(block.release(), other.m_size, other.m_box, other.m_unitsPerInch, other.m_kind);
    // Take derives both from the box, but a picture loaded from an archive holds the sizes stored
    // there, which can differ from the box. The copy keeps the held ones.
    m_width = other.m_width;
    m_height = other.m_height;
    return true;
}

// The order of the fields is the stored format, and both halves must keep to it; the kind comes
// after the bits.
void CWMF::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteWord(m_unitsPerInch);
        ar.WriteInt(m_width);
        ar.WriteInt(m_height);
        ar.WriteInt(m_box.left);
        ar.WriteInt(m_box.top);
        ar.WriteInt(m_box.right);
        ar.WriteInt(m_box.bottom);
        const std::uint32_t size = HasBits() ? m_size : 0;
        ar.WriteDword(size);
        if (size > 0) {
            GlobalLockGuard lock(m_hBits);
            ar.Write(lock.data(), size);
        }
        ar.WriteInt(m_kind);
        return;
    }
    // The values go into locals and reach the members only after the last read, so an exception on
    // the way leaves the object as Free made it.
    Free();
    const std::uint16_t units = ar.ReadWord();
    const std::int32_t width = ar.ReadInt();
    const std::int32_t height = ar.ReadInt();
    RECT box;
    box.left = ar.ReadInt();
    box.top = ar.ReadInt();
    box.right = ar.ReadInt();
    box.bottom = ar.ReadInt();
    const std::uint32_t size = ar.ReadDword();
    if (size > ar.remaining())
        throw platform::ArchiveException(platform::ArchiveException::Cause::EndOfFile,
                                         "metafile bits beyond the end");
    GlobalBlock block;
    if (size > 0) {
        block = GlobalBlock::allocate(size);
        GlobalLockGuard lock(block.get());
        if (!lock.data()) {
            // The stored bytes are passed over so that the archive stays in step, then the load fails.
            std::uint8_t skip[4096];
            // Passed over in pieces of at most 4096 bytes: 10000 bytes go as 4096, 4096 and 1808.
            for (std::uint32_t left = size; left > 0;) {
                const std::uint32_t n = std::min<std::uint32_t>(left, sizeof skip);
                ar.ReadExact(skip, n);
                left -= n;
            }
            throw platform::ArchiveException(platform::ArchiveException::Cause::Memory,
                                             "no memory for metafile bits");
        }
        ar.ReadExact(lock.data(), size);
    }
    const std::int32_t kind = ar.ReadInt();
    m_hBits = block.release();
    m_size = size;
    m_box = box;
    m_width = width;
    m_height = height;
    m_unitsPerInch = units;
    m_kind = kind;
}
