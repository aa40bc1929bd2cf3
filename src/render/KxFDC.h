#pragma once

#include "platform/geometry/Geometry.h"
#include "records/StyleRecords.h"
#include "render/FDC.h"

class ImageItemSource;
struct IMAGE_EFFECT;

// The drawing context parts draw through: it loads the whole drawing state from a part's style
// records in one call, or takes the fixed style of rubber-band outlines.
class CKxFDC : public CFDC
{
public:
    explicit CKxFDC(const platform::DeviceContext& dc);
    ~CKxFDC() override;

    // Any argument may be null. Line kind, arrow ends and fill kind are cleared first; other values
    // that the records given do not set carry over from the previous load. The image item's picture
    // is borrowed, its mask copied.
    void SetStyles(const LINE_STYLE* line, const ARROW_STYLE* arrow, const FILL_STYLE* fill,
                   ImageItemSource* imageItem, const IMAGE_EFFECT* imageEffect);
    // White dotted one-pixel outlines without arrowheads or fill, meant for the exclusive-or pen, so
    // that drawing an outline twice removes it.
    void SetTrackingStyle();
    // rect turned by angle (degrees) about the centre, filled and stroked with the current state.
    // Answers what the stroke answers: false when there is no line to draw.
    bool FillRotatedRect(const DRect& rect, double angle, DPoint rotationCentre);
};

// Writes the style records' default values into the records given; null ones are skipped. Stops 2 to
// 7 of the fill record are left as they are.
void SetDefaultStyles(LINE_STYLE* line, ARROW_STYLE* arrow, FILL_STYLE* fill);
