#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Pen.h"
#include "platform/glyphs/Font.h"
#include "records/StyleRecords.h"
#include "text/ArtTextBlock.h"

#include <string_view>

namespace platform {
class DeviceContext;
}

// Fonts, pens and brushes from an art-text style, and reading and measuring of its text.
class CArtShared : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CArtShared)

public:
    // Only for the operations that do not use the units per inch.
    CArtShared() = default;
    explicit CArtShared(double unitsPerInch) : m_unitsPerInch(unitsPerInch) {}

    // angle in radians. The face's character set and pitch come from the installed font list; a face
    // missing from it is asked for by its own name, so that the nearest installed face stands in.
    bool CreateStyleFont(platform::Font* font, const ART_STYLE* style, double angle) const;
    // A solid pen for line kind 1; false (pen untouched) otherwise.
    static bool CreateStylePen(platform::Pen* pen, const ART_STYLE* style);
    // Solid for fill kind 1, hatched for kind 2 with hatch kinds 0..5; false (brush untouched)
    // otherwise.
    static bool CreateStyleBrush(platform::Brush* brush, const ART_STYLE* style);
    // Either output may be null; printing sets the gradient resolution to 256.
    static void GetDrawStyles(LINE_STYLE* line, FILL_STYLE* fill, const ART_STYLE* style, bool printing);

    // The character code at *index of the block's text; on a lead byte *index moves onto the trail
    // byte. Indexes outside the text give 0 and stay; a lead byte in the last byte reads alone.
    static UINT ReadMbcsChar(const ART_TEXT_BLOCK* block, int* index);
    // A lead byte standing last counts as a character.
    static int CountMbcsChars(std::string_view text);
    // Fills the advances, descents and text extent; false when the font cannot be made. At most 64
    // characters and the 64 text bytes are read whatever the stored count.
    bool MeasureGlyphs(platform::DeviceContext* dc, ART_TEXT_BLOCK* block) const;
    // One advance and one height per character (at most 64).
    void GetGlyphSizes(double* advances, double* heights, const ART_TEXT_BLOCK* block) const;

    double GetUnitsPerInch() const { return m_unitsPerInch; }

private:
    double m_unitsPerInch = 0.0;
};
