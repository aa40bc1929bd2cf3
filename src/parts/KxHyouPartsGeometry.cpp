// How a table follows the transforms, how it is hit and how its rules and cells are chosen.
#include "parts/KxHyouParts.h"
#include "parts/PolyPartsShared.h"

#include "model/KxEventDefine.h"
#include "model/ViewHost.h"
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// A stored turn of many whole turns is taken by its remainder: in radians it would swallow each
// point's own angle and lay every point on one ray.
double HeldDegrees(double degrees)
{
    return std::fmod(degrees, 360.0);
}

// The sign is kept and rounding can reach a full turn: -450 gives -90 and 359.7 gives 360. Callers
// therefore still reduce the result by a modulo.
int WholeDegrees(double degrees)
{
    return RoundToInt(HeldDegrees(degrees));
}

void Turn(double degrees, DPoint centre, DPoint* points, int n)
{
    // An angle of exactly zero leaves the coordinates untouched, free of rounding error from sine
    // and cosine.
    if (degrees != 0)
        RotatePoints(Radians(HeldDegrees(degrees)), centre, points, n);
}

// Rule ends from a damaged file may lie so far from the table that their distance overflows when they
// are turned or scaled: they are used no further from the centre than anything can be drawn (and the
// centre of a box at the end of the number range is brought back within it).
double HeldNear(double v, double centre)
{
    // A quarter of the number range leaves room to add or subtract kDeviceLimit without overflow.
    constexpr double kFarCentre = std::numeric_limits<double>::max() / 4;
    const double c = std::clamp(centre, -kFarCentre, kFarCentre);
    return std::clamp(v, c - kDeviceLimit, c + kDeviceLimit);
}

void HoldPair(DPoint centre, DPoint pair[2])
{
    for (int k = 0; k < 2; ++k)
        pair[k] = DPoint{HeldNear(pair[k].x, centre.x), HeldNear(pair[k].y, centre.y)};
}

// Holding the ends near the centre comes before turning, since the turn is where far coordinates
// would overflow. With no angle neither step runs and the pair keeps its exact values.
void TurnRule(double degrees, DPoint centre, DPoint pair[2])
{
    if (degrees == 0)
        return;
    HoldPair(centre, pair);
    Turn(degrees, centre, pair, 2);
}

// The placed end points of a rule as a pair that the geometry functions work on in place.
DPoint* PlacedPair(HYOU_RULE& rule)
{
    // Callers index the returned pointer as an array of two points, so the two fields must lie
    // back to back. The assertion stops the build if another field comes between them.
    static_assert(offsetof(HYOU_RULE, placedEnd) == offsetof(HYOU_RULE, placedStart) + sizeof(DPoint));
    return &rule.placedStart;
}

// The same two-point view for the unturned ends, used when NormalizeRules derives them from the
// placed ones.
DPoint* UprightPair(HYOU_RULE& rule)
{
    static_assert(offsetof(HYOU_RULE, end) == offsetof(HYOU_RULE, start) + sizeof(DPoint));
    return &rule.start;
}

// Adds a half and cuts off the fraction: 12.34 gives 123 and 12.36 gives 124. The cut goes towards
// zero, so negative values round differently from positive ones.
int Tenths(double v)
{
    return static_cast<int>(v * 10 + 0.5);
}

// Comparing in tenths absorbs small errors left by a turn: 10.02 and 9.98 both give 100 and count
// as equal. A slanted rule, whose ends differ in x by more than that, is handled as a horizontal
// one.
bool IsRuleVertical(const DPoint pair[2])
{
    return Tenths(pair[0].x) == Tenths(pair[1].x);
}

} // namespace

// The box around the turned corners, or around the upright points while no turned corners exist.
// The centre of a turned rectangle's bounds is the rectangle's own centre, which Normalize and
// Flip depend on.
DRect CKxHyouParts::PlacedCornersBounds() const
{
    DRect b;
    if (m_pRotated && m_nRotated > 0)
        BoundingDRect(&b, m_pRotated.get(), m_nRotated);
    else
        b = PointsBounds();
    return b;
}

