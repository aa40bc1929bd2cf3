#pragma once

#include "platform/gdi/WinTypes.h"
#include "render/Memory.h"

#include <memory>

class CDIB;
namespace platform {
class DeviceContext;
} // namespace platform

// The masked road of CDIB::Draw: a copy of the image at the device size of rect, blended through its
// mask over what dc shows under rect. The answer is a new 24-bit packed DIB to stretch into rect in
// place of the image; null when the image has no mask, its no-mask flag is set, or the blend cannot be
// made (the image is then drawn without its mask). A band bitmap that cannot be made while capturing
// throws platform::UserException, which ends the drawing.
std::unique_ptr<CMemory> BlendDibOverTarget(const CDIB& dib, platform::DeviceContext& dc, const RECT& rect);
