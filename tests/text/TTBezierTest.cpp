/*
 * Checks the conversion of native glyph outlines to cubic contours in CTTBezier, and the
 * single-precision segments of CLayFont next to it. For installed fonts the expected points come
 * from FreeType: FindFont locates the file, Decompose collects the glyph through the four
 * callbacks into a Reference, and ExpectMatchesFreeType compares. Hand-built outlines go through
 * both Convert and Segments, which copy the results into lists so that the tests can check them
 * against worked points or expect refusal. The rest covers blank glyphs, logical coordinates and
 * the lifetime of the buffer.
 */
#include "text/TTBezier.h"

#include "GlyphOutlineTestSupport.h"
#include "platform/memory/GlobalMemory.h"
#include "text/LayFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_FONT_FORMATS_H

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using glyphtest::Outline;
using glyphtest::Record;

namespace {

// One step of a 16.16 fixed-point fraction, the grid the native outline's points lie on, used as
// the tolerance against FreeType's unrounded points.
constexpr double kFixedStep = 1.0 / 65536;

struct FontFile
{
    std::string path;
    int index = 0;
};

std::optional<FontFile> FindFont(const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    FontFile out;
    FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    // The matcher returns the nearest font when the family is not there, so the name found is
    // compared with the one asked for. Only the first family name of the match is looked at.
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                    std::string(reinterpret_cast<char*>(found)) == family;
    // The string belongs to the match, so it is copied out before the match is destroyed.
    if (ok)
        out.path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
    return ok ? std::optional<FontFile>(out) : std::nullopt;
}

// FreeType's own decomposition of a glyph, turned into cubic points with the same quadratic rule,
// at an em of em device units.
struct Reference
{
    double scale = 1;
    std::vector<std::vector<DPoint>> contours;

    DPoint Map(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
    void Add(DPoint p) { contours.back().push_back(p); }
    DPoint Last() const { return contours.back().back(); }
};

// Opens a new contour that the other callbacks append to. Each callback returns 0 because any
// other value would stop FreeType's decomposition.
int MoveTo(const FT_Vector* to, void* user)
{
    auto* r = static_cast<Reference*>(user);
    r->contours.emplace_back();
    r->Add(r->Map(to));
    return 0;
}

// A line becomes a cubic with its controls at one and two thirds of the way: from (0, 0) to (9, 0)
// they lie at x = 3 and x = 6.
int LineTo(const FT_Vector* to, void* user)
{
    auto* r = static_cast<Reference*>(user);
    const DPoint a = r->Last();
    const DPoint b = r->Map(to);
    if (a.x == b.x && a.y == b.y)
        return 0; // the decomposition closes every contour, also where it already ends on its start
    r->Add({(2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3});
    r->Add({(a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3});
    r->Add(b);
    return 0;
}

// The exact cubic of a quadratic has each control two thirds of the way from an end to the
// quadratic control. With both ends at (0, 0) and the control at (3, 3), the first lies at (2, 2).
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* r = static_cast<Reference*>(user);
    const DPoint a = r->Last();
    const DPoint q = r->Map(control);
    const DPoint b = r->Map(to);
    r->Add({(a.x + 2 * q.x) / 3, (a.y + 2 * q.y) / 3});
    r->Add({(2 * q.x + b.x) / 3, (2 * q.y + b.y) / 3});
    r->Add(b);
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* r = static_cast<Reference*>(user);
    r->Add(r->Map(c1));
    r->Add(r->Map(c2));
    r->Add(r->Map(to));
    return 0;
}

// Unscaled and unhinted; a shift of 8 keeps the decomposition's implied midpoints exact.
std::optional<Reference> Decompose(const FontFile& file, FT_ULong character, double em, std::string* format)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::optional<Reference> out;
    // The face is closed only where it was opened, and before its library; the library is released
    // also when opening the face failed.
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.path.c_str(), file.index, &face) == 0) {
        *format = FT_Get_Font_Format(face);
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            Reference r;
            // Dividing by 256 undoes the shift of 8. In a font of 1000 units per em, a point at
            // 500 arrives as 128000 and becomes 50 at an em of 100.
            r.scale = em / face->units_per_EM / 256.0;
            const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 8, 0};
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &r) == 0)
                out = r;
        }
        FT_Done_Face(face);
    }
    if (library)
        FT_Done_FreeType(library);
    return out;
}