// A grid of n rows or columns has n + 1 rules, the two frame rules included. Any other kind has
// none, which makes RuleOf return null for it.
int CKxHyouParts::RuleCount(RuleKind kind) const
{
    return kind == RuleKind::Row ? m_info.rows + 1 : kind == RuleKind::Column ? m_info.columns + 1 : 0;
}

// The one place where a rule reference is checked. Callers take null as "no such rule", and the
// pointer leads into the table's own arrays, so writing through it changes the table.
HYOU_RULE* CKxHyouParts::RuleOf(RuleRef ref) const
{
    if (ref.index < 0 || ref.index >= RuleCount(ref.kind))
        return nullptr;
    return ref.kind == RuleKind::Row ? &m_pRowRules[ref.index] : &m_pColumnRules[ref.index];
}

// Turns an upright pair to the table's angle. At quarter turns it then copies one coordinate from
// the first end to the second, so that the line is exactly straight: at 90 degrees a row rule
// (direction 0) gets equal x values, a column rule equal y values.
void CKxHyouParts::ConstrainRuleLine(int direction, DPoint centre, DPoint pair[2]) const
{
    if (m_dAngle == 0)
        return;
    TurnRule(m_dAngle, centre, pair);
    // Brings negative angles and full turns into 0 to 359: -90 becomes 270 and 360 becomes 0.
    // Because whole degrees are compared, 89.7 is straightened like 90.
    const int degrees = ((WholeDegrees(m_dAngle) % 360) + 360) % 360;
    const bool level = degrees == 0 || degrees == 180;
    const bool plumb = degrees == 90 || degrees == 270;
    if ((level && direction == 0) || (plumb && direction == 1))
        pair[1].y = pair[0].y;
    else if ((level && direction == 1) || (plumb && direction == 0))
        pair[1].x = pair[0].x;
}

void CKxHyouParts::RecalcRotated()
{
    // The rules follow the base class's corners. Until both arrays exist there are no rules to
    // place, so the method ends after the base part.
    CKxRectParts::RecalcRotated();
    if (!m_pRowRules || !m_pColumnRules)
        return;
    // The way from upright to placed, so the centre is that of the upright box; NormalizeRules
    // goes the opposite way.
    const DPoint centre = PointsBounds().CenterPoint();
    for (int i = 0; i <= m_info.rows; ++i) {
        HYOU_RULE& r = m_pRowRules[i];
        r.placedStart = r.start;
        r.placedEnd = r.end;
        ConstrainRuleLine(0, centre, PlacedPair(r));
    }
    for (int j = 0; j <= m_info.columns; ++j) {
        HYOU_RULE& r = m_pColumnRules[j];
        r.placedStart = r.start;
        r.placedEnd = r.end;
        ConstrainRuleLine(1, centre, PlacedPair(r));
    }
}

// Derives the upright ends from the placed ones by turning back, then restores the order the rest
// of the code expects: rows level and running left to right, columns plumb and running top to
// bottom, both with ascending positions. The n records must all exist.
void CKxHyouParts::NormalizeRules(HYOU_RULE* rules, int n, bool rows, DPoint centre)
{
    for (int i = 0; i < n; ++i) {
        HYOU_RULE& r = rules[i];
        r.start = r.placedStart;
        r.end = r.placedEnd;
        TurnRule(-m_dAngle, centre, UprightPair(r));
        if (rows) {
            // Removes the slight slant that turning back can leave; the first end decides the
            // position.
            r.end.y = r.start.y;
            if (r.end.x < r.start.x)
                std::swap(r.start.x, r.end.x);
        } else {
            r.end.x = r.start.x;
            if (r.end.y < r.start.y)
                std::swap(r.start.y, r.end.y);
        }
    }
    if (n < 2)
        return;
    // Comparing the first two is enough when a mirroring or a half turn has reversed the whole
    // order: positions 30, 20, 10 become 10, 20, 30. This is not a sort and would not mend a mixed
    // order.
    const bool reversed = rows ? rules[1].start.y < rules[0].start.y : rules[1].start.x < rules[0].start.x;
    if (reversed)
        std::reverse(rules, rules + n);
}

