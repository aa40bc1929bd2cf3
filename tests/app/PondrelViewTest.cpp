/*
 * Drives a layout view through its public calls and checks what comes back. The fixture builds a
 * fresh document and view for each test, hooks the view's messages and status panes into its own
 * members, and shows the window before the first update. A test then changes zoom, guides,
 * selection, window size or cursor place, and reads the effect from the scroll bars, the captured
 * strings, the stored profile, a rendered image or a conversion between document and client
 * coordinates. Document coordinates are tenths of a millimetre with their origin at the page
 * centre.
 */
#include "app/FrameTestSupport.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/HorRulerBar.h"
#include "edit/VerRulerBar.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/gdi/DeviceContext.h"

#include <QScrollBar>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using frametest::FrameTest;
using frametest::ProcessEvents;

constexpr unsigned kDesk = 0x00203040;

// Red sits in the lowest byte and blue in the third, the reverse of a QRgb, so kDesk becomes
// QColor(64, 48, 32).
QColor FromColorRef(unsigned c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A layout view of its own over a new A4 document, at 96 dpi, recording its messages and panes.
class ViewTest : public FrameTest
{
protected:
    // The callbacks are attached before SetDocument, so that texts sent while the document is
    // being connected are captured too. OnInitialUpdate comes last, after the window is shown and
    // its events are handled, when the client area has its real size.
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(m_doc.OnNewDocument());
        view = std::make_unique<CPondrelView>();
        view->SetResolution(96, 96);
        view->SetColorScheme(kDesk, 0x00C0C0C0, 0x00FF0000);
        view->showMessage = [this](const std::string& text) { messages.push_back(text); };
        QObject::connect(view.get(), &CPondrelView::statusTextChanged, view.get(),
                         [this](int pane, const QString& text) { panes[pane] = text; });
        view->SetDocument(&m_doc);
        view->resize(640, 480);
        view->show();
        ProcessEvents();
        view->OnInitialUpdate(0);
    }

    // The events must run before a test measures anything, because Qt may deliver the resize and
    // its layout work later than the call.
    void Resize(int width, int height)
    {
        view->resize(width, height);
        ProcessEvents();
    }

    // Where the page centre lies from the middle of the client area, in pixels.
    QPointF CentreOffset()
    {
        // The document origin is the page centre, so a perfectly centred page gives (0, 0) here,
        // and positive values mean that it lies too far right or down.
        const QPointF centre = view->DocToClient(DPoint{0.0, 0.0});
        const QSize client = view->viewport()->size();
        return centre - QPointF(client.width() / 2.0, client.height() / 2.0);
    }

    CPondrelDoc& Doc() { return m_doc; }
    CKxPartsContainer* Page() { return view->GetPage(); }

    std::unique_ptr<CPondrelView> view;
    std::vector<std::string> messages;
    // Indexed by pane number, 0 to 8. A pane holds only its latest text, while messages keeps the
    // whole sequence.
    QString panes[9];

private:
    CPondrelDoc m_doc;
};

TEST_F(ViewTest, FitModesKeepThePageFittedAndCentredWhenTheWindowChanges)
{
    ASSERT_NE(Page(), nullptr);
    for (int mode : {1, 2, 3}) {
        // Another mode is chosen first, so that the next call is a real change of mode: 1 and 2
        // are entered from 3, and 3 from 1.
        view->SetZoomMode(mode == 3 ? 1 : 3);
        view->SetZoomMode(mode);
        for (const QSize size : {QSize(640, 480), QSize(420, 760), QSize(900, 420)}) {
            Resize(size.width(), size.height());
            const QPointF offset = CentreOffset();
            EXPECT_LE(std::abs(offset.x()), 1.0) << mode << " " << size.width();
            EXPECT_LE(std::abs(offset.y()), 1.0) << mode << " " << size.width();
            // The fitted side takes 95 % of the room left beside the scroll bars.
            const QPointF left = view->DocToClient(DPoint{-1050.0, -1485.0});
            // A4 is 2100 by 2970 units, so its corners lie 1050 and 1485 from the centre.
            const QPointF right = view->DocToClient(DPoint{1050.0, 1485.0});
            const QSize inside = view->viewport()->size() - QSize(16, 16);
            if (mode == 1) {
                EXPECT_NEAR(right.x() - left.x(), inside.width() * 0.95, 2.0);
            }
            if (mode == 2) {
                EXPECT_NEAR(right.y() - left.y(), inside.height() * 0.95, 2.0);
            }
            // Mode 3 shows the whole page, so both sides have an upper bound. Which of them fills
            // its 95 % depends on the window's shape, and neither is required to.
            if (mode == 3) {
                EXPECT_LE(right.x() - left.x(), inside.width() * 0.95 + 2.0);
                EXPECT_LE(right.y() - left.y(), inside.height() * 0.95 + 2.0);
            }
        }
    }
}

