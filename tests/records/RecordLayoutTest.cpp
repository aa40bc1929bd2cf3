/*
 * Checks two things that the record headers must guarantee: each listed record type starts out as
 * all zero bytes, and the pattern blur presets stay within their ranges without repeating. A new
 * stored record type is covered once it is added to the Records list.
 */
#include "records/ImageEffect.h"
#include "records/StyleRecords.h"
#include "records/TextRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <set>
#include <tuple>

namespace {

// Stored records are copied as raw bytes, so a plain declaration must already be all zero,
// padding included: nothing of the stack may leak into a file or the registry.
template <typename Record> class RecordLayoutTest : public testing::Test
{
};

using Records = testing::Types<LINE_STYLE, ARROW_STYLE, FILL_STYLE, SHAPE_STYLE, TRIMMING_RECORD, TEXT_FILL,
                               TEXT_STYLE, TEXT_LAYOUT, TEXT_FRAME, PATTERN_BLUR, IMAGE_EFFECT>;
TYPED_TEST_SUITE(RecordLayoutTest, Records);

TYPED_TEST(RecordLayoutTest, DefaultInitialisedRecordIsAllZeroBytes)
{
    alignas(TypeParam) unsigned char storage[sizeof(TypeParam)];
    std::memset(storage, 0xAB, sizeof storage);
    // No parentheses after the type: with them, value-initialisation could zero the memory itself
    // and hide a member without an initialiser. The 0xAB fill makes such a byte visible.
    auto* record = new (storage) TypeParam;
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    for (std::size_t i = 0; i < sizeof(TypeParam); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    record->~TypeParam();
}

TEST(PatternBlurPresetsTest, EveryPresetIsAUsableDistinctRamp)
{
    std::set<std::tuple<int, int, int>> seen;
    for (std::size_t i = 0; i < kPatternBlurPresets.size(); ++i) {
        const PATTERN_BLUR& p = kPatternBlurPresets[i];
        SCOPED_TRACE(testing::Message() << "preset P" << i + 1);
        EXPECT_GE(p.family, 1);
        EXPECT_LE(p.family, 3);
        EXPECT_TRUE(p.subKind == 8 || p.subKind == 9);
        EXPECT_GE(p.anchor, 0);
        EXPECT_LE(p.anchor, 7);
        EXPECT_GE(p.transparentPct, 0);
        EXPECT_LE(p.startPct + p.transparentPct, 99);
        EXPECT_EQ(p.flags, 0);
        // Percentages are not part of the key, so two presets that differ only in startPct or
        // transparentPct count as duplicates.
        EXPECT_TRUE(seen.emplace(p.family, p.subKind, p.anchor).second);
    }
}

} // namespace