void CKxHyouParts::Normalize(bool recompute)
{
    if (m_pRowRules && m_pColumnRules) {
        // The placed ends are what gets turned back, so the centre has to come from the placed
        // corners and not from the upright points.
        const DPoint centre = PlacedCornersBounds().CenterPoint();
        NormalizeRules(m_pRowRules.get(), m_info.rows + 1, true, centre);
        NormalizeRules(m_pColumnRules.get(), m_info.columns + 1, false, centre);
    }
    CKxRectParts::Normalize(recompute);
}

// Shifts the placed ends only; the upright ends catch up when NormalizeRules next derives them.
void CKxHyouParts::MoveRules(double dx, double dy)
{
    const auto move = [dx, dy](HYOU_RULE& r) {
        r.placedStart.x += dx;
        r.placedStart.y += dy;
        r.placedEnd.x += dx;
        r.placedEnd.y += dy;
    };
    std::for_each(m_pRowRules.get(), m_pRowRules.get() + m_info.rows + 1, move);
    std::for_each(m_pColumnRules.get(), m_pColumnRules.get() + m_info.columns + 1, move);
}

// What moves depends on the selection: a selected rule moves alone within its limits, a cell range
// blocks the move, and otherwise the whole table goes with its rules.
void CKxHyouParts::Move(double dx, double dy)
{
    if (m_bLocked)
        return;
    if (HYOU_RULE* rule = RuleOf(m_selected)) {
        DragSelectedRule(dx, dy, PlacedPair(*rule));
        // The drag changed only the placed ends, so the upright ones, which the drawing reads,
        // have to be derived again.
        Normalize(true);
        return;
    }
    if (m_bRange)
        return;
    MoveRules(dx, dy);
    CKxRectParts::Move(dx, dy);
}

void CKxHyouParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (m_bLocked)
        return;
    if (HYOU_RULE* rule = RuleOf(m_selected)) {
        DragSelectedRule(dx, dy, PlacedPair(*rule));
        Normalize(true);
        return;
    }
    // The box's handle move does not pass through the rules: they are carried over to the new box in
    // the upright frame, keeping their share of its width and height.
    const DRect before = PointsBounds();
    const DPoint centre = before.CenterPoint();
    // The old positions are copied because the base class's move may reach this class's overrides,
    // which rewrite the rules, while the mapping below needs the values from before.
    const std::vector<HYOU_RULE> rows(m_pRowRules.get(), m_pRowRules.get() + m_info.rows + 1);
    const std::vector<HYOU_RULE> columns(m_pColumnRules.get(), m_pColumnRules.get() + m_info.columns + 1);
    CKxRectParts::MoveHandle(ctx, handle, dx, dy);
    const DRect after = PointsBounds();
    const auto map = [](double v, double from0, double from1, double to0, double to1) {
        // Keeps the relative position: 30 in the span 10 to 50, mapped to 10 to 90, gives 10 + 20
        // * 80 / 40 = 50. A span of zero size has no share to keep, so only the offset is carried
        // over, which also avoids a division by zero.
        return from1 == from0 ? to0 + (v - from0) : to0 + (v - from0) * (to1 - to0) / (from1 - from0);
    };
    for (int i = 0; i <= m_info.rows; ++i) {
        HYOU_RULE& r = m_pRowRules[i];
        const double y =
            map(HeldNear(rows[i].start.y, centre.y), before.top, before.bottom, after.top, after.bottom);
        // Row rules are stretched to the full width of the new box; only their height comes from
        // the mapping. Column rules are treated likewise with the axes exchanged.
        r.start = DPoint{after.left, y};
        r.end = DPoint{after.right, y};
    }
    for (int j = 0; j <= m_info.columns; ++j) {
        HYOU_RULE& r = m_pColumnRules[j];
        const double x =
            map(HeldNear(columns[j].start.x, centre.x), before.left, before.right, after.left, after.right);
        r.start = DPoint{x, after.top};
        r.end = DPoint{x, after.bottom};
    }
    // Only the upright ends were set above, so the placed ones are rebuilt before anything hits or
    // drags them.
    RecalcRotated();
    // The two points may lie in either order after a handle is pulled across the box, hence the
    // absolute values.
    m_tableSize =
        DPoint{std::abs(m_pPoints[1].x - m_pPoints[0].x), std::abs(m_pPoints[1].y - m_pPoints[0].y)};
}

