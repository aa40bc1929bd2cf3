// The sheet view: zoom, label choice by keys and double click, label drags, clearing, re-dating and the
// paper it draws.
#include "app/SheetViewFixture.h"
#include "edit/HorRulerBar.h"
#include "edit/LayoutViewFixture.h"
#include "edit/VerRulerBar.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "model/KxRectParts.h"

#include <QTest>

#include <cmath>

namespace {

using doctest::Block;
using doctest::Label;
using doctest::PlainForm;
using doctest::ThreeLabelForm;
using doctest::TwoBlockForm;
using sheetviewtest::SheetViewFixture;

// Adds shorthands to the fixture. Command states are asked of the frame, so the tests also cover
// the way from the frame to the sheet view.
class SheetViewTest : public SheetViewFixture
{
protected:
    // The page is handed the part; the returned pointer lets a test recognise the object later.
    CKxRectParts* AddRect(CKxPartsContainer* page, double l, double t, double r, double b)
    {
        auto* part = doctest::Rect(l, t, r, b);
        page->AddPart(part);
        return part;
    }
    // A command that the frame does not answer for counts as disabled, whatever the flag holds.
    bool Enabled(int id)
    {
        bool enabled = false;
        bool checked = false;
        return frame->UpdateCommandState(id, &enabled, &checked) && enabled;
    }
    bool Checked(int id)
    {
        bool enabled = false;
        bool checked = false;
        return frame->UpdateCommandState(id, &enabled, &checked) && checked;
    }
    // Drags the selected label from one paper point onto another.
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers)
    {
        // Points are in tenths of a millimetre from the paper's top-left corner, and OnPaper turns
        // them into viewport pixels. The modifiers go with the press and the release, as QTest's
        // mouseMove takes none.
        QTest::mousePress(Viewport(), Qt::LeftButton, modifiers, OnPaper(from.x(), from.y()));
        QTest::mouseMove(Viewport(), OnPaper(to.x(), to.y()));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, modifiers, OnPaper(to.x(), to.y()));
    }
};

