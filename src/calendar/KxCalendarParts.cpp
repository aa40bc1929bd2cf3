/*
 * Implements the calendar part: a rotatable, flippable frame with style blocks, a fill that may
 * carry a use-counted picture, and two cell images it owns alone. Edits change either the frame's
 * points or its rotated corners and then bring the two back in line. Draw passes the frame's box
 * to DrawCalendar, which draws the month directly or sends its surface through a cached off-screen
 * rendering first. The month drawer is shared by the whole program and installed through
 * SetMonthDrawer.
 */
#include "calendar/KxCalendarParts.h"

#include "calendar/CalendarDates.h"
#include "calendar/CalendarServices.h"
#include "calendar/CellImageItem.h"
#include "calendar/DayNote.h"
#include "calendar/Kyuureki.h"
#include "calendar/StockParamCalenderParts.h"
#include "model/FontReplacement.h"
#include "model/KxEventDefine.h"
#include "parts/KxImageItem.h"
#include "parts/PartRenderCache.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "render/KxFDC.h"
#include "render/RenderCache.h"
#include "render/RenderServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>

PV2_IMPLEMENT_SERIAL(CKxCalendarParts, CKxRectParts, 0)

namespace {

constexpr int kAttrFaceNames = 1;
constexpr COLORREF kDefaultBackground = 0x00C0C0C0;
constexpr double kRenderMargin = 5.0;
constexpr double kFarAway = 1.0e8;

CKxCalendarParts::MonthDrawer& InstalledDrawer()
{
    // Created on first use, so a drawer can be installed even from another file's static
    // initialisation.
    static CKxCalendarParts::MonthDrawer drawer;
    return drawer;
}

void Turn(double degrees, const DPoint& centre, DPoint* points, int n)
{
    if (degrees != 0)
        RotatePoints(degrees * std::numbers::pi / 180.0, centre, points, n);
}

// Clamps before the cast, because converting a double outside the range of int is undefined.
// Fractions are cut toward zero: 3.9 gives 3, -3.9 gives -3.
int Whole(double v)
{
    return static_cast<int>(std::clamp(v, -kFarAway, kFarAway));
}

// sx or sy of a handle drag; an axis without extent stays unscaled rather than turning into NaN.
double HandleFactor(double anchor, double moved, double corner)
{
    const double extent = anchor - corner;
    // With the anchor at 0 and the corner at 100, a drag to 150 gives (0 - 150) / (0 - 100) = 1.5.
    return extent == 0 ? 1.0 : (anchor - moved) / extent;
}

std::unique_ptr<CCellImageItem> CloneCellImage(const CCellImageItem* image)
{
    return image ? image->Clone() : nullptr;
}

} // namespace

void CKxCalendarParts::SetMonthDrawer(MonthDrawer drawer)
{
    InstalledDrawer() = std::move(drawer);
}

const CKxCalendarParts::MonthDrawer& CKxCalendarParts::InstalledMonthDrawer()
{
    return InstalledDrawer();
}

CKxCalendarParts::CKxCalendarParts()
{
    const YearMonth now = LocalYearMonth();
    m_style = DefaultCalendarStyle(now.year, now.month);
    SetDefaultStyles(nullptr, nullptr, &m_fill);
    // Set after the defaults so that this colour is the one that stays.
    m_fill.color = kDefaultBackground;
    m_style2 = DefaultCalendarStyle2();
    m_style3 = DefaultCalendarStyle3();
    m_style5 = DefaultCalendarStyle5();
    m_style6 = DefaultCalendarStyle6();
}

// Leaves out the picture and the cell images, since whether the picture is shared or copied is for
// Clone to decide.
CKxCalendarParts::CKxCalendarParts(const CKxCalendarParts& other)
    : CKxRectParts(other), m_style(other.m_style), m_fill(other.m_fill), m_nImageType(other.m_nImageType),
      m_style2(other.m_style2), m_style3(other.m_style3), m_style5(other.m_style5), m_style6(other.m_style6)
{
}