// Scales along the table's own axes: each pair is turned back, scaled about the origin and turned
// forward again. With origin 100, an x of 130 goes to 160 for factor 2 and to 70 for factor -1, so
// negative factors mirror.
void CKxHyouParts::ScaleRules(DPoint origin, double sx, double sy, HYOU_RULE* rules, int n) const
{
    for (int i = 0; i < n; ++i) {
        DPoint* pair = PlacedPair(rules[i]);
        HoldPair(origin, pair);
        TurnRule(-m_dAngle, origin, pair);
        for (int k = 0; k < 2; ++k)
            pair[k] = DPoint{origin.x + (pair[k].x - origin.x) * sx, origin.y + (pair[k].y - origin.y) * sy};
        TurnRule(m_dAngle, origin, pair);
    }
}

void CKxHyouParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (m_bLocked)
        return;
    // Rules and box share the same origin and factors, otherwise the rules would drift away from
    // the box.
    ScaleRules(DPoint{ox, oy}, sx, sy, m_pRowRules.get(), m_info.rows + 1);
    ScaleRules(DPoint{ox, oy}, sx, sy, m_pColumnRules.get(), m_info.columns + 1);
    CKxRectParts::Scale(ctx, sx, sy, ox, oy);
}

void CKxHyouParts::Rotate(double degrees, const DPoint* centre)
{
    if (m_bLocked)
        return;
    if (m_nPoints >= 2) {
        // Names the base class on purpose: this class's override would also rebuild the placed
        // rule ends from the upright ones.
        if (!m_pRotated)
            CKxRectParts::RecalcRotated();
        const DPoint c = centre ? *centre : PointsBounds().CenterPoint();
        // The old angle is undone first and the new total applied from the upright state, so the
        // final step knows the full angle and can straighten rules at quarter turns. A null centre
        // means the middle of the table.
        Turn(-m_dAngle, c, m_pRotated.get(), m_nRotated);
        const double angle = NormalizeDegrees(m_dAngle + degrees);
        Turn(angle, c, m_pRotated.get(), m_nRotated);
        const auto turnBack = [this, c](HYOU_RULE& r) { TurnRule(-m_dAngle, c, PlacedPair(r)); };
        std::for_each(m_pRowRules.get(), m_pRowRules.get() + m_info.rows + 1, turnBack);
        std::for_each(m_pColumnRules.get(), m_pColumnRules.get() + m_info.columns + 1, turnBack);
        // The order matters, as both steps read this field: turnBack above needs the old angle and
        // ConstrainRuleLine below the new one.
        m_dAngle = angle;
        for (int i = 0; i <= m_info.rows; ++i)
            ConstrainRuleLine(0, c, PlacedPair(m_pRowRules[i]));
        for (int j = 0; j <= m_info.columns; ++j)
            ConstrainRuleLine(1, c, PlacedPair(m_pColumnRules[j]));
    }
    Normalize(true);
}