TEST_F(SheetViewTest, ZoomStepsStopAtTheLimitsWithTheirMessages)
{
    Open(PlainForm());
    struct Case
    {
        // The first two cases start at a limit, 400 and 25, where a further step keeps the zoom
        // and gives a message. From preset 32783 a step in gives 150 and a step out 75, without a
        // message.
        int preset;
        int step;
        double wantZoom;
        const char* wantMessage;
    };
    const Case cases[] = {
        {32787, CPondrelSheetView::kZoomInCommand, 400.0, "これ以上の拡大表示はできません！"},
        {32780, CPondrelSheetView::kZoomOutCommand, 25.0, "これ以上の縮小表示はできません！"},
        {32783, CPondrelSheetView::kZoomInCommand, 150.0, nullptr},
        {32783, CPondrelSheetView::kZoomOutCommand, 75.0, nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        // Puts the view into the click mode belonging to the step, 1 for in and 2 for out, so that
        // the return to 0 at the limit can be seen.
        View()->SetClickMode(c.step == CPondrelSheetView::kZoomInCommand ? 1 : 2);
        frame->ExecuteCommand(c.preset);
        frame->ExecuteCommand(c.step);
        EXPECT_DOUBLE_EQ(View()->GetZoomState().GetStoredZoom(), c.wantZoom) << c.preset;
        EXPECT_EQ(View()->GetZoomState().GetMode(), ViewZoom::kStored);
        if (c.wantMessage) {
            EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8(c.wantMessage)});
            EXPECT_EQ(View()->GetClickMode(), 0);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    // The layout view keeps its own zoom.
    EXPECT_EQ(frame->GetLayoutView()->GetZoomState().GetMode(), ViewZoom::kFitPage);
}

TEST_F(SheetViewTest, FitModesMeasureThePaperAgainstTheClientArea)
{
    Open(PlainForm());
    CPondrelSheetView* view = View();
    // A fixed resolution makes the expected zoom independent of the screen the test runs on.
    view->SetResolution(96, 96);
    // Room for the scroll bars is taken off whether or not they show, at least 16 pixels for each.
    const int barWidth = std::max(16, view->verticalScrollBar()->sizeHint().width());
    const int barHeight = std::max(16, view->horizontalScrollBar()->sizeHint().height());
    // An inch is 254 tenths of a millimetre. With 960 pixels left, 960 * 254 / 96 = 2540, which is
    // 120.95 percent of 2100; the factor 0.95 below makes it 114.9. The division by 96 is in whole
    // numbers, so regrouping the factors would shift the result by more than the 1e-9 allowed.
    const double fitW = (view->viewport()->width() - barWidth) * 254 / 96 * 100.0 / 2100.0;
    const double fitH = (view->viewport()->height() - barHeight) * 254 / 96 * 100.0 / 2970.0;
    struct Case
    {
        int command;
        int mode;
        double zoom;
    };
    const Case cases[] = {
        {32788, ViewZoom::kFitWidth, 0.95 * fitW},
        {32789, ViewZoom::kFitHeight, 0.95 * fitH},
        {32790, ViewZoom::kFitPage, 0.95 * std::min(fitW, fitH)},
    };
    // Leaves any fit mode first, so that the first fit command has a real change to make.
    frame->ExecuteCommand(32783);
    for (const Case& c : cases) {
        frame->ExecuteCommand(c.command);
        EXPECT_EQ(view->GetZoomState().GetMode(), c.mode);
        // The fitted zoom keeps to the same limits as the steps, 25 to 400.
        EXPECT_NEAR(view->CalcZoom(), std::clamp(c.zoom, 25.0, 400.0), 1e-9) << c.command;
        EXPECT_TRUE(Checked(c.command));
        // The percentage is cut, not rounded, and padded to three places: 114.9 shows as "114% ".
        EXPECT_EQ(frame->GetPaneText(CPondrelSheetView::kZoomPane),
                  QString::asprintf("%3d%% ", static_cast<int>(view->CalcZoom())));
    }
    // The paper's centre lies in the middle of the window.
    const QPoint centre = view->DocToClient(DPoint{0.0, 0.0});
    // Document coordinates start at the paper's centre, so (0, 0) must fall in the middle of the
    // viewport. Two pixels allow for rounding.
    EXPECT_NEAR(centre.x(), view->viewport()->width() / 2, 2);
    EXPECT_NEAR(centre.y(), view->viewport()->height() / 2, 2);
}

TEST_F(SheetViewTest, UpAndDownStepThroughTheLabelsAndWrap)
{
    struct Case
    {
        const char* name;
        CFormData form;
        // 1 lets the labels of a block share a design. The keys still step from label to label, so
        // the wrapping is the same as with 0.
        int oneDesignPerBlock;
        int start;
        int key;
        int want;
    };
    // The two-block form has labels 0 to 7 and the free form 0 to 2, so up from 0 gives 7 or 2.
    // Plain paper has a single label, which wraps onto itself.
    const Case cases[] = {
        {"fixed, up from the first", TwoBlockForm(), 0, 0, Qt::Key_Up, 7},
        {"fixed, down from the last", TwoBlockForm(), 0, 7, Qt::Key_Down, 0},
        {"fixed, down", TwoBlockForm(), 0, 2, Qt::Key_Down, 3},
        {"one design per block, up from the first", TwoBlockForm(), 1, 0, Qt::Key_Up, 7},
        {"one design per block, down from the last", TwoBlockForm(), 1, 7, Qt::Key_Down, 0},
        {"free, up from the first", ThreeLabelForm(), 0, 0, Qt::Key_Up, 2},
        {"free, down from the last", ThreeLabelForm(), 0, 2, Qt::Key_Down, 0},
        {"plain, up", PlainForm(), 0, 0, Qt::Key_Up, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.form, c.oneDesignPerBlock);
        View()->SelectLabel(c.start);
        QTest::keyClick(View(), static_cast<Qt::Key>(c.key));
        EXPECT_EQ(View()->GetSelectedIndex(), c.want);
        EXPECT_EQ(View()->GetSelectedLabel(), Document()->SelectPage(c.want));
        // The comparison above would also hold with null on both sides; this rules it out.
        EXPECT_NE(View()->GetSelectedLabel(), nullptr);
    }
}

TEST_F(SheetViewTest, ADoubleClickOpensThatLabelInTheLayoutView)
{
    Open(TwoBlockForm());
    // Label 3: second column of the second row (600, 400), 400 x 250.
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnPaper(800.0, 525.0));
    // The point is the label's centre, 600 + 400 / 2 = 800 and 400 + 250 / 2 = 525, so rounding to
    // pixels cannot lead off the label.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, OnPaper(800.0, 525.0));
    frametest::ProcessEvents();
    EXPECT_TRUE(frame->IsLayoutViewShown());
    // The layout view and the sheet store must name the same page, or edits would go to another
    // label than the one marked as current.
    EXPECT_EQ(frame->GetLayoutView()->GetPage(), Document()->GetPage(3));
    EXPECT_EQ(Sheets().GetCurrentPageIndex(), 3);
}

