/*
 * Answers which label record belongs to a page, and gives the page and label drawing calls their
 * neutral results. GetLabelRecordInfo picks the record source from m_formData, fixed before free,
 * and converts the record it finds into the common LabelRecordInfo. The drawing and clipping
 * methods leave the device context untouched, the region builders and DrawTileMarks answer false,
 * and SetLabelClip reports a rectangle.
 */
#include "model/PondrelDoc.h"

#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "model/LabelShape.h"
#include "platform/gdi/DeviceContext.h"

void CPondrelDoc::DrawPageContents(platform::DeviceContext& dc, CKxPartsContainer* page, int mode,
                                   CKxEventDefine* ctx, const DPoint* labelPos, const DPoint* labelSize,
                                   int frameWidth)
{
    (void)dc, (void)page, (void)mode, (void)ctx, (void)labelPos, (void)labelSize, (void)frameWidth;
}

void CPondrelDoc::DrawBackground(platform::DeviceContext& dc, CKxPartsContainer* page)
{
    (void)dc, (void)page;
}

void CPondrelDoc::DrawLabelFrameAndGuides(platform::DeviceContext& dc, CKxPartsContainer* page, bool whiteFill)
{
    (void)dc, (void)page, (void)whiteFill;
}

void CPondrelDoc::SetLabelClip(platform::DeviceContext& dc, CKxPartsContainer* page, int* shapeOut, int mode)
{
    (void)dc, (void)page, (void)mode;
    // shapeOut is optional; when given it receives LABEL_SHAPE_RECT whatever the page or mode, so
    // the caller's variable is set although no clip is selected.
    if (shapeOut)
        *shapeOut = LABEL_SHAPE_RECT;
}

bool CPondrelDoc::DrawTileMarks(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    (void)dc, (void)ctx;
    return false;
}

void CPondrelDoc::DrawLabelShape(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                                 int shape, int style, const platform::Brush* brush)
{
    (void)dc, (void)left, (void)top, (void)right, (void)bottom, (void)shape, (void)style, (void)brush;
}

bool CPondrelDoc::CreateLabelShapeRegion(platform::DeviceContext& dc, platform::Region& rgn, int width,
                                         int height, int shape, int margin, const FORMDATA_DECO* deco,
                                         const double* holeDiameter)
{
    (void)dc, (void)rgn, (void)width, (void)height, (void)shape, (void)margin, (void)deco, (void)holeDiameter;
    // rgn stays as the caller passed it, so false means there is no new region to use.
    return false;
}

bool CPondrelDoc::CreateLabelClipRegion(platform::DeviceContext& dc, platform::Region& rgn, int width,
                                        int height, int shape, int margin, int mode, const FORMDATA_DECO* deco,
                                        const double* holeDiameter)
{
    (void)dc, (void)rgn, (void)width, (void)height, (void)shape, (void)margin, (void)mode, (void)deco,
        (void)holeDiameter;
    return false;
}

void CPondrelDoc::DrawLabelFrames(platform::DeviceContext& dc, CKxPartsContainer* page, int width, int style,
                                  const platform::Brush* brush)
{
    (void)dc, (void)page, (void)width, (void)style, (void)brush;
}

void CPondrelDoc::DrawLabelOutline(platform::DeviceContext& dc, int labelIndex, const platform::Brush* brush)
{
    (void)dc, (void)labelIndex, (void)brush;
}

void CPondrelDoc::DrawLabelAreaGuides(platform::DeviceContext& dc, CKxPartsContainer* page,
                                      const DPoint* pageSize, const platform::Brush* brush)
{
    (void)dc, (void)page, (void)pageSize, (void)brush;
}

void CPondrelDoc::SetSheetLabelClip(platform::DeviceContext& dc, CKxPartsContainer* page, int labelIndex,
                                    double x, double y, double width, double height, int shape)
{
    (void)dc, (void)page, (void)labelIndex, (void)x, (void)y, (void)width, (void)height, (void)shape;
}

void CPondrelDoc::SetLabelBleedClip(platform::DeviceContext& dc, CKxPartsContainer* page, int labelIndex)
{
    (void)dc, (void)page, (void)labelIndex;
}

// Fills out only when the answer is true; on false it keeps what the caller had, so the result
// must be checked before out is read. out itself must not be null, since it is written without a
// test.
bool CPondrelDoc::GetLabelRecordInfo(const CKxPartsContainer* page, LabelRecordInfo* out) const
{
    // A fixed form is settled inside this branch: when no record is found for the page, the answer
    // is false and the free records are not tried.
    if (m_formData.IsFixed()) {
        if (const FORMDATA_FIXED* r = GetFixedLabelRecord(page)) {
            *out = MakeLabelRecordInfo(*r);
            return true;
        }
        return false;
    }
    if (m_formData.IsFree()) {
        if (const FORMDATA_FREE* r = GetFreeLabelRecord(page)) {
            *out = MakeLabelRecordInfo(*r);
            return true;
        }
    }
    return false;
}
