#pragma once

#include "platform/gdi/WinTypes.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::raster {

// Whether the processor shuffles bytes (SSSE3), which the 24-bit row loops use four pixels a step.
bool HasByteShuffle();

// Rows of 32-bit pixels (0xFFRRGGBB) read from a bitmap, counted from the top.
class RowSource
{
public:
    virtual ~RowSource() = default;

    // BlendRows weighs rows in 1/kWeightOne and gives levels in 1/kLevelOne: both fit 16 signed bits.
    static constexpr int kWeightOne = 1 << 14;
    static constexpr int kLevelOne = 1 << 7;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Whether the rows are stored from the bottom up: reading them upward then reads memory forward,
    // which is much faster for a large picture.
    virtual bool BottomUp() const { return false; }

    // Writes the pixels of row y at the given columns to out (a column below 0 gives 0); false when
    // the row is not available.
    virtual bool DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const = 0;
    // The pixels of row y from column first on, all inside the picture: DecodeRow over consecutive
    // columns without the column table.
    virtual bool DecodeSpan(int y, int first, int count, std::uint32_t* out) const;
    // The columns [first, first + width), all inside the picture, blended over the rows [top, top +
    // count) by their weights, which add up to kWeightOne: for each column blue, green and red, and for
    // some sources a fourth number of no meaning. Returns the numbers a column takes, 3 or 4; 0 when a
    // row is not available.
    virtual int BlendRows(int top, int count, const std::int16_t* weights, int first, int width,
                          std::uint16_t* out) const;

protected:
    int m_width = 0;
    int m_height = 0;
};

// A packed DIB: header, colour table, rows padded to 32 bits. Only the rows [firstScan,
// firstScan + scanCount) counted in storage order (from the bottom for a bottom-up DIB) are in bits.
class DibSource : public RowSource
{
public:
    // False for headers this layer cannot draw: unknown header sizes, depths other than 1, 4, 8, 24
    // and 32, compressed rows, palette-index colour tables, absurd sizes.
    bool Init(const BITMAPINFO* info, const void* bits, UINT usage, UINT firstScan = 0,
              UINT scanCount = 0xFFFFFFFFu);

    bool BottomUp() const override { return m_bottomUp; }
    int BitCount() const { return m_bitCount; }
    bool DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const override;
    bool DecodeSpan(int y, int first, int count, std::uint32_t* out) const override;
    int BlendRows(int top, int count, const std::int16_t* weights, int first, int width,
                  std::uint16_t* out) const override;

private:
    const std::uint8_t* Row(int y) const;

    const std::uint8_t* m_bits = nullptr;
    std::size_t m_stride = 0;
    int m_bitCount = 0;
    bool m_bottomUp = true;
    long long m_firstScan = 0;
    long long m_scanCount = 0;
    std::array<std::uint32_t, 256> m_palette{};
};

// The pixels of a 32-bit image.
class ImageSource : public RowSource
{
public:
    explicit ImageSource(const QImage& image);
    bool DecodeRow(int y, const int* columns, int count, std::uint32_t* out) const override;
    bool DecodeSpan(int y, int first, int count, std::uint32_t* out) const override;
    int BlendRows(int top, int count, const std::int16_t* weights, int first, int width,
                  std::uint16_t* out) const override;

private:
    const QImage& m_image;
};

} // namespace platform::raster
