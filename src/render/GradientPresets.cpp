/*
 * Keeps the built-in gradient styles and colour lists, moves gradients between the record forms
 * that hold them, and matches a gradient back to a built-in entry. Two constant tables are turned
 * into shared lists on first use and only read afterwards. A style goes from GradientPresetAt
 * through ApplyGradientPreset into a gradient; the way back is GradientWords followed by
 * FindGradientPreset. Colour lists go through BuildColorSamples, whose result the caller keeps and
 * hands to FindColorSample. MakeGradientFill produces a fill for display, whose angle is the
 * negative of the gradient's own.
 */
#include "render/GradientPresets.h"

#include "records/TextRecords.h"

#include <algorithm>
#include <cstring>

namespace {

struct PresetRow
{
    WORD kind;
    WORD variants[8][6]; // angle, centre x, centre y, flags, A, B
};

// The position of a row is its cell number, and a kind can stand in several cells: 11 is in cells
// 9, 10 and 12, told apart by B (1, then 6 or 11, then 26 or 41). Reordering the rows changes the
// numbers FindGradientPreset returns.
constexpr PresetRow kPresets[kPresetCount] = {
    {0,
     {{0, 0, 0, 0, 0, 0},
      {90, 0, 0, 0, 0, 0},
      {180, 0, 0, 0, 0, 0},
      {270, 0, 0, 0, 0, 0},
      {45, 0, 0, 0, 0, 0},
      {135, 0, 0, 0, 0, 0},
      {225, 0, 0, 0, 0, 0},
      {315, 0, 0, 0, 0, 0}}},
    {1,
     {{180, 50, 50, 0, 0, 0},
      {180, 50, 20, 0, 0, 0},
      {180, 50, 80, 0, 0, 0},
      {180, 20, 50, 0, 0, 0},
      {180, 80, 50, 0, 0, 0},
      {180, 0, 100, 0, 0, 0},
      {180, 50, 100, 0, 0, 0},
      {180, 100, 100, 0, 0, 0}}},
    {2,
     {{180, 50, 50, 0, 0, 0},
      {135, 50, 50, 0, 0, 0},
      {135, 0, 0, 0, 0, 0},
      {135, 100, 0, 0, 0, 0},
      {135, 100, 100, 0, 0, 0},
      {135, 0, 100, 0, 0, 0},
      {135, 50, 0, 0, 0, 0},
      {135, 50, 100, 0, 0, 0}}},
    {3,
     {{45, 50, 50, 0, 0, 0},
      {225, 50, 50, 0, 0, 0},
      {270, 50, 50, 0, 0, 0},
      {0, 50, 50, 0, 0, 0},
      {0, 50, 100, 0, 0, 0},
      {0, 0, 100, 0, 0, 0},
      {270, 50, 100, 0, 0, 0},
      {270, 0, 100, 0, 0, 0}}},
    {6,
     {{180, 50, 50, 0, 10, 50},
      {180, 50, 50, 0, 20, 50},
      {180, 50, 50, 0, 30, 50},
      {180, 50, 50, 0, 50, 50},
      {180, 50, 50, 0, 40, 20},
      {90, 50, 50, 0, 40, 20},
      {135, 50, 50, 0, 30, 50},
      {135, 50, 50, 0, 20, 20}}},
    {8,
     {{45, 50, 50, 1, 30, 50},
      {45, 50, 50, 1, 60, 30},
      {180, 50, 50, 1, 50, 50},
      {180, 50, 50, 1, 50, 10},
      {270, 50, 50, 1, 50, 10},
      {45, 50, 50, 1, 14, 50},
      {180, 50, 50, 1, 9, 50},
      {180, 50, 50, 0, 10, 50}}},
    {7,
     {{180, 50, 50, 0, 20, 0},
      {180, 50, 50, 0, 40, 0},
      {135, 50, 50, 0, 20, 0},
      {135, 50, 50, 0, 40, 0},
      {180, 36, 50, 1, 40, 0},
      {135, 50, 31, 1, 40, 0},
      {90, 50, 38, 1, 40, 0},
      {225, 50, 31, 1, 40, 0}}},
    {12,
     {{180, 50, 50, 0, 100, 20},
      {180, 50, 50, 0, 100, 50},
      {135, 50, 50, 0, 100, 20},
      {135, 50, 50, 0, 100, 50},
      {180, 50, 50, 1, 100, 20},
      {180, 50, 50, 1, 100, 50},
      {135, 50, 50, 1, 100, 20},
      {135, 50, 50, 1, 100, 50}}},
    {5,
     {{135, 50, 50, 0, 50, 0},
      {135, 50, 50, 0, 80, 0},
      {180, 100, 100, 0, 50, 0},
      {135, 50, 50, 0, 30, 0},
      {135, 50, 50, 1, 50, 0},
      {135, 50, 50, 1, 80, 0},
      {180, 100, 100, 1, 50, 0},
      {180, 50, 50, 1, 28, 0}}},
    {11,
     {{180, 50, 50, 0, 45, 1},
      {180, 50, 50, 0, 20, 1},
      {180, 50, 100, 0, 34, 1},
      {180, 50, 100, 0, 19, 1},
      {180, 50, 50, 1, 45, 1},
      {180, 50, 50, 1, 20, 1},
      {180, 50, 100, 1, 34, 1},
      {180, 50, 100, 1, 19, 1}}},
    {11,
     {{180, 50, 50, 0, 50, 6},
      {180, 50, 50, 0, 25, 6},
      {180, 50, 50, 0, 25, 11},
      {90, 50, 50, 0, 25, 11},
      {180, 50, 50, 1, 50, 6},
      {180, 50, 50, 1, 25, 6},
      {180, 50, 50, 1, 25, 11},
      {90, 50, 50, 1, 25, 11}}},
    {9,
     {{180, 50, 50, 0, 50, 11},
      {90, 50, 50, 0, 31, 11},
      {180, 50, 50, 0, 50, 21},
      {180, 50, 50, 0, 31, 6},
      {180, 50, 50, 1, 50, 11},
      {90, 50, 50, 1, 31, 11},
      {180, 50, 50, 1, 50, 21},
      {180, 50, 50, 1, 31, 6}}},
    {11,
     {{145, 50, 50, 0, 0, 26},
      {145, 50, 50, 0, 0, 41},
      {145, 50, 50, 0, 20, 26},
      {145, 50, 50, 0, 20, 41},
      {145, 50, 50, 1, 0, 26},
      {145, 50, 50, 1, 0, 41},
      {145, 50, 50, 1, 20, 26},
      {145, 50, 50, 1, 20, 41}}},
    {10,
     {{180, 50, 50, 0, 40, 50},
      {180, 50, 50, 0, 60, 50},
      {180, 50, 50, 0, 80, 50},
      {180, 50, 50, 0, 20, 50},
      {14, 50, 50, 0, 7, 50},
      {200, 100, 100, 0, 7, 50},
      {235, 100, 100, 0, 7, 50},
      {120, 100, 100, 0, 7, 50}}},
    {13,
     {{180, 50, 50, 0, 43, 25},
      {180, 50, 50, 0, 43, 50},
      {360, 50, 50, 0, 60, 15},
      {360, 50, 50, 0, 60, 37},
      {180, 50, 50, 0, 90, 21},
      {316, 42, 0, 0, 28, 5},
      {180, 50, 0, 0, 30, 14},
      {180, 50, 0, 0, 28, 50}}},
    {4,
     {{180, 50, 50, 0, 0, 0},
      {180, 50, 50, 0, 0, 50},
      {180, 50, 50, 0, 0, 80},
      {180, 50, 50, 0, 0, 100},
      {180, 50, 50, 0, 75, 0},
      {180, 50, 50, 0, 75, 80},
      {180, 50, 50, 0, 90, 50},
      {180, 50, 50, 0, 90, 100}}},
};

// Only the first count colours belong to the list; the slots after them are zero and are not read.
// The count must not exceed the eight slots.
struct SampleRow
{
    int count;
    std::uint32_t rgb[8];
};

// The order here is the order of the samples, and an index returned by FindColorSample refers to
// it when the samples come from BuildColorSamples.
constexpr SampleRow kSamples[] = {
    {4, {0xFF5500, 0x990000, 0xFF0000, 0x0E0E0E}},
    {4, {0x00E9FF, 0x007FFF, 0x0000FF, 0x000000}},
    {3, {0x00FFE9, 0x00FF6A, 0x0E0E0E}},
    {4, {0x7F00FF, 0xFF00FF, 0xFF0094, 0x000000}},
    {7, {0x0000FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x0000FF}},
    {6, {0xFFFFFF, 0x0E0E0E, 0x7DB38F, 0x4CA4D0, 0x664400, 0x000000}},
    {6, {0x66E5FF, 0xFFFFFF, 0x007F99, 0xFFD580, 0xFF7F00, 0xFF0000}},
    {6, {0x52B7CC, 0x1F3666, 0x00D4FF, 0x33BBFF, 0x006AFF, 0xE60085}},
    {8, {0x263340, 0x99DDFF, 0x000000, 0x2E404D, 0xB3FFFF, 0x2E404D, 0x99DDFF, 0x263340}},
    {8, {0x363636, 0xFFFFFF, 0x000000, 0x404040, 0xF2F2F2, 0x404040, 0xE6E6E6, 0x363636}},
    {5, {0x990000, 0xFF5500, 0xCC0000, 0xFFAA00, 0x990000}},
    {6, {0x008000, 0x00B300, 0x009966, 0x99FFDD, 0xFFFFFF, 0x008000}},
    {6, {0x000000, 0xB3B35A, 0x0E0E0E, 0x68681A, 0x0E0E0E, 0xFFFFFF}},
    {6, {0x004005, 0x3CB300, 0x00591E, 0x0055FF, 0x00D4FF, 0x004005}},
    {5, {0x98B312, 0xFFE6FF, 0x668CFF, 0xE599FF, 0x98B312}},
    {5, {0x000000, 0x00CC88, 0x73FFE7, 0x00E6E6, 0x007F99}},
    {5, {0xFF2A00, 0x40FF9F, 0x4D5BFF, 0xFBB41C, 0x00FFFF}},
    {6, {0x00468C, 0x004C99, 0x002266, 0x0037A6, 0x007399, 0x00134D}},
    {6, {0xAAB0F2, 0x6677FF, 0xCCDDFF, 0x99BBFF, 0xD9E5FF, 0xAAB0F2}},
    {6, {0xF9FFB3, 0x8F94CC, 0xA1E6A1, 0x499EF2, 0xCCEEFF, 0xA08AE6}},
    {4, {0xFF7F00, 0x9400FF, 0x00FFFF, 0x000000}},
    {4, {0x000000, 0x0000FF, 0x00D4FF, 0x00CC00}},
    {5, {0x0080BF, 0x000000, 0x00FFFF, 0x0080BF, 0x335966}},
    {4, {0x003FFF, 0xCC0088, 0x007FFF, 0x008000}},
    {4, {0x505050, 0xFFFFEB, 0xCCB8A3, 0x5D5D5D}},
    {4, {0x696969, 0xEBFFFF, 0x7ACCCC, 0x696969}},
    {4, {0xCC7A7A, 0xCF66FF, 0xFFCCF2, 0x006633}},
    {4, {0x000000, 0x5500FF, 0x000000, 0x5500FF}},
    {4, {0x110033, 0x0099CC, 0x4D0066, 0x260033}},
    {3, {0x9966FF, 0x000000, 0xFF6699}},
    {4, {0xFF9933, 0xCCFFFF, 0xFF9933, 0xFF6699}},
    {3, {0xFF9933, 0xFFFF00, 0xFF9933}},
    {4, {0xCCCCCC, 0x006666, 0x006633, 0x7AB8CC}},
    {4, {0xCC7A29, 0xE6FF99, 0x999900, 0xCC7A29}},
    {4, {0x009900, 0x7ACC7A, 0xCCFFCC, 0x336600}},
    {4, {0x5500FF, 0x00CCFF, 0x003366, 0x002633}},
    {4, {0x0000FF, 0x00FFFF, 0xCCFF00, 0xFF0000}},
    {4, {0xFFCCFF, 0x99FFFF, 0xCCFF99, 0xFFFFEB}},
    {4, {0xFF9933, 0xFFFF99, 0x99FFFF, 0x9966FF}},
    {4, {0x00FF99, 0x00FFFF, 0x0099FF, 0x9966FF}},
    {4, {0xCCFF99, 0xFFCC99, 0xFF99E6, 0x9966FF}},
    {4, {0xFF66CC, 0xFFCCF2, 0x330066, 0x5500FF}},
    {4, {0x110033, 0x4400CC, 0x330066, 0x110033}},
    {4, {0xFF9933, 0xFFFFCC, 0x990000, 0xFF3333}},
    {4, {0xA3F4F4, 0xA3B3F4, 0xFDFDFD, 0x3FBFBF}},
    {4, {0xFAFCCE, 0xF4B3A3, 0xD65BA5, 0xD7CEFC}},
    {3, {0xBEE6BE, 0x3FBFBF, 0xE1C8F5}},
    {3, {0xFFD48E, 0x77FFFF, 0xDCFF00}},
    {4, {0x1A40FF, 0x007FFF, 0xB3F2FF, 0xB3B300}},
    {5, {0x6A0080, 0x007300, 0x00E6D2, 0x008A7E, 0x806C00}},
    {8, {0x00D924, 0xFF0094, 0x5500FF, 0x00D4FF, 0x00D924, 0xFF0094, 0x00D4FF, 0x5500FF}},
    {4, {0xFF5500, 0xFFFFFF, 0x00D4FF, 0x003FFF}},
    {8, {0xA64DFF, 0xFFFFFF, 0xE6D200, 0x00FFFF, 0xA64DFF, 0xFFFFFF, 0x00FFFF, 0xA64DFF}},
    {4, {0x009900, 0x2EC7E6, 0x0000FF, 0xFFFFFF}},
    {5, {0xFF00AA, 0xFF00FF, 0xFF00AA, 0x7F00FF, 0xFF00D4}},
    {6, {0x5500FF, 0x00AAFF, 0x007FFF, 0x0033FF, 0x00D4FF, 0x5500FF}},
    {5, {0x00D4FF, 0xA6FF4D, 0x00FFAA, 0x00FFFF, 0x00D4FF}},
    {5, {0x7F9900, 0xD9D900, 0xFFFFFF, 0xE69900, 0xFF5500}},
    {4, {0x9999FF, 0x00D4FF, 0x00AAFF, 0x00D96C}},
    {4, {0xCC001B, 0x00FFFF, 0x0000FF, 0x00FFAA}},
    {5, {0x00735F, 0x00997D, 0x00AACC, 0x0080F7, 0x009933}},
    {4, {0x3D5C99, 0x4D805E, 0x806F4D, 0x804D80}},
    {4, {0x80AAFF, 0x73E699, 0xD5B3FF, 0xE6E673}},
    {6, {0x660011, 0x66004C, 0x000000, 0xCC0022, 0x802B00, 0x660011}},
    {2, {0x53DDFF, 0xBBFFA4}},
    {2, {0xFFFF8E, 0xFFAAB9}},
    {2, {0x77FFFF, 0xE3F39A}},
    {4, {0xFFFFCC, 0xFF9933, 0xCC0000, 0x660000}},
    {4, {0xFFEBFA, 0xFF6699, 0xFF0055, 0x660033}},
    {4, {0xF2EBFF, 0xBB99FF, 0x5500FF, 0x330066}},
    {4, {0x000000, 0xFF6699, 0xFF33CC, 0xFFFFFF}},
    {3, {0x000000, 0xFF3377, 0xCCFFFF}},
    {2, {0xFAFCCE, 0xFFFFFF}},
    {2, {0xFCEACE, 0xFFFFFF}},
    {2, {0xFCD7CE, 0xFFFFFF}},
    {2, {0xFCCED7, 0xFFFFFF}},
    {2, {0xFCCEEA, 0xFFFFFF}},
    {2, {0xFACEFC, 0xFFFFFF}},
    {2, {0xEACEFC, 0xFFFFFF}},
    {2, {0xD7CEFC, 0xFFFFFF}},
    {2, {0xCED7FC, 0xFFFFFF}},
    {2, {0xCEEAFC, 0xFFFFFF}},
    {2, {0xCEFCFC, 0xFFFFFF}},
    {2, {0xCEFCEA, 0xFFFFFF}},
    {2, {0xCEFCD7, 0xFFFFFF}},
    {2, {0xD7FCCE, 0xFFFFFF}},
    {2, {0xEAFCCE, 0xFFFFFF}},
    {2, {0xD6D65B, 0xFFFFFF}},
    {2, {0xD6A55B, 0xFFFFFF}},
    {2, {0xD6745B, 0xFFFFFF}},
    {2, {0xD65B74, 0xFFFFFF}},
    {2, {0xD65BA5, 0xFFFFFF}},
    {2, {0xD65BD6, 0xFFFFFF}},
    {2, {0xA55BD6, 0xFFFFFF}},
    {2, {0x745BD6, 0xFFFFFF}},
    {2, {0x5B74D6, 0xFFFFFF}},
    {2, {0x5BA5D6, 0xFFFFFF}},
    {2, {0x5BD6D6, 0xFFFFFF}},
    {2, {0x5BD6A5, 0xFFFFFF}},
    {2, {0x5BD674, 0xFFFFFF}},
    {2, {0x74D65B, 0xFFFFFF}},
    {2, {0xA5D65B, 0xFFFFFF}},
    {2, {0xBFBF3F, 0xFFFFFF}},
    {2, {0xBF8C3F, 0xFFFFFF}},
    {2, {0xBF593F, 0xFFFFFF}},
    {2, {0xBF3F59, 0xFFFFFF}},
    {2, {0xBF3F8C, 0xFFFFFF}},
    {2, {0xBF3FBF, 0xFFFFFF}},
    {2, {0x8C3FBF, 0xFFFFFF}},
    {2, {0x593FBF, 0xFFFFFF}},
    {2, {0x3F59BF, 0xFFFFFF}},
    {2, {0x3F8CBF, 0xFFFFFF}},
    {2, {0x3FBFBF, 0xFFFFFF}},
    {2, {0x3FBF8C, 0xFFFFFF}},
    {2, {0x3FBF59, 0xFFFFFF}},
    {2, {0x59BF5D, 0xFFFFFF}},
    {2, {0x8CBF3F, 0xFFFFFF}},
    {2, {0x1900E1, 0x1B6000}},
    {3, {0xB20009, 0x0000FF, 0x00FFFF}},
    {2, {0xFF0064, 0x007CFF}},
    {3, {0xB8010B, 0x00FFFF, 0xB8010B}},
    {3, {0x026EFF, 0x00FFFF, 0x026EFF}},
    {3, {0x6C196F, 0x1B6000, 0x007CFD}},
    {4, {0x00E6F9, 0x6C156F, 0x007CFD, 0x742800}},
    {4, {0x144697, 0xC5D8FB, 0x162E6C, 0xCDDBEF}},
    {5, {0xCC8928, 0xFFFFFF, 0x006A90, 0x009FD9, 0xFFFFFF}},
};

std::vector<GradientPreset> MakePresetTable()
{
    // The vector zeroes its 16 x 18 = 288 entries. The loops fill variants 0 to 7 of each cell, so
    // variants 8 to 17 stay all zero.
    std::vector<GradientPreset> table(static_cast<std::size_t>(kPresetCount * kPresetVariants));
    for (int cell = 0; cell < kPresetCount; ++cell) {
        for (int v = 0; v < 8; ++v) {
            const WORD* words = kPresets[cell].variants[v];
            // Cell 2, variant 3 lands at 2 x 18 + 3 = 39 with kind 2, angle 135 and centre 100, 0.
            // The two closing zeros are reserved and paramC, for which the source rows have no
            // column.
            table[static_cast<std::size_t>(cell * kPresetVariants + v)] = {
                kPresets[cell].kind, words[0], words[1], words[2], words[3], words[4], words[5], 0, 0};
        }
    }
    return table;
}

} // namespace

