/*
 * Translates between the background's fill or frame block and the fill panel's working record. Two
 * templates copy the fields that both blocks name alike, and the four public methods add the
 * second colour, which has a different name in each block.
 */
#include "ui/BackGroundFillWork.h"

#include "parts/KxBackGround.h"

#include <algorithm>

namespace {

// The gradient half has the same fields in both blocks.
template <typename Block> TEXT_FILL FromBlock(const Block& block, COLORREF second)
{
    TEXT_FILL work{};
    // Kinds shift up by one and anything above 3 counts as image: 0 becomes 1, and both 3 and 7
    // become 4.
    work.kind = static_cast<WORD>(std::min<int>(block.kind, 3) + 1);
    work.hatchKind = block.hatchKind;
    work.color = block.color;
    work.backColor = second;
    work.gradShape = block.gradKind;
    work.gradAngle = block.gradAngle;
    work.gradOffsetX = block.gradCenterX;
    work.gradOffsetY = block.gradCenterY;
    GetGradientWords(block, work.gradExParam);
    // A damaged count is read no further than the arrays.
    work.gradColorNum = static_cast<WORD>(std::clamp<int>(block.stopCount, 2, 8));
    // All eight stops are copied whatever the count, so those beyond it survive a round trip.
    for (int i = 0; i < 8; ++i) {
        work.gradColorPos[i] = block.stopPos[i];
        work.gradColorTbl[i] = block.stopColor[i];
    }
    work.gradRepeatCount = block.gradRepeat;
    return work;
}

template <typename Block> void ToBlock(const TEXT_FILL& work, Block& block)
{
    // Clamping comes before the shift: 0 and 1 both give 0, while 4 and 9 both give 3.
    block.kind = static_cast<WORD>(std::clamp<int>(work.kind, 1, 4) - 1);
    block.hatchKind = work.hatchKind;
    block.color = work.color;
    block.gradKind = work.gradShape;
    block.gradAngle = work.gradAngle;
    block.gradCenterX = work.gradOffsetX;
    block.gradCenterY = work.gradOffsetY;
    SetGradientWords(block, work.gradExParam);
    block.stopCount = static_cast<WORD>(std::clamp<int>(work.gradColorNum, 2, 8));
    for (int i = 0; i < 8; ++i) {
        block.stopPos[i] = work.gradColorPos[i];
        block.stopColor[i] = work.gradColorTbl[i];
    }
    block.gradRepeat = work.gradRepeatCount;
}

} // namespace

TEXT_FILL BackGroundFillWork::FromFill(const BACKGROUND_FILL& fill)
{
    return FromBlock(fill, fill.hatchBack);
}

// Fields without a counterpart in the working record, such as the tiling, keep their values.
void BackGroundFillWork::ToFill(const TEXT_FILL& work, BACKGROUND_FILL& fill)
{
    ToBlock(work, fill);
    fill.hatchBack = work.backColor;
}

TEXT_FILL BackGroundFillWork::FromFrame(const BACKGROUND_FRAME& frame)
{
    return FromBlock(frame, frame.hatchLine);
}

void BackGroundFillWork::ToFrame(const TEXT_FILL& work, BACKGROUND_FRAME& frame)
{
    ToBlock(work, frame);
    frame.hatchLine = work.backColor;
}
