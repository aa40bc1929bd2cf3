#pragma once

#include "platform/geometry/Geometry.h"
#include "platform/glyphs/GlyphTypes.h"
#include "platform/memory/GlobalMemory.h"

namespace platform {
class DeviceContext;
}

// One character's deformation request, filled by the text part's renderer.
struct HENKEI_PARAM
{
    DPoint targetTop[4];
    DPoint targetBottom[4];
    DPoint sourceTop[4];
    DPoint sourceBottom[4];
    short vertical; // the layout's preset flag: the curves run top to bottom
    // The character's cell as fractions of the frame.
    double cellXStart;
    double cellYStart;
    double cellXEnd;
    double cellYEnd;
    platform::DeviceContext* dc; // with the character's font selected
    UINT character;              // a byte, or lead byte x 256 + trail byte
    double reserved1;            // not read
    double reserved2;
    double offsetX; // added to every output point before rounding
    double offsetY;
    WORD amount; // percent
};

// The deformation processor of the text part: presets scaled to a frame, the envelope at an amount,
// and one character's glyph mapped into its own strip of the envelope.
class CHenkeiPrc
{
public:
    // Writes the preset flag (the word after *pattern) and the 16 curve points after it, the target
    // envelope filling the box from (0, 0). pattern points at the layout's pattern word.
    static void LoadPreset(WORD* pattern, double left, double top, double right, double bottom, int mode);
    // The preset row a pattern selects in a text mode.
    static int PresetRow(WORD pattern, int mode);
    static void GetEnvelope(const HENKEI_PARAM* param, DPoint top[4], DPoint bottom[4]);
    // The character's integer GLYPH_PATH in a movable block the caller frees, or null.
    static platform::HGLOBAL DeformChar(const HENKEI_PARAM* param);
    // How often DeformChar has been called: what shows that a kept rendering bent nothing again.
    static long DeformCharCount();
    static platform::HGLOBAL GetGlyphOutline(platform::DeviceContext* dc, UINT character,
                                             GLYPHMETRICS* metrics, DWORD* byteSize);
};