// Copies bytes instead of casting the pointer, because the two structs are unrelated types. The
// header asserts that the sizes agree, not that each field lines up, so a field has to be moved in
// both structs together.
GRADIENT_STYLE GradientOfFill(const FILL_STYLE& fill)
{
    GRADIENT_STYLE gradient;
    std::memcpy(&gradient, reinterpret_cast<const std::uint8_t*>(&fill) + kGradientBlockOffset,
                sizeof gradient);
    return gradient;
}

// Overwrites everything from the gradient kind to the end of the record; the fill kind, the hatch
// kind and the two plain colours before it are left alone.
void SetGradientOfFill(FILL_STYLE& fill, const GRADIENT_STYLE& gradient)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&fill) + kGradientBlockOffset, &gradient, sizeof gradient);
}

GRADIENT_STYLE GradientOfTextFill(const TEXT_FILL& fill, const GRADIENT_STYLE& base)
{
    GRADIENT_STYLE g = base;
    g.kind = fill.gradShape;
    g.angle = fill.gradAngle;
    g.centerX = fill.gradOffsetX;
    g.centerY = fill.gradOffsetY;
    // The count is taken as stored, even when out of range; MakeGradientFill limits it before
    // indexing and FindColorSample rejects it.
    g.stopCount = fill.gradColorNum;
    for (int i = 0; i < 8; ++i) {
        g.positions[i] = fill.gradColorPos[i];
        g.colors[i] = fill.gradColorTbl[i];
    }
    // The five extra words map by position, in the same order as in GradientWords;
    // SetGradientOfTextFill has to mirror it or a round trip would swap parameters.
    g.flags = fill.gradExParam[0];
    g.paramA = fill.gradExParam[1];
    g.paramB = fill.gradExParam[2];
    g.reserved = fill.gradExParam[3];
    g.paramC = fill.gradExParam[4];
    return g;
}

