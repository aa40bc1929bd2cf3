/*
 * Chooses the stretch mode by comparing the destination's size in device pixels with the source's.
 */
#include "platform/gdi/ShownStretch.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"

#include <cstdint>
#include <cstdlib>

namespace platform {

int ShownStretchMode(const DeviceContext& dc, const RECT& dest, int sourceWidth, int sourceHeight)
{
    POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    dc.LPtoDP(corners, 2);
    // Mapping can flip an axis, hence the absolute values. Reduction on one axis suffices: 100 x
    // 100 shown as 200 x 50 gives HALFTONE.
    const std::int64_t width = std::llabs(static_cast<std::int64_t>(corners[1].x) - corners[0].x);
    const std::int64_t height = std::llabs(static_cast<std::int64_t>(corners[1].y) - corners[0].y);
    const bool reduced = width < std::llabs(sourceWidth) || height < std::llabs(sourceHeight);
    return reduced ? HALFTONE : COLORONCOLOR;
}

} // namespace platform
