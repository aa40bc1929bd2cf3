#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"
#include "records/ImageEffect.h"
#include "records/StyleRecords.h"

#include <functional>
#include <vector>

class CKxEventDefine;
class CKxFDC;
class CKxImageItem;
class CKxParts;

namespace platform {
class Archive;
class DeviceContext;
} // namespace platform

// What the polygon and Bezier parts do alike: they place their points in the same box, mirror and turn
// their gradients the same way, hold their picture fill the same way and invalidate the same area. The
// line and figure parts use the margin, invalidation and stroke attribute pieces as well.

// Scales the points' box about (fx, fy) and places the points in the new box with the absolute
// factors, so that a negative factor moves the shape across the fixed point without mirroring it.
void ScaleOutlinePoints(DPoint* points, int count, double sx, double sy, double fx, double fy);
// Mirrors the points inside their box; the gradient of fill follows by its gradient kind.
void FlipOutlinePoints(DPoint* points, int count, FILL_STYLE& fill, bool horizontal);
// A gradient fill turns along with its shape.
void TurnGradientWithShape(FILL_STYLE& fill, double degrees);
// 0.6 of the line width, plus the arrowhead length while the shape is drawn open with arrowheads.
double OutlineMargin(const LINE_STYLE& line, const ARROW_STYLE& arrow, bool open);
// The graphic parts' invalidation with the part's outer quad: the quad grown by one and a half handles,
// upright when the context does not use the part's own frame, in device units.
void InvalidateOuterQuad(CKxParts& part, CKxEventDefine* ctx, bool erase = true);
// A copy of the part's points for feedback; empty when there are none or no memory for them.
std::vector<DPoint> CopyPartPoints(CKxParts& part);
// Draws shape with the tracking style by exclusive-or on the context's view, so a second pass erases it.
void DrawTrackingFeedback(CKxEventDefine* ctx, const std::function<void(CKxFDC&)>& shape);

// Attribute kinds of both parts: get 1 (answers without data), 10 fill, 12 fill colour (index 0) or
// hatch colour (index 1) as a COLORREF, 20 line; set 1 (changes nothing), 10 fill, 20 line, 30 arrow.
constexpr int kOutlineAttrFillColor = 12;
bool GetOutlineAttribute(int kind, void* data, int index, const LINE_STYLE& line, const FILL_STYLE& fill);
bool SetOutlineAttribute(int kind, const void* data, LINE_STYLE& line, ARROW_STYLE& arrow, FILL_STYLE& fill);

// The stroke's attributes of the line and figure parts (data not null): get 20 line and, where the part
// gives arrow (arrow not null), 30 arrow; set 13 colour map over the line colour, 20 line, 30 arrow.
// Other kinds answer false.
bool GetStrokeAttribute(int kind, void* data, const LINE_STYLE& line, const ARROW_STYLE* arrow);
bool SetStrokeAttribute(int kind, const void* data, LINE_STYLE& line, ARROW_STYLE& arrow);

// Maps the points from their box into (left, top, right, bottom) with truncated offsets. False, with
// nothing mapped, when the box has no width or no height.
bool MapPointsToRect(const DPoint* points, int count, int left, int top, int right, int bottom, POINT* out);

// Writes item's record, or the empty item record when the part holds none, since readers expect one
// after a picture fill.
void StoreFillItem(platform::Archive& ar, CKxImageItem* item);
// A new item (use count 1) read from the archive; throws the memory error when none can be made.
CKxImageItem* LoadFillItem(platform::Archive& ar);
// The holder's slot takes item with use count 1 (the same item: nothing; null: the old one let go of).
void AdoptFillItem(CKxImageItem*& slot, CKxImageItem* item);
// The item a copy holds: the same one with one more holder, or a deep copy with use count 1. False
// when the copy cannot be made.
bool CopyFillItem(CKxImageItem* item, bool share, CKxImageItem*& out);

// Replaces the line, fill, hatch and gradient stop colours by their print-gamma values for as long as it
// lives, and puts the old values back when it goes, also when the drawing throws.
class PrintColorSwap
{
public:
    PrintColorSwap(LINE_STYLE& line, FILL_STYLE& fill, bool printing);
    ~PrintColorSwap();
    PrintColorSwap(const PrintColorSwap&) = delete;
    PrintColorSwap& operator=(const PrintColorSwap&) = delete;

private:
    LINE_STYLE& m_line;
    FILL_STYLE& m_fill;
    LINE_STYLE m_savedLine{};
    FILL_STYLE m_savedFill{};
    bool m_active;
};

// The drawing's copy of the fill: the angle negated and, on screen, the gradient resolution 256.
FILL_STYLE PrepareDrawFill(const FILL_STYLE& fill, bool printing);