void ExpectMatchesFreeType(const char* family, UINT code, FT_ULong character, bool cubic)
{
    const auto file = FindFont(family);
    if (!file)
        GTEST_SKIP() << family << " is not installed";
    std::string format;
    const auto reference = Decompose(*file, character, 100.0, &format);
    ASSERT_TRUE(reference);
    // The cubic test needs a CFF font and the quadratic one a font that is not; the installed file
    // of the family decides, so a mismatch skips rather than fails.
    if (cubic != (format == "CFF"))
        GTEST_SKIP() << family << " is " << format;
    // A negative height asks for the em height rather than the cell height, so -100 matches the em
    // of 100 given to Decompose.
    platform::DeviceContext dc = glyphtest::DisplayWith(family, -100);
    CTTBezier bezier;
    GLYPH_CONTOUR* contour = nullptr;
    const WORD contours = bezier.GetGlyphBeziers(&dc, code, &contour);
    ASSERT_EQ(contours, reference->contours.size());
    for (const std::vector<DPoint>& expected : reference->contours) {
        ASSERT_EQ(contour->pointCount, static_cast<int>(expected.size()));
        for (int i = 0; i < contour->pointCount; ++i) {
            EXPECT_NEAR(contour->Points()[i].x, expected[i].x, kFixedStep) << i;
            EXPECT_NEAR(contour->Points()[i].y, expected[i].y, kFixedStep) << i;
        }
        contour = const_cast<GLYPH_CONTOUR*>(contour->Next());
    }
    bezier.FreeBuffer();
}

// The converted contours as point lists.
std::vector<std::vector<DPoint>> Convert(const std::vector<unsigned char>& native)
{
    CTTBezier bezier;
    GLYPH_CONTOUR* contour = nullptr;
    const WORD count = bezier.ConvertNative(native.data(), native.size(), &contour);
    std::vector<std::vector<DPoint>> out;
    for (WORD c = 0; c < count; ++c) {
        // The points are copied because they lie in bezier's buffer, which goes when this function
        // returns.
        out.emplace_back(contour->Points(), contour->Points() + contour->pointCount);
        contour = const_cast<GLYPH_CONTOUR*>(contour->Next());
    }
    return out;
}

// The same outline through CLayFont's single-precision segments.
std::vector<std::vector<GLYPH_SEGMENT>> Segments(const std::vector<unsigned char>& native, int* contours)
{
    // The block is 8 bytes longer than the data, so a contour claiming 8 bytes too many still fits
    // the block and has to be refused by the size passed in.
    platform::GlobalBlock block(platform::GlobalAlloc(native.size() + 8));
    {
        platform::GlobalLockGuard lock(block.get());
        std::memcpy(lock.data(), native.data(), native.size());
    }
    platform::HGLOBAL raw = nullptr;
    *contours = CLayFont::OutlineToBezier(block.get(), static_cast<DWORD>(native.size()), &raw);
    EXPECT_EQ(platform::GlobalLockCount(block.get()), 0);
    platform::GlobalBlock segments(raw);
    std::vector<std::vector<GLYPH_SEGMENT>> out;
    if (*contours == 0)
        return out;
    platform::GlobalLockGuard lock(segments.get());
    const auto* at = lock.as<const unsigned char>();
    for (int c = 0; c < *contours; ++c) {
        std::int32_t count = 0;
        std::memcpy(&count, at, 4);
        at += 4;
        out.emplace_back(count);
        std::memcpy(out.back().data(), at, sizeof(GLYPH_SEGMENT) * count);
        at += sizeof(GLYPH_SEGMENT) * count;
    }
    return out;
}

} // namespace

TEST(GlyphOutline, HiraganaAOfIpaMinchoMatchesFreeTypesDecomposition)
{
    // The same character is named twice, by its CP932 code for the device context and by its
    // Unicode value for FreeType.
    ExpectMatchesFreeType("IPAMincho", 0x82A0, 0x3042, false);
}

TEST(GlyphOutline, CubicGlyphMatchesFreeTypesDecomposition)
{
    ExpectMatchesFreeType("Noto Sans CJK JP", 0x82A0, 0x3042, true);
}

struct HandBuilt
{
    const char* name;
    std::vector<unsigned char> native;
    int segments;      // of the one contour
    int probe;         // a point index to check, -1 for none
    DPoint expected{}; // that point
};

