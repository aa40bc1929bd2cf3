#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "render/Memory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Bitmap;
class DeviceContext;
} // namespace platform

// Which part of the enlargement a scaled blend makes: the result starts phase pixels into the first
// block (each below the factor) and, without a background, has size (0: to the enlargement's end).
struct ScaledBlendArea
{
    POINT phase{0, 0};
    SIZE size{0, 0};
};

// The compositing buffer of the rendering core: one 24-bit picture and, optionally, one 8-bit mask
// (0 transparent, 255 opaque), each a packed bottom-up DIB (40-byte header, colour table, rows padded
// to 4 bytes) in its own CMemory block. Transparency and soft edges come from rendering a part twice,
// over white and over black, deriving the mask from where the two agree, fading and softening it, and
// blending the picture through it over a background.
//
// Bitmap arguments are packed DIBs, read through their headers; wherever a picture, mask or bitmap
// argument is null the screen's own picture or mask is used (a null background means white). Blocks
// that an operation returns belong to the caller unless the operation stores them in the screen.
class CScreen
{
public:
    // Capturing and band rendering keep each band's device pixels below this many bytes.
    static constexpr std::int64_t kBandBytes = 5242880;

    // Rows per band; the last band takes the rows that are left.
    struct Bands
    {
        int count = 0;
        int rows = 0;
    };
    // How softening reduces a mask: the side limit f, the reduction factors and the work copy's
    // interior size (the work copy has a frame of one cell around it). Cell (i, j) starts as the mask
    // pixel in column j x fx of row height - 1 - i x fy counted from the top.
    struct SoftenWork
    {
        int f = 1;
        int fx = 1;
        int fy = 1;
        int width = 0;
        int height = 0;
    };

    CScreen() = default;
    virtual ~CScreen();
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    // The packed bitmaps; null when there is no block or it holds no memory.
    BITMAPINFOHEADER* GetImageDib() const;
    BITMAPINFOHEADER* GetMaskDib() const;

    // A new block of size zero bytes; null when the memory cannot be had.
    static std::unique_ptr<CMemory> AllocBlock(int size);
    static void FreeBlock(std::unique_ptr<CMemory> block);
    // The block becomes the picture; an earlier picture is freed.
    void AttachImage(std::unique_ptr<CMemory> block);

    // A zero 24-bit picture and, with withMask, a zero 8-bit mask with a zero colour table. On failure
    // nothing stays allocated.
    bool Create(int width, int height, bool withMask);
    // The picture from rows of a device-dependent bitmap at 1, 4, 8 or 24 bits (the next depth at or
    // above bitsPerPixel, 24 beyond 8). firstLine counts from the bottom; lineCount -1 takes the whole
    // height. Answers the new picture (still the screen's), or null when the rows cannot be had.
    CMemory* CreateFromBitmap(const platform::DeviceContext* dc, const platform::Bitmap& bitmap,
                              int bitsPerPixel, int firstLine = 0, int lineCount = -1);
    // The picture from what dc shows under a rectangle in logical units, copied in bands. Throws
    // platform::UserException when a band's bitmap cannot be made.
    bool CaptureDC(platform::DeviceContext& dc, const RECT& logicalRect);
    // Rows sourceRow.. of the source's picture (and mask, when this screen has one) replace rows
    // destinationRow.. here; rows count from the top, rowCount -1 takes the source's rows that are left.
    // False when a picture or a needed mask is missing or the rows or row sizes do not fit.
    bool CopyRows(const CScreen& source, int destinationRow, int sourceRow = 0, int rowCount = -1);
    // A width x height cut of the bitmap at (x, y) with its depth and colour table; what lies outside
    // the bitmap keeps fillByte.
    std::unique_ptr<CMemory> CropDib(int x, int y, int width, int height, BYTE fillByte,
                                     const BITMAPINFOHEADER* bitmap = nullptr) const;
    // This picture and mask become the cuts of the source's (fill 0); true when both were made.
    bool Crop(int x, int y, int width, int height, const CScreen* source = nullptr);
    // Deep copy of picture, mask and piece.
    bool CopyFrom(const CScreen& source);

    // The rectangle of a larger whole rendering (in its pixels, rows from the top) that this screen
    // holds; empty when the screen is whole. Create and Crop make a screen whole.
    const RECT& Piece() const { return m_piece; }
    void SetPiece(const RECT& piece) { m_piece = piece; }

