// The table's grid, its styling with mixed markers, merging and its stored form.
#include "parts/HyouPartsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <limits>

using hyoutest::MakeTable;
using hyoutest::PageInfo;
using hyoutest::SelectRange;
using partstest::FrameContext;
using partstest::PartBytes;
using platform::Archive;
using platform::ArchiveException;

namespace {

// A default-constructed Archive writes and one built from bytes reads; Serialize serves both
// directions, so the table can't be const here.
QByteArray Store(CKxHyouParts& table)
{
    Archive ar;
    table.Serialize(ar);
    return ar.bytes();
}

// Exact comparison of the width is fine: widths such as 5.0 are set and copied, not computed.
// Comparing field by field also leaves out the padding between the members.
bool SameLine(const LINE_STYLE& a, int kind, double width, COLORREF color)
{
    return a.kind == kind && a.width == width && a.color == color;
}

LINE_STYLE Line(int kind, double width, COLORREF color)
{
    LINE_STYLE line{};
    line.kind = kind;
    line.width = width;
    line.color = color;
    return line;
}

} // namespace

TEST(HyouPartsModel, TheInsertPageTableHasUnfilledCellsBlackRulesAndEvenlyPlacedRules)
{
    // The size of 254 over two cells gives 127, which is exact in binary, so the rule positions
    // below can be compared with ==.
    auto table = MakeTable(2, 2, {254, 254}, {100, 50});
    ASSERT_EQ(table->GetRows(), 2);
    ASSERT_EQ(table->GetColumns(), 2);
    EXPECT_EQ(table->GetInfo().cellCount, 4);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            const HYOU_CELL& cell = table->Cell(r, c);
            EXPECT_EQ(cell.group, 0);
            EXPECT_EQ(cell.fill.kind, 0);
            // A cell holds its own copy of all four borders, so the line between two cells is
            // stored twice, once in each. Many tests below check both copies.
            for (const LINE_STYLE* b : {&cell.top, &cell.right, &cell.bottom, &cell.left})
                EXPECT_TRUE(SameLine(*b, 1, 0.0, 0));
        }
    }
    // A grid of n cells has n + 1 rules, so i runs up to 2. Row rules lie at y = 50, 177 and 304,
    // column rules at x = 100, 227 and 354, the last of each being origin plus size.
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(table->RowRule(i).start.y, 50 + 127.0 * i);
        EXPECT_EQ(table->RowRule(i).start.x, 100);
        EXPECT_EQ(table->RowRule(i).end.x, 354);
        EXPECT_EQ(table->ColumnRule(i).start.x, 100 + 127.0 * i);
        EXPECT_EQ(table->ColumnRule(i).end.y, 304);
    }
    EXPECT_EQ(table->GetTableSize().x, 254);
}

// With one row, each cell is in the first and the last row at once, so neither its top nor its
// bottom may be styled as an inner rule.
TEST(HyouPartsModel, AOneRowTableCarriesTheFrameOnBothItsTopAndBottomBorders)
{
    HYOU_INFO info = PageInfo(1, 3);
    info.frame = Line(3, 5.0, RGB(255, 0, 0));
    info.rule = Line(2, 1.0, RGB(0, 0, 255));
    // When an info record is passed, MakeTable takes the grid from it and not from its own row and
    // column arguments, so the two have to agree.
    auto table = MakeTable(1, 3, {300, 100}, {0, 0}, &info);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(SameLine(table->Cell(0, c).top, 3, 5.0, RGB(255, 0, 0)));
        EXPECT_TRUE(SameLine(table->Cell(0, c).bottom, 3, 5.0, RGB(255, 0, 0)));
    }
    EXPECT_TRUE(SameLine(table->Cell(0, 0).left, 3, 5.0, RGB(255, 0, 0)));
    EXPECT_TRUE(SameLine(table->Cell(0, 2).right, 3, 5.0, RGB(255, 0, 0)));
    // The lines between the columns take the rule style: the right border of one cell and the left
    // border of the next describe the same line and must match.
    EXPECT_TRUE(SameLine(table->Cell(0, 0).right, 2, 1.0, RGB(0, 0, 255)));
    EXPECT_TRUE(SameLine(table->Cell(0, 1).left, 2, 1.0, RGB(0, 0, 255)));
    EXPECT_TRUE(SameLine(table->Cell(0, 2).left, 2, 1.0, RGB(0, 0, 255)));
}