CKxCalendarParts::~CKxCalendarParts()
{
    FreeImages();
}

// The picture is counted and may still be in use by a shared clone, so it is released; the cell
// images belong to this part alone and are destroyed.
void CKxCalendarParts::FreeImages()
{
    CKxImageItem::Release(m_pImageItem);
    m_pCellImageA.reset();
    m_pCellImageB.reset();
}

void CKxCalendarParts::CopyFrom(const CKxCalendarParts& other)
{
    // Copying a part onto itself would free its images before they could be cloned.
    if (&other == this)
        return;
    FreeImages();
    SetTransparency(other.GetTransparency());
    SetSoftness(other.GetSoftness());
    m_style = other.m_style;
    m_style2 = other.m_style2;
    m_style3 = other.m_style3;
    m_fill = other.m_fill;
    if (other.m_pImageItem) {
        m_pImageItem = other.m_pImageItem->Clone();
        if (m_pImageItem)
            m_pImageItem->m_useCount = 1;
    }
    m_nImageType = other.m_nImageType;
    m_pCellImageA = CloneCellImage(other.m_pCellImageA.get());
    m_pCellImageB = CloneCellImage(other.m_pCellImageB.get());
}

// Takes over the item itself instead of copying it, and sets its use count to 1 for this part. The
// caller must not release it afterwards. SetCellImageA and SetCellImageB clone what they are
// given, so there the caller keeps its own image.
void CKxCalendarParts::SetImageItem(CKxImageItem* item)
{
    if (item && item == m_pImageItem)
        return;
    CKxImageItem::Release(m_pImageItem);
    if (!item)
        return;
    m_pImageItem = item;
    m_pImageItem->m_useCount = 1;
}

void CKxCalendarParts::SetCellImageA(const CCellImageItem* image)
{
    if (image && image == m_pCellImageA.get())
        return;
    m_pCellImageA = CloneCellImage(image);
}

void CKxCalendarParts::SetCellImageB(const CCellImageItem* image)
{
    if (image && image == m_pCellImageB.get())
        return;
    m_pCellImageB = CloneCellImage(image);
}

// Stored form.

void CKxCalendarParts::SerializeCellImage(platform::Archive& ar, std::unique_ptr<CCellImageItem>& image)
{
    // A presence flag comes before the image, so a background kind that calls for an image can be
    // stored without one.
    if (ar.IsStoring()) {
        ar.WriteDword(image ? 1 : 0);
        if (image)
            image->Serialize(ar);
        return;
    }
    image.reset();
    if (ar.ReadDword() == 0)
        return;
    // Read into a local first; if the read throws, the part is left without an image rather than
    // with half of one.
    auto read = std::make_unique<CCellImageItem>();
    read->Serialize(ar);
    image = std::move(read);
}

