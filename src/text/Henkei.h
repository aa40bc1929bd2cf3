#pragma once

#include "platform/glyphs/GlyphTypes.h"
#include "platform/memory/GlobalMemory.h"

namespace platform {
class DeviceContext;
}

// The envelope deformation engine of art text. So far: the native outline fetch the outline
// converters share.
class CHenkei
{
public:
    // The native outline of the character in dc's font, through the identity matrix: an unlocked
    // movable block of *byteSize bytes, or null for a blank glyph or a failure.
    static platform::HGLOBAL GetGlyphOutline(platform::DeviceContext* dc, UINT character,
                                             GLYPHMETRICS* metrics, DWORD* byteSize);
};
