/*
 * Checks how CLayFont turns native glyph outlines into segment contours and glyphs into packed
 * paths. PathFromSegments builds the expected bytes by way of OutlineToBezier, and the path test
 * compares them with what CharToPath and CharToTransformedPath give. Another test unpacks both
 * paths with ReadPath and holds them against CTTBezier's double-precision points. The remaining
 * tests feed OutlineToBezier hand-made outlines or ask for paths that cannot be made. Handles are
 * kept in GlobalBlock, and a lock guard is opened where their bytes are read or written.
 */
#include "text/LayFont.h"

#include "GlyphOutlineTestSupport.h"
#include "platform/memory/GlobalMemory.h"
#include "text/TTBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The contours of a packed path as point lists.
template <typename Coord> std::vector<std::vector<std::pair<Coord, Coord>>> ReadPath(platform::HGLOBAL block)
{
    // The block holds a WORD contour count, then for each contour a WORD point count and its x, y
    // pairs. Everything is read with memcpy because the coordinates lose four-byte alignment:
    // after a first contour of n points and the next count, they start at 6 + 8n.
    std::vector<std::vector<std::pair<Coord, Coord>>> out;
    platform::GlobalLockGuard lock(block);
    const auto* at = lock.as<const unsigned char>();
    const std::size_t size = platform::GlobalSize(block);
    const auto* end = at + size;
    WORD contours = 0;
    std::memcpy(&contours, at, 2);
    at += 2;
    for (WORD c = 0; c < contours; ++c) {
        WORD n = 0;
        std::memcpy(&n, at, 2);
        at += 2;
        out.emplace_back(n);
        for (auto& p : out.back()) {
            std::memcpy(&p.first, at, sizeof(Coord));
            std::memcpy(&p.second, at + sizeof(Coord), sizeof(Coord));
            at += 2 * sizeof(Coord);
        }
    }
    EXPECT_EQ(at, end) << "the path fills its block exactly";
    return out;
}

int RoundHalfAway(double v)
{
    // The half is added away from zero before the cut, so 2.5 becomes floor(3.0) = 3 and -2.5
    // becomes ceil(-3.0) = -3.
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The packed path made the long way: the native outline turned into segment contours by
// OutlineToBezier, then each contour's first point and three of each segment, placed.
template <typename Coord, typename Place>
std::vector<unsigned char> PathFromSegments(platform::DeviceContext& dc, UINT character, Place place)
{
    const MAT2 identity = IdentityMat2();
    GLYPHMETRICS gm{};
    const DWORD size = dc.GetGlyphOutline(character, GGO_NATIVE, &gm, 0, nullptr, &identity);
    platform::GlobalBlock native(platform::GlobalAlloc(size));
    {
        platform::GlobalLockGuard lock(native.get());
        dc.GetGlyphOutline(character, GGO_NATIVE, &gm, size, lock.data(), &identity);
    }
    platform::HGLOBAL raw = nullptr;
    const int contours = CLayFont::OutlineToBezier(native.get(), size, &raw);
    platform::GlobalBlock segments(raw);
    std::vector<unsigned char> out;
    // Appends the bytes of the value as it is typed, so the casts at the calls decide whether two
    // or four bytes go out.
    auto put = [&out](auto value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        out.insert(out.end(), p, p + sizeof value);
    };
    put(static_cast<WORD>(contours));
    platform::GlobalLockGuard lock(segments.get());
    const auto* at = lock.as<const unsigned char>();
    for (int c = 0; c < contours; ++c) {
        std::int32_t count = 0;
        std::memcpy(&count, at, sizeof count);
        at += sizeof count;
        // Neighbouring segments share a point, so n segments give 3n + 1 points: 10 for a triangle
        // of three lines.
        put(static_cast<WORD>(3 * count + 1));
        for (int k = 0; k < count; ++k, at += sizeof(GLYPH_SEGMENT)) {
            GLYPH_SEGMENT seg;
            std::memcpy(&seg, at, sizeof seg);
            // Only the first segment gives its point 0; in later ones it repeats the end of the
            // segment before.
            for (int i = k == 0 ? 0 : 1; i < 4; ++i) {
                put(static_cast<Coord>(place(seg.x[i], 0)));
                put(static_cast<Coord>(place(seg.y[i], 1)));
            }
        }
    }
    return out;
}

std::vector<unsigned char> Bytes(platform::HGLOBAL block)
{
    platform::GlobalLockGuard lock(block);
    const auto* p = lock.as<const unsigned char>();
    return {p, p + platform::GlobalSize(block)};
}

// Both path forms of the character against the segment contours placed, with offsets that round
// both ways.
void ExpectPathsAreTheSegmentContours(platform::DeviceContext& dc, UINT character)
{
    // The offsets are rounded on their own, -2.5 to -3 and 7.4 to 7, and then added to the rounded
    // point. A point at 1.3 gives 1 - 3 = -2, while rounding the sum -1.2 would give -1.
    const GLYPH_REQUEST whole{&dc, character, 0, 0, -2.5, 7.4};
    platform::GlobalBlock integer(CLayFont::CharToPath(&whole));
    ASSERT_TRUE(integer);
    const std::int32_t offsets[2] = {-3, 7};
    EXPECT_EQ(Bytes(integer.get()), PathFromSegments<std::int32_t>(dc, character, [&](float v, int axis) {
                  return static_cast<std::int32_t>(v < 0 ? v - 0.5 : v + 0.5) + offsets[axis];
              }));
    const GLYPH_REQUEST exact{&dc, character, 0, 0, 0.3, -1.7};
    platform::GlobalBlock floating(CLayFont::CharToTransformedPath(&exact));
    ASSERT_TRUE(floating);
    // The shifts are narrowed to float before they are added, as a sum made in double could differ
    // in its last bit and break the byte comparison.
    const float shifts[2] = {0.3f, -1.7f};
    EXPECT_EQ(Bytes(floating.get()),
              PathFromSegments<float>(dc, character, [&](float v, int axis) { return v + shifts[axis]; }));
}

} // namespace