// The style blocks are stored as raw memory, so their size and layout are the file format. The
// order is fixed: the fill kind decides whether a picture follows, and the background kinds in
// m_style decide whether cell images follow. Storing and loading must test the same values.
void CKxCalendarParts::Serialize(platform::Archive& ar)
{
    CKxRectParts::Serialize(ar);
    if (ar.IsStoring()) {
        ar.Write(&m_style, sizeof m_style);
        WriteFillStyle(ar, m_fill);
        if (m_fill.kind == 4) {
            if (m_pImageItem) {
                m_pImageItem->Serialize(ar);
            } else {
                // A reader expects an item here; an empty one keeps the file readable.
                CKxImageItem empty;
                empty.Serialize(ar);
            }
            ar.WriteDword(static_cast<std::uint32_t>(m_nImageType));
        }
        ar.Write(&m_style2, sizeof m_style2);
    } else {
        FreeImages();
        ar.ReadExact(&m_style, sizeof m_style);
        ReadFillStyle(ar, m_fill);
        if (m_fill.kind == 4) {
            auto* item = new CKxImageItem;
            item->m_useCount = 1;
            // Attached before it is read, so that if the read throws the part still owns the item
            // and frees it.
            m_pImageItem = item;
            item->Serialize(ar);
            m_nImageType = static_cast<std::int32_t>(ar.ReadDword());
        }
        ar.ReadExact(&m_style2, sizeof m_style2);
    }
    if (m_style.weekdayText.backgroundKind == 3)
        SerializeCellImage(ar, m_pCellImageA);
    if (m_style.dateText.backgroundKind == 5)
        SerializeCellImage(ar, m_pCellImageB);
    if (ar.IsStoring()) {
        // Stored whatever the fill kind is. With fill kind 4 the type was already written beside
        // the picture, and on loading this later value is the one that remains.
        ar.WriteDword(static_cast<std::uint32_t>(m_nImageType));
        ar.Write(&m_style3, sizeof m_style3);
        ar.Write(&m_style5, sizeof m_style5);
        ar.Write(&m_style6, sizeof m_style6);
        return;
    }
    m_nImageType = static_cast<std::int32_t>(ar.ReadDword());
    ar.ReadExact(&m_style3, sizeof m_style3);
    ar.ReadExact(&m_style5, sizeof m_style5);
    ar.ReadExact(&m_style6, sizeof m_style6);
}

// Geometry.

void CKxCalendarParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_bLocked)
        return;
    DPoint* points = GetPoints();
    if (!points)
        return;
    const DPoint origin{ox, oy};
    if (!ctx || CanScaleFreely(ctx)) {
        ScalePoints(ox, oy, points, sx, sy);
    } else {
        // Where free scaling is not allowed, both axes take the smaller factor to keep the
        // proportions: 2 and 1.5 both become 1.5.
        const double s = std::min(sx, sy);
        Turn(-m_dAngle, origin, points, m_nPoints);
        ScalePoints(ox, oy, points, s, s);
        Turn(m_dAngle, origin, points, m_nPoints);
    }
    Normalize(true);
}

