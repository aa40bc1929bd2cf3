#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

// The transparency mask beside an image: an 8-bit packed DIB with a 256-entry grey colour table in its
// own block (255 opaque, 0 transparent). An all-zero record means no mask.
struct MASK_INFO
{
    platform::HGLOBAL handle = nullptr;
    DWORD size = 0; // bytes of the mask's packed DIB
    LONG width = 0;
    LONG height = 0;
};