void SetGradientOfTextFill(TEXT_FILL& fill, const GRADIENT_STYLE& g)
{
    fill.gradShape = g.kind;
    fill.gradAngle = g.angle;
    fill.gradOffsetX = g.centerX;
    fill.gradOffsetY = g.centerY;
    // Written back with 2 to 8 stops whatever the record held.
    fill.gradColorNum = static_cast<WORD>(ReadableStopCount(g.stopCount));
    // All eight slots are written whatever the count, so no stop of an earlier gradient remains in
    // the record.
    for (int i = 0; i < 8; ++i) {
        // Clamped before narrowing: -5 would wrap to 65531 in 16 bits, but is stored as 0, and 130
        // is stored as 100.
        fill.gradColorPos[i] = static_cast<WORD>(std::clamp(g.positions[i], 0, 100));
        fill.gradColorTbl[i] = g.colors[i];
    }
    fill.gradExParam[0] = g.flags;
    fill.gradExParam[1] = g.paramA;
    fill.gradExParam[2] = g.paramB;
    fill.gradExParam[3] = g.reserved;
    fill.gradExParam[4] = g.paramC;
}

// A count of 0 gives 2 and one of 12 gives 8, so the result minus one is an index from 1 to 7 that
// fits the eight-stop arrays.
int ReadableStopCount(int count)
{
    return std::clamp(count, 2, 8);
}

