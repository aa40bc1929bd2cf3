#pragma once

#include "platform/gdi/WinTypes.h"
#include "records/StyleRecords.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// A gradient as the fill dialogs exchange it: the bytes 16 to 135 of a FILL_STYLE.
struct GRADIENT_STYLE
{
    std::int32_t kind{}; // 0..13
    std::int32_t resolution{};
    double angle{};   // degrees
    double centerX{}; // percent
    double centerY{};
    std::int32_t stopCount{};    // 2..8
    std::int32_t positions[8]{}; // percent; inner stops in the order they were added
    COLORREF colors[8]{};
    std::int32_t repeatCount{};
    WORD flags{}; // bit 0: sharp colour borders
    WORD paramA{};
    WORD paramB{};
    WORD reserved{};
    WORD paramC{};
    std::uint8_t pad0[6]{};
};
static_assert(std::is_standard_layout_v<GRADIENT_STYLE> && std::is_trivially_copyable_v<GRADIENT_STYLE>);
static_assert(sizeof(GRADIENT_STYLE) == 120);
static_assert(offsetof(GRADIENT_STYLE, stopCount) == 32);
static_assert(offsetof(GRADIENT_STYLE, colors) == 68);
static_assert(offsetof(GRADIENT_STYLE, flags) == 104);
static_assert(offsetof(GRADIENT_STYLE, paramC) == 112);
using GRADIENT_BLOCK = GRADIENT_STYLE;

inline constexpr std::size_t kGradientBlockOffset = offsetof(FILL_STYLE, gradientKind);
static_assert(sizeof(FILL_STYLE) - kGradientBlockOffset == sizeof(GRADIENT_STYLE));

GRADIENT_STYLE GradientOfFill(const FILL_STYLE& fill);
void SetGradientOfFill(FILL_STYLE& fill, const GRADIENT_STYLE& gradient);
// The stops a damaged record can safely be read with: its count limited to 2..8.
int ReadableStopCount(int count);

// The gradient fields of a text fill (positions are 16-bit there); resolution and repeat are not
// exchanged in either direction.
GRADIENT_STYLE GradientOfTextFill(const struct TEXT_FILL& fill, const GRADIENT_STYLE& base);
void SetGradientOfTextFill(struct TEXT_FILL& fill, const GRADIENT_STYLE& gradient);

// The display form of a gradient: fill kind 3 between its first and last stop colours, the angle
// negated, the resolution given and one run of colours.
FILL_STYLE MakeGradientFill(const GRADIENT_STYLE& gradient, int resolution);

// One built-in gradient style of the style grid.
struct GradientPreset
{
    WORD kind;
    WORD angle;
    WORD centerX;
    WORD centerY;
    WORD flags;
    WORD paramA;
    WORD paramB;
    WORD reserved;
    WORD paramC;
};
inline constexpr int kPresetRows = 3;
inline constexpr int kPresetColumns = 6;
inline constexpr int kPresetCount = 16;    // cells 16 and 17 stay empty
inline constexpr int kPresetVariants = 18; // 8 used, the rest zero
inline constexpr int kPresetSearchedVariants = 12;

// GRADIENT_PRESETS: the variant of entry (cell) index; null for cells without an entry.
const GradientPreset* GradientPresetAt(int cell, int variant = 0);
// The cell whose preset has the kind and the five words (flags, A, B, reserved, C), searching
// variants 0 to 11 row by row; -1 when none matches. Angle and centre are not compared.
int FindGradientPreset(int kind, const WORD words[5]);
// The words of a gradient in that order.
void GradientWords(const GRADIENT_STYLE& gradient, WORD words[5]);
// Writes a preset's kind, negated nothing: its angle, centre and words into the gradient; stops,
// colours and repeat stay.
void ApplyGradientPreset(const GradientPreset& preset, GRADIENT_STYLE& gradient);

// GRADIENT_COLOR_SAMPLES: the colour lists offered as samples.
struct GradientColorSample
{
    int count;
    COLORREF colors[8]; // as 0xRRGGBB in the table, COLORREF here
};
const std::vector<GradientColorSample>& GradientColorSamples();
// The samples over a base gradient: its kind, angle, centre and words with each list's colours spread
// evenly (stop i at trunc(100 / (k - 1) x i)) and one run.
std::vector<GRADIENT_STYLE> BuildColorSamples(const GRADIENT_STYLE& base);
// The first sample with the same stop count holding every stop of current (position and colour);
// -1 when none does.
int FindColorSample(const std::vector<GRADIENT_STYLE>& samples, const GRADIENT_STYLE& current);
