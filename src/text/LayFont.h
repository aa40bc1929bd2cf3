#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/memory/GlobalMemory.h"
#include "text/GlyphBuffers.h"

// Glyph outlines as single-precision segment records and packed path buffers for the text part's
// renderer. All blocks returned are movable, unlocked, and the caller's to free.
class CLayFont : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CLayFont)

public:
    // The native outline (byteSize bytes of the block) as GLYPH_SEGMENT contours in a new block at
    // *segments; the number of contours, 0 when the records do not add up to byteSize or memory
    // fails. The native block is left unlocked to the caller.
    static int OutlineToBezier(platform::HGLOBAL native, DWORD byteSize, platform::HGLOBAL* segments);
    // The request's character as an integer GLYPH_PATH (points rounded half away from zero plus the
    // rounded offsets), or null for a blank glyph or a failure.
    static platform::HGLOBAL CharToPath(const GLYPH_REQUEST* request);
    // The same with float points and unrounded offsets.
    static platform::HGLOBAL CharToTransformedPath(const GLYPH_REQUEST* request);
};