TEST(HyouPartsModel, MixedValuesComeOutAsMarkersAndMarkersGivenBackLeaveEachValue)
{
    auto table = MakeTable(2, 3, {300, 200});
    // Inner borders of two widths, fills of two kinds.
    table->Cell(0, 0).right.width = 4.0;
    // This is the other copy of the line widened above. Only this line gets width 4.0; the other
    // inner lines keep 0.0, so the width is mixed while kind and colour stay uniform.
    table->Cell(0, 1).left.width = 4.0;
    table->Cell(1, 1).fill.kind = 1;
    table->Cell(1, 1).fill.color = RGB(10, 20, 30);
    HYOU_INFO info;
    // With no range selected the query covers the whole table: frame describes the outer edge and
    // rule the lines between cells. Each property is folded on its own, so one can be mixed while
    // the others carry a real value.
    table->GetTableInfo(&info);
    EXPECT_EQ(info.rule.width, kHyouMixedWidth);
    EXPECT_EQ(info.rule.kind, 1);
    EXPECT_EQ(info.rule.color, 0u);
    EXPECT_TRUE(SameLine(info.frame, 1, 0.0, 0));
    EXPECT_EQ(info.fill.kind, kHyouMixedKind);
    // Only one cell is solid, and unfilled cells do not take part in the colour. The colour is
    // therefore definite although the fill kind is mixed.
    EXPECT_EQ(info.fill.color, RGB(10, 20, 30));
    EXPECT_EQ(info.rows, 2);

    // Given back with a new rule colour: widths and fill kinds stay, the colour applies to every inner rule.
    info.rule.color = RGB(0, 128, 0);
    // Each marker means "leave as it is". The width marker keeps 4.0 on one line and 0.0 on the
    // others, while the colour is a real value and reaches all of them.
    table->SetTableInfo(info);
    EXPECT_EQ(table->Cell(0, 0).right.width, 4.0);
    EXPECT_EQ(table->Cell(0, 1).right.width, 0.0);
    EXPECT_EQ(table->Cell(0, 1).right.color, RGB(0, 128, 0));
    EXPECT_EQ(table->Cell(0, 0).bottom.color, RGB(0, 128, 0));
    // The outline was given back as it was read, black, so the new rule colour must not leak into
    // the frame.
    EXPECT_EQ(table->Cell(0, 0).top.color, 0u);
    EXPECT_EQ(table->Cell(1, 1).fill.kind, 1);
    EXPECT_EQ(table->Cell(1, 0).fill.kind, 0);

    // The table's own settings never take a marker: cells made from them later stay drawable.
    EXPECT_EQ(table->GetInfo().rule.width, 0.0);
    EXPECT_EQ(table->GetInfo().rule.color, RGB(0, 128, 0));
    EXPECT_EQ(table->GetInfo().fill.kind, 0);

    // Two solid cells of different colours mix the colour.
    table->Cell(0, 0).fill.kind = 1;
    // Cell (1, 1) still holds RGB(10, 20, 30) from above, so there are now two solid cells whose
    // colours differ.
    table->Cell(0, 0).fill.color = RGB(1, 2, 3);
    table->GetTableInfo(&info);
    EXPECT_EQ(info.fill.color, kHyouMixedColor);
}

