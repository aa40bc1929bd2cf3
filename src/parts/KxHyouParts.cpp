/*
 * Keeps a table's grid: it builds and resizes the arrays of rules and cells, and styles, merges
 * and stores them. The counts in m_info size the three arrays and give Cell() its row stride, so
 * counts and arrays have to change together. A border between two cells is held twice, once by
 * each neighbour, and styling writes both copies. GetTableInfo() reports styles with mixed markers
 * where cells differ, and SetTableInfo() takes them back, a marker meaning that the value stays.
 * Range operations first widen the chosen cells with GetMergedRange(), and replacing the grid
 * clears the selection, whose indexes belong to the old arrays.
 */
#include "parts/KxHyouParts.h"

#include "platform/archive/Archive.h"
#include "render/KxFDC.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

using platform::ArchiveException;

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxHyouParts, CKxRectParts, 0)

namespace {

// Highest block id that MergeCells() hands out; ids start at 1 because group 0 marks an unmerged
// cell.
constexpr int kMaxMergeGroup = 4096;

// Compares the three values separately, so borders that differ in colour alone still report their
// common kind and width. Once a value is a marker, a later ordinary value differs from it and the
// marker stays.
void Fold(LINE_STYLE& into, const LINE_STYLE& border)
{
    if (into.kind != border.kind)
        into.kind = kHyouMixedKind;
    if (into.width != border.width)
        into.width = kHyouMixedWidth;
    if (into.color != border.color)
        into.color = kHyouMixedColor;
}

// Applies a style to one copy of a border, skipping mixed markers.
void SetBorder(LINE_STYLE& border, const LINE_STYLE& style)
{
    if (style.kind != kHyouMixedKind)
        border.kind = style.kind;
    // This tests the kind after the update: a border that is now kind 0 keeps its old width and
    // colour, and one that was 0 but has just received another kind goes on to take both.
    if (border.kind == 0)
        return;
    if (style.width != kHyouMixedWidth)
        border.width = style.width;
    if (style.color != kHyouMixedColor)
        border.color = style.color;
}

// The selected rule's style takes every value that is not a mixed marker, whatever the kind.
void SetRuleBorder(LINE_STYLE& border, int kind, double width, COLORREF color)
{
    if (kind != kHyouMixedKind)
        border.kind = kind;
    if (width != kHyouMixedWidth)
        border.width = width;
    if (color != kHyouMixedColor)
        border.color = color;
}

// Replaces markers in a new setting by the previous value, so that m_info does not take a marker
// from the caller as a real kind, width or colour.
void KeepMarked(LINE_STYLE& line, const LINE_STYLE& previous)
{
    if (line.kind == kHyouMixedKind)
        line.kind = previous.kind;
    if (line.width == kHyouMixedWidth)
        line.width = previous.width;
    if (line.color == kHyouMixedColor)
        line.color = previous.color;
}

// The doubles of the raw records, checked by the loader and, with the storing check, by the writer.
using FiniteCheck = void (*)(std::initializer_list<double>);

// The default check is the loader's; RequireStorable() passes the storing one through the same
// helpers, so both directions cover the same fields.
void RequireFiniteLine(const LINE_STYLE& line, FiniteCheck check = platform::RequireFinite)
{
    check({line.width});
}

void RequireFiniteFill(const FILL_STYLE& fill, FiniteCheck check = platform::RequireFinite)
{
    check({fill.gradientAngle, fill.gradientCenter.x, fill.gradientCenter.y});
}

void RequireFiniteRule(const HYOU_RULE& r, FiniteCheck check = platform::RequireFinite)
{
    // Both the upright ends and the placed ends are stored in the record, so both pairs are
    // checked.
    check({r.start.x, r.start.y, r.end.x, r.end.y, r.placedStart.x, r.placedStart.y, r.placedEnd.x,
           r.placedEnd.y});
}

void RequireFiniteCell(const HYOU_CELL& cell, FiniteCheck check = platform::RequireFinite)
{
    RequireFiniteFill(cell.fill, check);
    for (const LINE_STYLE* line : {&cell.top, &cell.right, &cell.bottom, &cell.left})
        RequireFiniteLine(*line, check);
}

[[noreturn]] void ThrowBadTable(const std::string& what)
{
    throw ArchiveException(ArchiveException::Cause::BadFormat, "table record: " + what);
}

int ClampCount(int n)
{
    // A count of 0 or less becomes 1, so a grid has at least one cell and divisions by the counts
    // are sound.
    return std::clamp(n, 1, kHyouMaxCount);
}

// Rule positions from `from` to `to` for count spans: the spans that stay keep their shares of the old
// spans, and each new one takes an average old share.
std::vector<double> KeptRulePositions(const std::vector<double>& old, int count, double from, double to)
{
    // There is one more rule than spans, so old needs at least two entries. Example: old {0, 10,
    // 40} has spans 10 and 30 and an average of 20; for three spans over 0 to 40 the running ends
    // are 0, 10, 40, 60, which scale to 0, 6.67, 26.67, 40.
    const int oldCount = static_cast<int>(old.size()) - 1;
    const double average = (old.back() - old.front()) / oldCount;
    std::vector<double> ends(static_cast<std::size_t>(count) + 1, 0.0);
    for (int i = 0; i < count; ++i)
        ends[i + 1] = ends[i] + (i < oldCount ? old[i + 1] - old[i] : average);
    const double total = ends.back();
    // Scaling by the total makes the spans fill the box whether the count grew or shrank. If the
    // old spans add up to nothing there are no shares to keep, and the rules are spaced evenly
    // instead of dividing by zero.
    for (int i = 0; i <= count; ++i)
        ends[i] = total > 0 ? from + (to - from) * ends[i] / total : from + (to - from) * i / count;
    // Sets the last rule exactly on the edge, free of rounding from the scaling.
    ends.back() = to;
    return ends;
}

} // namespace

