#pragma once

#include "platform/fonts/LogFont.h"
#include "platform/glyphs/FontFace.h"
#include "platform/glyphs/GlyphTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// A logical font made concrete for one device scale: metrics and glyphs in device units.
namespace platform::glyphs {

// One glyph as text output and GetGlyphOutline give it. Blank glyphs have no outline bytes.
struct GlyphData
{
    bool ok = false;                   // false when the glyph could not be loaded
    GLYPHMETRICS metrics{};            // device units, turned by the escapement
    int advance = 0;                   // along the line, whole device units
    std::vector<unsigned char> native; // contour and curve records, 16.16, y up
    // What CountOutline finds in native, worked out while it is written: whether the records are
    // well formed, their contours and the cubic segments the outline rules make of them.
    bool wellFormed = true;
    int contours = 0;
    long segments = 0;
};

// A glyph point in device units as the raw 16.16 values the records carry.
struct GlyphPoint
{
    std::int32_t x;
    std::int32_t y;
    UnitOutline::Tag tag;
};

// How a logical font is realised on a device.
struct Realisation
{
    std::shared_ptr<FontFace> face;
    double em = 16;         // device units
    double widthScale = 1;  // along the line, after any quarter turn
    double escapement = 0;  // radians, counter-clockwise
    double emboldening = 0; // font units, 0 when the face is bold itself
    bool slanted = false;   // synthetic italic
    bool vertical = false;  // an "@" face
    LOGFONT logFont{};
};

class RealisedFont
{
public:
    explicit RealisedFont(const Realisation& how);

    // Device units (the caller converts to logical ones).
    const TEXTMETRIC& DeviceMetrics() const { return m_metrics; }
    // The character's glyph; built on first use, then served from the cache.
    std::shared_ptr<const GlyphData> Glyph(UINT code);

    double Escapement() const { return m_how.escapement; }
    const LOGFONT& LogFont() const { return m_how.logFont; }
    // Underline band below the baseline, device units (y up: top edge, thickness).
    double UnderlineTop() const { return m_underlineTop; }
    double UnderlineThickness() const { return m_underlineThickness; }

private:
    std::shared_ptr<const GlyphData> Build(UINT code) const;

    Realisation m_how;
    double m_scale; // device units per font unit
    // The 16.16 grid's limit times 65536, read at run time: as a known constant it lets the compiler
    // split every point's clamp into branches.
    double m_gridLimit;
    TEXTMETRIC m_metrics{};
    double m_underlineTop = 0;
    double m_underlineThickness = 1;
    std::mutex m_mutex; // guards the cache and the scratch outline and records Build works in
    std::unordered_map<UINT, std::shared_ptr<const GlyphData>> m_glyphs;
    mutable std::vector<GlyphPoint> m_points;
    mutable std::vector<int> m_ends;
    mutable std::vector<unsigned char> m_records;
};

// The Unicode character of a CP932 code (a byte, or lead x 256 + trail); 0 when it is none.
char32_t UnicodeOfCode(UINT code);

} // namespace platform::glyphs