void CKxHyouParts::Flip(CKxEventDefine* ctx, bool horizontal)
{
    if (m_bLocked)
        return;
    CKxRectParts::Flip(ctx, horizontal);
    const bool upright = WholeDegrees(m_dAngle) % 180 == 0;
    // Scaling works along the table's own axes, so at 90 degrees a horizontal flip must mirror the
    // table's y. At 0 degrees a horizontal flip gives factors -1 and 1, at 90 degrees 1 and -1.
    // Any angle that is not a multiple of 180 counts as not upright.
    const bool mirrorX = horizontal == upright;
    const DPoint c = PlacedCornersBounds().CenterPoint();
    Scale(ctx, mirrorX ? -1.0 : 1.0, mirrorX ? 1.0 : -1.0, c.x, c.y);
}

bool CKxHyouParts::CanScaleFreely(CKxEventDefine*)
{
    return true;
}

bool CKxHyouParts::CanResetRatio() const
{
    return false;
}

bool CKxHyouParts::IsFreeForm() const
{
    return HasSelectedRule();
}

// The context decides whether this table is in cell mode. Without a context it never is, so
// callers may pass null.
bool CKxHyouParts::IsCellMode(CKxEventDefine* ctx)
{
    return ctx && ctx->UseRotatedFrame(this);
}

int CKxHyouParts::GetCellFlag() const
{
    return m_bRange;
}

void CKxHyouParts::GetOuterQuad(DPoint out[4], double margin) const
{
    // Half of the frame's width is added to the margin: a width of 4 and a margin of 1 give 3.
    GetQuad(out, margin + m_info.frame.width / 2);
}

int CKxHyouParts::GetHandleCount(CKxEventDefine* ctx)
{
    if (!IsCellMode(ctx))
        return CKxRectParts::GetHandleCount(ctx);
    // In cell mode the box has no handles of its own; a selected rule offers its two ends.
    return HasSelectedRule() ? 2 : 0;
}

DPoint CKxHyouParts::GetHandlePos(CKxEventDefine* ctx, int handle)
{
    const HYOU_RULE* rule = RuleOf(m_selected);
    if (!IsCellMode(ctx) || !rule)
        return CKxRectParts::GetHandlePos(ctx, handle);
    return handle == 1 ? rule->placedEnd : rule->placedStart;
}

// In cell mode a selected rule can be gripped anywhere along its length, and the hit is reported
// as handle 0. The output pointer may be null.
bool CKxHyouParts::HitHandle(double x, double y, int* handle, CKxEventDefine* ctx)
{
    HYOU_RULE* rule = RuleOf(m_selected);
    if (!IsCellMode(ctx) || !rule)
        return CKxRectParts::HitHandle(x, y, handle, ctx);
    if (!HitRuleRecord(DPoint{x, y}, ctx, *rule))
        return false;
    if (handle)
        *handle = 0;
    return true;
}

// Tests the box around the placed ends, widened by half a handle plus one. A handle size of 6
// gives a margin of 4, so a vertical rule at x = 50 is hit from 46 up to but not including 54.
// Without a context the handle size counts as zero.
bool CKxHyouParts::HitRuleRecord(DPoint point, CKxEventDefine* ctx, const HYOU_RULE& rule)
{
    DRect box{rule.placedStart.x, rule.placedStart.y, rule.placedEnd.x, rule.placedEnd.y};
    NormalizeDRect(box);
    const DPoint half = ctx ? ctx->GetHandleSize(this) : DPoint{};
    const double mx = half.x / 2 + 1;
    const double my = half.y / 2 + 1;
    return box.left - mx <= point.x && point.x < box.right + mx && box.top - my <= point.y &&
           point.y < box.bottom + my;
}

