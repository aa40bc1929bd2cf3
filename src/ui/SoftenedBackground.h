#pragma once

#include "platform/gdi/WinTypes.h"

#include <functional>

class CKxBackGround;
namespace platform {
class DeviceContext;
class Region;
} // namespace platform

// Paints a background with a soft edge through the off-screen road: painted into box inside shape (in
// pixels from box's top-left) once over white and once over black, masked from the pair with the
// background's transparency, the mask softened by its softness and edge-blur value, blended over white
// and drawn at box's top-left. paint draws the background into the off-screen DC at box's logical
// coordinates. Without the off-screen pictures nothing is drawn.
void PaintSoftenedBackground(platform::DeviceContext& dc, const RECT& box, const platform::Region& shape,
                             const CKxBackGround& background,
                             const std::function<void(platform::DeviceContext& offscreen)>& paint);
