/*
 * Checks which settings of a background decide whether two background snapshots compare equal.
 * Each row changes one thing on a fresh background and compares a snapshot from before with one
 * from after.
 */
#include "parts/StockParamBackgroundParts.h"

#include "parts/KxImageItem.h"

#include <gtest/gtest.h>

#include <functional>

TEST(StockParamBackgroundParts, EveryRecordedSettingCountsAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::function<void(CKxBackGround&)> change;
        bool same;
    };
    // Each changed value has to differ from a new background's own, or the row proves nothing:
    // edge softening is set to 0 because it does not start at 0.
    const Case cases[] = {
        {"nothing", [](CKxBackGround&) {}, true},
        {"fill colour", [](CKxBackGround& b) { b.m_fill.color = 1; }, false},
        {"effect", [](CKxBackGround& b) { b.m_effect.brightness = 5; }, false},
        {"frame width", [](CKxBackGround& b) { b.m_frame.width = 7; }, false},
        {"frame on", [](CKxBackGround& b) { b.m_nFrameOn = 1; }, false},
        {"edge softening", [](CKxBackGround& b) { b.m_nEdgeSoft = 0; }, false},
        {"fill picture", [](CKxBackGround& b) { b.SetFillImageItem(new CKxImageItem); }, false},
        // The placement moves the picture, so a cached picture made with another one is stale.
        {"placement", [](CKxBackGround& b) { b.m_nPlacement = CKxBackGround::kPlaceStretch; }, false},
        // The preview flag only widens preview frames, which are never cached.
        {"small preview", [](CKxBackGround& b) { b.m_nSmallPreview = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKxBackGround background;
        // The snapshot must hold copies of the settings, because the same background is changed
        // right after it.
        const CStockParamBackgroundParts before(background);
        c.change(background);
        EXPECT_EQ(CStockParamBackgroundParts(background) == before, c.same);
    }
}