// Resizes the frame by dragging one of eight handles while the opposite corner stays put as the
// anchor. Even handles are corners and scale both axes; 1 and 5 change the height alone, 3 and 7
// the width alone. Distances are measured with the rotation undone, so they follow the frame's own
// sides.
void CKxCalendarParts::MoveHandle(CKxEventDefine*, int handle, double dx, double dy)
{
    if (m_bLocked || handle < 0 || handle > 7 || m_nPoints < 2)
        return;
    if (!m_pRotated)
        RecalcRotated();
    DPoint q[4];
    CKxRectParts::GetQuad(q, 0);
    const bool horizontal = (m_wFlip & KXRECT_FLIP_HORZ) != 0;
    const bool vertical = (m_wFlip & KXRECT_FLIP_VERT) != 0;
    const double givenX = dx;
    const double givenY = dy;
    // A single mirror reverses the order of the corners, so handles 0 and 6, 1 and 5, 2 and 4
    // change places; 3 and 7 stay. With both mirrors the order is unchanged.
    if (horizontal != vertical && handle < 7)
        handle = 6 - handle;
    if (horizontal)
        dx = -dx;
    if (vertical)
        dy = -dy;
    static constexpr int kCorner[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    static constexpr int kAnchor[8] = {2, 2, 3, 3, 0, 0, 1, 1};
    const DPoint anchor = q[kAnchor[handle]];
    DPoint corner = q[kCorner[handle]];
    DPoint moved{corner.x + dx, corner.y + dy};
    // Both points are turned back around the anchor, so the factors apply to width and height even
    // when the frame is tilted.
    Turn(-m_dAngle, anchor, &corner, 1);
    Turn(-m_dAngle, anchor, &moved, 1);
    double sx = HandleFactor(anchor.x, moved.x, corner.x);
    double sy = HandleFactor(anchor.y, moved.y, corner.y);
    if (handle == 1 || handle == 5)
        sx = 1;
    if (handle == 3 || handle == 7)
        sy = 1;
    if (sx == 1 && sy == 1)
        return;
    DPoint* corners = m_pRotated.get();
    // Scaling along x and y fits the frame's sides only while it is upright, hence the turn back
    // before and the turn forward after. The anchor is the centre of these steps and does not
    // move.
    Turn(-m_dAngle, anchor, corners, m_nRotated);
    ScalePoints(anchor.x, anchor.y, corners, sx, sy);
    Turn(m_dAngle, anchor, corners, m_nRotated);
    // The drag was negated for a mirrored axis, so the outline is moved by the original amount.
    // With the anchor at 0 and a corner at 100, a drag of 10 first shrinks the width to 90, then
    // the shift gives 10 to 100: the opposite side has followed the mouse.
    for (int i = 0; i < m_nRotated; ++i) {
        if (horizontal)
            corners[i].x += givenX;
        if (vertical)
            corners[i].y += givenY;
    }
    Normalize(true);
}

// Mirroring on both axes equals a half turn, so together with an angle of 180 the two cancel out.
// Storing angle 0 without flips describes the same picture.
void CKxCalendarParts::FoldHalfTurn()
{
    if (m_dAngle == 180 && m_wFlip == (KXRECT_FLIP_HORZ | KXRECT_FLIP_VERT)) {
        m_dAngle = 0;
        m_wFlip = 0;
        RecalcRotated();
    }
}

void CKxCalendarParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked || m_nPoints < 2)
        return;
    if (!m_pRotated)
        RecalcRotated();
    const DPoint c = centre ? *centre : PointsBounds().CenterPoint();
    // Undone with the old angle and redone below with the new one, both about the same centre.
    Turn(-m_dAngle, c, m_pRotated.get(), m_nRotated);
    const bool horizontal = (m_wFlip & KXRECT_FLIP_HORZ) != 0;
    const bool vertical = (m_wFlip & KXRECT_FLIP_VERT) != 0;
    if (horizontal == vertical)
        m_dAngle = NormalizeDegrees(m_dAngle + degrees);
    else {
        const double mirror = horizontal ? 180 : 360;
        // With one mirror the stored angle runs backwards. Flipped horizontally at 30, a turn by
        // 20 goes 180 - 30 = 150, then 170, then 180 - 170 = 10, so the angle seen through
        // FlipAdjustedAngle rises from 150 to 170.
        m_dAngle = NormalizeDegrees(mirror - (NormalizeDegrees(mirror - m_dAngle) + degrees));
    }
    Turn(m_dAngle, c, m_pRotated.get(), m_nRotated);
    Normalize(true);
    FoldHalfTurn();
}

// Uses the shorter side: 80 x 50 becomes 50 x 50. A side of zero becomes 1, so the frame keeps an
// extent.
void CKxCalendarParts::MakeSquare()
{
    if (m_nPoints < 2)
        return;
    DPoint quad[4];
    GetOuterQuad(quad, 0);
    DRect before;
    BoundingDRect(&before, quad, 4);
    const DRect box = PointsBounds();
    double d = std::min(box.right - box.left, box.bottom - box.top);
    if (d == 0)
        d = 1;
    m_pPoints[1] = DPoint{m_pPoints[0].x + d, m_pPoints[0].y + d};
    RecalcRotated();
    GetOuterQuad(quad, 0);
    DRect after;
    BoundingDRect(&after, quad, 4);
    // A tilted frame turns about its centre, which the new size has shifted; this puts the outer
    // bounds' top left corner back where it was.
    Move(before.left - after.left, before.top - after.top);
}

bool CKxCalendarParts::SetSize(double cx, double cy, CKxEventDefine*)
{
    if (m_nPoints < 2)
        return false;
    // The first point stays fixed, and the rotated corners are rebuilt because they still describe
    // the old size.
    m_pPoints[1] = DPoint{m_pPoints[0].x + cx, m_pPoints[0].y + cy};
    RecalcRotated();
    return true;
}

