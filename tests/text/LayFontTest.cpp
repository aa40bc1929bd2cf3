#include "text/LayFont.h"

#include "GlyphOutlineTestSupport.h"
#include "platform/memory/GlobalMemory.h"
#include "text/TTBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The contours of a packed path as point lists.
template <typename Coord> std::vector<std::vector<std::pair<Coord, Coord>>> ReadPath(platform::HGLOBAL block)
{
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
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

} // namespace

TEST(LayFont, PathsCarryTheOutlinePointsRoundedOrAsFloatsPlusTheOffsets)
{
    platform::DeviceContext dc = glyphtest::DisplayWith("IPAMincho", -100);
    CTTBezier bezier;
    GLYPH_CONTOUR* contour = nullptr;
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
            EXPECT_NEAR(floats[c][i].first, p.x + 0.25, 1e-3);
            EXPECT_NEAR(floats[c][i].second, p.y + 0.5, 1e-3);
        }
        contour = const_cast<GLYPH_CONTOUR*>(contour->Next());
    }
}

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
    EXPECT_EQ(platform::GlobalSize(segments), 36u + 32u * 3);
    platform::GlobalFree(segments);
}