CKxHyouParts::CKxHyouParts()
{
    // The settings come first because the steps after it read the counts and styles from m_info.
    GetDefaultInfo(&m_info);
    // The grid the settings describe exists from the start, so nothing ever reads through missing arrays.
    AllocateGrid(m_info.rows, m_info.columns);
    FillCellsFromInfo();
    PlaceRulesEvenly();
    ClearSelection();
    // The rules must be in place before this call. Inside a constructor the virtual call runs this
    // class's own version, not one from a derived class.
    RecalcRotated();
}

CKxHyouParts::CKxHyouParts(const CKxHyouParts& other)
    : CKxRectParts(other), m_tableSize(other.m_tableSize), m_info(other.m_info)
{
    // The new arrays need counts of at least 1, even if the source's counts are lower; the copies
    // below are then limited to the smaller of the two counts.
    m_info.rows = std::max(m_info.rows, 1);
    m_info.columns = std::max(m_info.columns, 1);
    m_info.cellCount = m_info.rows * m_info.columns;
    AllocateGrid(m_info.rows, m_info.columns);
    const int rows = std::min(m_info.rows, other.m_info.rows);
    const int columns = std::min(m_info.columns, other.m_info.columns);
    std::copy_n(other.m_pRowRules.get(), rows + 1, m_pRowRules.get());
    std::copy_n(other.m_pColumnRules.get(), columns + 1, m_pColumnRules.get());
    // One flat copy is enough because the cells lie row after row and both grids use the same
    // column stride.
    std::copy_n(other.m_pCells.get(), rows * columns, m_pCells.get());
    ClearSelection();
    RecalcRotated();
}

CKxHyouParts::~CKxHyouParts() = default;

void CKxHyouParts::GetDefaultInfo(HYOU_INFO* out)
{
    *out = HYOU_INFO{};
    out->rows = 1;
    out->columns = 1;
    out->cellCount = 1;
    // The inner rule starts out equal to the outer frame, so it has to be copied after the
    // defaults have been set.
    SetDefaultStyles(&out->frame, nullptr, &out->fill);
    out->rule = out->frame;
}

// Replaces the three arrays with value-initialised records; the old contents are gone unless the
// caller has moved them out. It leaves m_info alone, so the caller must see that its counts match
// before Cell() is used.
void CKxHyouParts::AllocateGrid(int rows, int columns)
{
    m_pRowRules = std::make_unique<HYOU_RULE[]>(static_cast<std::size_t>(rows) + 1);
    m_pColumnRules = std::make_unique<HYOU_RULE[]>(static_cast<std::size_t>(columns) + 1);
    // The counts are widened before they are multiplied, so the product is not formed in int.
    m_pCells =
        std::make_unique<HYOU_CELL[]>(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
}

void CKxHyouParts::FillCellsFromInfo()
{
    const int rows = m_info.rows;
    const int columns = m_info.columns;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            HYOU_CELL& cell = Cell(r, c);
            // Group 0 drops any merging, so this also serves to reset a grid.
            cell.group = 0;
            cell.fill = m_info.fill;
            // The four borders begin as the inner rule, and those on the outline are then
            // overwritten with the frame. In a 1 x 1 table the cell meets all four tests and ends
            // up with the frame on every side.
            cell.top = cell.right = cell.bottom = cell.left = m_info.rule;
            if (r == 0)
                cell.top = m_info.frame;
            if (r == rows - 1)
                cell.bottom = m_info.frame;
            if (c == 0)
                cell.left = m_info.frame;
            if (c == columns - 1)
                cell.right = m_info.frame;
        }
    }
}