// Ctrl+W (the sheet view) during a pull from a ruler: the pull ends with the layout view, the release in the
// sheet view drags no label, and the layout view comes back with only the guides it had.
TEST_F(SheetViewTest, ARulerPullCarriedIntoTheSheetViewLeavesNoGuide)
{
    Open(TwoBlockForm());
    // Events are sent to the window and not to a widget, so that Qt itself picks the receiver.
    // While a button is held that may be another widget than the one under the mouse, which is the
    // matter tested here.
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    // Positions sent to the window count from the frame's corner, so a point in a ruler or
    // viewport has to be mapped first.
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(frame, p); };
    // Ctrl+W shows the sheet view, Ctrl+L the layout view.
    const auto ctrl = [&](Qt::Key key) {
        QTest::keyClick(window, key, Qt::ControlModifier);
        frametest::ProcessEvents();
    };
    frame->activateWindow();
    // Key shortcuts act in the active window; without this wait Ctrl+W and Ctrl+L might go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ctrl(Qt::Key_L);
    ASSERT_TRUE(frame->IsLayoutViewShown());
    CPondrelView* layout = frame->GetLayoutView();
    QWidget* port = layout->viewport();
    // One horizontal guide and no vertical one: a known start, so that a guide left behind by
    // either ruler is noticed.
    layout->GetGuides().Horizontal() = {200.0};
    layout->GetGuides().Vertical().clear();
    const struct
    {
        bool horizontal;
        // Counted from the ruler's own corner, whereas intoPage counts from the corner of the
        // layout view's viewport.
        QPoint onRuler;
        QPoint intoPage;
    } cases[] = {
        {true, QPoint(150, 10), QPoint(160, 150)},
        {false, QPoint(9, 80), QPoint(200, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horizontal ? "horizontal ruler" : "vertical ruler");
        // The cast gives both branches one type; the two ruler classes differ and ?: could not
        // join their pointers.
        QWidget* ruler = c.horizontal ? static_cast<QWidget*>(frame->GetHorRuler()) : frame->GetVerRuler();
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(ruler, c.onRuler));
        // Goes halfway first, for the first case to (80, 75), so that the pull is a movement of
        // several steps and not a single jump.
        QTest::mouseMove(window, inWindow(port, c.intoPage / 2));
        QTest::mouseMove(window, inWindow(port, c.intoPage));
        frametest::ProcessEvents();
        // The guide set before plus the one being pulled. The sum serves both cases, whichever
        // list the new guide is in.
        ASSERT_EQ(layout->GetGuides().Horizontal().size() + layout->GetGuides().Vertical().size(), 2u)
            << "the pull is under way";
        // The button is still down: the view changes in the middle of the pull.
        ctrl(Qt::Key_W);
        ASSERT_FALSE(frame->IsLayoutViewShown());
        const QPoint letGo = inWindow(Viewport(), OnPaper(800.0, 525.0));
        QTest::mouseMove(window, letGo);
        // Let go over a label, where a drag wrongly taken up by the sheet view would find a
        // target.
        QTest::mouseRelease(window, Qt::LeftButton, {}, letGo);
        frametest::ProcessEvents();
        // A grab that outlived the pull would send later mouse events to the hidden view.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(Document()->IsModified());
        ctrl(Qt::Key_L);
        ASSERT_TRUE(frame->IsLayoutViewShown());
        // Back to the guides set at the start, which also gives the second ruler the same starting
        // point as the first.
        EXPECT_EQ(layout->GetGuides().Horizontal(), std::vector<double>{200.0});
        EXPECT_TRUE(layout->GetGuides().Vertical().empty());
        EXPECT_TRUE(layouttest::ShowsNoFeedback(*layout));
    }
}