FILL_STYLE MakeGradientFill(const GRADIENT_STYLE& gradient, int resolution)
{
    FILL_STYLE fill;
    fill.kind = 3;
    fill.hatchKind = 0;
    fill.color = gradient.colors[0];
    // The limited count picks the last colour: a stored count of 0 reads colors[1], one of 12
    // reads colors[7].
    fill.hatchColor = gradient.colors[ReadableStopCount(gradient.stopCount) - 1];
    // A copy, so the caller's gradient keeps its own angle, resolution and repeat count. The stop
    // count goes into the fill as it is, even when out of range.
    GRADIENT_STYLE shown = gradient;
    shown.angle = -gradient.angle;
    shown.resolution = resolution;
    shown.repeatCount = 1;
    SetGradientOfFill(fill, shown);
    return fill;
}

// Hands out pointers into a table that is built on the first call and not changed afterwards, so
// callers may keep them. Variants 8 to 17 are in range and give an all-zero entry, not null.
const GradientPreset* GradientPresetAt(int cell, int variant)
{
    static const std::vector<GradientPreset> table = MakePresetTable();
    // Each number needs its own test: cell 0 with variant 18 would otherwise give index 18, which
    // is variant 0 of cell 1.
    if (cell < 0 || cell >= kPresetCount || variant < 0 || variant >= kPresetVariants)
        return nullptr;
    return &table[static_cast<std::size_t>(cell * kPresetVariants + variant)];
}