void CKxHyouParts::PlaceRulesEvenly()
{
    // Works from the upright box of the points. With top 0, bottom 254 and two rows, the row rules
    // land at 0, 127 and 254.
    const DRect b = PointsBounds();
    std::vector<double> ys(static_cast<std::size_t>(m_info.rows) + 1);
    std::vector<double> xs(static_cast<std::size_t>(m_info.columns) + 1);
    for (int i = 0; i <= m_info.rows; ++i)
        ys[i] = b.top + (b.bottom - b.top) * i / m_info.rows;
    for (int j = 0; j <= m_info.columns; ++j)
        xs[j] = b.left + (b.right - b.left) * j / m_info.columns;
    PlaceRules(ys, xs);
}

// Needs rows + 1 heights and columns + 1 x positions. It sets just the upright start and end of
// the rules; callers follow it with RecalcRotated().
void CKxHyouParts::PlaceRules(const std::vector<double>& ys, const std::vector<double>& xs)
{
    const DRect b = PointsBounds();
    for (int i = 0; i <= m_info.rows; ++i) {
        m_pRowRules[i].start = DPoint{b.left, ys[i]};
        m_pRowRules[i].end = DPoint{b.right, ys[i]};
    }
    for (int j = 0; j <= m_info.columns; ++j) {
        m_pColumnRules[j].start = DPoint{xs[j], b.top};
        m_pColumnRules[j].end = DPoint{xs[j], b.bottom};
    }
}

void CKxHyouParts::DistributeRules()
{
    // The second point is moved to the first plus the table size before the rules are placed,
    // since PlaceRulesEvenly() reads its box from the points. This drops a size the box had got by
    // other means; ResizeGrid() avoids this method for that reason.
    if (m_nPoints >= 2) {
        m_pPoints[1] = DPoint{m_pPoints[0].x + m_tableSize.x, m_pPoints[0].y + m_tableSize.y};
    }
    PlaceRulesEvenly();
    RecalcRotated();
}

// Starts again from m_info, whose counts must already be set: merges, single cell styles and
// dragged rule positions are lost.
void CKxHyouParts::NewGrid()
{
    AllocateGrid(m_info.rows, m_info.columns);
    DistributeRules();
    ClearSelection();
    FillCellsFromInfo();
}

void CKxHyouParts::InitTable(const HYOU_INFO& info, DPoint size)
{
    // The size is stored first because the rebuild below goes through DistributeRules(), which
    // sets the box from it.
    m_tableSize = size;
    ApplyTableInfo(info, true);
}

void CKxHyouParts::ApplyTableInfo(const HYOU_INFO& info, bool rebuild)
{
    // The old counts are saved before m_info is overwritten, as they decide below whether the
    // present arrays still fit.
    const int rows = m_info.rows;
    const int columns = m_info.columns;
    m_info = info;
    // The arrays follow the counts, which therefore stay within what a table can hold.
    m_info.rows = ClampCount(info.rows);
    m_info.columns = ClampCount(info.columns);
    m_info.cellCount = m_info.rows * m_info.columns;
    if (rebuild || m_info.rows != rows || m_info.columns != columns) {
        NewGrid();
        return;
    }
    // With unchanged counts the arrays, rule positions and merged blocks stay, and the styles are
    // laid over the whole grid.
    ApplyRangeStyle(0, 0, m_info.columns - 1, m_info.rows - 1, m_info);
}