TEST_F(SheetViewTest, LabelsAreDraggedOnlyWhereEachLabelHasItsOwnPage)
{
    struct Case
    {
        const char* name;
        CFormData form;
        int oneDesignPerBlock;
        QPointF from;
        QPointF to;
        bool asked;
    };
    // Four cases drop without a question: plain paper, labels of a block with a common design, a
    // drop on the label it came from, and a drop below the labels. The last case differs from
    // "onto itself" only in its end point, which lies in label 3.
    const Case cases[] = {
        {"plain paper", PlainForm(), 0, {300, 300}, {1500, 2000}, false},
        {"one design per block", TwoBlockForm(), 1, {300, 200}, {800, 525}, false},
        {"onto itself", TwoBlockForm(), 0, {300, 200}, {310, 210}, false},
        {"outside every label", TwoBlockForm(), 0, {300, 200}, {1000, 2500}, false},
        {"onto another label", TwoBlockForm(), 0, {300, 200}, {800, 525}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.form, c.oneDesignPerBlock);
        // The label dragged is not empty, so a missing question cannot be put down to there being
        // nothing to copy.
        AddRect(Document()->GetPage(0), 10, 10, 50, 50);
        questions.clear();
        Drag(c.from, c.to, Qt::ControlModifier);
        EXPECT_EQ(!questions.empty(), c.asked);
        // The fixture answers yes unless told otherwise, so a question asked leads to a change,
        // and no question must mean no change.
        EXPECT_EQ(Document()->IsModified(), c.asked);
    }
}

TEST_F(SheetViewTest, CopyingAndMovingAskBySizeAndKeepThePartsWhereTheyWere)
{
    // Labels 0 and 1 are alike, label 2 is larger.
    struct Case
    {
        int destination;
        bool copy;
        bool destinationFull;
        // In the order asked. A full destination adds a second question, about clearing it, after
        // the one about copying or moving.
        std::vector<QString> wantQuestions;
    };
    const QString sameCopy = QStringLiteral("ﾗﾍﾞﾙをｺﾋﾟｰします。よろしいですか？");
    const QString otherMove =
        QStringLiteral("移動先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\nﾗﾍﾞﾙのﾚｲｱｳﾄが変わってしまいますが良いですか？");
    const QString otherCopy =
        QStringLiteral("ｺﾋﾟｰ先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\nﾗﾍﾞﾙのﾚｲｱｳﾄが変わってしまいますが良いですか？");
    const QString sameMove = QStringLiteral("ﾗﾍﾞﾙを移動します。よろしいですか？");
    const Case cases[] = {
        {1, true, false, {sameCopy}},
        {2, false, false, {otherMove}},
        {2, true, false, {otherCopy}},
        {1, false, true, {sameMove, QStringLiteral("移動先のﾗﾍﾞﾙはｸﾘｱされます。よろしいですか？")}},
    };
    for (const Case& c : cases) {
        Open(ThreeLabelForm());
        CKxPartsContainer* source = Document()->GetPage(0);
        CKxPartsContainer* destination = Document()->GetPage(c.destination);
        CKxRectParts* part = AddRect(source, -100, -50, 120, 80);
        if (c.destinationFull)
            AddRect(destination, 0, 0, 10, 10);
        // Putting parts on the pages is preparation; the flag is cleared so that the check at the
        // end sees the change made by the view.
        Document()->SetModifiedFlag(false);
        questions.clear();
        // The destination comes first, the source second. Both have the same type, so the compiler
        // would not notice them swapped.
        View()->MoveOrCopyLabel(destination, source, c.copy);
        EXPECT_EQ(questions, c.wantQuestions) << c.destination << c.copy;
        // One part even where the destination was full: the old content is replaced, not added to.
        ASSERT_EQ(destination->GetParts().size(), 1u);
        const DPoint* points = destination->GetParts().front()->GetStoredPoints();
        // The stored corners are taken over unchanged, also on the larger label 2: the first is
        // still at x = -100 and the second at y = 80.
        EXPECT_EQ(points[0].x, -100.0);
        EXPECT_EQ(points[1].y, 80.0);
        // The destination gets a new object even when moving. The old pointer is only compared and
        // must not be followed, since a move empties the source.
        EXPECT_NE(destination->GetParts().front(), part);
        EXPECT_EQ(source->GetParts().size(), c.copy ? 1u : 0u);
        EXPECT_TRUE(Document()->IsModified());
        // The selection stays on the source label, even after a move has emptied it.
        EXPECT_EQ(View()->GetSelectedLabel(), source);
    }
}