TEST(GlyphOutline, HandBuiltOutlinesFollowTheRules)
{
    // In a quadratic run all points but the last are controls, and neighbouring controls meet at
    // their midpoint. Controls (1, 2) and (3, 2) thus join at (2, 2), which is point 3, the end of
    // the first segment. With four controls the third joint, point 9, is midway between (5, 2) and
    // (7, 2). An open triangle gets a closing line from (9, 9) to (0, 0), whose second control,
    // point 8, is (3, 3).
    const std::vector<HandBuilt> cases = {
        {"three-point run meets at the first midpoint",
         Outline({0, 0}, {{TT_PRIM_QSPLINE, {{1, 2}, {3, 2}, {0, 0}}}}),
         2,
         3,
         {2, 2}},
        {"five-point run",
         Outline({0, 0}, {{TT_PRIM_QSPLINE, {{1, 2}, {3, 2}, {5, 2}, {7, 2}, {0, 0}}}}),
         4,
         9,
         {6, 2}},
        {"negative midpoint is exact",
         Outline({0, 0}, {{TT_PRIM_QSPLINE, {{-1.25, 2}, {-0.75, 2}, {0, 0}}}}),
         2,
         3,
         {-1.0, 2}},
        {"two-point run is one quadratic",
         Outline({0, 0}, {{TT_PRIM_QSPLINE, {{3, 3}, {0, 0}}}}),
         1,
         1,
         {2, 2}},
        {"line ending elsewhere is closed",
         Outline({0, 0}, {{TT_PRIM_LINE, {{9, 0}, {9, 9}}}}),
         3,
         8,
         {3, 3}},
        {"line ending on the start is not",
         Outline({0, 0}, {{TT_PRIM_LINE, {{9, 0}, {9, 9}, {0, 0}}}}),
         3,
         1,
         {3, 0}},
        {"cubic record takes three points a segment",
         Outline({0, 0}, {{TT_PRIM_CSPLINE, {{1, 2}, {3, 2}, {4, 0}, {5, -1}, {6, -1}, {0, 0}}}}),
         2,
         5,
         {6, -1}},
        {"mixed records",
         Outline({0, 0}, {{TT_PRIM_LINE, {{4, 0}}}, {TT_PRIM_QSPLINE, {{4, 4}, {0, 4}}}}),
         3,
         6,
         {0, 4}},
    };
    for (const HandBuilt& c : cases) {
        SCOPED_TRACE(c.name);
        const auto contours = Convert(c.native);
        ASSERT_EQ(contours.size(), 1u);
        const std::vector<DPoint>& points = contours[0];
        ASSERT_EQ(points.size(), 3u * c.segments + 1);
        EXPECT_EQ(points.back().x, points.front().x);
        EXPECT_EQ(points.back().y, points.front().y);
        if (c.probe >= 0) {
            EXPECT_EQ(points[c.probe].x, c.expected.x);
            EXPECT_EQ(points[c.probe].y, c.expected.y);
        }
        int count = 0;
        const auto segments = Segments(c.native, &count);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(segments[0].size(), static_cast<std::size_t>(c.segments));
        for (int k = 0; k < c.segments; ++k) {
            for (int i = 0; i < 4; ++i) {
                // Segment k repeats the end of the one before as its corner 0, so corner i is
                // point 3k + i of the flat list.
                EXPECT_FLOAT_EQ(segments[0][k].x[i], static_cast<float>(points[3 * k + i].x));
                EXPECT_FLOAT_EQ(segments[0][k].y[i], static_cast<float>(points[3 * k + i].y));
            }
        }
    }
}

TEST(GlyphOutline, MalformedBuffersAreRefused)
{
    // This outline has 36 bytes: a 16-byte contour header whose first field is its length, a
    // 4-byte record header with the type at 16 and the count at 18, and two 8-byte points. The
    // three helpers below each overwrite one of those fields in a copy; a count of 3, for one,
    // would need 44 bytes.
    const auto good = Outline({0, 0}, {{TT_PRIM_LINE, {{9, 0}, {9, 9}}}});
    auto withCb = [&](DWORD cb) {
        auto b = good;
        std::memcpy(b.data(), &cb, 4);
        return b;
    };
    auto withCount = [&](WORD count) {
        auto b = good;
        std::memcpy(b.data() + 18, &count, 2);
        return b;
    };
    auto withType = [&](WORD type) {
        auto b = good;
        std::memcpy(b.data() + 16, &type, 2);
        return b;
    };
    auto longer = good;
    longer.push_back(0);
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"truncated", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"trailing byte", longer},
        {"contour longer than the buffer", withCb(DWORD(good.size() + 8))},
        {"contour shorter than its records", withCb(DWORD(good.size() - 8))},
        {"contour shorter than a header", withCb(8)},
        {"record count past the contour", withCount(3)},
        {"record of no points", withCount(0)},
        {"unknown record type", withType(7)},
        {"cubic record of two points", Outline({0, 0}, {{TT_PRIM_CSPLINE, {{1, 1}, {2, 2}}}})},
        {"quadratic run of one point", Outline({0, 0}, {{TT_PRIM_QSPLINE, {{1, 1}}}})},
        {"contour without records", Outline({0, 0}, {})},
        {"header only, cut", std::vector<unsigned char>(good.begin(), good.begin() + 12)},
    };
    for (const auto& [name, native] : cases) {
        SCOPED_TRACE(name);
        GLYPH_CONTOUR* first = nullptr;
        CTTBezier bezier;
        EXPECT_EQ(bezier.ConvertNative(native.data(), native.size(), &first), 0);
        int count = -1;
        EXPECT_TRUE(Segments(native, &count).empty());
        EXPECT_EQ(count, 0);
    }
}