void CKxHyouParts::ResizeGrid(int rows, int columns)
{
    rows = ClampCount(rows);
    columns = ClampCount(columns);
    const int oldRows = m_info.rows;
    const int oldColumns = m_info.columns;
    // The count changes on the table as it stands now (scaled with a group, rules dragged), not on
    // the size it was made with.
    const DRect box = PointsBounds();
    // The positions are copied out here because AllocateGrid() replaces the rule arrays. They come
    // from the upright ends, in the same coordinates as the box.
    std::vector<double> oldYs(static_cast<std::size_t>(oldRows) + 1);
    std::vector<double> oldXs(static_cast<std::size_t>(oldColumns) + 1);
    for (int i = 0; i <= oldRows; ++i)
        oldYs[i] = m_pRowRules[i].start.y;
    for (int j = 0; j <= oldColumns; ++j)
        oldXs[j] = m_pColumnRules[j].start.x;
    // Moving the cells out keeps them alive through AllocateGrid(), so the loop below can read the
    // old grid while it fills the new one.
    auto oldCells = std::move(m_pCells);
    AllocateGrid(rows, columns);
    m_info.rows = rows;
    m_info.columns = columns;
    m_info.cellCount = rows * columns;
    // The size now follows the box, so a later DistributeRules() does not bring back the earlier
    // size.
    m_tableSize = DPoint{box.right - box.left, box.bottom - box.top};
    PlaceRules(KeptRulePositions(oldYs, rows, box.top, box.bottom),
               KeptRulePositions(oldXs, columns, box.left, box.right));
    ClearSelection();
    // Old cells need the old column count as their stride; Cell() already uses the new one.
    const auto old = [&](int r, int c) -> const HYOU_CELL& { return oldCells[r * oldColumns + c]; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The nearest kept cell is the same index held to the old grid: going from 2 rows to
            // 4, rows 2 and 3 both look to row 1.
            const int nearRow = std::min(r, oldRows - 1);
            const int nearColumn = std::min(c, oldColumns - 1);
            HYOU_CELL& cell = Cell(r, c);
            if (r < oldRows && c < oldColumns) {
                // The whole record is copied, merge group included; the tests below then correct
                // the borders whose place in the grid has changed.
                cell = old(r, c);
            } else {
                // A new cell is filled like its nearest kept one and ruled like the table.
                cell.group = 0;
                cell.fill = old(nearRow, nearColumn).fill;
                cell.top = cell.right = cell.bottom = cell.left = m_info.rule;
            }
            // The outline stays the outline; where it now runs inside, the table's rule takes over.
            if (r == oldRows - 1 && r < rows - 1)
                cell.bottom = m_info.rule;
            if (c == oldColumns - 1 && c < columns - 1)
                cell.right = m_info.rule;
            // The outline is taken from the old outer cells, after the inner rules are set.
            // Shrinking from 3 rows to 2, row 1 loses its inner bottom border and takes the bottom
            // of old row 2; growing from 2 to 3, new row 2 takes the bottom of old row 1.
            if (r == 0)
                cell.top = old(0, nearColumn).top;
            if (r == rows - 1)
                cell.bottom = old(oldRows - 1, nearColumn).bottom;
            if (c == 0)
                cell.left = old(nearRow, 0).left;
            if (c == columns - 1)
                cell.right = old(nearRow, oldColumns - 1).right;
        }
    }
    RecalcRotated();
}

// Two cells with group 0 do not count as merged with each other. The position must lie inside the
// grid, so callers test the edge before they ask.
bool CKxHyouParts::MergedWith(const HYOU_CELL& cell, int row, int column) const
{
    return cell.group != 0 && cell.group == Cell(row, column).group;
}

// Returns the rectangle between anchor and current cell, in whichever direction it was dragged,
// widened by the blocks it touches. Both cells must be inside the grid; the callers here check for
// an active range first.
void CKxHyouParts::GetMergedRange(HyouCellPos* first, HyouCellPos* last) const
{
    HyouCellPos f{std::min(m_anchor.column, m_current.column), std::min(m_anchor.row, m_current.row)};
    HyouCellPos l{std::max(m_anchor.column, m_current.column), std::max(m_anchor.row, m_current.row)};
    // The loops run over the rectangle as chosen, while f and l grow. Example: columns 1 to 2 of
    // row 1 are chosen and a block covers columns 0 to 1 of rows 1 to 2; the result is columns 0
    // to 2 of rows 1 to 2.
    const HyouCellPos initialFirst = f;
    const HyouCellPos initialLast = l;
    for (int r = initialFirst.row; r <= initialLast.row; ++r) {
        for (int c = initialFirst.column; c <= initialLast.column; ++c) {
            const int group = Cell(r, c).group;
            if (group == 0)
                continue;
            for (int rr = 0; rr < m_info.rows; ++rr) {
                for (int cc = 0; cc < m_info.columns; ++cc) {
                    if (Cell(rr, cc).group != group)
                        continue;
                    f = HyouCellPos{std::min(f.column, cc), std::min(f.row, rr)};
                    l = HyouCellPos{std::max(l.column, cc), std::max(l.row, rr)};
                }
            }
        }
    }
    *first = f;
    *last = l;
}

