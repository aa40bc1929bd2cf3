#pragma once

#include <QImage>
#include <QSize>

// The pictures of the transform page's pattern grid, drawn from the deformation presets: the target
// envelope of each pattern filled on white, twice as wide as high. Per-character patterns 0 to 60 are
// the preset rows; block patterns 0 to 11 stand for the rows they remap to.
class DeformPictures
{
public:
    static constexpr int kCharPatterns = 61;
    static constexpr int kBlockPatterns = 12;
    // The picture ids of the two families, in pattern order.
    static const int kCharPictureIds[kCharPatterns];
    static const int kBlockPictureIds[kBlockPatterns];
    static constexpr QSize kSize{100, 50};

    // family 1 per character, 2 block; a null image for a pattern outside the family.
    static QImage Picture(int family, int pattern, QSize size = kSize);
    // The preset row a pattern draws; -1 when there is none.
    static int PresetRow(int family, int pattern);
};