// Paths are written straight from the outline walk over the glyph the font's cache holds; they stay
// byte for byte what the segment contours of the copied outline give, for lines, quadratic runs,
// cubic records, several contours, negative offsets and every road a glyph is placed by.
TEST(LayFont, PathsAreTheSegmentContoursPlacedByteForByte)
{
    for (const glyphtest::FontAsked& asked : glyphtest::FontsOfEveryRoad()) {
        platform::DeviceContext dc = glyphtest::DisplayWith(asked);
        for (const UINT character : {0x82A0u, 0x889Fu, 0x9B52u, UINT('g'), UINT('@'), UINT('Q')}) {
            SCOPED_TRACE(std::string(asked.face) + " " + std::to_string(asked.height) + " " +
                         std::to_string(character));
            ExpectPathsAreTheSegmentContours(dc, character);
        }
    }
}

TEST(LayFont, PathsOfABlankOrMissingGlyphAreNone)
{
    platform::DeviceContext dc = glyphtest::DisplayWith("IPAMincho", -100);
    const GLYPH_REQUEST blank{&dc, UINT(' '), 0, 0, 0, 0};
    EXPECT_EQ(CLayFont::CharToPath(&blank), nullptr);
    EXPECT_EQ(CLayFont::CharToTransformedPath(&blank), nullptr);
    // Without a device context, or without a request at all, the answer is the same null handle as
    // for a blank glyph.
    const GLYPH_REQUEST noContext{nullptr, 0x82A0, 0, 0, 0, 0};
    EXPECT_EQ(CLayFont::CharToPath(&noContext), nullptr);
    EXPECT_EQ(CLayFont::CharToPath(nullptr), nullptr);
}

TEST(LayFont, PathsCarryTheOutlinePointsRoundedOrAsFloatsPlusTheOffsets)
{
    platform::DeviceContext dc = glyphtest::DisplayWith("IPAMincho", -100);
    CTTBezier bezier;
    GLYPH_CONTOUR* contour = nullptr;
    // The contour pointer leads into a buffer held by bezier, which therefore has to live until
    // the last comparison below.
    const WORD contours = bezier.GetGlyphBeziers(&dc, 0x82A0, &contour);
    ASSERT_GT(contours, 0);

    const GLYPH_REQUEST whole{&dc, 0x82A0, 0, 0, 2.5, -2.5};
    platform::GlobalBlock integer(CLayFont::CharToPath(&whole));
    ASSERT_TRUE(integer);
    EXPECT_EQ(platform::GlobalLockCount(integer.get()), 0);
    const auto ints = ReadPath<std::int32_t>(integer.get());

    const GLYPH_REQUEST exact{&dc, 0x82A0, 0, 0, 0.25, 0.5};
    platform::GlobalBlock floating(CLayFont::CharToTransformedPath(&exact));
    ASSERT_TRUE(floating);
    const auto floats = ReadPath<float>(floating.get());

    ASSERT_EQ(ints.size(), contours);
    ASSERT_EQ(floats.size(), contours);
    for (WORD c = 0; c < contours; ++c) {
        ASSERT_EQ(ints[c].size(), static_cast<std::size_t>(contour->pointCount));
        for (int i = 0; i < contour->pointCount; ++i) {
            const DPoint p = contour->Points()[i];
            // Rounding the float points may differ from the double ones only right at a half.
            EXPECT_NEAR(ints[c][i].first, RoundHalfAway(p.x) + 3, 1);
            EXPECT_NEAR(ints[c][i].second, RoundHalfAway(p.y) - 3, 1);
            // Both offsets are exact in binary, so the tolerance only has to cover the narrowing
            // of the point and the single-precision sum.
            EXPECT_NEAR(floats[c][i].first, p.x + 0.25, 1e-3);
            EXPECT_NEAR(floats[c][i].second, p.y + 0.5, 1e-3);
        }
        contour = const_cast<GLYPH_CONTOUR*>(contour->Next());
    }
}