// Describes the chosen range, or the whole table without one: frame sums up the outer borders,
// rule the inner ones and fill the cells. The counts remain those of the table.
void CKxHyouParts::GetTableInfo(HYOU_INFO* out) const
{
    *out = m_info;
    HyouCellPos first{0, 0};
    HyouCellPos last{m_info.columns - 1, m_info.rows - 1};
    if (m_bRange)
        GetMergedRange(&first, &last);
    const HYOU_CELL& start = Cell(first.row, first.column);
    // These are starting values for the folding below. A single cell has no inner border, so its
    // rule stays the cell's top border.
    out->frame = start.top;
    out->rule = start.top;
    out->fill = start.fill;
    bool taken = false;
    bool solidSeen = false;
    for (int r = first.row; r <= last.row; ++r) {
        for (int c = first.column; c <= last.column; ++c) {
            const HYOU_CELL& cell = Cell(r, c);
            // Inner borders are read from the left and top of the later cell, so one shared by two
            // cells is folded once. The first one found replaces the starting rule, and taken
            // records that this has happened.
            if (c == first.column) {
                Fold(out->frame, cell.left);
            } else if (!taken) {
                out->rule = cell.left;
                taken = true;
            } else if (!MergedWith(cell, r, c - 1)) {
                Fold(out->rule, cell.left);
            }
            if (r == first.row) {
                Fold(out->frame, cell.top);
            } else if (taken) {
                if (!MergedWith(cell, r - 1, c))
                    Fold(out->rule, cell.top);
            } else {
                out->rule = cell.top;
                taken = true;
            }
            // At the far edge of the range the border is read from the neighbour beyond it; the
            // cell's own copy is used where the table ends.
            if (c == last.column)
                Fold(out->frame, c == m_info.columns - 1 ? cell.right : Cell(r, c + 1).left);
            if (r == last.row)
                Fold(out->frame, r == m_info.rows - 1 ? cell.bottom : Cell(r + 1, c).top);
            if (cell.fill.kind != out->fill.kind)
                out->fill.kind = kHyouMixedKind;
            // Colours are compared among cells of fill kind 1 alone. The first such cell supplies
            // the colours, so a first cell of another kind does not cause a mixed result.
            if (cell.fill.kind != 1)
                continue;
            if (!solidSeen) {
                out->fill.color = cell.fill.color;
                out->fill.hatchColor = cell.fill.hatchColor;
                solidSeen = true;
                continue;
            }
            if (cell.fill.color != out->fill.color)
                out->fill.color = kHyouMixedColor;
            if (cell.fill.hatchColor != out->fill.hatchColor)
                out->fill.hatchColor = kHyouMixedColor;
        }
    }
}

void CKxHyouParts::SetTableInfo(const HYOU_INFO& info)
{
    HyouCellPos first{0, 0};
    HyouCellPos last{m_info.columns - 1, m_info.rows - 1};
    if (m_bRange) {
        GetMergedRange(&first, &last);
    } else {
        // Without a range the settings of the table change too; with one, m_info stays and just
        // the cells are styled.
        const HYOU_INFO previous = m_info;
        m_info = info;
        // The grid keeps its own counts: the arrays were made for them.
        m_info.rows = previous.rows;
        m_info.columns = previous.columns;
        m_info.cellCount = previous.cellCount;
        // A mixed marker keeps the setting: new cells and unmerged ones are made from it.
        KeepMarked(m_info.frame, previous.frame);
        KeepMarked(m_info.rule, previous.rule);
        if (m_info.fill.kind == kHyouMixedKind)
            m_info.fill.kind = previous.fill.kind;
        if (m_info.fill.color == kHyouMixedColor)
            m_info.fill.color = previous.fill.color;
        if (m_info.fill.hatchColor == kHyouMixedColor)
            m_info.fill.hatchColor = previous.fill.hatchColor;
    }
    // The caller's record is passed on, not the completed m_info: its markers let cells with
    // differing values keep them.
    ApplyRangeStyle(first.column, first.row, last.column, last.row, info);
}