void CKxHyouParts::SelectRule(RuleKind kind, int k)
{
    // The closing frame rule is never a neighbour of the last inner rule.
    const int n = kind == RuleKind::Row ? m_info.rows : m_info.columns;
    HYOU_RULE* rules = kind == RuleKind::Row ? m_pRowRules.get() : m_pColumnRules.get();
    m_selected = RuleRef{kind, k};
    m_lower = RuleRef{};
    m_upper = RuleRef{};
    const bool vertical = IsRuleVertical(PlacedPair(rules[k]));
    // Neighbours are told apart by placed position and not by index, because a turn can reverse
    // the order: if rule k - 1 lies at 80 and the selected one at 60, it becomes the upper
    // neighbour.
    const auto coordinate = [vertical](const HYOU_RULE& r) {
        return vertical ? r.placedStart.x : r.placedStart.y;
    };
    const double own = coordinate(rules[k]);
    if (k > 0)
        (coordinate(rules[k - 1]) < own ? m_lower : m_upper) = RuleRef{kind, k - 1};
    // With 3 rows n is 3, so rule 2 gets no neighbour from this side and DragSelectedRule falls
    // back to the deflated box.
    if (k < n - 1)
        (coordinate(rules[k + 1]) > own ? m_upper : m_lower) = RuleRef{kind, k + 1};
}

// Moves the pair across its own direction only and gives both ends the same coordinate, so the
// rule stays straight. With a gap of 5 and neighbours at 20 and 60 the limits are 25 and 55: a
// rule at 40 dragged by 30 stops at 55.
void CKxHyouParts::DragSelectedRule(double dx, double dy, DPoint pair[2]) const
{
    DRect box = PlacedCornersBounds();
    box.Deflate(m_dRuleGap, m_dRuleGap);
    const HYOU_RULE* lower = RuleOf(m_lower);
    const HYOU_RULE* upper = RuleOf(m_upper);
    if (IsRuleVertical(pair)) {
        const double lo = lower ? lower->placedStart.x + m_dRuleGap : box.left;
        const double hi = upper ? upper->placedStart.x - m_dRuleGap : box.right;
        // When the neighbours are too close, lo exceeds hi and the outer min lets hi win.
        // std::clamp must not be called with such limits.
        pair[0].x = std::min(std::max(pair[0].x + dx, lo), hi);
        pair[1].x = pair[0].x;
        return;
    }
    const double lo = lower ? lower->placedStart.y + m_dRuleGap : box.top;
    const double hi = upper ? upper->placedStart.y - m_dRuleGap : box.bottom;
    pair[0].y = std::min(std::max(pair[0].y + dy, lo), hi);
    pair[1].y = pair[0].y;
}

// Counts the inner rules at or before the point, relying on ascending positions. With row rules at
// 0, 10, 20 and 30, y = 25 gives row 2. Points outside land in the nearest edge cell: -5 gives row
// 0 and 99 gives row 2.
HyouCellPos CKxHyouParts::CellAtPoint(DPoint point) const
{
    HyouCellPos cell{0, 0};
    for (int k = 1; k < m_info.rows && m_pRowRules[k].placedEnd.y <= point.y; ++k)
        cell.row = k;
    for (int k = 1; k < m_info.columns && m_pColumnRules[k].placedEnd.x <= point.x; ++k)
        cell.column = k;
    return cell;
}

// Returns upright coordinates. A position outside the grid yields the whole table's box, so
// callers get a usable rectangle in either case.
DRect CKxHyouParts::GetCellBox(int column, int row) const
{
    if (column < 0 || column >= m_info.columns || row < 0 || row >= m_info.rows)
        return PointsBounds();
    return DRect{m_pColumnRules[column].start.x, m_pRowRules[row].start.y, m_pColumnRules[column + 1].start.x,
                 m_pRowRules[row + 1].start.y};
}

bool CKxHyouParts::GetCellRect(int row, int column, DRect* out) const
{
    // A cell without a fill yields no rectangle and leaves out unset, so this serves for painting
    // fills only. The row comes first here, unlike in GetCellBox.
    if (Cell(row, column).fill.kind == 0)
        return false;
    *out = GetCellBox(column, row);
    NormalizeDRect(*out);
    return true;
}

