#pragma once

#include "platform/metafile/MetafilePlayer.h"
#include "platform/metafile/RecordReader.h"

#include <cstddef>
#include <cstdint>

namespace platform::metafile {

// Plays an enhanced metafile into dc with its frame (hundredths of a millimetre) mapped onto dest, in
// dc's logical units. False when the header is not that of an enhanced metafile; playing ends at the
// end record or at the first record that does not fit the bits, and records that do not hold what
// their type needs are skipped.
bool PlayEnhancedMetafile(DeviceContext& dc, const std::uint8_t* bits, std::size_t size, const RECT& dest);

class EmfPlayer : public MetafilePlayer
{
public:
    EmfPlayer(DeviceContext& dc, const RECT& dest);

    bool Play(const std::uint8_t* bits, std::size_t size);

protected:
    QTransform PageTransform() const override;

private:
    bool Header(RecordReader& r);
    void Record(std::uint32_t type, RecordReader& r);
    bool State(std::uint32_t type, RecordReader& r);
    bool Mapping(std::uint32_t type, RecordReader& r);
    bool Objects(std::uint32_t type, RecordReader& r);
    bool Shapes(std::uint32_t type, RecordReader& r);
    bool Polys(std::uint32_t type, RecordReader& r);
    bool Paths(std::uint32_t type, RecordReader& r);
    bool Regions(std::uint32_t type, RecordReader& r);
    bool Bitmaps(std::uint32_t type, RecordReader& r);
    void Text(std::uint32_t type, RecordReader& r);
    void CreateBrushFromDib(std::uint32_t type, RecordReader& r);
    void CreateExtPen(RecordReader& r);
    std::vector<RECT> ReadRegionData(RecordReader& r, std::uint32_t bytes);

    RECT m_dest;
    double m_pixelsToHimetricX = 1; // reference-device pixels to hundredths of a millimetre
    double m_pixelsToHimetricY = 1;
    QTransform m_deviceToPage; // region rectangles are in reference-device pixels
};

} // namespace platform::metafile