// Puts the frame on the outside of the range and the rule on its inner borders, skipping mixed
// markers. The corners must be in order and inside the grid.
void CKxHyouParts::ApplyRangeStyle(int firstColumn, int firstRow, int lastColumn, int lastRow,
                                   const HYOU_INFO& in)
{
    const int rows = m_info.rows;
    const int columns = m_info.columns;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            HYOU_CELL& cell = Cell(r, c);
            if (in.fill.kind != kHyouMixedKind)
                cell.fill.kind = in.fill.kind;
            // The kind is tested after it may have changed, so a cell that has just become kind 1
            // also takes the colours.
            if (cell.fill.kind == 1) {
                if (in.fill.color != kHyouMixedColor)
                    cell.fill.color = in.fill.color;
                if (in.fill.hatchColor != kHyouMixedColor)
                    cell.fill.hatchColor = in.fill.hatchColor;
            }
            // The neighbour outside the range holds the other copy of this border, so it is
            // updated too unless the range ends at the table's edge. The other three sides work
            // the same way.
            if (r == firstRow) {
                SetBorder(cell.top, in.frame);
                if (r > 0)
                    SetBorder(Cell(r - 1, c).bottom, in.frame);
            }
            if (r == lastRow) {
                SetBorder(cell.bottom, in.frame);
                if (r < rows - 1)
                    SetBorder(Cell(r + 1, c).top, in.frame);
            }
            if (c == firstColumn) {
                SetBorder(cell.left, in.frame);
                if (c > 0)
                    SetBorder(Cell(r, c - 1).right, in.frame);
            }
            if (c == lastColumn) {
                SetBorder(cell.right, in.frame);
                if (c < columns - 1)
                    SetBorder(Cell(r, c + 1).left, in.frame);
            }
            // Looking just down and right reaches each inner border once, from its upper or left
            // cell. Borders inside a merged block are skipped, otherwise their kind 0 would be
            // overwritten and lines would return within the block.
            if (r != lastRow && !MergedWith(cell, r + 1, c)) {
                SetBorder(cell.bottom, in.rule);
                SetBorder(Cell(r + 1, c).top, in.rule);
            }
            if (c != lastColumn && !MergedWith(cell, r, c + 1)) {
                SetBorder(cell.right, in.rule);
                SetBorder(Cell(r, c + 1).left, in.rule);
            }
        }
    }
}

bool CKxHyouParts::CanMergeCells() const
{
    // A range of one cell has nothing to merge, so anchor and current cell must differ.
    return m_bRange && !(m_anchor == m_current);
}

int CKxHyouParts::MergeCells()
{
    if (!CanMergeCells())
        return 0;
    // Marks the ids in use, with the index as the id. The search skips index 0 and takes the
    // lowest free one: with 1 and 3 in use, the new block gets 2.
    std::vector<bool> used(kMaxMergeGroup + 1, false);
    for (int i = 0; i < m_info.cellCount; ++i) {
        const int group = m_pCells[i].group;
        if (group >= 1 && group <= kMaxMergeGroup)
            used[static_cast<std::size_t>(group)] = true;
    }
    const auto freeId = std::find(used.begin() + 1, used.end(), false);
    // Only a damaged table can have used every id; it is left as it is.
    if (freeId == used.end())
        return 0;
    const int group = static_cast<int>(freeId - used.begin());
    HyouCellPos first;
    HyouCellPos last;
    // The range is worked out before the groups are rewritten, since it depends on the old ids.
    // Blocks it takes in become part of the new one.
    GetMergedRange(&first, &last);
    // The top left cell gives its fill to the whole block; it is copied first because the loop
    // writes to that cell as well.
    const FILL_STYLE fill = Cell(first.row, first.column).fill;
    for (int r = first.row; r <= last.row; ++r) {
        for (int c = first.column; c <= last.column; ++c) {
            HYOU_CELL& cell = Cell(r, c);
            cell.group = group;
            cell.fill = fill;
            // Inner borders lose just their kind, and both copies are cleared because both
            // neighbours are in the block. The block's outer borders keep their style.
            if (r != first.row)
                cell.top.kind = 0;
            if (r != last.row)
                cell.bottom.kind = 0;
            if (c != first.column)
                cell.left.kind = 0;
            if (c != last.column)
                cell.right.kind = 0;
        }
    }
    return 0;
}

bool CKxHyouParts::CanUnmergeCells() const
{
    if (!m_bRange)
        return false;
    HyouCellPos first;
    HyouCellPos last;
    // The widened range is the one UnmergeCells() acts on, so a single chosen cell of a block is
    // enough for a yes.
    GetMergedRange(&first, &last);
    for (int r = first.row; r <= last.row; ++r) {
        for (int c = first.column; c <= last.column; ++c) {
            if (Cell(r, c).group != 0)
                return true;
        }
    }
    return false;
}