// A fixed point is its whole part plus its fraction rounded once to a float: ties, values past a
// float's precision and negative wholes with positive fractions.
TEST(LayFont, OutlineToBezierReadsFixedPointsAsWholePlusFraction)
{
    // Near 16384 neighbouring floats are 1/512 apart. The fraction 0x0040 is 1/1024, a tie that
    // goes to the even 16384, while 0x00C0 is 3/1024, a tie that goes up to 16384 + 2/512. The
    // entry 32767 with 0xFFFF rounds to 32768, and -2 with 0x8000 is -1.5.
    const std::pair<std::int16_t, WORD> fixed[] = {{32767, 0xFFFF}, {-32768, 0x0001}, {-1, 0x0003},
                                                   {16384, 0x0040}, {16384, 0x00C0},  {-2, 0x8000},
                                                   {7, 0x1234}};
    std::vector<std::pair<double, double>> points;
    std::vector<std::pair<float, float>> expected;
    for (std::size_t i = 0; i < std::size(fixed); ++i) {
        const auto [whole, fraction] = fixed[i];
        // The y value comes from three entries further on, wrapping round, so x and y differ in
        // every point.
        const auto [otherWhole, otherFraction] = fixed[(i + 3) % std::size(fixed)];
        points.emplace_back(whole + fraction / 65536.0, otherWhole + otherFraction / 65536.0);
        expected.emplace_back(static_cast<float>(whole) + static_cast<float>(fraction) / 65536.0f,
                              static_cast<float>(otherWhole) + static_cast<float>(otherFraction) / 65536.0f);
    }
    const auto native = glyphtest::Outline({0, 0}, {{TT_PRIM_LINE, points}});
    platform::GlobalBlock block(platform::GlobalAlloc(native.size()));
    {
        platform::GlobalLockGuard lock(block.get());
        std::memcpy(lock.data(), native.data(), native.size());
    }
    platform::HGLOBAL raw = nullptr;
    ASSERT_EQ(CLayFont::OutlineToBezier(block.get(), DWORD(native.size()), &raw), 1);
    platform::GlobalBlock segments(raw);
    platform::GlobalLockGuard lock(segments.get());
    std::int32_t count = 0;
    std::memcpy(&count, lock.data(), sizeof count);
    // The seven points end away from the start (0, 0), so a closing line makes an eighth segment.
    ASSERT_EQ(count, static_cast<std::int32_t>(points.size() + 1));
    for (std::size_t i = 0; i < points.size(); ++i) {
        GLYPH_SEGMENT seg;
        std::memcpy(&seg, lock.as<const unsigned char>() + sizeof count + i * sizeof seg, sizeof seg);
        EXPECT_EQ(seg.x[3], expected[i].first) << i;
        EXPECT_EQ(seg.y[3], expected[i].second) << i;
    }
}

// The size given is checked against the block: 16 bytes too many yields 0 contours and leaves the
// handle null, and the true size then converts the same block.
TEST(LayFont, OutlineToBezierRefusesASizeBeyondTheBlock)
{
    const auto native = glyphtest::Outline({0, 0}, {{TT_PRIM_LINE, {{9, 0}, {9, 9}}}});
    platform::GlobalBlock block(platform::GlobalAlloc(native.size()));
    {
        platform::GlobalLockGuard lock(block.get());
        std::memcpy(lock.data(), native.data(), native.size());
    }
    platform::HGLOBAL segments = nullptr;
    EXPECT_EQ(CLayFont::OutlineToBezier(block.get(), DWORD(native.size() + 16), &segments), 0);
    EXPECT_EQ(segments, nullptr);
    EXPECT_EQ(CLayFont::OutlineToBezier(block.get(), DWORD(native.size()), &segments), 1);
    ASSERT_NE(segments, nullptr);
    // Two lines and the closing one make three segments of 32 bytes, and with the other 36 the
    // block has 132.
    EXPECT_EQ(platform::GlobalSize(segments), 36u + 32u * 3);
    platform::GlobalFree(segments);
}