// FindGradientPreset compares the words in this order, so the two have to change together.
void GradientWords(const GRADIENT_STYLE& gradient, WORD words[5])
{
    words[0] = gradient.flags;
    words[1] = gradient.paramA;
    words[2] = gradient.paramB;
    words[3] = gradient.reserved;
    words[4] = gradient.paramC;
}

// Returns the cell only; which variant matched is not reported. Kind 11 with the words 0, 25, 11,
// 0, 0 finds nothing in variants 0 and 1 of any cell, then matches variant 2 of cell 10 and gives
// 10.
int FindGradientPreset(int kind, const WORD words[5])
{
    // Variants 8 to 11 are zero rows. They match only kind 0 with zero words, which variant 0 of
    // cell 0 has already caught, so they do not change the result.
    for (int v = 0; v < kPresetSearchedVariants; ++v) {
        for (int cell = 0; cell < kPresetCount; ++cell) {
            // GradientPresetAt gives null only outside its 16 cells and 18 variants, and both
            // loops stay below these limits, so no null test is needed.
            const GradientPreset& p = *GradientPresetAt(cell, v);
            if (p.kind == kind && p.flags == words[0] && p.paramA == words[1] && p.paramB == words[2] &&
                p.reserved == words[3] && p.paramC == words[4])
                return cell;
        }
    }
    return -1;
}