int CKxHyouParts::UnmergeCells()
{
    if (!m_bRange)
        return 0;
    HyouCellPos first;
    HyouCellPos last;
    // Widening first means that choosing one cell of a block releases the whole block.
    GetMergedRange(&first, &last);
    for (int r = first.row; r <= last.row; ++r) {
        for (int c = first.column; c <= last.column; ++c) {
            HYOU_CELL& cell = Cell(r, c);
            // Cells of the range that were not merged are reset as well: fill and borders return
            // to the table's settings, with the frame on the outline.
            cell.group = 0;
            cell.fill = m_info.fill;
            cell.top = cell.right = cell.bottom = cell.left = m_info.rule;
            if (r == 0)
                cell.top = m_info.frame;
            if (r == m_info.rows - 1)
                cell.bottom = m_info.frame;
            if (c == 0)
                cell.left = m_info.frame;
            if (c == m_info.columns - 1)
                cell.right = m_info.frame;
        }
    }
    return 0;
}

void CKxHyouParts::GetSelectedRuleStyle(LINE_STYLE* out) const
{
    *out = m_info.rule;
    // Row rule k lies between rows k - 1 and k, so inner rules run from 1 to rows - 1. For an
    // outer rule, no selection, or a rule hidden by merging along its full length, the result is
    // the table's own rule.
    const int k = m_selected.index;
    bool first = true;
    if (m_selected.kind == RuleKind::Row && k >= 1 && k < m_info.rows) {
        for (int c = 0; c < m_info.columns; ++c) {
            const HYOU_CELL& cell = Cell(k - 1, c);
            // Where a block spans the rule there is no visible line, so that stretch does not
            // count towards the style.
            if (MergedWith(cell, k, c))
                continue;
            if (first)
                *out = cell.bottom;
            else
                Fold(*out, Cell(k, c).top);
            first = false;
        }
    } else if (m_selected.kind == RuleKind::Column && k >= 1 && k < m_info.columns) {
        for (int r = 0; r < m_info.rows; ++r) {
            const HYOU_CELL& cell = Cell(r, k - 1);
            if (MergedWith(cell, r, k))
                continue;
            if (first)
                *out = cell.right;
            else
                Fold(*out, Cell(r, k).left);
            first = false;
        }
    }
}

void CKxHyouParts::SetSelectedRuleStyle(int kind, double width, COLORREF color)
{
    // Accepts the same inner rules as GetSelectedRuleStyle(); with another selection nothing
    // changes.
    const int k = m_selected.index;
    if (m_selected.kind == RuleKind::Row && k >= 1 && k < m_info.rows) {
        for (int c = 0; c < m_info.columns; ++c) {
            HYOU_CELL& cell = Cell(k - 1, c);
            if (MergedWith(cell, k, c))
                continue;
            // Both copies of the border are written, so the cells on either side of the rule
            // agree.
            SetRuleBorder(cell.bottom, kind, width, color);
            SetRuleBorder(Cell(k, c).top, kind, width, color);
        }
    } else if (m_selected.kind == RuleKind::Column && k >= 1 && k < m_info.columns) {
        for (int r = 0; r < m_info.rows; ++r) {
            HYOU_CELL& cell = Cell(r, k - 1);
            if (MergedWith(cell, r, k))
                continue;
            SetRuleBorder(cell.right, kind, width, color);
            SetRuleBorder(Cell(r, k).left, kind, width, color);
        }
    }
}

void CKxHyouParts::ClearSelection()
{
    // The rule references return to no kind and index -1, and both cells to (-1, -1), so they must
    // not be used as indexes until a new selection is made.
    m_selected = RuleRef{};
    m_lower = RuleRef{};
    m_upper = RuleRef{};
    m_bRange = 0;
    m_anchor = HyouCellPos{};
    m_current = HyouCellPos{};
}

void CKxHyouParts::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        // The check comes before the first write, so a value that cannot be stored stops the
        // method with none of the table written.
        RequireStorable();
        // ReadTable() reads in this same order: size, gap, settings, row rules, column rules,
        // cells, and the base part last. The settings must precede the arrays because their counts
        // give the array lengths.
        WriteDPoint(ar, m_tableSize);
        ar.WriteDouble(m_dRuleGap);
        ar.Write(&m_info, sizeof m_info);
        ar.Write(m_pRowRules.get(), sizeof(HYOU_RULE) * static_cast<std::size_t>(m_info.rows + 1));
        ar.Write(m_pColumnRules.get(), sizeof(HYOU_RULE) * static_cast<std::size_t>(m_info.columns + 1));
        ar.Write(m_pCells.get(), sizeof(HYOU_CELL) * static_cast<std::size_t>(m_info.cellCount));
        CKxRectParts::Serialize(ar);
        return;
    }
    ReadTable(ar);
    CKxRectParts::Serialize(ar);
}

