/*
 * Helpers that keep label geometry within range when the sizes come from files. Integer sums are
 * formed in 64 bits and clamped back to int, while doubles are limited before CPondrelDoc turns
 * them into a window origin. The two MakeLabelRecordInfo overloads bring Fixed and Free records to
 * one form.
 */
#include "document/LabelShape.h"

#include "document/PondrelDoc.h"

#include <algorithm>
#include <climits>

int SaturateToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

namespace {

// Ten kilometres in document units.
constexpr double kHeldCoordinate = 1e8;

double Held(double v)
{
    // NaN is the one value unequal to itself; clamp would pass it through, so it becomes 0.
    return v == v ? std::clamp(v, -kHeldCoordinate, kHeldCoordinate) : 0.0;
}

} // namespace

void MoveOriginToLabelHeld(platform::DeviceContext& dc, POINT windowOrigin, DRect paperRect, DPoint labelPos,
                           DPoint labelSize)
{
    const DRect paper{Held(paperRect.left), Held(paperRect.top), Held(paperRect.right),
                      Held(paperRect.bottom)};
    CPondrelDoc::MoveOriginToLabel(dc, windowOrigin, paper, DPoint{Held(labelPos.x), Held(labelPos.y)},
                                   DPoint{Held(labelSize.x), Held(labelSize.y)});
}

RECT LabelCircleSquare(int left, int top, int right, int bottom)
{
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    if (height < width) {
        // For a rectangle 0, 0, 100, 60, d is 20 and the square runs from -20 to 80 vertically.
        const std::int64_t d = (width - height) / 2;
        return RECT{left, SaturateToInt(top - d), right, SaturateToInt(bottom + d)};
    }
    const std::int64_t d = (height - width) / 2;
    return RECT{SaturateToInt(left - d), top, SaturateToInt(right + d), bottom};
}

RECT CentredLabelRect(int width, int height)
{
    // Halving drops the remainder, so the odd unit falls to the right or bottom: width 7 gives -3
    // to 4.
    const int left = -(width / 2);
    const int top = -(height / 2);
    return RECT{left, top, SaturateToInt(std::int64_t{left} + width),
                SaturateToInt(std::int64_t{top} + height)};
}

LabelRecordInfo MakeLabelRecordInfo(const FORMDATA_FIXED& record)
{
    LabelRecordInfo info;
    info.shape = record.shape;
    info.width = record.width;
    info.height = record.height;
    info.bleed = record.bleed;
    info.holeDiameter = record.hole.diameter;
    // Points into the record instead of copying, so the record must outlive the info and keep its
    // decos unchanged.
    info.decos = &record.decos;
    return info;
}

LabelRecordInfo MakeLabelRecordInfo(const FORMDATA_FREE& record)
{
    LabelRecordInfo info;
    info.shape = record.shape;
    info.width = record.width;
    info.height = record.height;
    info.bleed = record.bleed;
    info.holeDiameter = record.hole.diameter;
    info.decos = &record.decos;
    return info;
}