// The 16-bit preset values widen without loss. Afterwards GradientWords and FindGradientPreset
// lead back to the preset's cell, as no two cells share a kind and the same words.
void ApplyGradientPreset(const GradientPreset& preset, GRADIENT_STYLE& gradient)
{
    gradient.kind = preset.kind;
    gradient.angle = preset.angle;
    gradient.centerX = preset.centerX;
    gradient.centerY = preset.centerY;
    gradient.flags = preset.flags;
    gradient.paramA = preset.paramA;
    gradient.paramB = preset.paramB;
    gradient.reserved = preset.reserved;
    gradient.paramC = preset.paramC;
}

const std::vector<GradientColorSample>& GradientColorSamples()
{
    // The lambda runs once, on the first call. Later calls return the same vector, so references
    // to it stay good.
    static const std::vector<GradientColorSample> samples = [] {
        std::vector<GradientColorSample> made;
        for (const SampleRow& row : kSamples) {
            // The empty braces zero all eight colours, so the slots past the count hold 0.
            GradientColorSample sample{row.count, {}};
            // The shifts bind tighter than the masks. 0xFF5500 gives red 255, green 85 and blue 0,
            // which RGB packs with red in the lowest byte, as 0x0055FF.
            for (int i = 0; i < row.count; ++i)
                sample.colors[i] = RGB(row.rgb[i] >> 16 & 0xFF, row.rgb[i] >> 8 & 0xFF, row.rgb[i] & 0xFF);
            made.push_back(sample);
        }
        return made;
    }();
    return samples;
}