// The records are written raw: their doubles are checked here, as the loader checks them.
void CKxHyouParts::RequireStorable() const
{
    const FiniteCheck check = platform::RequireFiniteToStore;
    RequireFiniteLine(m_info.frame, check);
    RequireFiniteLine(m_info.rule, check);
    RequireFiniteFill(m_info.fill, check);
    std::for_each(m_pRowRules.get(), m_pRowRules.get() + m_info.rows + 1,
                  [check](const HYOU_RULE& r) { RequireFiniteRule(r, check); });
    std::for_each(m_pColumnRules.get(), m_pColumnRules.get() + m_info.columns + 1,
                  [check](const HYOU_RULE& r) { RequireFiniteRule(r, check); });
    std::for_each(m_pCells.get(), m_pCells.get() + m_info.cellCount,
                  [check](const HYOU_CELL& cell) { RequireFiniteCell(cell, check); });
}

// Reads and checks everything in local variables and hands it over at the end, so an exception on
// the way leaves the present table untouched.
void CKxHyouParts::ReadTable(platform::Archive& ar)
{
    DPoint size;
    ReadDPoint(ar, &size);
    const double gap = ar.ReadDouble();
    HYOU_INFO info;
    // The record is read as raw bytes, so the layout of HYOU_INFO is part of the stored format;
    // the same holds for the rule and cell records.
    ar.ReadExact(&info, sizeof info);
    RequireFiniteLine(info.frame);
    RequireFiniteLine(info.rule);
    RequireFiniteFill(info.fill);
    // The counts decide what is allocated and read: they are checked before either happens.
    if (info.rows < 1 || info.rows > kHyouMaxCount || info.columns < 1 || info.columns > kHyouMaxCount)
        ThrowBadTable(std::to_string(info.rows) + " x " + std::to_string(info.columns) + " cells");
    // The count sizes the cell array while Cell() indexes by rows and columns, so the two must
    // agree: 3 x 4 cells require a count of 12.
    if (info.cellCount != info.rows * info.columns)
        ThrowBadTable("cell count " + std::to_string(info.cellCount) + " for " + std::to_string(info.rows) +
                      " x " + std::to_string(info.columns));
    auto rowRules = std::make_unique<HYOU_RULE[]>(static_cast<std::size_t>(info.rows) + 1);
    auto columnRules = std::make_unique<HYOU_RULE[]>(static_cast<std::size_t>(info.columns) + 1);
    auto cells = std::make_unique<HYOU_CELL[]>(static_cast<std::size_t>(info.cellCount));
    ar.ReadExact(rowRules.get(), sizeof(HYOU_RULE) * static_cast<std::size_t>(info.rows + 1));
    ar.ReadExact(columnRules.get(), sizeof(HYOU_RULE) * static_cast<std::size_t>(info.columns + 1));
    ar.ReadExact(cells.get(), sizeof(HYOU_CELL) * static_cast<std::size_t>(info.cellCount));
    std::for_each(rowRules.get(), rowRules.get() + info.rows + 1,
                  [](const HYOU_RULE& r) { RequireFiniteRule(r); });
    std::for_each(columnRules.get(), columnRules.get() + info.columns + 1,
                  [](const HYOU_RULE& r) { RequireFiniteRule(r); });
    std::for_each(cells.get(), cells.get() + info.cellCount,
                  [](const HYOU_CELL& cell) { RequireFiniteCell(cell); });
    // From here on there are only assignments and moves, and the counts and arrays change
    // together.
    m_tableSize = size;
    m_dRuleGap = gap;
    m_info = info;
    m_pRowRules = std::move(rowRules);
    m_pColumnRules = std::move(columnRules);
    m_pCells = std::move(cells);
    // The old selection may point at rules or cells that the loaded grid does not have.
    ClearSelection();
}

std::unique_ptr<CKxParts> CKxHyouParts::Clone(bool) const
{
    // The copy constructor gives the clone its own arrays, whatever the argument says, so changing
    // one table's cells does not affect the other.
    return std::make_unique<CKxHyouParts>(*this);
}
