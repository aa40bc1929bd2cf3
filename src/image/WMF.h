#pragma once

#include "image/ImageResult.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <cstdint>
#include <string>

class CKxFile;
namespace platform {
class Archive;
class DeviceContext;
} // namespace platform

// A vector picture: a Windows metafile (its 18-byte header first; a placeable header is not kept) or a
// whole enhanced metafile, held as its bytes in a movable block with its kind, box, size and units per
// inch. Played through our own metafile player; the object owns the block.
class CWMF : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CWMF)

public:
    static constexpr int kWindows = 0;
    static constexpr int kEnhanced = 1;

    CWMF();
    ~CWMF() override;
    CWMF(const CWMF&) = delete;
    CWMF& operator=(const CWMF&) = delete;

    // Frees the bits; every field as after construction.
    void Free();
    // Reads a ".EMF" (any case) file as an enhanced metafile, anything else as a Windows metafile.
    // IMAGE_OK, IMAGE_NO_MEMORY, IMAGE_BAD_DATA or IMAGE_READ_ERROR; a failure that leaves no size
    // gives the placeholder box of a 10-inch square.
    int Load(const std::string& path);
    // The readers on an open file; IMAGE_READ_ERROR also when the header claims more bytes than the
    // file holds, IMAGE_BAD_DATA when it claims fewer than the header itself.
    int ReadWMF(CKxFile& file);
    int ReadEMF(CKxFile& file);
    // Plays the picture into rect (dc's logical units) inside a saved state: an enhanced metafile's
    // frame, a Windows metafile's window (else the box) is mapped onto rect. Nothing without bits.
    void Play(platform::DeviceContext& dc, const RECT& rect) const;
    // The bitmap size a render makes at the given resolution: the box at that resolution, scaled down
    // (its aspect kept) into maxWidth x maxHeight when both are given, and to no more pixels than an A4
    // page printed at 600 dpi, so that a few bytes naming a huge frame cannot ask for a huge bitmap.
    // {0, 0} for units per inch 0 or an empty box.
    SIZE RenderSize(int pixelsPerInchX, int pixelsPerInchY, int maxWidth = 0, int maxHeight = 0) const;
    // Renders the box at the reference's logical resolution (a screen device context without one),
    // at RenderSize, into a new 24-bit packed DIB on white. IMAGE_OK; IMAGE_NO_MEMORY without bits or
    // when memory runs out; IMAGE_BAD_DATA for units per inch 0, an empty box, or pixels that cannot be
    // read back.
    int RenderToDib(const platform::DeviceContext* reference, platform::HGLOBAL* out, int maxWidth = 0,
                    int maxHeight = 0) const;
    // Frees this one, then copies the other's bits, box, sizes, units and kind; false when memory runs
    // out.
    bool Copy(const CWMF& other);
    // Units, width, height, box, byte count and bits, kind. Loading throws ArchiveException: EndOfFile
    // when the byte count passes what remains, Memory (after skipping the bytes) when the block
    // cannot be had.
    void Serialize(platform::Archive& ar) override;

    bool HasBits() const { return m_hBits != nullptr && m_size > 0; }
    int GetKind() const { return m_kind; }
    const RECT& GetBox() const { return m_box; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    std::uint16_t GetUnitsPerInch() const { return m_unitsPerInch; }
    std::uint32_t GetSize() const { return m_size; }
    platform::HGLOBAL GetBits() const { return m_hBits; }

private:
    void SetPlaceholder();
    void Take(platform::HGLOBAL bits, std::uint32_t size, const RECT& box, std::uint16_t units, int kind);

    std::int32_t m_kind = kWindows;
    RECT m_box{0, 0, 0, 0};
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint16_t m_unitsPerInch = 100;
    std::uint32_t m_size = 0;
    platform::HGLOBAL m_hBits = nullptr;
};