std::vector<GRADIENT_STYLE> BuildColorSamples(const GRADIENT_STYLE& base)
{
    std::vector<GRADIENT_STYLE> samples;
    samples.reserve(GradientColorSamples().size());
    for (const GradientColorSample& list : GradientColorSamples()) {
        // Stop slots beyond the new count keep what base held there; FindColorSample does not look
        // at them.
        GRADIENT_STYLE sample = base;
        const int k = list.count;
        sample.stopCount = k;
        for (int i = 0; i < k; ++i) {
            // Four stops give 0, 33, 66 and 100. The last is set to 100 outright, because rounding
            // in the division could leave the product just short of 100 and truncation would then
            // make it 99.
            sample.positions[i] = i == k - 1 ? 100 : static_cast<int>(100.0 / (k - 1) * i);
            sample.colors[i] = list.colors[i];
        }
        sample.repeatCount = 1;
        samples.push_back(sample);
    }
    return samples;
}

// Compares the stops as a set, since inner stops need not be in position order: stops at 0, 100,
// 33 and 66 match a sample with 0, 33, 66 and 100 if the colours at these positions agree too.
int FindColorSample(const std::vector<GRADIENT_STYLE>& samples, const GRADIENT_STYLE& current)
{
    const int count = current.stopCount;
    // The loops below index both eight-slot arrays up to this count, so it has to be tested first.
    if (count < 2 || count > 8)
        return -1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const GRADIENT_STYLE& sample = samples[i];
        if (sample.stopCount != count)
            continue;
        bool all = true;
        // Each stop of current needs a partner with the same position and exactly the same colour;
        // the first one without a partner ends the check of this sample.
        for (int s = 0; s < count && all; ++s) {
            bool found = false;
            for (int t = 0; t < count && !found; ++t)
                found = sample.positions[t] == current.positions[s] && sample.colors[t] == current.colors[s];
            all = found;
        }
        if (all)
            return static_cast<int>(i);
    }
    return -1;
}
