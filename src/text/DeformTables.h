#pragma once

#include <cstdint>

// The deformation presets of the text part and the envelope shapes of art text, in design units.
//
// Preset rows: column 0 the vertical flag, then four curves of four points (x, y): target top,
// target bottom, source top, source bottom (left and right for vertical rows). Rows 0, 8, 30, 31,
// 34, 48, 56 and 60 are the established shapes; the others are our own families (slants, tapers,
// arches, valleys, waves, bulges, pinches, fans), so documents using them look different in other
// programs.
//
// Envelope shapes: the box width and height (the extent of both curves, each side rounded), then
// the top and the bottom curve in percent of the text extent (left and right curves for shapes 3, 5
// and 7). Shapes 0, 1, 2, 3, 9 and 22 are the established ones; the others are ours.

inline constexpr int kDeformPresetCount = 61;
inline constexpr int kDeformPresetColumns = 33;
inline constexpr int kDeformBlockRemapCount = 12;
inline constexpr int kEnvelopeShapeCount = 31;
inline constexpr int kEnvelopeShapeColumns = 18;

extern const std::int32_t kDeformPresets[kDeformPresetCount][kDeformPresetColumns];
// In block mode a pattern below 12 stands for the row it indexes here.
extern const std::uint16_t kDeformBlockRemap[kDeformBlockRemapCount];
extern const std::int32_t kEnvelopeShapes[kEnvelopeShapeCount][kEnvelopeShapeColumns];