    // Masks from a rendering over white and one over black: where the blue bytes agree the drawing
    // covered the pixel. The new mask (grey colour table) replaces this screen's and is answered; null
    // when a rendering is missing or the two differ in geometry.
    CMemory* MakeMaskFromPair(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack,
                              int transparency);
    CMemory* MakeOpaqueMaskFromPair(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack);
    // The level MakeMaskFromPair gives a covered pixel.
    static BYTE CoveredLevel(int transparency);
    // With a reference, covered pixels take the reference picture's blue byte (faded by transparency)
    // where the reference mask is set, else 255.
    CMemory* MakeMaskFromPairEx(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack,
                                int transparency, const CScreen* reference);
    // Fades the set pixels of this mask by an 8-bit source bitmap whose top-left pixel belongs to image
    // (firstColumn, firstRow), over image rows firstRow..lastRow and columns firstColumn..lastColumn;
    // image row r is mask row r - rowOffset. False without an 8-bit mask.
    bool FadeMask(const BITMAPINFOHEADER* source, int firstColumn, int firstRow, int lastColumn, int lastRow,
                  int rowOffset, int percent, const CScreen* reference);
    bool FadeMaskFromDib(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack, int percent,
                         platform::HGLOBAL maskHandle, int firstColumn, int firstRow, int lastColumn,
                         int lastRow, int rowOffset, const CScreen* reference);

    // Soft edges: repeated erosion and averaging on a reduced copy, enlarged back onto the pixels that
    // were set. Pixels that are 0 stay 0. Mode 0 keeps bands along the outer edges opaque; mode 3
    // reduces both sides by one factor from the shorter side. False without an 8-bit mask.
    bool SoftenMask(int passes, int amount, BITMAPINFOHEADER* mask = nullptr);
    bool SoftenMaskEx(int passes, int amount, int mode, BITMAPINFOHEADER* mask = nullptr);
    static SoftenWork SoftenLayout(int width, int height, int amount, int mode);
    // SoftenMaskEx of a whole mask of size whole, done on the piece of it this screen's mask holds:
    // samples are the whole mask's pixels the work copy starts from, cell (i, j) at i x width + j.
    bool SoftenPiece(int passes, int amount, int mode, SIZE whole, const std::vector<BYTE>& samples);

    // A new 24-bit bitmap of the picture blended through the mask over the background (white without
    // one). Null when a block is missing, memory runs out or the sizes differ.
    std::unique_ptr<CMemory> BlendOver(const BITMAPINFOHEADER* background,
                                       const BITMAPINFOHEADER* picture = nullptr,
                                       const BITMAPINFOHEADER* mask = nullptr) const;
    // The same with every picture pixel made a factor x factor block; the result has the background's
    // size, else area's, else factor x the picture's less the phase.
    std::unique_ptr<CMemory> BlendOverScaled(const BITMAPINFOHEADER* background, int factor,
                                             const ScaledBlendArea& area = {},
                                             const BITMAPINFOHEADER* picture = nullptr,
                                             const BITMAPINFOHEADER* mask = nullptr) const;

    // The picture blended through the mask straight into the device's own pixels under the width x
    // height device rectangle at logical (x, y), as capturing them, BlendOverScaled and DrawToDevice
    // would: the rectangle's top-left pixel is pixel (left, top) of the picture enlarged by factor, and
    // pixels beyond the picture stay as they are. On a device whose format has no alpha (its pixels are
    // opaque already) the pixels under mask level 0 are neither read nor written. False, and nothing
    // drawn, when the device's pixels cannot be changed in place or the picture is not 24-bit with an
    // 8-bit mask of its size.
    bool BlendOntoDevice(platform::DeviceContext& dc, int x, int y, int width, int height, int left, int top,
                         int factor) const;

    // Sets the bitmap to the device; answers the scan lines set (0 without a bitmap).
    int DrawToDevice(platform::DeviceContext& dc, int x, int y, int width, int height, int sourceX = 0,
                     int sourceY = 0, UINT colourUse = DIB_RGB_COLORS,
                     const BITMAPINFOHEADER* bitmap = nullptr) const;
    // Stretches the bitmap to the device; a destination side exactly one short of the source's is
    // widened to it so that rounding never loses a pixel column or row.
    int StretchDraw(platform::DeviceContext& dc, int x, int y, int width, int height, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT colourUse, DWORD rasterOperation,
                    const BITMAPINFOHEADER* bitmap = nullptr) const;

    // Band split of width x height device pixels at bitsPerPixel.
    static Bands CaptureBands(int width, int height, int bitsPerPixel);
    // Where a band lands when a picture height rows tall is stretched to targetHeight rows: its rows
    // [firstRow, firstRow + rows) scaled, so that consecutive bands share their boundary exactly.
    struct RowSpan
    {
        int top = 0;
        int bottom = 0;
    };
    static RowSpan ScaledBandRows(int firstRow, int rows, int height, int targetHeight);

private:
    const BITMAPINFOHEADER* PictureOr(const BITMAPINFOHEADER* bitmap) const;
    const BITMAPINFOHEADER* MaskOr(const BITMAPINFOHEADER* bitmap) const;
    CMemory* StoreMask(std::unique_ptr<CMemory> mask);
    CMemory* MakeMask(const BITMAPINFOHEADER* onWhite, const BITMAPINFOHEADER* onBlack, int transparency,
                      const CScreen* reference, bool opaque);

    std::unique_ptr<CMemory> m_image;
    std::unique_ptr<CMemory> m_mask;
    RECT m_piece{};
};