TEST(HyouPartsModel, TheStylesOfARangeFoldItsOutlineIntoTheFrameAndApplyToItsNeighbours)
{
    auto table = MakeTable(3, 3, {300, 300});
    FrameContext ctx(true);
    // SelectRange takes column before row, whereas Cell takes row before column. Here cells are
    // 100 wide and high, so the drag runs from (150, 150) to (250, 250) and selects the lower
    // right 2 x 2 block.
    SelectRange(*table, ctx, 1, 1, 2, 2);
    HYOU_INFO info;
    table->GetTableInfo(&info);
    EXPECT_TRUE(SameLine(info.frame, 1, 0.0, 0));
    info.frame = Line(3, 6.0, RGB(255, 0, 0));
    // Kind and width are markers and only the colour is real, so the lines inside the range should
    // turn blue and keep kind 1 and width 0.0.
    info.rule = Line(kHyouMixedKind, kHyouMixedWidth, RGB(0, 0, 255));
    info.fill.kind = 1;
    info.fill.color = RGB(9, 9, 9);
    table->SetTableInfo(info);
    // The outline of the range, on both sides of each line.
    EXPECT_TRUE(SameLine(table->Cell(1, 1).top, 3, 6.0, RGB(255, 0, 0)));
    // The neighbour's copy of the shared line has to change as well, or the two cells would
    // disagree about one line. The bottom of (2, 2) lies on the table's edge and has no such
    // neighbour.
    EXPECT_TRUE(SameLine(table->Cell(0, 1).bottom, 3, 6.0, RGB(255, 0, 0)));
    EXPECT_TRUE(SameLine(table->Cell(1, 1).left, 3, 6.0, RGB(255, 0, 0)));
    EXPECT_TRUE(SameLine(table->Cell(1, 0).right, 3, 6.0, RGB(255, 0, 0)));
    EXPECT_TRUE(SameLine(table->Cell(2, 2).bottom, 3, 6.0, RGB(255, 0, 0)));
    // Inside: only the colour changes.
    EXPECT_TRUE(SameLine(table->Cell(1, 1).right, 1, 0.0, RGB(0, 0, 255)));
    EXPECT_TRUE(SameLine(table->Cell(2, 1).top, 1, 0.0, RGB(0, 0, 255)));
    // Outside the range nothing changes; the table's settings stay.
    EXPECT_TRUE(SameLine(table->Cell(0, 0).right, 1, 0.0, 0));
    EXPECT_EQ(table->Cell(0, 0).fill.kind, 0);
    EXPECT_EQ(table->Cell(2, 2).fill.color, RGB(9, 9, 9));
    // With a range active the new styles go to the cells only. The frame setting stays at kind 1
    // although the range was given kind 3; compare the whole-table case, where the settings
    // follow.
    EXPECT_EQ(table->GetInfo().frame.kind, 1);
}

TEST(HyouPartsModel, MergingOverAnExistingBlockGrowsTheRangeAndTakesTheSmallestFreeId)
{
    auto table = MakeTable(2, 4, {400, 200});
    FrameContext ctx(true);
    table->Cell(1, 0).group = 1; // a lone id in use elsewhere
    // Columns 2 to 3 of row 0. Id 1 is taken by the lone cell above, so this block gets 2.
    SelectRange(*table, ctx, 2, 0, 3, 0);
    ASSERT_TRUE(table->CanMergeCells());
    table->MergeCells();
    EXPECT_EQ(table->Cell(0, 2).group, 2);
    EXPECT_EQ(table->Cell(0, 3).group, 2);
    // The line between two merged cells is switched off by kind 0, not just hidden behind the
    // fill.
    EXPECT_EQ(table->Cell(0, 2).right.kind, 0);

    table->Cell(0, 1).fill.kind = 1;
    table->Cell(0, 1).fill.color = RGB(0, 200, 0);
    // The drag covers columns 1 to 2 and rows 0 to 1, which would cut the block at columns 2 to 3
    // in half. The range therefore grows to column 3, giving (1, 0) to (3, 1), column first.
    SelectRange(*table, ctx, 1, 0, 2, 1);
    HyouCellPos first, last;
    table->GetMergedRange(&first, &last);
    EXPECT_EQ(first, (HyouCellPos{1, 0}));
    EXPECT_EQ(last, (HyouCellPos{3, 1}));
    // Unmerging is on offer as soon as the range holds a merged block, even if other cells in it
    // are free.
    ASSERT_TRUE(table->CanUnmergeCells());
    // The ids 1 and 2 both count as taken, the latter by the very block that is being absorbed, so
    // the new block gets 3.
    table->MergeCells();
    for (int r = 0; r < 2; ++r) {
        for (int c = 1; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            const HYOU_CELL& cell = table->Cell(r, c);
            EXPECT_EQ(cell.group, 3);
            // The fill of the top-left cell (0, 1) spreads over the whole block, including the
            // cells of the earlier one.
            EXPECT_EQ(cell.fill.color, RGB(0, 200, 0));
            // Only borders on the block's outline keep kind 1. For example, cell (0, 2) keeps its
            // top but loses its right, bottom and left borders.
            EXPECT_EQ(cell.top.kind, r == 0 ? 1 : 0);
            EXPECT_EQ(cell.bottom.kind, r == 1 ? 1 : 0);
            EXPECT_EQ(cell.left.kind, c == 1 ? 1 : 0);
            EXPECT_EQ(cell.right.kind, c == 3 ? 1 : 0);
        }
    }
    EXPECT_EQ(table->Cell(0, 0).group, 0);
    // The range outlives the merge, which is why UnmergeCells below can follow without a new
    // selection.
    EXPECT_TRUE(table->IsRangeActive());

    // Unmerging resets every cell of the range to the settings, merged or not.
    table->UnmergeCells();
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(table->Cell(0, c).group, 0);
        EXPECT_EQ(table->Cell(0, c).fill.kind, 0);
        // The top of row 1 was an inner line of the block, with kind 0; it has to come back as a
        // visible rule.
        EXPECT_TRUE(SameLine(table->Cell(1, c).top, 1, 0.0, 0));
    }
    EXPECT_FALSE(table->CanUnmergeCells());
}