TEST_F(SheetViewTest, ANoToTheQuestionsChangesNothing)
{
    Open(ThreeLabelForm());
    CKxPartsContainer* source = Document()->GetPage(0);
    CKxPartsContainer* destination = Document()->GetPage(1);
    AddRect(source, 0, 0, 10, 10);
    AddRect(destination, 0, 0, 20, 20);
    // Holds for the move as well as for the clearing below, so both are refused.
    answer = false;
    View()->MoveOrCopyLabel(destination, source, false);
    frame->ExecuteCommand(CPondrelSheetView::kClearCommand);
    EXPECT_EQ(source->GetParts().size(), 1u);
    // Still the destination's own rectangle: its width is 20, that of the source 10.
    EXPECT_EQ(destination->GetParts().front()->GetStoredPoints()[1].x, 20.0);
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(SheetViewTest, ACtrlDragCopiesTheSelectedLabel)
{
    Open(TwoBlockForm());
    AddRect(Document()->GetPage(0), 10, 10, 50, 50);
    // From label 0 to the centre of label 3. Ctrl makes it a copy, so the source must keep its
    // part.
    Drag({300, 200}, {800, 525}, Qt::ControlModifier);
    EXPECT_EQ(questions, std::vector<QString>{QStringLiteral("ﾗﾍﾞﾙをｺﾋﾟｰします。よろしいですか？")});
    EXPECT_EQ(Document()->GetPage(3)->GetParts().size(), 1u);
    EXPECT_EQ(Document()->GetPage(0)->GetParts().size(), 1u);
    EXPECT_EQ(View()->GetSelectedIndex(), 0);
}

TEST_F(SheetViewTest, ClearingALabelAsksAndMarksTheDocumentModified)
{
    Open(TwoBlockForm());
    // An empty label has nothing to clear. The state is asked for again after the part is added,
    // with no selection change in between.
    EXPECT_FALSE(Enabled(CPondrelSheetView::kClearCommand));
    AddRect(Document()->GetPage(0), 10, 10, 50, 50);
    EXPECT_TRUE(Enabled(CPondrelSheetView::kClearCommand));
    frame->ExecuteCommand(CPondrelSheetView::kClearCommand);
    EXPECT_EQ(questions, std::vector<QString>{QStringLiteral("ﾗﾍﾞﾙを削除します。よろしいですか？")});
    EXPECT_TRUE(Document()->GetPage(0)->GetParts().empty());
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(SheetViewTest, ReDatingMovesCalendarsYearsAndMonthsAndMarksTheDocumentModified)
{
    struct Case
    {
        const char* name;
        // The calendar sets the date to count from. Without one, counting starts at 2001-01.
        int calendarYear; // 0: no calendar
        int calendarMonth;
        int year;  // year part, 0: none
        int month; // month part, 0: none
        int askYear;
        int askMonth;
        int wantCalendarYear;
        int wantCalendarMonth;
        int wantYear;
        int wantMonth;
    };
    // The parts move by the months between the starting date and the date asked for. First case:
    // 2001-01 to 2010-05 is 9 years and 4 months, so 2007-03 becomes 2016-07. Second: one month
    // on, 2010-12 turns into 2011-01. Third: 2012-03 to 2011-12 is three months back, so month 11
    // becomes 8 with no year part to carry into.
    const Case cases[] = {
        {"year and month parts from 2001-01", 0, 0, 2007, 3, 2010, 5, 0, 0, 2016, 7},
        {"a calendar into the next year", 2010, 12, 2010, 12, 2011, 1, 2011, 1, 2011, 1},
        {"backwards", 2012, 3, 0, 11, 2011, 12, 2011, 12, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(TwoBlockForm());
        CKxPartsContainer* page = Document()->GetPage(0);
        CKxCalendarParts* calendar = nullptr;
        if (c.calendarYear != 0) {
            calendar = new CKxCalendarParts;
            calendar->m_style.year = c.calendarYear;
            calendar->m_style.month = c.calendarMonth;
            page->AddPart(calendar);
        }
        CPondrelYearParts* year = nullptr;
        if (c.year != 0) {
            year = new CPondrelYearParts;
            year->SetYear(c.year);
            page->AddPart(year);
        }
        auto* month = new CPondrelMonthParts;
        month->SetMonth(c.month);
        page->AddPart(month);
        // An undated part among the others must not keep the command from being offered.
        AddRect(page, 0, 0, 10, 10);
        ASSERT_TRUE(Enabled(CPondrelSheetView::kReDateCommand));
        // Takes the place of the dialog: the answer goes out through the references, and true
        // means it was confirmed. The lambda refers to c, so it may be called only within this
        // pass of the loop.
        View()->askYearMonth = [&c](int& y, int& m) {
            y = c.askYear;
            m = c.askMonth;
            return true;
        };
        frame->ExecuteCommand(CPondrelSheetView::kReDateCommand);
        if (calendar) {
            EXPECT_EQ(calendar->m_style.year, c.wantCalendarYear);
            EXPECT_EQ(calendar->m_style.month, c.wantCalendarMonth);
        }
        if (year) {
            EXPECT_EQ(year->m_nValue, c.wantYear);
        }
        EXPECT_EQ(month->m_nValue, c.wantMonth);
        EXPECT_TRUE(Document()->IsModified());
    }
}

TEST_F(SheetViewTest, ReDatingIsOfferedOnlyForDatedPartsAndACancelChangesNothing)
{
    Open(TwoBlockForm());
    // A rectangle carries no date, so on its own it leaves the command disabled.
    AddRect(Document()->GetPage(0), 0, 0, 10, 10);
    EXPECT_FALSE(Enabled(CPondrelSheetView::kReDateCommand));
    auto* month = new CPondrelMonthParts;
    month->SetMonth(4);
    Document()->GetPage(0)->AddPart(month);
    // False is a cancel: the command ends before the month or the modified flag is touched.
    View()->askYearMonth = [](int&, int&) { return false; };
    frame->ExecuteCommand(CPondrelSheetView::kReDateCommand);
    EXPECT_EQ(month->m_nValue, 4);
    EXPECT_FALSE(Document()->IsModified());
    // A month part alone counts from 2001-01: confirmed there, it keeps its month and the document
    // stays unmodified.
    View()->askYearMonth = [](int& y, int& m) {
        y = 2001;
        m = 1;
        return true;
    };
    frame->ExecuteCommand(CPondrelSheetView::kReDateCommand);
    // From 2001-01 to 2001-01 is a shift of zero months, so 4 stays 4 and there is no change to
    // save.
    EXPECT_EQ(month->m_nValue, 4);
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(SheetViewTest, ThePaperHasAShadowAndTheDottedPrintableFrame)
{
    // Left, top, width and height of the printable area in tenths of a millimetre: the frame runs
    // from 50 to 2050 across and from 60 to 2910 down.
    services.metrics = PrinterMetrics{50, 60, 2000, 2850};
    Open(PlainForm());
    const QImage image = View()->RenderClient();
    const auto at = [&](double x, double y) { return image.pixelColor(OnPaper(x, y)); };
    const QColor desk(170, 200, 255);
    const QColor shadow(64, 64, 64);
    struct Case
    {
        const char* name;
        double x;
        double y;
        QColor want;
    };
    // The paper ends at 2100 x 2970, so the shadow points lie just past an edge. On the right 2120
    // is shadow and 2160 desk again. At y = 20 beside the right edge and x = 20 below the lower
    // one there is desk, because the shadow is shifted down and to the right.
    const Case cases[] = {
        {"paper", 1000, 1500, Qt::white},
        {"shadow right", 2120, 1500, shadow},
        {"shadow below", 1000, 2990, shadow},
        {"shadow corner", 2130, 2999, shadow},
        {"desk above the right shadow", 2120, 20, desk},
        {"desk left of the lower shadow", 20, 2990, desk},
        {"desk beyond the shadow", 2160, 1500, desk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.want) << c.name;

    // The frame's left edge runs at x = 50 from the paper's left, from y = 60 to 2910: dotted.
    const int column = OnPaper(50, 0).x();
    int red = 0;
    int other = 0;
    // From 200 to 2700, well inside the edge's ends at 60 and 2910, so the corners do not count. A
    // solid line would leave other at 0, a missing one would leave red at 0.
    for (int y = OnPaper(0, 200).y(); y < OnPaper(0, 2700).y(); ++y)
        (image.pixelColor(column, y) == QColor(255, 0, 0) ? red : other)++;
    EXPECT_GT(red, 50);
    EXPECT_GT(other, 50);
    // Above the frame's top edge at 60, so no red may be found there.
    EXPECT_NE(at(1000, 30), QColor(255, 0, 0));
}

TEST_F(SheetViewTest, ADragHighlightsTheLabelUnderTheMouseAndTheDropRemovesIt)
{
    Open(TwoBlockForm());
    // Taken before the press, as the reference for both the highlight and its removal.
    const QImage before = View()->RenderClient();
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, OnPaper(300, 200));
    QTest::mouseMove(Viewport(), OnPaper(800, 525));
    const QImage during = View()->RenderClient();
    const QPoint target = OnPaper(800, 525);
    int changed = 0;
    // Compares a row of 41 pixels through the middle of the label. More than two changed ones are
    // enough, since the highlight need not touch every pixel.
    for (int dx = -20; dx <= 20; ++dx)
        changed += during.pixel(target.x() + dx, target.y()) != before.pixel(target.x() + dx, target.y());
    EXPECT_GT(changed, 2);
    // A point away from the target, which must look as before: the highlight belongs to the label
    // under the mouse.
    const QPoint other = OnPaper(300, 825);
    EXPECT_EQ(during.pixel(other), before.pixel(other));
    // Refusing the drop keeps the labels as they were, so a difference left in the picture could
    // only come from the highlight.
    answer = false;
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, OnPaper(800, 525));
    const QImage after = View()->RenderClient();
    EXPECT_EQ(after.pixel(target), before.pixel(target));
}

TEST_F(SheetViewTest, ClickingALabelSelectsItAndTheHandToolScrolls)
{
    Open(TwoBlockForm());
    const QPoint click = OnPaper(1400, 300);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, click);
    EXPECT_EQ(View()->GetSelectedIndex(), 6);
    // The click also changes the current page of the sheet store, so that other views work on the
    // same label.
    EXPECT_EQ(Sheets().GetCurrentPageIndex(), 6);
    // Pane 3 counts whole millimetres from the paper's top-left corner.
    QTest::mouseMove(Viewport(), click);
    // Counted from the paper's centre. Adding half the paper, 1050 and 1485, gives the distance
    // from the corner, and dividing by 10 gives millimetres: x = 1400 on the paper is 350 here,
    // and (350 + 1050) / 10 = 140.
    const DPoint point = View()->ClientToDoc(click);
    EXPECT_EQ(frame->GetPaneText(CPondrelSheetView::kCursorPane),
              QString::asprintf("(%4d,%4d )", static_cast<int>((point.x + 1050) / 10),
                                static_cast<int>((point.y + 1485) / 10)));
    EXPECT_NEAR((point.x + 1050) / 10, 140, 1);

    // Scrolling needs a paper larger than the window, so the zoom is set before the hand tool is
    // taken up. The start point is worked out afterwards, as OnPaper depends on the zoom.
    frame->ExecuteCommand(32785);
    frame->ExecuteCommand(CPondrelSheetView::kHandToolCommand);
    ASSERT_TRUE(View()->IsHandTool());
    const QPoint start = OnPaper(1000, 1000);
    const int scrollX = View()->horizontalScrollBar()->value();
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(Viewport(), start + QPoint(-40, 0));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(-40, 0));
    // The paper follows the hand: 40 pixels to the left raise the scroll value by 40. One pixel is
    // allowed for rounding.
    EXPECT_NEAR(View()->horizontalScrollBar()->value(), scrollX + 40, 1);
    // With the hand tool a press is the start of scrolling and not a choice of label, so label 6
    // stays selected.
    EXPECT_EQ(View()->GetSelectedIndex(), 6);
    frame->ExecuteCommand(CPondrelSheetView::kEscapeCommand);
    EXPECT_FALSE(View()->IsHandTool());
}

} // namespace