TEST_F(ViewTest, AFixedZoomKeepsTheScrollPositionWhenTheWindowChanges)
{
    // At this zoom an A4 page is about 3175 by 4490 pixels, far larger than the window. The scroll
    // ranges therefore reach 1234 and 2345; a shorter range would clamp the values as they are
    // set.
    view->SetZoomPreset(32787); // 400 %
    view->horizontalScrollBar()->setValue(1234);
    view->verticalScrollBar()->setValue(2345);
    Resize(500, 500);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 1234);
    EXPECT_EQ(view->verticalScrollBar()->value(), 2345);
}

TEST_F(ViewTest, ZoomStepsStopAtTheLimitsWithTheirMessages)
{
    view->SetZoomPreset(32787);
    EXPECT_FALSE(view->ZoomIn(nullptr));
    view->SetZoomPreset(32780);
    EXPECT_FALSE(view->ZoomOut(nullptr));
    // Comparing the whole list also proves that the presets themselves report nothing and that a
    // refused step reports once.
    EXPECT_EQ(messages, (std::vector<std::string>{"これ以上の拡大表示はできません！",
                                                  "これ以上の縮小表示はできません！"}));
    EXPECT_EQ(panes[4], QStringLiteral(" 25% "));

    // A step keeps the given point in the middle of the window.
    const DPoint point{600.0, -900.0};
    ASSERT_TRUE(view->ZoomIn(&point));
    EXPECT_EQ(view->GetZoomState().GetStoredZoom(), 50.0);
    const QPointF at = view->DocToClient(point);
    EXPECT_NEAR(at.x(), view->viewport()->width() / 2.0, 1.0);
    EXPECT_NEAR(at.y(), view->viewport()->height() / 2.0, 1.0);
}

TEST_F(ViewTest, ShowAndRemoveGuidesWriteGuidelineData)
{
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(view->OnCommand(32831));
    EXPECT_EQ(view->GetGuides().Horizontal(), std::vector<double>{0.0});
    EXPECT_EQ(view->GetGuides().Vertical(), std::vector<double>{0.0});
    // The default of -1 differs from both stored values, so a missing entry cannot pass for 0 or
    // 1.
    EXPECT_EQ(Profile().GetProfileInt("Config", "GuidelineData", -1), 1);
    view->OnUpdateCommand(32831, &enabled, &checked);
    EXPECT_TRUE(enabled && checked);

    // The same command works as a toggle: with guides present it removes them and stores 0.
    ASSERT_TRUE(view->OnCommand(32831));
    EXPECT_FALSE(view->GetGuides().HasGuides());
    EXPECT_EQ(Profile().GetProfileInt("Config", "GuidelineData", -1), 0);
    view->OnUpdateCommand(33056, &enabled, &checked);
    EXPECT_FALSE(enabled);

    view->OnCommand(32831);
    view->OnUpdateCommand(33056, &enabled, &checked);
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(view->OnCommand(33056));
    EXPECT_FALSE(view->GetGuides().HasGuides());
    EXPECT_EQ(Profile().GetProfileInt("Config", "GuidelineData", -1), 0);

    // Without a page the commands do nothing and are disabled.
    view->SetPage(nullptr);
    view->OnCommand(32831);
    EXPECT_FALSE(view->GetGuides().HasGuides());
    // The variable still holds true from the earlier query, so the call has to write false for the
    // check to pass.
    view->OnUpdateCommand(32831, &enabled, &checked);
    EXPECT_FALSE(enabled);
}

TEST_F(ViewTest, AGuideLineIsDrawnAcrossTheWindowInTheGuideColour)
{
    view->SetZoomPreset(32783); // 100 %
    view->GetGuides().Horizontal().push_back(300.0);
    const QImage image = view->RenderClient();
    // The cast drops the fraction to pick the pixel row. The samples near both window edges then
    // show that the line runs the full width.
    const int y = static_cast<int>(view->DocToClient(DPoint{0.0, 300.0}).y());
    EXPECT_EQ(image.pixelColor(2, y), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(image.width() - 3, y), QColor(0, 0, 255));
}

TEST_F(ViewTest, ARulerClickAddsAGuideFiveMillimetresBeforeThePoint)
{
    const QPoint rulerPoint(150, 12);
    // Converted before the pull so that the expected place comes from the same view state. The
    // first argument picks the direction: true uses the point's y, false its x, each less 50
    // units.
    const DPoint doc = view->ClientToDoc(rulerPoint);
    view->AddGuideFromRuler(true, rulerPoint);
    ASSERT_EQ(view->GetGuides().Horizontal().size(), 1u);
    EXPECT_DOUBLE_EQ(view->GetGuides().Horizontal()[0], doc.y - 50.0);
    // A pull whose release never came is abandoned by the next one.
    view->AddGuideFromRuler(false, rulerPoint);
    EXPECT_TRUE(view->GetGuides().Horizontal().empty());
    ASSERT_EQ(view->GetGuides().Vertical().size(), 1u);
    EXPECT_DOUBLE_EQ(view->GetGuides().Vertical()[0], doc.x - 50.0);
}