TEST(HyouPartsModel, MergeWithoutARangeOrAFreeIdChangesNothing)
{
    auto table = MakeTable(2, 2, {200, 200});
    const HYOU_CELL before = table->Cell(0, 0);
    // No range is selected yet, so this call must return without touching the cells. The compare
    // takes in the whole record: group, fill and all four borders.
    table->MergeCells();
    EXPECT_EQ(std::memcmp(&before, &table->Cell(0, 0), sizeof before), 0);

    // A damaged 64 x 64 table using every id: nothing to merge with.
    auto full = MakeTable(64, 64, {640, 640});
    // Row i / 64 and column i % 64 get id i + 1, so ids 1 to 4096 are each used once and none is
    // left up to the number of cells.
    for (int i = 0; i < 4096; ++i)
        full->Cell(i / 64, i % 64).group = i + 1;
    FrameContext ctx(true);
    SelectRange(*full, ctx, 0, 0, 1, 0);
    // CanMergeCells looks at the selection and does not report the lack of a free id; MergeCells
    // itself has to give up, leaving ids 1 and 2 where they were.
    ASSERT_TRUE(full->CanMergeCells());
    full->MergeCells();
    EXPECT_EQ(full->Cell(0, 0).group, 1);
    EXPECT_EQ(full->Cell(0, 1).group, 2);
}

TEST(HyouPartsModel, ResizingKeepsTheCommonCellsAndTheOutlineAndStylesNewCellsLikeTheirNeighbours)
{
    HYOU_INFO info = PageInfo(3, 3);
    info.frame = Line(3, 2.0, RGB(0, 128, 0));
    info.rule = Line(2, 3.0, RGB(0, 0, 255));
    info.fill.kind = 1;
    info.fill.color = RGB(200, 0, 0);
    auto table = MakeTable(3, 3, {300, 300}, {0, 0}, &info);
    // An arbitrary group id that marks a cell present in both grids, to show that resizing carries
    // the cell over.
    table->Cell(1, 2).group = 7;
    // Rows come first: row 2 is dropped and column 3 is added, so one call covers both shrinking
    // and growing.
    table->ResizeGrid(2, 4);
    ASSERT_EQ(table->GetRows(), 2);
    ASSERT_EQ(table->GetColumns(), 4);
    EXPECT_EQ(table->GetInfo().cellCount, 8);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(table->Cell(r, c).fill.kind, 1) << r << c;
            EXPECT_EQ(table->Cell(r, c).fill.color, RGB(200, 0, 0)) << r << c;
        }
        // The old right edge now runs inside; the new column carries the outline.
        EXPECT_TRUE(SameLine(table->Cell(r, 2).right, 2, 3.0, RGB(0, 0, 255))) << r;
        EXPECT_TRUE(SameLine(table->Cell(r, 3).left, 2, 3.0, RGB(0, 0, 255))) << r;
        EXPECT_TRUE(SameLine(table->Cell(r, 3).right, 3, 2.0, RGB(0, 128, 0))) << r;
    }
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(SameLine(table->Cell(0, c).top, 3, 2.0, RGB(0, 128, 0))) << c;
        // Row 0 was already above an inner rule, but row 1 used to be in the middle. As the new
        // last row it must trade its blue bottom rule for the green outline.
        EXPECT_TRUE(SameLine(table->Cell(0, c).bottom, 2, 3.0, RGB(0, 0, 255))) << c;
        EXPECT_TRUE(SameLine(table->Cell(1, c).top, 2, 3.0, RGB(0, 0, 255))) << c;
        EXPECT_TRUE(SameLine(table->Cell(1, c).bottom, 3, 2.0, RGB(0, 128, 0))) << c;
    }
    EXPECT_EQ(table->Cell(1, 2).group, 7);
    // The new column copies the look of its neighbour but not its group, otherwise cell (1, 3)
    // would silently join block 7.
    EXPECT_EQ(table->Cell(1, 3).group, 0);
    // The table keeps its size of 300 x 300 and the rules are spread anew: the last column rule
    // stays at 300 and the middle row rule moves from 100 to 300 / 2 = 150.
    EXPECT_EQ(table->ColumnRule(4).start.x, 300);
    EXPECT_EQ(table->RowRule(1).start.y, 150);
    EXPECT_EQ(table->GetInfo().rule.kind, 2);
}

