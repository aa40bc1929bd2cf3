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
    std::size_t NewSlot(RecordReader& r) override;
    bool KeepsExtents() const override;

private:
    bool Header(RecordReader& r);
    // Region records' reference-device pixels to the metafile's logical units.
    QTransform RegionToLogical() const;
    // The handler of a record this format plays its own way; one handler may play a family of records,
    // told apart by number.
    template <std::uint32_t Type> void On(std::uint32_t type, RecordReader& r);

    RECT m_dest;
    double m_pixelsToHimetricX = 1; // reference-device pixels to hundredths of a millimetre
    double m_pixelsToHimetricY = 1;
    QTransform m_deviceToPage; // region rectangles are in reference-device pixels
};

} // namespace platform::metafile
