/*
 * Works out label rectangles in whole units and brings two kinds of form record into one common
 * description.
 */
#include "model/LabelShape.h"

// The square takes the longer side and shares the centre: 100 by 60 grows by 20 above and below.
RECT LabelCircleSquare(int left, int top, int right, int bottom)
{
    const int width = right - left;
    const int height = bottom - top;
    if (height < width) {
        const int d = (width - height) / 2;
        return RECT{left, top - d, right, bottom + d};
    }
    const int d = (height - width) / 2;
    return RECT{left - d, top, right + d, bottom};
}

RECT CentredLabelRect(int width, int height)
{
    // Halves round toward zero, so width 5 runs from -2 to 3 and the full size is kept.
    const int left = -(width / 2);
    const int top = -(height / 2);
    return RECT{left, top, left + width, top + height};
}

LabelRecordInfo MakeLabelRecordInfo(const FORMDATA_FIXED& record)
{
    LabelRecordInfo info;
    info.shape = record.shape;
    info.width = record.width;
    info.height = record.height;
    info.bleed = record.bleed;
    info.holeDiameter = record.hole.diameter;
    // Points into the record, which must outlive the result.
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
