#pragma once

#include "platform/gdi/WinTypes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace platform {
class Archive;
}

// How the displayed image of a picture, a page background or an image fill is derived from the
// stored image, which is never changed. Owners store the record as its raw 152 bytes.

static_assert(std::endian::native == std::endian::little, "stored records are little-endian bytes");

// The vignette that fades a picture into its surroundings.
struct PATTERN_BLUR
{
    std::int32_t family{};         // 0 none, 1 linear, 2 elliptical, 3 rectangular ramp
    std::int32_t subKind{};        // 8 ramp in one direction, 9 mirrored about the middle
    std::int32_t anchor{};         // 0..7 clockwise from the top-left corner, corners and edge middles
    std::int32_t startPct{};       // fully visible up to this distance
    std::int32_t transparentPct{}; // fully transparent over this distance from the far end
    WORD flags{};                  // bit 0: invert the mask
    std::uint8_t pad0[2]{};
};
static_assert(std::is_standard_layout_v<PATTERN_BLUR> && std::is_trivially_copyable_v<PATTERN_BLUR>);
static_assert(sizeof(PATTERN_BLUR) == 24);
static_assert(offsetof(PATTERN_BLUR, family) == 0);
static_assert(offsetof(PATTERN_BLUR, subKind) == 4);
static_assert(offsetof(PATTERN_BLUR, anchor) == 8);
static_assert(offsetof(PATTERN_BLUR, startPct) == 12);
static_assert(offsetof(PATTERN_BLUR, transparentPct) == 16);
static_assert(offsetof(PATTERN_BLUR, flags) == 20);
static_assert(offsetof(PATTERN_BLUR, pad0) == 22);

inline constexpr COLORREF kNoTransparentColor = 0xFFFFFFFF;

struct IMAGE_EFFECT
{
    std::int32_t borderOn{};
    COLORREF borderColor{};
    std::int32_t borderWidth{}; // 0.1 mm
    std::int32_t transparentOn{};
    COLORREF transparentColors[4]{}; // kNoTransparentColor marks an empty slot
    WORD clipShape{};                // 0 none, 1..54
    std::uint8_t pad0[2]{};
    std::int32_t clipWidthPct{};
    std::int32_t clipHeightPct{};
    std::int32_t clipOffsetXPct{};
    std::int32_t clipOffsetYPct{};
    std::uint8_t pad1[4]{};
    double cropAngle{}; // degrees
    std::int32_t brightness{};
    std::int32_t contrast{};
    double gamma{};
    std::int32_t fadeOn{};
    std::int32_t fadePct{};
    std::int32_t blurLevel{};    // 0 none, 1..49 weak, 50..74 medium, 75 and more strong
    std::int32_t colorizeMode{}; // 0 none, 1 monochrome, 2 sepia, 3 colour
    COLORREF tintColor{};
    std::int32_t mosaicSize{}; // pixels, backgrounds only
    PATTERN_BLUR patternBlur{};
    std::int32_t effectKind{}; // 0 none, 1..16
    std::int32_t effectParam{};
    std::int32_t effectStrength{};
    COLORREF effectColor{};
    std::int32_t effectBlock{};
    std::uint8_t pad2[4]{};
};
static_assert(std::is_standard_layout_v<IMAGE_EFFECT> && std::is_trivially_copyable_v<IMAGE_EFFECT>);
static_assert(sizeof(IMAGE_EFFECT) == 152);
static_assert(offsetof(IMAGE_EFFECT, borderOn) == 0);
static_assert(offsetof(IMAGE_EFFECT, borderColor) == 4);
static_assert(offsetof(IMAGE_EFFECT, borderWidth) == 8);
static_assert(offsetof(IMAGE_EFFECT, transparentOn) == 12);
static_assert(offsetof(IMAGE_EFFECT, transparentColors) == 16);
static_assert(offsetof(IMAGE_EFFECT, clipShape) == 32);
static_assert(offsetof(IMAGE_EFFECT, pad0) == 34);
static_assert(offsetof(IMAGE_EFFECT, clipWidthPct) == 36);
static_assert(offsetof(IMAGE_EFFECT, clipHeightPct) == 40);
static_assert(offsetof(IMAGE_EFFECT, clipOffsetXPct) == 44);
static_assert(offsetof(IMAGE_EFFECT, clipOffsetYPct) == 48);
static_assert(offsetof(IMAGE_EFFECT, pad1) == 52);
static_assert(offsetof(IMAGE_EFFECT, cropAngle) == 56);
static_assert(offsetof(IMAGE_EFFECT, brightness) == 64);
static_assert(offsetof(IMAGE_EFFECT, contrast) == 68);
static_assert(offsetof(IMAGE_EFFECT, gamma) == 72);
static_assert(offsetof(IMAGE_EFFECT, fadeOn) == 80);
static_assert(offsetof(IMAGE_EFFECT, fadePct) == 84);
static_assert(offsetof(IMAGE_EFFECT, blurLevel) == 88);
static_assert(offsetof(IMAGE_EFFECT, colorizeMode) == 92);
static_assert(offsetof(IMAGE_EFFECT, tintColor) == 96);
static_assert(offsetof(IMAGE_EFFECT, mosaicSize) == 100);
static_assert(offsetof(IMAGE_EFFECT, patternBlur) == 104);
static_assert(offsetof(IMAGE_EFFECT, effectKind) == 128);
static_assert(offsetof(IMAGE_EFFECT, effectParam) == 132);
static_assert(offsetof(IMAGE_EFFECT, effectStrength) == 136);
static_assert(offsetof(IMAGE_EFFECT, effectColor) == 140);
static_assert(offsetof(IMAGE_EFFECT, effectBlock) == 144);
static_assert(offsetof(IMAGE_EFFECT, pad2) == 148);

