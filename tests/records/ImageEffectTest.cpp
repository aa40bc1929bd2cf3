/*
 * Pins down the byte image of IMAGE_EFFECT: what a new record holds, and what a read yields when
 * the archive has more or fewer bytes than the record. The read tests store a patterned record
 * through Stored, read it back and compare byte by byte, so padding counts as much as fields.
 * Offsets 104 and 148 bound the part that gets defaults on a short read, and must follow any
 * layout change.
 */
#include "records/ImageEffect.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record whose every byte differs from the defaults and from its neighbours.
IMAGE_EFFECT Distinct()
{
    IMAGE_EFFECT effect{};
    auto* bytes = reinterpret_cast<unsigned char*>(&effect);
    // Values run from 0x80 to 0xE0 and are never zero, so a copied byte cannot be mistaken for
    // zeroed memory.
    for (std::size_t i = 0; i < sizeof effect; ++i)
        bytes[i] = static_cast<unsigned char>(0x80 + i % 97);
    return effect;
}

QByteArray Stored(const IMAGE_EFFECT& effect, std::size_t length)
{
    platform::Archive out;
    out.Write(&effect, length);
    return out.bytes();
}

const unsigned char* Bytes(const IMAGE_EFFECT& effect)
{
    return reinterpret_cast<const unsigned char*>(&effect);
}

} // namespace

TEST(ImageEffect, NewRecordHoldsTheDefaults)
{
    const IMAGE_EFFECT e = DefaultImageEffect();
    EXPECT_EQ(e.transparentOn, 0);
    EXPECT_EQ(e.transparentColors[0], 0x00FFFFFFu);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(e.transparentColors[i], kNoTransparentColor);
    EXPECT_EQ(e.clipShape, 0);
    EXPECT_EQ(e.clipWidthPct, 100);
    EXPECT_EQ(e.clipHeightPct, 100);
    EXPECT_EQ(e.gamma, 1.0);
    EXPECT_EQ(e.fadePct, 50);
    EXPECT_EQ(e.patternBlur.family, 0);
    EXPECT_EQ(e.patternBlur.subKind, 0);
    EXPECT_EQ(e.patternBlur.startPct, 50);
    EXPECT_EQ(e.patternBlur.transparentPct, 0);
    EXPECT_EQ(e.patternBlur.flags, 0);
    EXPECT_EQ(e.effectKind, 0);
    EXPECT_EQ(e.effectParam, 3);
    EXPECT_EQ(e.effectStrength, 50);
    EXPECT_EQ(e.effectColor, 0x0000FF00u);
    EXPECT_EQ(e.effectBlock, 8);

    // The owners that keep only the head set just offsets 0..103.
    IMAGE_EFFECT head = Distinct();
    SetImageEffectHeadDefaults(head);
    // The three comparisons skip bytes 32..35 and 52..55, so nothing is claimed about those after
    // the head setter.
    EXPECT_EQ(std::memcmp(Bytes(head), Bytes(e), 32), 0);
    EXPECT_EQ(std::memcmp(Bytes(head) + 36, Bytes(e) + 36, 16), 0);
    EXPECT_EQ(std::memcmp(Bytes(head) + 56, Bytes(e) + 56, 48), 0);
    // effectParam lies past offset 103, so it must still hold the pattern.
    EXPECT_EQ(head.effectParam, Distinct().effectParam);
}

TEST(ImageEffect, ReadsTheWholeRecordAndStopsAfterIt)
{
    const IMAGE_EFFECT stored = Distinct();
    QByteArray bytes = Stored(stored, sizeof stored);
    bytes.append("tail");
    platform::Archive in(bytes);
    IMAGE_EFFECT read = DefaultImageEffect();
    EXPECT_EQ(ReadImageEffect(in, read), 1);
    EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
    EXPECT_EQ(in.remaining(), 4u);
}

TEST(ImageEffect, AShortRecordKeepsWhatWasThereAndTheTailDefaults)
{
    const IMAGE_EFFECT stored = Distinct();
    const IMAGE_EFFECT defaults = DefaultImageEffect();
    // With 117 bytes, 0..116 come from the archive, 117..147 from the defaults, and the rest stay
    // zero. With 50, bytes 50..103 also keep their earlier zeros.
    for (std::size_t length : {std::size_t{0}, std::size_t{50}, std::size_t{104}, std::size_t{117},
                               std::size_t{140}, std::size_t{148}, std::size_t{151}}) {
        SCOPED_TRACE(length);
        platform::Archive in(Stored(stored, length));
        IMAGE_EFFECT read{}; // all zero before the read
        // A short read still answers 1, even with no bytes at all.
        EXPECT_EQ(ReadImageEffect(in, read), 1);
        EXPECT_EQ(in.remaining(), 0u);
        for (std::size_t i = 0; i < sizeof read; ++i) {
            unsigned char expected = 0;
            if (i < length)
                expected = Bytes(stored)[i];
            else if (i >= 104 && i < 148)
                expected = Bytes(defaults)[i];
            ASSERT_EQ(Bytes(read)[i], expected) << "byte " << i;
        }
    }
}