// More than a test: in cell mode a hit also replaces the selection, either with an inner rule or
// with a new range of one cell. A miss, or a hit outside cell mode, leaves the selection as it
// was.
bool CKxHyouParts::HitTest(double x, double y, CKxEventDefine* ctx)
{
    const bool hit = CKxParts::HitTest(x, y, ctx);
    if (!hit || !IsCellMode(ctx))
        return hit;
    ClearSelection();
    const DPoint point{x, y};
    // Starts at 1 and stops before the last rule, so the outer frame cannot be selected. Rows are
    // tried first, so a row rule wins where it crosses a column rule.
    for (int k = 1; k < m_info.rows; ++k) {
        if (HitRuleRecord(point, ctx, m_pRowRules[k])) {
            SelectRule(RuleKind::Row, k);
            return hit;
        }
    }
    for (int k = 1; k < m_info.columns; ++k) {
        if (HitRuleRecord(point, ctx, m_pColumnRules[k])) {
            SelectRule(RuleKind::Column, k);
            return hit;
        }
    }
    m_anchor = m_current = CellAtPoint(point);
    // Range feedback adds its offsets to this point, so it has to be the place of the press and
    // not the corner of the cell.
    m_rangeStart = point;
    m_bRange = 1;
    return hit;
}

// Tests the outline without touching the selection, for callers that must not disturb cell mode.
bool CKxHyouParts::HitTestWhole(double x, double y, CKxEventDefine* ctx)
{
    return CKxParts::HitTest(x, y, ctx);
}

bool CKxHyouParts::IntersectsRect(const DRect& rect, CKxEventDefine* ctx, bool contain)
{
    ClearSelection();
    return CKxRectParts::IntersectsRect(rect, ctx, contain);
}

// Reports the kind of rule that was hit, 0 for a row and 1 for a column, and not its index. The
// selected rule is passed over, so another rule near it can be found.
bool CKxHyouParts::HitRule(double x, double y, int* rule, CKxEventDefine* ctx)
{
    const HYOU_RULE* selected = RuleOf(m_selected);
    const DPoint point{x, y};
    const auto test = [&](const HYOU_RULE* rules, int n, int kind) {
        for (int k = 0; k < n; ++k) {
            if (&rules[k] == selected || !HitRuleRecord(point, ctx, rules[k]))
                continue;
            if (rule)
                *rule = kind;
            return true;
        }
        return false;
    };
    return test(m_pRowRules.get(), m_info.rows, 0) || test(m_pColumnRules.get(), m_info.columns, 1);
}

// Covers the inner rules only and, unlike HitTest, selects nothing.
bool CKxHyouParts::HitVerticalRule(CKxEventDefine* ctx, DPoint point)
{
    for (int k = 1; k < m_info.columns; ++k) {
        if (HitRuleRecord(point, ctx, m_pColumnRules[k]))
            return true;
    }
    return false;
}

bool CKxHyouParts::HitHorizontalRule(CKxEventDefine* ctx, DPoint point)
{
    for (int k = 1; k < m_info.rows; ++k) {
        if (HitRuleRecord(point, ctx, m_pRowRules[k]))
            return true;
    }
    return false;
}

bool CKxHyouParts::HitInnerRule(CKxEventDefine* ctx, DPoint point)
{
    return HitVerticalRule(ctx, point) || HitHorizontalRule(ctx, point);
}

bool CKxHyouParts::IsSelectedRuleVertical() const
{
    HYOU_RULE* rule = RuleOf(m_selected);
    return rule && IsRuleVertical(PlacedPair(*rule));
}

// Answers for a drag offset whether the range would reach a cell other than m_current, without
// changing it. Points outside the table are refused first, since CellAtPoint would assign them to
// an edge cell.
bool CKxHyouParts::IsOtherCell(double dx, double dy) const
{
    const DPoint point{m_rangeStart.x + dx, m_rangeStart.y + dy};
    if (!PointsBounds().PtInRect(point.x, point.y))
        return false;
    return !(CellAtPoint(point) == m_current);
}

void CKxHyouParts::Invalidate(CKxEventDefine* ctx, bool erase)
{
    InvalidateOuterQuad(*this, ctx, erase);
}