// The buttons P1..P30 of the pattern-blur page, six to a row. Choosing one copies only family,
// subKind and anchor; its start and transparent values only draw the button's thumbnail.
inline constexpr std::array<PATTERN_BLUR, 30> kPatternBlurPresets{{
    {1, 8, 7, 15, 0},  {1, 8, 1, 15, 0},  {1, 8, 3, 15, 0},  {1, 8, 5, 15, 0},  {1, 8, 0, 30, 10},
    {1, 8, 2, 30, 10}, {1, 9, 7, 15, 0},  {1, 9, 1, 15, 0},  {1, 9, 0, 15, 0},  {1, 9, 2, 15, 0},
    {1, 8, 6, 30, 10}, {1, 8, 4, 30, 10}, {2, 8, 3, 32, 27}, {2, 8, 7, 32, 27}, {2, 9, 7, 32, 27},
    {3, 9, 7, 30, 0},  {3, 8, 3, 15, 0},  {3, 8, 7, 15, 0},  {2, 8, 4, 15, 0},  {2, 8, 6, 15, 0},
    {2, 8, 5, 32, 27}, {3, 8, 5, 15, 0},  {3, 8, 4, 15, 0},  {3, 8, 6, 15, 0},  {2, 8, 2, 15, 0},
    {2, 8, 0, 15, 0},  {2, 8, 1, 32, 27}, {3, 8, 1, 15, 0},  {3, 8, 2, 15, 0},  {3, 8, 0, 15, 0},
}};

// A pattern blur as a new record holds it: no vignette, start 50 %.
PATTERN_BLUR DefaultPatternBlur();
// Offsets 0..103 (border to mosaic) to their defaults; the background and the polygon and Bezier fills
// set only these.
void SetImageEffectHeadDefaults(IMAGE_EFFECT& effect);
// Offsets 104..147 (pattern blur and special effect) to their defaults.
void SetImageEffectTailDefaults(IMAGE_EFFECT& effect);
// Every field to its default, padding zero.
IMAGE_EFFECT DefaultImageEffect();

// Sets offsets 104..147 to their defaults, then reads up to the 152 stored bytes over the record, so
// that a record cut short keeps the defaults where the stream ended. Every document version stores all
// 152 bytes; answers 1.
int ReadImageEffect(platform::Archive& ar, IMAGE_EFFECT& effect);
// The 152 bytes as they stand; a double the reader would refuse fails the save instead.
void WriteImageEffect(platform::Archive& ar, const IMAGE_EFFECT& effect);
