#pragma once

#include "forms/FormRecords.h"
#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <cstdint>
#include <vector>

namespace platform {
class DeviceContext;
}

// The shape code of a label: the first integer of a paper form's layout record, and the kind of a
// decoration record. Codes the table does not name draw and clip as rectangles.
enum LABEL_SHAPE : std::int32_t
{
    LABEL_SHAPE_ELLIPSE = 0, // its hole may come from a first decoration record of kind 4
    LABEL_SHAPE_RECT1 = 1,
    LABEL_SHAPE_RECT2 = 2,
    LABEL_SHAPE_RECT3 = 3,
    LABEL_SHAPE_DISC = 4,       // ellipse
    LABEL_SHAPE_RECT = 5,       // plain sheet and default
    LABEL_SHAPE_LINE = 6,       // decoration records: top-left to bottom-right
    LABEL_SHAPE_ROUND_RECT = 7, // corner ellipses of a fifth of width and height
    LABEL_SHAPE_CIRCLE_CUT = 8, // rectangle cut by the circle of its longer side
};

// The decoration kind whose rectangle is the hole of a shape-0 label.
constexpr std::int32_t LABEL_DECO_HOLE = 4;

// Only a shape-0 label takes a hole from its first decoration record, and only from one of kind 4:
// the clip of the page and the covering of a printed label go by the same rule.
inline bool IsDecoHoleCase(int shape, const FORMDATA_DECO* deco)
{
    return shape == LABEL_SHAPE_ELLIPSE && deco && deco->kind == LABEL_DECO_HOLE;
}

inline bool IsEllipticLabelShape(int shape)
{
    return shape == LABEL_SHAPE_ELLIPSE || shape == LABEL_SHAPE_DISC;
}

// Integer arithmetic on sizes read from files saturates instead of overflowing.
int SaturateToInt(std::int64_t v);

// Moves dc's window origin onto a label as CPondrelDoc::MoveOriginToLabel does, with every coordinate
// held within a range no real sheet leaves, so that a damaged form cannot overflow the origin.
void MoveOriginToLabelHeld(platform::DeviceContext& dc, POINT windowOrigin, DRect paperRect, DPoint labelPos,
                           DPoint labelSize);

// The square of the circle that cuts a shape-8 label: the circle's diameter is the longer side and
// its centre the rectangle's.
RECT LabelCircleSquare(int left, int top, int right, int bottom);

// The label rectangle centred on the origin for integer sizes: left = -(w/2), right = left + w.
RECT CentredLabelRect(int width, int height);

// What the drawing reads of the layout record behind a page (Fixed or Free); a plain sheet has none.
struct LabelRecordInfo
{
    std::int32_t shape = LABEL_SHAPE_RECT;
    double width = 0.0;
    double height = 0.0;
    std::uint32_t bleed = 0; // hundredths of a document unit
    double holeDiameter = 0.0;
    const std::vector<FORMDATA_DECO>* decos = nullptr;

    // The bleed in whole document units.
    int BleedMargin() const { return static_cast<int>(bleed / 100u); }
    // The first decoration record, or null.
    const FORMDATA_DECO* FirstDeco() const { return decos && !decos->empty() ? &decos->front() : nullptr; }
};

LabelRecordInfo MakeLabelRecordInfo(const FORMDATA_FIXED& record);
LabelRecordInfo MakeLabelRecordInfo(const FORMDATA_FREE& record);