TEST(HyouPartsModel, StoredBytesFollowTheRecordOrderAndLoadBackWithoutSelection)
{
    HYOU_INFO info = PageInfo(2, 3);
    info.frame = Line(1, 2.0, RGB(1, 2, 3));
    auto table = MakeTable(2, 3, {300, 200}, {10, 20}, &info);
    FrameContext ctx(true);
    SelectRange(*table, ctx, 0, 0, 1, 1);
    table->MergeCells();
    // Rotating makes the placed points differ from the upright ones, so a mix-up of the two in the
    // stored record would show.
    table->Rotate(30, nullptr);
    const QByteArray stored = Store(*table);

    PartBytes b;
    // The expected bytes are built by hand from here on, so any change to the order or width of a
    // field in the stored form fails the test. The leading point and double take 16 + 8 = 24
    // bytes.
    b.point(300, 200).dbl(1.0);
    const auto line = [&b](const LINE_STYLE& l) {
        // A line takes 24 bytes; the zero dwords stand for the padding that aligns the width and
        // rounds up the record.
        b.dword(l.kind).dword(0).dbl(l.width).dword(l.color).dword(0);
    };
    b.dword(2).dword(3).dword(6).dword(0);
    line(info.frame);
    line(info.rule);
    b.raw(&info.fill, sizeof info.fill);
    // Three row rules, then four column rules, one more than the cells each way. Each record holds
    // the upright start and end followed by the placed ones.
    for (int i = 0; i <= 2; ++i) {
        const HYOU_RULE& r = table->RowRule(i);
        b.point(r.start.x, r.start.y).point(r.end.x, r.end.y);
        b.point(r.placedStart.x, r.placedStart.y).point(r.placedEnd.x, r.placedEnd.y);
    }
    for (int j = 0; j <= 3; ++j) {
        const HYOU_RULE& r = table->ColumnRule(j);
        b.point(r.start.x, r.start.y).point(r.end.x, r.end.y);
        b.point(r.placedStart.x, r.placedStart.y).point(r.placedEnd.x, r.placedEnd.y);
    }
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const HYOU_CELL& cell = table->Cell(r, c);
            // The merged block covers columns 0 and 1 in both rows and got id 1, the smallest free
            // one; column 2 stays ungrouped.
            b.dword(c < 2 ? 1 : 0).dword(0).raw(&cell.fill, sizeof cell.fill);
            line(cell.top);
            line(cell.right);
            line(cell.bottom);
            line(cell.left);
        }
    }
    Archive rect;
    // The qualified call writes the base class part alone, which comes last in the record.
    table->CKxRectParts::Serialize(rect);
    b.raw(rect.bytes().constData(), static_cast<std::size_t>(rect.bytes().size()));
    EXPECT_EQ(stored, b.get());
    // Rule records as the geometry placed them: the upright x of column rule 1 is a third of the width.
    EXPECT_DOUBLE_EQ(table->ColumnRule(1).start.x, 110);

    CKxHyouParts loaded;
    Archive in(stored);
    loaded.Serialize(in);
    // Loading must use up the bytes exactly: in a larger stream, whatever follows would otherwise
    // be read from the wrong place.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(loaded.IsRangeActive());
    EXPECT_FALSE(loaded.HasSelectedRule());
    EXPECT_EQ(loaded.GetAnchorCell(), HyouCellPos{});
    // Storing the loaded table again gives the same bytes, which covers each stored field without
    // comparing them one by one.
    EXPECT_EQ(Store(loaded), stored);
}