void CKxCalendarParts::Flip(CKxEventDefine* ctx, bool horizontal)
{
    CKxRectParts::Flip(ctx, horizontal);
    FoldHalfTurn();
}

void CKxCalendarParts::AdjustHandleDrag(CKxEventDefine*, UINT, int*, DPoint*, DPoint) {}

// The angle after the mirrors are applied: a stored 30 gives 150 with the horizontal flip, 330
// with the vertical one and 210 with both.
double CKxCalendarParts::FlipAdjustedAngle() const
{
    double angle = m_dAngle;
    if (m_wFlip & KXRECT_FLIP_HORZ)
        angle = NormalizeDegrees(180 - angle);
    if (m_wFlip & KXRECT_FLIP_VERT)
        angle = NormalizeDegrees(360 - angle);
    return angle;
}

void CKxCalendarParts::GetQuad(DPoint out[4], double margin) const
{
    DRect b = PointsBounds();
    b.Inflate(margin, margin);
    RectToQuad(b.left, b.top, b.right, b.bottom, out);
    // Without a rotation the upright box is already the answer.
    if (!m_pRotated && m_dAngle == 0)
        return;
    Turn(FlipAdjustedAngle(), b.CenterPoint(), out, 4);
}

// With share the copy uses the same picture and raises its count; otherwise it gets its own. Cell
// images are copied deeply either way. A copy that fails halfway is discarded and null is
// returned.
std::unique_ptr<CKxParts> CKxCalendarParts::Clone(bool share) const
{
    auto copy = std::unique_ptr<CKxCalendarParts>(new (std::nothrow) CKxCalendarParts(*this));
    if (!copy)
        return nullptr;
    if (m_pImageItem) {
        if (share) {
            copy->m_pImageItem = m_pImageItem;
            ++m_pImageItem->m_useCount;
        } else {
            copy->m_pImageItem = m_pImageItem->Clone();
            if (!copy->m_pImageItem)
                return nullptr;
            copy->m_pImageItem->m_useCount = 1;
        }
    }
    copy->m_pCellImageA = CloneCellImage(m_pCellImageA.get());
    copy->m_pCellImageB = CloneCellImage(m_pCellImageB.get());
    // A null clone is a failure only where this part has an image.
    if ((m_pCellImageA && !copy->m_pCellImageA) || (m_pCellImageB && !copy->m_pCellImageB))
        return nullptr;
    return copy;
}

bool CKxCalendarParts::GetAttribute(int kind, void* data, int)
{
    if (kind != kAttrFaceNames || !data)
        return false;
    auto* faces = static_cast<FaceNameList*>(data);
    faces->emplace_back(m_style.weekdayText.face);
    faces->emplace_back(m_style.dateText.face);
    return true;
}

// Replaces font faces by the given pairs and answers true only if each counted face had a pair.
// Faces with a match are changed even when the answer is false. A non-null extra answers true
// without replacing anything.
bool CKxCalendarParts::SetAttribute(int kind, const void* data, const void* extra)
{
    if (kind != kAttrFaceNames)
        return false;
    if (extra)
        return true;
    if (!data)
        return false;
    const auto& pairs = *static_cast<const FontReplacementList*>(data);
    bool all = true;
    auto replace = [&](char(&face)[kCalendarFaceBytes]) {
        // The length is bounded because a face that fills its array may have no terminator.
        const std::string current(face, strnlen(face, kCalendarFaceBytes));
        for (const FontReplacement& pair : pairs) {
            if (pair.oldName == current) {
                SetCalendarFace(face, pair.newName.c_str());
                // Stops at the first match, so a face is renamed once: with pairs A to B and B to
                // C, A becomes B and not C.
                return;
            }
        }
        all = false;
    };
    replace(m_style.weekdayText.face);
    replace(m_style.dateText.face);
    replace(m_style.spareFace1);
    replace(m_style.spareFace2);
    for (auto& face : m_style3.itemFaces)
        replace(face);
    // The moon-age face follows the others but does not count toward the answer.
    const bool faces = all;
    replace(m_style6.moonAgeFace);
    return faces;
}

