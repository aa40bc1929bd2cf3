#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One installed face opened with FreeType (outlines, metrics) and HarfBuzz (vertical forms).
// Everything here is in font units.
namespace platform::glyphs {

// How often the layer has called FreeType for a glyph since the program started; a glyph served
// from the caches adds nothing.
long FreeTypeCallCount();

// The outline of one glyph as the font stores it: points with on-curve, quadratic or cubic tags.
struct UnitOutline
{
    enum Tag : std::uint8_t
    {
        On,
        Conic,
        Cubic
    };
    struct Point
    {
        double x;
        double y;
        Tag tag;
    };
    std::vector<Point> points;
    std::vector<int> contourEnds; // index of each contour's last point
    double advance = 0;           // horizontal advance
    double verticalAdvance = 0;   // vmtx advance, else the em
};

// A glyph's outline as FreeType holds it, valid only inside the call that hands it out.
struct OutlineView
{
    struct Point
    {
        long x;
        long y;
    };
    const Point* points = nullptr;
    const char* tags = nullptr; // FreeType's point tags
    int pointCount = 0;
    const short* contourEnds = nullptr; // FreeType's: index of each contour's last point
    int contourCount = 0;
    double advance = 0;
    double verticalAdvance = 0;

    // FreeType's low tag bits: 1 on the curve, 0 quadratic, 2 cubic control point.
    UnitOutline::Tag TagAt(int i) const
    {
        static constexpr UnitOutline::Tag kTags[4] = {UnitOutline::Conic, UnitOutline::On, UnitOutline::Cubic,
                                                      UnitOutline::Conic};
        return kTags[tags[i] & 3];
    }
};

struct FaceMetrics
{
    int unitsPerEm = 1000;
    int ascent = 880; // the cell above the baseline (Windows metrics of OS/2, else hhea)
    int descent = 120;
    int lineGap = 0;
    int averageWidth = 500;
    int maxAdvance = 1000;
    int underlinePosition = -100; // top of the underline, below the baseline when negative
    int underlineThickness = 50;
    int weight = 400;
    bool italic = false;
    bool cubic = false; // CFF outlines
};

class FontFace
{
public:
    // Null when FreeType cannot open the face.
    static std::shared_ptr<FontFace> Open(const std::string& file, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FaceMetrics& Metrics() const { return m_metrics; }
    const std::string& File() const { return m_file; }
    int Index() const { return m_index; }

    // 0 (the missing glyph) for a character the face lacks.
    unsigned GlyphIndex(char32_t character) const;
    // The vertical form of a character through the vert and vrt2 features; its own glyph when it
    // has none.
    unsigned VerticalGlyph(char32_t character) const;
    // Unhinted, unscaled; emboldened by strength font units (0 for none). False when FreeType fails.
    bool LoadOutline(unsigned glyph, double strength, UnitOutline& out) const;
    // The same without copying: use sees the outline while FreeType holds it.
    bool VisitOutline(unsigned glyph, double strength,
                      const std::function<void(const OutlineView&)>& use) const;

private:
    FontFace() = default;

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    FaceMetrics m_metrics;
    std::string m_file;
    int m_index = 0;
};

} // namespace platform::glyphs