TEST_F(ViewTest, ThePageLiesWhiteOnTheDeskAndAPaperWithoutSizeShowsOnlyTheDesk)
{
    QImage image = view->RenderClient();
    const QPointF centre = view->DocToClient(DPoint{0.0, 0.0});
    EXPECT_EQ(image.pixelColor(centre.toPoint()), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 1), FromColorRef(kDesk));

    // A guide through the centre is added first, so that the later samples also prove that guides
    // vanish along with the page.
    view->GetGuides().Horizontal().push_back(0.0);
    Doc().m_formData.m_dSheetWidth = 0.0;
    image = view->RenderClient();
    const QColor desk = FromColorRef(kDesk);
    // The pixel below the centre is sampled as well, since rounding could put the guide one row
    // lower.
    for (const QPoint p : {centre.toPoint(), QPoint(1, 1), centre.toPoint() + QPoint(0, 1)})
        EXPECT_EQ(image.pixelColor(p), desk);
}

TEST_F(ViewTest, FeedbackDrawnTwiceOnAClientDCDisappears)
{
    const QImage before = view->RenderClient();
    const RECT box{20, 20, 120, 90};
    for (int pass = 0; pass < 2; ++pass) {
        {
            // The DC lives in its own block so that it is released before the view is rendered
            // again.
            ViewHost::ClientDC client(*view, false);
            client.dc().SetROP2(R2_NOT);
            // Without a brush only the outline is inverted: (20, 50) lies on the left edge and
            // must flip, while (60, 50) lies inside and must stay.
            client.dc().SelectStockObject(NULL_BRUSH);
            client.dc().Rectangle(box);
        }
        const QImage after = view->RenderClient();
        if (pass == 0) {
            const QRgb page = before.pixel(20, 50);
            // The mask drops the alpha byte, which the inversion must not be judged by; white
            // 0xFFFFFF would have to become 0x000000.
            EXPECT_EQ(after.pixel(20, 50) & 0xFFFFFF, ~page & 0xFFFFFF);
            EXPECT_EQ(after.pixel(60, 50), before.pixel(60, 50));
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(ViewTest, SelectionStatusGivesPlaceAndSizeFromThePageCorner)
{
    auto* part = new CKxRectParts;
    // Measured from the page corner at (-1050, -1485), the place is 50 and 85 units, or 5.0 and
    // 8.5 mm. The size is 505 by 125 units, or 50.5 by 12.5 mm.
    const DPoint corners[2] = {{-1000.0, -1400.0}, {-495.0, -1275.0}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    Page()->AddPart(part);
    view->UpdateStatusText();
    EXPECT_TRUE(panes[2].isEmpty());
    Page()->Select(part, false);
    view->UpdateStatusText();
    EXPECT_EQ(panes[2], QStringLiteral("(5.0, 8.5) 幅 =50.5, 高さ =12.5 "));
    EXPECT_TRUE(panes[1].isEmpty());
}

TEST_F(ViewTest, MouseMovesWriteTheCursorPaneAndMoveTheRulerMarks)
{
    CHorRulerBar horizontal;
    CVerRulerBar vertical;
    view->SetRulers(&horizontal, &vertical);
    const QPoint first = view->DocToClient(DPoint{150.0, -200.0}).toPoint();
    view->UpdateCursorStatus(first);
    // Converted back from the whole pixel, because rounding may have moved the place slightly away
    // from (150, -200). The pane shows millimetres with the fraction dropped, so 153 units read as
    // 15.
    const DPoint doc = view->ClientToDoc(first);
    EXPECT_EQ(panes[3],
              QString::asprintf("(%4d,%4d )", static_cast<int>(doc.x / 10), static_cast<int>(doc.y / 10)));
    // The first move only remembers the place; from the second on the mark follows.
    EXPECT_TRUE(horizontal.CursorMarks().empty());
    view->UpdateCursorStatus(first + QPoint(7, 3));
    EXPECT_EQ(horizontal.CursorMarks(), std::vector<int>{first.x() + 7});
    EXPECT_EQ(vertical.CursorMarks(), std::vector<int>{first.y() + 3});
    // A further move must replace the mark; a leftover from the previous place would make the
    // vector longer than one.
    view->UpdateCursorStatus(first + QPoint(9, 3));
    EXPECT_EQ(horizontal.CursorMarks(), std::vector<int>{first.x() + 9});
    EXPECT_EQ(vertical.CursorMarks(), std::vector<int>{first.y() + 3});
}

} // namespace
