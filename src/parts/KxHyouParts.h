#pragma once

#include "model/KxRectParts.h"
#include "parts/HyouRecords.h"

#include <memory>
#include <vector>

class CKxFDC;

// A cell of a table by column and row; (-1, -1) for none.
struct HyouCellPos
{
    int column = -1;
    int row = -1;
    bool operator==(const HyouCellPos&) const = default;
};

// A table: an upright box, turnable like every rectangle part, divided by row rules and column rules
// into cells with their own fill and four borders; cells can be merged into blocks. In cell mode (the
// view's table-editing mode) a click chooses one inner rule, which can then be dragged, or starts a
// range of cells that the styling and merge operations act on.
class CKxHyouParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxHyouParts)

public:
    static constexpr double kDefaultSize = 254.0;

    // A 1 x 1 grid of the default settings over the part's box.
    CKxHyouParts();
    // Copies the box, settings, size, rules and cells; the copy has no selection.
    CKxHyouParts(const CKxHyouParts& other);
    ~CKxHyouParts() override;

    const HYOU_INFO& GetInfo() const { return m_info; }
    int GetRows() const { return m_info.rows; }
    int GetColumns() const { return m_info.columns; }
    DPoint GetTableSize() const { return m_tableSize; }
    const HYOU_RULE& RowRule(int i) const { return m_pRowRules[i]; }
    const HYOU_RULE& ColumnRule(int i) const { return m_pColumnRules[i]; }
    HYOU_CELL& Cell(int row, int column) { return m_pCells[row * m_info.columns + column]; }
    const HYOU_CELL& Cell(int row, int column) const { return m_pCells[row * m_info.columns + column]; }
    HyouCellPos GetAnchorCell() const { return m_anchor; }
    HyouCellPos GetCurrentCell() const { return m_current; }
    bool HasSelectedRule() const { return m_selected.kind != RuleKind::None; }
    bool IsRangeActive() const { return m_bRange != 0; }

    static void GetDefaultInfo(HYOU_INFO* out);
    void InitTable(const HYOU_INFO& info, DPoint size);
    void ApplyTableInfo(const HYOU_INFO& info, bool rebuild);
    void GetTableInfo(HYOU_INFO* out) const;
    // The record must carry the table's own row and column counts.
    void SetTableInfo(const HYOU_INFO& info);
    // New counts on the box as it stands: the rows and columns that stay keep their shares of it, and
    // each new one takes an average share. The cells that stay keep their styles; new ones take the fill
    // of the nearest one that stays and the table's rule, and the outline keeps its lines.
    void ResizeGrid(int rows, int columns);
    void ApplyRangeStyle(int firstColumn, int firstRow, int lastColumn, int lastRow, const HYOU_INFO& in);
    bool CanMergeCells() const;
    int MergeCells();
    bool CanUnmergeCells() const;
    int UnmergeCells();
    void GetSelectedRuleStyle(LINE_STYLE* out) const;
    void SetSelectedRuleStyle(int kind, double width, COLORREF color);
    void GetMergedRange(HyouCellPos* first, HyouCellPos* last) const;

    // Selection and hit tests of the view's table-editing mode.
    void ClearSelection();
    bool HitTestWhole(double x, double y, CKxEventDefine* ctx);
    bool HitVerticalRule(CKxEventDefine* ctx, DPoint point);
    bool HitHorizontalRule(CKxEventDefine* ctx, DPoint point);
    bool HitInnerRule(CKxEventDefine* ctx, DPoint point);
    // A rule must be selected.
    bool IsSelectedRuleVertical() const;
    bool IsOtherCell(double dx, double dy) const;
    HyouCellPos CellAtPoint(DPoint point) const;
    // The upright box of a cell; the box of the part for indexes outside the grid.
    DRect GetCellBox(int column, int row) const;

    void Serialize(platform::Archive& ar) override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Move(double dx, double dy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    bool HitHandle(double x, double y, int* handle, CKxEventDefine* ctx) override;
    bool IntersectsRect(const DRect& rect, CKxEventDefine* ctx, bool contain) override;
    bool HitTest(double x, double y, CKxEventDefine* ctx) override;
    bool IsFreeForm() const override;
    bool CanResetRatio() const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawHandles(platform::DeviceContext& dc, CKxEventDefine* ctx, CKxPartsContainer* container,
                     int flag) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    bool CanScaleFreely(CKxEventDefine* ctx) override;
    void RecalcRotated() override;
    void Normalize(bool recompute) override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool IsCellMode(CKxEventDefine* ctx) override;
    int GetCellFlag() const override;
    // *rule: 0 for a row rule, 1 for a column rule.
    bool HitRule(double x, double y, int* rule, CKxEventDefine* ctx) override;

    virtual void DistributeRules();
    // Direction 0 for a row rule, 1 for a column rule; pair is turned by the angle about centre and
    // kept exactly level or plumb at the quarter turns.
    virtual void ConstrainRuleLine(int direction, DPoint centre, DPoint pair[2]) const;
    virtual bool GetCellRect(int row, int column, DRect* out) const;
    virtual void DrawTable(CKxFDC& fdc, CKxEventDefine* ctx);

private:
    enum class RuleKind
    {
        None,
        Row,
        Column
    };
    struct RuleRef
    {
        RuleKind kind = RuleKind::None;
        int index = -1;
    };

    void AllocateGrid(int rows, int columns);
    void FillCellsFromInfo();
    void PlaceRulesEvenly();
    // Row rules at the heights ys and column rules at xs, across the box of the points.
    void PlaceRules(const std::vector<double>& ys, const std::vector<double>& xs);
    void NewGrid();
    void ReadTable(platform::Archive& ar);
    void RequireStorable() const;
    bool MergedWith(const HYOU_CELL& cell, int row, int column) const;
    HYOU_RULE* RuleOf(RuleRef ref) const;
    int RuleCount(RuleKind kind) const;
    void SelectRule(RuleKind kind, int index);
    void DragSelectedRule(double dx, double dy, DPoint pair[2]) const;
    bool HitRuleRecord(DPoint point, CKxEventDefine* ctx, const HYOU_RULE& rule);
    void ScaleRules(DPoint origin, double sx, double sy, HYOU_RULE* rules, int n) const;
    void MoveRules(double dx, double dy);
    void NormalizeRules(HYOU_RULE* rules, int n, bool rows, DPoint centre);
    DRect PlacedCornersBounds() const;
    DRect RangeBox() const;
    void DrawCellModeFrame(platform::DeviceContext& dc, CKxEventDefine* ctx);
    void DrawFills(CKxFDC& fdc, DPoint centre);
    void DrawRowLines(CKxFDC& fdc, DPoint centre, bool cellMode);
    void DrawColumnLines(CKxFDC& fdc, DPoint centre, bool cellMode);
    void DrawBorder(CKxFDC& fdc, const LINE_STYLE& border, int direction, DPoint centre, DPoint from,
                    DPoint to, bool cellMode) const;

    DPoint m_tableSize{kDefaultSize, kDefaultSize};
    HYOU_INFO m_info{};
    std::unique_ptr<HYOU_RULE[]> m_pRowRules;
    std::unique_ptr<HYOU_RULE[]> m_pColumnRules;
    std::unique_ptr<HYOU_CELL[]> m_pCells;
    RuleRef m_selected;
    RuleRef m_lower;
    RuleRef m_upper;
    double m_dRuleGap = 1.0;
    int m_bRange = 0;
    DPoint m_rangeStart{};
    HyouCellPos m_anchor;
    HyouCellPos m_current;
};
