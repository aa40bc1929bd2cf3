#pragma once

#include "platform/gdi/WinTypes.h"

namespace platform {

class DeviceContext;

// The stretch mode for a picture of sourceWidth x sourceHeight pixels drawn over dest (logical units):
// smoothing where the device shows it smaller than it is, so that its thin lines stay on the screen, in
// an exported image and on paper alike; the plain stretch where it is shown at its size or larger.
int ShownStretchMode(const DeviceContext& dc, const RECT& dest, int sourceWidth, int sourceHeight);

} // namespace platform
