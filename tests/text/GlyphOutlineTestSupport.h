/*
 * Builds the bytes of a native glyph outline from plain numbers, and display contexts with a
 * chosen font selected. Outline hands an empty buffer to AppendContour, which writes a header, the
 * start point and the records, sending each point through AppendPoint. DisplayWith turns a
 * FontAsked into a context, and FontsOfEveryRoad lists requests that can be run through it.
 */
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/glyphs/GlyphTypes.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Native outlines built by hand, and fonts on a display context, for the outline converter tests.
namespace glyphtest {

struct Record
{
    WORD type;
    std::vector<std::pair<double, double>> points;
};

inline void AppendPoint(std::vector<unsigned char>& out, double x, double y)
{
    // The buffer takes the point as it lies in memory, two fixed-point numbers, because native
    // outlines hold fixed-point values and not doubles.
    const POINTFX p{ToFixed(x), ToFixed(y)};
    const auto* b = reinterpret_cast<const unsigned char*>(&p);
    out.insert(out.end(), b, b + sizeof p);
}

// One contour: its header and the records.
inline void AppendContour(std::vector<unsigned char>& out, std::pair<double, double> start,
                          const std::vector<Record>& records)
{
    const std::size_t at = out.size();
    // The eight header bytes are filled in last, because the length they hold is known only once
    // the records are in.
    out.resize(at + 8);
    AppendPoint(out, start.first, start.second);
    for (const Record& r : records) {
        const WORD count = static_cast<WORD>(r.points.size());
        // Both words go in low byte first, and count is the number of points, not of bytes.
        out.push_back(static_cast<unsigned char>(r.type & 0xFF));
        out.push_back(static_cast<unsigned char>(r.type >> 8));
        out.push_back(static_cast<unsigned char>(count & 0xFF));
        out.push_back(static_cast<unsigned char>(count >> 8));
        for (auto [x, y] : r.points)
            AppendPoint(out, x, y);
    }
    // The length runs from this contour's own header, so a contour can follow others in the
    // buffer. One line record of two points gives 8 + 8 + 4 + 16 = 36.
    const DWORD cb = static_cast<DWORD>(out.size() - at);
    const DWORD type = TT_POLYGON_TYPE;
    std::memcpy(out.data() + at, &cb, 4);
    std::memcpy(out.data() + at + 4, &type, 4);
}

inline std::vector<unsigned char> Outline(std::pair<double, double> start, const std::vector<Record>& records)
{
    std::vector<unsigned char> out;
    AppendContour(out, start, records);
    return out;
}

// How a font is asked for: every road a glyph's outline takes (vertical forms turned, synthetic
// bold and italic, escapement, width, cubic faces).
struct FontAsked
{
    const char* face;
    int height;
    int width = 0;
    int escapement = 0;
    int weight = FW_NORMAL;
    bool italic = false;
};

inline platform::DeviceContext DisplayWith(const FontAsked& asked)
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    platform::Font font;
    // The escapement is passed twice, the second time as the orientation, so the characters turn
    // with their base line. Both are in tenths of a degree: 450 is 45 degrees.
    font.CreateFont(asked.height, asked.width, asked.escapement, asked.escapement, asked.weight, asked.italic,
                    0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                    FIXED_PITCH, asked.face);
    dc.SelectObject(font);
    return dc;
}

inline platform::DeviceContext DisplayWith(const char* face, int height)
{
    return DisplayWith(FontAsked{face, height});
}

inline const std::vector<FontAsked>& FontsOfEveryRoad()
{
    static const std::vector<FontAsked> fonts{{"IPAMincho", -100},
                                              {"@IPAMincho", -64},
                                              {"IPAGothic", -50, 0, 0, FW_BOLD},
                                              {"IPAGothic", -80, 0, 0, FW_NORMAL, true},
                                              {"IPAMincho", -90, 30, 450},
                                              {"@IPAGothic", -120, 70, 900, FW_BOLD, true},
                                              {"Noto Sans CJK JP", -100},
                                              {"@Noto Sans CJK JP", -70, 0, 3150, FW_BOLD, true}};
    return fonts;
}

} // namespace glyphtest