// Drawing.

void CKxCalendarParts::Draw(platform::DeviceContext& dc, CKxEventDefine*)
{
    // A hidden part is skipped on screen but still printed.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    const DRect box = PointsBounds();
    DrawCalendar(dc, Whole(box.left), Whole(box.top), Whole(box.right), Whole(box.bottom));
}

void CKxCalendarParts::DrawCalendar(platform::DeviceContext& dc, int left, int top, int right, int bottom)
{
    const RECT box{left, top, right, bottom};
    const int saved = dc.SaveDC();
    const bool plain = GetTransparency() == 0 && GetSoftness() == 0;
    // Direct drawing handles surface and content in one pass. The off-screen way is taken only
    // when there is transparency or softness and the render services report print-direct as off
    // for this context.
    if (plain || !GetRenderServices().IsPrintDirectOff(dc)) {
        DrawMonth(dc, box, kCalendarPassBoth);
        dc.RestoreDC(saved);
        return;
    }
    // The surface goes first because the content is drawn over it. The content goes straight to
    // the device, so it takes no part in the transparency and softening requested for the surface.
    DrawOffScreen(dc, box);
    DrawMonth(dc, box, kCalendarPassContent);
    dc.RestoreDC(saved);
}

void CKxCalendarParts::DrawOffScreen(platform::DeviceContext& dc, const RECT& box)
{
    DPoint quad[4];
    GetOuterQuad(quad, kRenderMargin);
    DRect outer;
    BoundingDRect(&outer, quad, 4);
    RenderCacheRequest request;
    request.box = RECT{Whole(outer.left), Whole(outer.top), Whole(outer.right), Whole(outer.bottom)};
    request.transparency = GetTransparency();
    request.soften = GetSoftness() != 0;
    request.softenPasses = 50;
    request.softenAmount = GetSoftness() / 4;
    // The callbacks hold box by reference and the part by pointer, so the request must not be kept
    // beyond this call.
    request.render = [&](platform::DeviceContext& memory) { DrawMonth(memory, box, kCalendarPassSurface); };
    request.find = [this](int width, int height) { return FindCachedScreen(width, height); };
    request.store = [this](const CScreen& screen, int width, int height) {
        return StoreRenderCache(screen, width, height);
    };
    DrawThroughRenderCache(dc, request);
}

// A stored rendering is looked up by size, by angle and flip, and by the calendar settings.
// StoreRenderCache saves the same two snapshots, so the pair must change together; a setting that
// affects the picture but is in neither would let an outdated rendering match.
CScreen* CKxCalendarParts::FindCachedScreen(int width, int height)
{
    const CStockParamRectParts rotation(m_dAngle, m_wFlip);
    const CStockParamCalenderParts settings(*this);
    return FindPartRendering(*this, width, height, SnapshotEquals(rotation), SnapshotEquals(settings));
}

bool CKxCalendarParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamRectParts>(new (std::nothrow) CStockParamRectParts(m_dAngle, m_wFlip)),
        std::unique_ptr<CStockParamCalenderParts>(new (std::nothrow) CStockParamCalenderParts(*this)));
}

// Day notes.

bool CKxCalendarParts::GetDayNote(int year, int month, int day, DAY_NOTE& note)
{
    OldDate old;
    // The note is left untouched when the date cannot be converted, so callers must check the
    // answer before using it.
    if (!GetCalendarServices().GetOldCalendar().Convert(year, month, day, old))
        return false;
    note.oldYear = old.year;
    note.oldMonth = old.month;
    note.oldDay = old.day;
    note.rokuyou = CKyuureki::RokuyouName(old.rokuyou);
    note.solarTerm = CKyuureki::SolarTermName(old.solarTerm);
    note.seasonalDay = CKyuureki::SeasonalDayName(old.seasonalBits);
    return true;
}
