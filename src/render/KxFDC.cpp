/*
 * Turns line, arrow, fill and image records into the settings of a drawing context and draws
 * rotated rectangles with them. FillRotatedRect uses whatever settings SetStyles or
 * SetTrackingStyle left last, so one of them comes first. SetStyles copies the values out of the
 * records and keeps no pointer to them, while SetDefaultStyles works on the records themselves.
 */
#include "render/KxFDC.h"

#include "image/DIB.h"
#include "records/ImageEffect.h"
#include "render/ImageItemSource.h"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// The full opening angle of an arrowhead for an angle mode.
double HeadAngle(const ARROW_STYLE& arrow)
{
    switch (arrow.angleMode) {
    case 0:
        return 15.0;
    case 1:
        return 30.0;
    case 2:
        return 45.0;
    case 3:
        return 60.0;
    default:
        return arrow.angle;
    }
}

// The arrowhead length for a size mode, from the line width raised to 5.
double HeadLength(const ARROW_STYLE& arrow, double lineWidth)
{
    // A width that is not a number counts as below 5 too.
    const double base = lineWidth >= 5.0 ? lineWidth : 5.0;
    // Width 2 counts as 5, so mode 1 gives 10 and mode 2 gives 15; width 8 gives 16 and 24. Mode 3
    // ignores the width.
    switch (arrow.lengthMode) {
    case 0:
        return base;
    case 2:
        return base * 3.0;
    case 3:
        return arrow.length;
    default:
        return base * 2.0;
    }
}

} // namespace

CKxFDC::CKxFDC(const platform::DeviceContext& dc) : CFDC(dc) {}

CKxFDC::~CKxFDC() = default;

void CKxFDC::SetStyles(const LINE_STYLE* line, const ARROW_STYLE* arrow, const FILL_STYLE* fill,
                       ImageItemSource* imageItem, const IMAGE_EFFECT* imageEffect)
{
    // Cleared first, so that a null line or fill switches that part off instead of keeping the
    // kind of an earlier call. An arrow without a line is ignored.
    m_lineKind = 0;
    m_arrowEnds = 0;
    m_fillKind = 0;

    if (line) {
        m_lineKind = line->kind;
        m_lineWidth = line->width;
        m_lineColor = line->color;
        if (arrow) {
            m_arrowEnds = arrow->ends;
            m_arrowKind = arrow->headKind;
            m_arrowAngle = HeadAngle(*arrow);
            m_arrowLength = HeadLength(*arrow, line->width);
        }
    }

    if (fill) {
        m_fillKind = fill->kind;
        m_hatchKind = fill->hatchKind;
        // Other kinds leave the colours of an earlier call in place.
        if (fill->kind == 1 || fill->kind == 2)
            m_fillColor = fill->color;
        if (fill->kind == 2)
            m_hatchColor = fill->hatchColor;
        m_gradientKind = fill->gradientKind;
        m_gradientResolution = fill->gradientResolution;
        m_gradientAngle = fill->gradientAngle;
        m_gradientCenterX = fill->gradientCenter.x;
        m_gradientCenterY = fill->gradientCenter.y;
        static_assert(sizeof(m_gradientBlock) == sizeof(fill->gradientExParam));
        std::memcpy(m_gradientBlock, fill->gradientExParam, sizeof(m_gradientBlock));
        m_stopCount = fill->stopCount;
        // A damaged count copies no more stops than there are; Normalize mends the count itself.
        const int stops = std::clamp(fill->stopCount, 0, 8);
        std::copy_n(fill->stopPositions, stops, m_stopPositions);
        std::copy_n(fill->stopColors, stops, m_stopColors);
        m_repeatCount = fill->repeatCount;

        // Drops the picture and percentages of an earlier call, so that an item without a picture
        // or an effect does not inherit them.
        SetFillImage(nullptr, MASK_INFO{});
        m_imageSizePercentX = 100;
        m_imageSizePercentY = 100;
        m_imageOffsetPercentX = 0;
        m_imageOffsetPercentY = 0;

        if (imageItem) {
            const CDIB* dib = imageItem->GetDib();
            if (imageEffect) {
                m_imageSizePercentX = imageEffect->clipWidthPct;
                m_imageSizePercentY = imageEffect->clipHeightPct;
                m_imageOffsetPercentX = imageEffect->clipOffsetXPct;
                m_imageOffsetPercentY = imageEffect->clipOffsetYPct;
            }
            if (dib)
                SetFillImage(dib->m_hDib, CDIB::DuplicateMask(dib->m_mask));
        }
    }

    // Comes last because it works on the values copied above.
    Normalize();
}

void CKxFDC::SetTrackingStyle()
{
    m_lineKind = 2;
    m_lineWidth = 0.0;
    m_lineColor = 0xFFFFFF;
    m_arrowEnds = 0;
    m_fillKind = 0;
}

bool CKxFDC::FillRotatedRect(const DRect& rect, double angle, DPoint rotationCentre)
{
    angle = NormalizeDegrees(angle);
    DPoint corners[4];
    RectToQuad(rect.left, rect.top, rect.right, rect.bottom, corners);
    RotatePoints(angle * kDegree, rotationCentre, corners, 4);
    // Filling comes first so that the outline lies on top. The fill takes the turned corners
    // together with the original rectangle and the angle in degrees, whereas RotatePoints takes
    // radians. Only the outline's result is returned.
    FillPolygon(corners, 4, rect, angle, rotationCentre);
    return DrawPolyline(corners, 4, true);
}

void SetDefaultStyles(LINE_STYLE* line, ARROW_STYLE* arrow, FILL_STYLE* fill)
{
    if (line) {
        line->kind = 1;
        line->width = 0.0;
        line->color = 0;
    }
    if (arrow) {
        arrow->headKind = 0;
        arrow->ends = 0;
        // Mode 1 already means 30 degrees, and length mode 1 gives 10 for the default width 0, so
        // the stored angle and length count only once the modes select them.
        arrow->angleMode = 1;
        arrow->angle = 30;
        arrow->lengthMode = 1;
        arrow->length = 15.0;
    }
    if (fill) {
        fill->kind = 0;
        fill->hatchKind = 0;
        fill->color = 0;
        fill->hatchColor = 0xFFFFFF;
        fill->gradientKind = 0;
        fill->gradientResolution = 256;
        fill->gradientAngle = 0.0;
        fill->gradientCenter = DPoint{};
        std::fill(std::begin(fill->gradientExParam), std::end(fill->gradientExParam), WORD{0});
        // Black at 0 to white at 100; the six slots beyond the count keep their old contents.
        fill->stopCount = 2;
        fill->stopPositions[0] = 0;
        fill->stopPositions[1] = 100;
        fill->stopColors[0] = 0;
        fill->stopColors[1] = 0xFFFFFF;
        fill->repeatCount = 1;
    }
}
