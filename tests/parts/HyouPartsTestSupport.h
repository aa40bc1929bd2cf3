#pragma once

#include "model/KxPartsTestSupport.h"
#include "parts/KxHyouParts.h"

#include <memory>

namespace hyoutest {

// The record of the insert-table page: rows x columns, solid frame and rules of width 0 in black, no fill.
inline HYOU_INFO PageInfo(int rows, int columns)
{
    HYOU_INFO info;
    CKxHyouParts::GetDefaultInfo(&info);
    info.rows = rows;
    info.columns = columns;
    info.cellCount = rows * columns;
    return info;
}

// A table of the given grid with its box's top-left corner at origin.
inline std::unique_ptr<CKxHyouParts> MakeTable(int rows, int columns, DPoint size, DPoint origin = {0, 0},
                                               const HYOU_INFO* info = nullptr)
{
    auto table = std::make_unique<CKxHyouParts>();
    const DPoint corners[2] = {origin, DPoint{origin.x + 1, origin.y + 1}};
    table->SetStoredPoints(corners, 2);
    table->InitTable(info ? *info : PageInfo(rows, columns), size);
    return table;
}

inline DPoint CellCentre(const CKxHyouParts& table, int column, int row)
{
    return table.GetCellBox(column, row).CenterPoint();
}

// Selects the cell range from (c0, r0) to (c1, r1) as a click and a drag in cell mode do.
inline void SelectRange(CKxHyouParts& table, CKxEventDefine& ctx, int c0, int r0, int c1, int r1)
{
    const DPoint from = CellCentre(table, c0, r0);
    const DPoint to = CellCentre(table, c1, r1);
    table.HitTest(from.x, from.y, &ctx);
    table.DrawHandleFeedback(&ctx, 0, to.x - from.x, to.y - from.y);
}

} // namespace hyoutest
