#pragma once

#include "platform/metafile/MetafilePlayer.h"
#include "platform/metafile/RecordReader.h"

#include <cstddef>
#include <cstdint>

namespace platform::metafile {

// Plays a Windows metafile (its 18-byte header first, no placeable header) into dc: the window the
// metafile sets (else box) is mapped onto dest, in dc's logical units. False when the header is not
// that of a Windows metafile; playing ends at the end record or at the first record that does not fit
// the bits, and records that do not hold what their function needs are skipped.
bool PlayWindowsMetafile(DeviceContext& dc, const std::uint8_t* bits, std::size_t size, const RECT& box,
                         const RECT& dest);

class WmfPlayer : public MetafilePlayer
{
public:
    WmfPlayer(DeviceContext& dc, const RECT& box, const RECT& dest);

    bool Play(const std::uint8_t* bits, std::size_t size);

protected:
    QTransform PageTransform() const override;
    std::size_t NewSlot(RecordReader& r) override;

private:
    // The handler of a record this format plays its own way; one handler may play a family of records,
    // told apart by number.
    template <std::uint16_t Function> void On(std::uint32_t function, RecordReader& r);

    // A blit's destination and source rectangles and its raster operation.
    struct Blit
    {
        int x, y, w, h;
        int xs, ys, ws, hs;
        DWORD rop;
    };
    void StretchDib(const std::uint8_t* dib, std::size_t size, const Blit& blit);
    void StretchDeviceBitmap(RecordReader& r, const Blit& blit);

    RECT m_box;
};

} // namespace platform::metafile