TEST(GlyphOutline, SeveralContoursFollowOneAnother)
{
    auto native = Outline({0, 0}, {{TT_PRIM_LINE, {{9, 0}, {9, 9}}}});
    glyphtest::AppendContour(native, {1, 1}, {{TT_PRIM_QSPLINE, {{2, 2}, {1, 1}}}});
    const auto contours = Convert(native);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0].size(), 10u);
    EXPECT_EQ(contours[1].size(), 4u);
    EXPECT_EQ(contours[1][0].x, 1.0);
}

TEST(GlyphOutline, BlankGlyphGivesNoContoursAndNoBuffer)
{
    platform::DeviceContext dc = glyphtest::DisplayWith("IPAMincho", -100);
    CTTBezier bezier;
    GLYPH_CONTOUR* first = nullptr;
    EXPECT_EQ(bezier.GetGlyphBeziers(&dc, ' ', &first), 0);
    EXPECT_EQ(first, nullptr);
    // The metrics are filled in even though the glyph has no outline.
    EXPECT_EQ(bezier.GetMetrics().gmCellIncX, 50);
    const GLYPH_REQUEST request{&dc, ' ', 0, 0, 0.0, 0.0};
    EXPECT_EQ(CLayFont::CharToPath(&request), nullptr);
    EXPECT_EQ(CLayFont::CharToTransformedPath(&request), nullptr);
}

TEST(GlyphOutline, LogicalPointsRoundHalfAwayTurnYDownAndScaleAsSizes)
{
    // One contour whose points sit on halves and below the baseline.
    const auto native = Outline({2.5, -2.5}, {{TT_PRIM_LINE, {{-2.5, 10.5}}}});
    CTTBezier bezier;
    GLYPH_CONTOUR* contour = nullptr;
    ASSERT_EQ(bezier.ConvertNative(native.data(), native.size(), &contour), 1);
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    std::vector<POINT> points(contour->pointCount);
    // Coordinates are rounded, y is turned and the origin is added: -2.5 goes to -3 and then to
    // 200 + 3 = 203, and 10.5 goes to 11 and then to 200 - 11 = 189.
    CTTBezier::ToLogicalPoints(&dc, contour, points.data(), 100, 200);
    EXPECT_EQ(points[0].x, 103);
    EXPECT_EQ(points[0].y, 203) << "below the baseline comes out below the origin";
    EXPECT_EQ(points[3].x, 97);
    EXPECT_EQ(points[3].y, 189);

    dc.SetMapMode(MM_ANISOTROPIC);
    // One logical unit is now two device units, so sizes halve on the way to logical points.
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    std::vector<DPoint> halves(contour->pointCount);
    CTTBezier::ToDoublePoints(&dc, contour, halves.data(), 0.25, 0.5);
    // -3 and -11 device units halve to -1.5 and -5.5, which round away from zero.
    EXPECT_EQ(halves[3].x, -2.0 + 0.25);
    EXPECT_EQ(halves[3].y, -6.0 + 0.5);
}

TEST(GlyphOutline, ConverterDroppedWithItsBufferFreesIt)
{
    // The leak checker of the sanitizer build reports a buffer left behind.
    platform::DeviceContext dc = glyphtest::DisplayWith("IPAMincho", -100);
    // No FreeBuffer call follows, so the buffer of the second glyph is left for the destructor.
    CTTBezier bezier;
    GLYPH_CONTOUR* first = nullptr;
    EXPECT_GT(bezier.GetGlyphBeziers(&dc, 0x82A0, &first), 0);
    EXPECT_GT(bezier.GetGlyphBeziers(&dc, 0x82A2, &first), 0) << "a second glyph replaces the first buffer";
}