TEST(HyouPartsModel, CopiesHoldTheirOwnGridAndNoSelection)
{
    auto table = MakeTable(2, 2, {200, 200});
    FrameContext ctx(true);
    SelectRange(*table, ctx, 0, 0, 1, 0);
    // The copy is taken while a range is active in the source, so that a selection carried over
    // would be noticed.
    auto copy = table->Clone(false);
    auto& clone = static_cast<CKxHyouParts&>(*copy);
    EXPECT_FALSE(clone.IsRangeActive());
    // Changing the source after copying shows whether the two share cells. The stored forms now
    // differ in content, so only their sizes are compared below.
    table->Cell(0, 0).fill.kind = 1;
    EXPECT_EQ(clone.Cell(0, 0).fill.kind, 0);
    EXPECT_EQ(Store(clone).size(), Store(*table).size());
}

TEST(HyouPartsModel, ANewTableBeforeItsGridCanBeDrawnHitAndCopied)
{
    // Neither corner points nor InitTable are given here. The table stands as a 1 x 1 grid, and
    // the calls below mostly have to get through without failing.
    CKxHyouParts table;
    EXPECT_EQ(table.GetRows(), 1);
    EXPECT_EQ(table.GetColumns(), 1);
    FrameContext ctx(true);
    table.HitTest(0, 0, &ctx);
    auto copy = table.Clone(false);
    ASSERT_TRUE(copy);
    QImage image(20, 20, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    table.Draw(dc, &ctx);
    EXPECT_FALSE(Store(table).isEmpty());
}

TEST(HyouPartsModel, DamagedTablesFailTheLoadCleanly)
{
    auto table = MakeTable(2, 3, {300, 200});
    const QByteArray stored = Store(*table);
    // Every truncation.
    for (qsizetype n = 0; n < stored.size(); ++n) {
        CKxHyouParts loaded;
        Archive in(stored.left(n));
        EXPECT_THROW(loaded.Serialize(in), ArchiveException) << n;
    }
    // Counts the grid cannot have, checked before anything is allocated.
    constexpr qsizetype kInfoAt = 24;
    struct Case
    {
        const char* what;
        std::int32_t rows, columns, cells;
    };
    // Most cases keep the cell count equal to the product, so only the range check can reject
    // them: 65 x 3 = 195, and -2 x -3 = 6. In the last one, 2^30 x 2^30 = 2^60 has zero low 32
    // bits, so a wrapped product would match the count 0; the limits must be tested before
    // multiplying.
    for (const Case& c : {Case{"no rows", 0, 3, 0}, Case{"65 rows", 65, 3, 195},
                          Case{"65 columns", 2, 65, 130}, Case{"negative", -2, -3, 6},
                          Case{"wrong cell count", 2, 3, 7}, Case{"huge", 0x40000000, 0x40000000, 0}}) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = stored;
        std::memcpy(bytes.data() + kInfoAt, &c.rows, 4);
        std::memcpy(bytes.data() + kInfoAt + 4, &c.columns, 4);
        std::memcpy(bytes.data() + kInfoAt + 8, &c.cells, 4);
        CKxHyouParts loaded;
        Archive in(bytes);
        // EXPECT_THROW would not give access to the exception, and here its cause matters too.
        try {
            loaded.Serialize(in);
            ADD_FAILURE() << "loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
        }
        // The failed load leaves the grid of a new table, so bad counts are not taken over before
        // they are checked.
        EXPECT_EQ(loaded.GetRows(), 1);
    }
    // A rule coordinate that is not a number.
    QByteArray bytes = stored;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // This skips the 24 leading bytes, the 200 bytes of the info record and one 64-byte rule
    // record, then one double, to reach the start y of row rule 1.
    std::memcpy(bytes.data() + kInfoAt + 200 + 64 + 8, &nan, 8);
    CKxHyouParts loaded;
    Archive in(bytes);
    EXPECT_THROW(loaded.Serialize(in), ArchiveException);
}
