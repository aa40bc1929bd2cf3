/*
 * Exercises the main window from creation to closing: its stored placement, its bars and rulers,
 * its quiet when idle, dropped files, and guides pulled from the rulers. Values that the window
 * reads while it is created are written to the profile first, and the frame is made afterwards.
 * The guide tests send mouse events to the native window with positions mapped from the ruler or
 * the viewport, then compare the view's guide lists, the mouse grabber and the drag feedback.
 * Closing the frame writes placement, guides and bar layout back, and the tests read them from the
 * profile.
 */
#include "app/DroppedFileHandler.h"
#include "app/FrameTestSupport.h"
#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "app/WindowPlacement.h"
#include "edit/LayoutViewFixture.h"
#include "edit/HorRulerBar.h"
#include "edit/VerRulerBar.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "text/TextPartsTestSupport.h"
#include "support/AppTestSupport.h"
#include "ui/ColorToolButton.h"
#include "ui/DecoBar.h"
#include "ui/EditBar.h"
#include "ui/ToolButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPainter>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <map>
#include <string>

namespace {

using frametest::FrameApp;
using frametest::FrameTest;
using frametest::ProcessEvents;

TEST(WindowPlacementTest, ParsesOnlyAllTenNumbers)
{
    struct Case
    {
        const char* text;
        bool parses;
    };
    // The ten numbers are the flags, the show command, the minimised x and y, the maximised x and
    // y, and then left, top, right and bottom of the normal place. Too few numbers, another
    // separator or a letter reject the whole text.
    const Case cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true},
        {"2,3,-32000,-32000,-1,-1,0,0,100,100", true},
        {"0,1,-1,-1,-1,-1,10,20,810", false}, // nine numbers
        {"", false},
        {"0;1;-1;-1;-1;-1;10;20;810;620", false},
        {"a,1,-1,-1,-1,-1,10,20,810,620", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::Parse(c.text).has_value(), c.parses) << c.text;

    // The two coordinates of each position differ here, so reading x for y would be noticed.
    // Format has to give back the very same text.
    const auto parsed = WindowPlacement::Parse("2,3,-32000,-31999,-1,-2,5,6,700,500");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->flags, 2u);
    EXPECT_EQ(parsed->showCmd, WindowPlacement::kShowMaximized);
    EXPECT_EQ(parsed->minPosition.y, -31999);
    EXPECT_EQ(parsed->maxPosition.y, -2);
    EXPECT_EQ(parsed->normalRect.right, 700);
    EXPECT_EQ(parsed->Format(), "2,3,-32000,-31999,-1,-2,5,6,700,500");
}

TEST(WindowPlacementTest, DefaultIsEightyFivePercentCentredWithTheMenu)
{
    // 85 % of 1920 = 1632; of 1040 + 20 = 901 (rounded); offsets are half the rest, truncated.
    const WindowPlacement p = WindowPlacement::Default(1920, 1040, 20);
    EXPECT_EQ(p.showCmd, WindowPlacement::kShowNormal);
    EXPECT_EQ(p.minPosition.x, -1);
    EXPECT_EQ(p.maxPosition.y, -1);
    EXPECT_EQ(p.normalRect.left, 144);
    // The height left over is 1060 - 901 = 159; half of it is 79.5, cut to 79.
    EXPECT_EQ(p.normalRect.top, 79);
    EXPECT_EQ(p.normalRect.right - p.normalRect.left, 1632);
    EXPECT_EQ(p.normalRect.bottom - p.normalRect.top, 901);
}

// Closed minimised, the window comes back shown in its normal place, so that its size is not lost.
TEST_F(FrameTest, AStoredPlacementIsAppliedAndAMinimisedOneInItsNormalPlace)
{
    // The text has to be in the profile before Open(), since the placement is applied while the
    // frame is created. The rectangle is 730 - 30 = 700 wide and 540 - 40 = 500 high.
    Profile().WriteProfileString("Settings", "WindowsPosition", "0,1,-1,-1,-1,-1,30,40,730,540");
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // The window is brought onto the screen, which the bars of its minimum size may not let it fit.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The minimum size is applied twice because it wins over the screen: bounding to a small
    // screen could push the size below the minimum, and the last step lifts it again.
    EXPECT_EQ(frame->size(), QSize(700, 500)
                                 .expandedTo(frame->minimumSize())
                                 .boundedTo(area.size())
                                 .expandedTo(frame->minimumSize()));
    // Only y is compared, since a window widened to its minimum may need another x to stay on the
    // screen. The stored left edge is checked in the start placement instead.
    EXPECT_EQ(frame->pos().y(), 40);
    EXPECT_EQ(frame->GetStartPlacement().normalRect.left, 30);
    app.GetMainWnd()->hide();

    // Show command 2 means minimised. The start placement still reports it, while the window
    // itself comes up neither minimised nor maximised, at 530 - 30 = 500 by 440 - 40 = 400 before
    // the limits.
    Profile().WriteProfileString("Settings", "WindowsPosition", "0,2,-1,-1,-1,-1,30,40,530,440");
    CMainFrame stored;
    ASSERT_EQ(stored.OnCreate(), 0);
    EXPECT_EQ(stored.size(), QSize(500, 400)
                                 .expandedTo(stored.minimumSize())
                                 .boundedTo(area.size())
                                 .expandedTo(stored.minimumSize()));
    EXPECT_EQ(stored.pos().y(), 40);
    EXPECT_FALSE(stored.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    EXPECT_EQ(stored.GetStartPlacement().showCmd, WindowPlacement::kShowMinimized);
    EXPECT_EQ(stored.GetStartPlacement().normalRect.right, 530);
}

// A place stored on a larger screen, or at a smaller scale, comes back on this screen and fits it.
TEST_F(FrameTest, AStoredPlacementLargerThanTheScreenIsBroughtOntoItAndFitted)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The rectangles are built from the real screen area, so that each case breaks its bounds
    // whatever screen the test runs on.
    const struct
    {
        const char* name;
        QRect stored;
    } cases[] = {
        {"larger", QRect(area.topLeft() + QPoint(120, 60), area.size() + QSize(102, 106))},
        {"off the right and bottom", QRect(area.bottomRight() - QPoint(200, 100), area.size() / 2)},
        {"off the left and top", QRect(area.topLeft() - QPoint(300, 250), area.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect& r = c.stored;
        // Right and bottom are written as left + width and top + height. QRect::right() would be
        // one less, and the size read back would shrink by a pixel.
        Profile().WriteProfileString("Settings", "WindowsPosition",
                                     QStringLiteral("0,1,-1,-1,-1,-1,%1,%2,%3,%4")
                                         .arg(r.left())
                                         .arg(r.top())
                                         .arg(r.left() + r.width())
                                         .arg(r.top() + r.height())
                                         .toStdString());
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        // The frame geometry includes the window's border and title, so the whole window has to
        // lie inside the area and not just its contents.
        const QRect placed(frame.pos(), frame.frameGeometry().size());
        EXPECT_TRUE(area.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        // Only the part that does not fit is cut: a stored size within the screen and above the
        // minimum comes back unchanged.
        EXPECT_EQ(frame.size(), r.size().expandedTo(frame.minimumSize()).boundedTo(area.size()));
        // The stored place itself is kept as it was.
        EXPECT_EQ(frame.GetStartPlacement().normalRect.left, r.left());
    }
}

TEST_F(FrameTest, NineStoredNumbersGiveTheDefaultPlacement)
{
    // One number is missing, so none of the others may be used either: the left edge must not be
    // the stored 30.
    Profile().WriteProfileString("Settings", "WindowsPosition", "0,1,-1,-1,-1,-1,30,40,530");
    CMainFrame frame;
    ASSERT_EQ(frame.OnCreate(), 0);
    const RECT r = frame.GetStartPlacement().normalRect;
    EXPECT_NE(r.left, 30);
    // The window takes its size from the default rectangle, which the start placement also
    // reports.
    EXPECT_EQ(frame.size(), QSize(r.right - r.left, r.bottom - r.top));
}

TEST_F(FrameTest, CreationMakesTheBarsRulersAndPanes)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->GetHotBarHolder(), nullptr);
    EXPECT_TRUE(frame->GetTextBarHolder()->isVisible());
    EXPECT_EQ(frame->toolBarArea(frame->GetFigureBarHolder()), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetObjectListBar()), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame->GetObjectListBar()->windowTitle(), QStringLiteral("オブジェクトリスト"));
    EXPECT_EQ(frame->GetTextBarHolder()->windowTitle(), QStringLiteral("文字"));
    EXPECT_EQ(frame->GetFigureBarHolder()->windowTitle(), QStringLiteral("編集"));
    EXPECT_TRUE(frame->AreRulersShown());
    EXPECT_TRUE(frame->GetHorRuler()->isVisible());
    EXPECT_EQ(frame->GetPaneText(8), QStringLiteral("SCRL"));
    EXPECT_EQ(frame->GetPaneText(5), QStringLiteral("カナ"));
    // The selection pane is as wide as 51 blanks, the cursor pane as 17.
    EXPECT_GT(frame->GetPane(2)->minimumWidth(), frame->GetPane(3)->minimumWidth() * 2);
    // The layout view shows the document's first page with its zoom in pane 4.
    ASSERT_NE(frame->GetLayoutView(), nullptr);
    // The view has to hold the document's own page object and not a copy, as edits made through
    // the view are edits of the document.
    EXPECT_EQ(frame->GetLayoutView()->GetPage(), Document()->GetPage(0));
    EXPECT_TRUE(frame->GetPaneText(4).endsWith(QStringLiteral("% ")));
}

// A figure tool chosen with a click on the figure bar shows its button pressed until another tool is
// chosen; the select tool's button shows pressed while no other tool is armed.
TEST_F(FrameTest, TheArmedToolsButtonOnTheFigureBarShowsPressed)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CEditBar* bar = frame->GetEditBar();
    ASSERT_NE(bar, nullptr);
    const int select = LayoutViewInput::kSelectToolCommand;
    const int ellipse = CPondrelView::kEllipseToolCommand;
    // Clicks a tool's button and then runs pending events and the frame's idle work, so that the
    // checked state is up to date when it is read.
    const auto choose = [&](int id) {
        QTest::mouseClick(bar->FindButton(id), Qt::LeftButton);
        ProcessEvents();
        frame->OnIdle();
    };
    choose(ellipse);
    EXPECT_TRUE(bar->IsButtonChecked(ellipse));
    EXPECT_FALSE(bar->IsButtonChecked(select));
    // The mouse over it leaves the pressed look as it is.
    bar->FindButton(ellipse)->UpdateState();
    EXPECT_EQ(bar->FindButton(ellipse)->GetState(), CToolButton::kChecked);
    choose(select);
    EXPECT_FALSE(bar->IsButtonChecked(ellipse));
    EXPECT_TRUE(bar->IsButtonChecked(select));
}

// Counts the paint events of every widget, by the class of the widget.
class PaintCounter : public QObject
{
public:
    // A filter on the application object sees the events of all widgets before they are delivered.
    // It is taken off again in the destructor, so the counter must be alive just as long as
    // counting is wanted.
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted[watched->metaObject()->className()];
        // Returning false lets the event go on to its widget; the counter watches without changing
        // what is painted.
        return false;
    }
    std::map<std::string, int> painted;
};

TEST_F(FrameTest, AnIdleWindowWithASelectionPaintsNothing)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->show();
    CPondrelView* view = frame->GetLayoutView();
    CKxPartsContainer* page = view->GetPage();
    ASSERT_NE(page, nullptr);
    auto* part = new CKxRectParts;
    // The rectangle is 60 x 40 mm around the page's centre, in tenths of a millimetre.
    const DPoint corners[2] = {DPoint{-300, -200}, DPoint{300, 200}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    page->AddPart(part);
    // Plain text and text on an arc, which measure themselves on the view.
    for (WORD mode : {0, 1}) {
        auto text = texttest::MakeText("ABC");
        // The layout is taken as a copy, given the other text mode and set back as a whole. Mode 0
        // is plain text and mode 1 text on an arc.
        TEXT_LAYOUT layout = text->GetLayout();
        layout.textMode = mode;
        text->SetLayout(layout);
        // The page takes over the text part, so the smart pointer must let go of it.
        page->AddPart(text.release());
    }
    for (CKxParts* each : page->GetParts())
        page->Select(each, false);
    view->viewport()->update();
    // The selection is drawn once; then nobody touches anything for a second.
    QTest::qWait(600);
    // The counter is made only after the first wait, so the drawing caused by the new parts and
    // the selection is not counted. Whatever arrives in the following second was caused by the
    // idle window itself.
    PaintCounter counter;
    QTest::qWait(1000);
    // The message names each painted widget class with its count. It is put together only when the
    // check fails.
    EXPECT_TRUE(counter.painted.empty()) << [&] {
        std::string painted;
        for (const auto& [name, count] : counter.painted)
            painted += name + " " + std::to_string(count) + "; ";
        return painted;
    }();
}

// Counts the timer wake-ups of the frame and its children and the writes of its caption.
class IdleCounter : public QObject
{
public:
    // Filters the whole application, as PaintCounter does, but counts only what concerns the given
    // frame. The frame is not owned and has to outlive the counter.
    explicit IdleCounter(QWidget* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~IdleCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Timers of any object below the frame count, so a blinking or polling child is found too.
        // Caption events count on the frame alone, since children can receive events of the same
        // types.
        if (event->type() == QEvent::Timer && InFrame(watched))
            ++timers;
        if (watched == m_frame &&
            (event->type() == QEvent::ModifiedChange || event->type() == QEvent::WindowTitleChange))
            ++captions;
        return false;
    }
    int timers = 0;
    int captions = 0;

private:
    // Climbs from the object through its parents. It starts with the object itself, so the frame's
    // own timers belong to it; an object whose chain ends without meeting the frame does not.
    bool InFrame(const QObject* object) const
    {
        for (; object; object = object->parent()) {
            if (object == m_frame)
                return true;
        }
        return false;
    }
    QWidget* m_frame;
};

TEST_F(FrameTest, AnIdleWindowWakesForNothingAndFollowsWhatTheUserDoes)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->show();
    // Leaves the newly shown window time to settle, so that work left over from opening is not
    // mistaken for idle work.
    QTest::qWait(300);
    {
        // The inner block ends this counter before the document is changed below, which is meant
        // to touch the caption.
        IdleCounter idle(frame);
        QTest::qWait(1000);
        EXPECT_EQ(idle.timers, 0);
        EXPECT_EQ(idle.captions, 0);
    }
    // The caption shows the document's change at once.
    Document()->SetModifiedFlag(true);
    EXPECT_TRUE(frame->isWindowModified());
    QWidget* port = frame->GetLayoutView()->viewport();
    // A click that changes nothing leaves the caption alone.
    IdleCounter clicked(frame);
    // The counter above was made after the modified mark appeared, so it sees just the events of
    // this click on a spot where nothing lies. The mark itself must remain.
    QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(5, 5));
    ProcessEvents();
    EXPECT_EQ(clicked.captions, 0);
    EXPECT_TRUE(frame->isWindowModified());
}

// A frame whose bar or ruler cannot be made.
class FailingFrame : public CMainFrame
{
public:
    // The number selects the step that fails: 0 for the text and figure bars, 1 for the rulers.
    // The other step runs the real code.
    explicit FailingFrame(int failing) : m_failing(failing) {}

protected:
    bool CreateTextAndFigureBars() override
    {
        // On the failing choice the condition stops at the first half, so the base class is never
        // called and the bars are really missing.
        return m_failing != 0 && CMainFrame::CreateTextAndFigureBars();
    }
    bool CreateRulers() override { return m_failing != 1 && CMainFrame::CreateRulers(); }

private:
    int m_failing;
};

TEST_F(FrameTest, ATextBarOrRulerThatCannotBeMadeFailsTheWindow)
{
    for (int failing : {0, 1}) {
        FailingFrame frame(failing);
        // OnCreate reports failure with -1, as 0 stands for success. Whichever step fails, the
        // frame must not claim to show rulers.
        EXPECT_EQ(frame.OnCreate(), -1) << failing;
        EXPECT_FALSE(frame.AreRulersShown());
    }
}

TEST_F(FrameTest, ThePrintCheckStartsFromTheStoredChoice)
{
    for (int stored : {0, 1}) {
        Profile().WriteProfileInt("Config", "PrintCheck", stored);
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        EXPECT_EQ(frame.GetPrintCheck(), stored != 0);
    }
    // With the value gone from the profile the check falls back to on, so the last frame tells a
    // missing value from a stored 0.
    Profile().DeleteProfileValue("Config", "PrintCheck");
    CMainFrame frame;
    ASSERT_EQ(frame.OnCreate(), 0);
    EXPECT_TRUE(frame.GetPrintCheck());
}

// Writes each call with its path into one common list, so that a test checks the kind of action,
// the file and the order in a single comparison.
class RecordingDropHandler : public DroppedFileHandler
{
public:
    void InsertDroppedFile(const std::string& path) override { calls.push_back("insert " + path); }
    void SetBackgroundFromFile(const std::string& path) override { calls.push_back("background " + path); }
    void OpenDocumentFile(const std::string& path) override { calls.push_back("open " + path); }
    std::vector<std::string> calls;
};

TEST_F(FrameTest, DroppedFilesGoByExtensionAndShiftWhileTheLayoutViewShows)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    RecordingDropHandler handler;
    frame->SetDroppedFileHandler(&handler);
    // The mix covers an extension in mixed case, which still counts as a picture, and three files
    // that are opened as documents: .pv2, .jpeg, which is not among the picture extensions, and a
    // name without an extension.
    const QStringList files{"/d/a.jpg", "/d/b.Png", "/d/c.pv2", "/d/e.emf", "/d/f.jpeg", "/d/g"};

    frame->DispatchDroppedFiles(files, false);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"insert /d/a.jpg", "insert /d/b.Png", "open /d/c.pv2",
                                                       "insert /d/e.emf", "open /d/f.jpeg", "open /d/g"}));
    handler.calls.clear();
    // The second argument is the Shift state. It turns inserting a picture into setting the
    // background, but a document such as x.pv2 is opened all the same.
    frame->DispatchDroppedFiles({"/d/a.TIF", "/d/x.pv2", "/d/y.pcd"}, true);
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"background /d/a.TIF", "open /d/x.pv2", "background /d/y.pcd"}));

    // Another view shown: only the first file is opened, as a document.
    handler.calls.clear();
    frame->SwitchView(&PlaceholderView::staticMetaObject);
    frame->DispatchDroppedFiles({"/d/a.jpg", "/d/c.pv2"}, true);
    // A single call: the picture is opened as a document although Shift is down, and the second
    // file is dropped.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"open /d/a.jpg"}));
    // The handler is a local object and the frame keeps its address, so it is detached before the
    // test ends.
    frame->SetDroppedFileHandler(nullptr);
}

TEST_F(FrameTest, ClosingSavesPlacementGuidesAndBarLayout)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // Two guides with fractions, so that both the count and the rounding to whole numbers can be
    // checked after closing.
    frame->GetLayoutView()->GetGuides().Horizontal() = {12.7, -30.2};
    frame->resize(1300, 1000);
    ProcessEvents();
    ASSERT_TRUE(frame->close());
    // Closing has written the placement. Reading it with Parse also proves that the text has all
    // ten numbers.
    const auto stored = WindowPlacement::Parse(Profile().GetProfileString("Settings", "WindowsPosition", ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->flags, 0u);
    EXPECT_EQ(stored->showCmd, WindowPlacement::kShowNormal);
    EXPECT_EQ(stored->normalRect.right - stored->normalRect.left, 1300);
    EXPECT_EQ(Profile().GetProfileInt("Config", "HorzCount", -1), 2);
    // Lines are numbered from 0, so HorzLine1 is the second guide, and -30.2 is stored as -30. The
    // default of 0 would show a missing entry.
    EXPECT_EQ(Profile().GetProfileInt("Config", "HorzLine1", 0), -30);
    std::vector<std::uint8_t> bars;
    EXPECT_TRUE(Profile().GetProfileBinary("ToolbarInfo", "State", bars));
    EXPECT_FALSE(bars.empty());
}

TEST_F(FrameTest, TheTextBarShowsTheDefaultTextStyle)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // A reference into the document's defaults: the changes below go straight into the document,
    // and the bar learns of them through UpdateTextBar.
    TEXT_STYLE& style = Document()->m_textDefaults.style;
    style.size = 105;
    style.faceFill.color = 0x123456;
    frame->UpdateTextBar();
    // Sizes are kept in tenths of a point, so 105 is shown as 10.5.
    EXPECT_EQ(frame->GetDecoBar()->GetSizeCombo()->currentText(), QStringLiteral("10.5"));
    EXPECT_EQ(frame->GetDecoBar()->GetColorButton(CDecoBar::kTextColorId)->GetColor(), 0x123456u);
}

TEST_F(FrameTest, TheRulerOriginCommandTogglesAndIsStored)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsRulerCentreOrigin());
    // The origin is noted before the command, because the check at the end compares how far the
    // zero mark has moved.
    const int centredOrigin = frame->GetHorRuler()->Origin();
    frame->ExecuteCommand(32792);
    EXPECT_FALSE(frame->IsRulerCentreOrigin());
    // The default passed here is 1, so a value that was never written would fail the check. The
    // setting has to be stored at once, without closing the window.
    EXPECT_EQ(Profile().GetProfileInt("Settings", "DisplayRulerCenter", 1), 0);
    // The zero mark moves from the page centre to its left edge, half the page's device width.
    EXPECT_EQ(centredOrigin - frame->GetHorRuler()->Origin(), frame->GetHorRuler()->Extent() / 2);
}

// The mouse goes through the window as the system delivers it: the press to the ruler under it, the
// moves and the release to whichever widget holds the mouse.
TEST_F(FrameTest, AGuidePulledFromARulerLandsWhereLetGoAndGoesBackIntoTheRuler)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* port = view->viewport();
    // Events go to the native window, so points given in a widget's own coordinates are first
    // mapped to the frame.
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(frame, p); };
    struct Case
    {
        bool horizontal;
        QPoint onRuler;
        QPoint intoPage; // in the view's client area
        bool backToRuler;
    };
    // Each ruler is tried twice: once with the guide let go in the page, once carried into the
    // page and back. The cases run on the same view, so guides left by earlier ones are still
    // there.
    const Case cases[] = {
        {true, QPoint(150, 10), QPoint(160, 150), false},
        {true, QPoint(250, 10), QPoint(260, 300), true},
        {false, QPoint(9, 80), QPoint(200, 90), false},
        {false, QPoint(9, 250), QPoint(300, 260), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.backToRuler);
        QWidget* ruler = c.horizontal ? static_cast<QWidget*>(frame->GetHorRuler()) : frame->GetVerRuler();
        std::vector<double>& guides =
            c.horizontal ? view->GetGuides().Horizontal() : view->GetGuides().Vertical();
        // A copy, because guides is a reference to the view's live list and changes during the
        // pull.
        const std::vector<double> before = guides;
        // The end of the drag is either the place in the page or the point on the ruler where it
        // began.
        const QPoint letGo = c.backToRuler ? inWindow(ruler, c.onRuler) : inWindow(port, c.intoPage);
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(ruler, c.onRuler));
        QTest::mouseMove(window, inWindow(port, c.intoPage / 2));
        QTest::mouseMove(window, inWindow(port, c.intoPage));
        EXPECT_FALSE(layouttest::ShowsNoFeedback(*view)) << "the guide follows the mouse";
        QTest::mouseMove(window, letGo);
        QTest::mouseRelease(window, Qt::LeftButton, {}, letGo);
        ProcessEvents();
        // Neither the ruler nor the view may go on holding the mouse once the button is up, or
        // later events would miss their widget.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
        if (c.backToRuler) {
            EXPECT_EQ(guides, before);
            continue;
        }
        ASSERT_EQ(guides.size(), before.size() + 1);
        // The view converts the point itself, so the expected place holds for whatever zoom and
        // scroll position it has. A horizontal guide takes the y of the point and a vertical one
        // the x.
        const DPoint at = view->ClientToDoc(c.intoPage);
        EXPECT_DOUBLE_EQ(guides.back(), c.horizontal ? at.y : at.x);
    }

    // Pulled from the vertical ruler where a horizontal guide crosses, the new guide is the one dragged.
    {
        QWidget* ruler = frame->GetVerRuler();
        const std::vector<double> horizontal = view->GetGuides().Horizontal();
        std::vector<double>& vertical = view->GetGuides().Vertical();
        const std::size_t count = vertical.size();
        // Height 150 in the viewport is where the first case left its horizontal guide. The point
        // is mapped to the ruler's coordinates and moved to x = 9, inside the ruler.
        QPoint onRuler = ruler->mapFrom(frame, inWindow(port, QPoint(0, 150)));
        onRuler.setX(9);
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(ruler, onRuler));
        QTest::mouseMove(window, inWindow(port, QPoint(200, 150)));
        QTest::mouseMove(window, inWindow(port, QPoint(400, 150)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, QPoint(400, 150)));
        ProcessEvents();
        // The existing guide must be untouched: a press that had caught it would have moved it
        // instead of pulling out a new one.
        EXPECT_EQ(view->GetGuides().Horizontal(), horizontal);
        ASSERT_EQ(vertical.size(), count + 1);
        EXPECT_DOUBLE_EQ(vertical.back(), view->ClientToDoc(QPoint(400, 150)).x);
    }

    // Esc ends the drag: its line goes with it.
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(frame->GetHorRuler(), QPoint(350, 10)));
    QTest::mouseMove(window, inWindow(port, QPoint(360, 200)));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
    // The button is still down when Esc is pressed, so its release comes later and must neither
    // bring the line back nor leave the mouse held.
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, QPoint(360, 200)));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
}

// Esc abandons a pull: the guide it brought out of the ruler goes again, as it does after a click on the
// ruler without a move. A guide dragged out of the page stays where it was.
TEST_F(FrameTest, EscDuringARulerPullLeavesNoGuide)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* port = view->viewport();
    // Key events sent to the window go to the widget with the focus, so the view needs it for Esc
    // to arrive there.
    view->setFocus();
    // One guide exists from the start. If cancelling took away the wrong one, or all of them, the
    // comparison would show it.
    view->GetGuides().Horizontal() = {500.0};
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(frame, p); };
    const struct
    {
        bool horizontal;
        QPoint onRuler;
        QPoint intoPage;
    } cases[] = {
        {true, QPoint(150, 10), QPoint(160, 150)},
        {false, QPoint(9, 80), QPoint(200, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horizontal ? "horizontal ruler" : "vertical ruler");
        QWidget* ruler = c.horizontal ? static_cast<QWidget*>(frame->GetHorRuler()) : frame->GetVerRuler();
        // Both lists are copied before the pull, so the checks afterwards cover the other
        // direction as well.
        const std::vector<double> horizontal = view->GetGuides().Horizontal();
        const std::vector<double> vertical = view->GetGuides().Vertical();
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(ruler, c.onRuler));
        QTest::mouseMove(window, inWindow(port, c.intoPage / 2));
        QTest::mouseMove(window, inWindow(port, c.intoPage));
        QTest::keyClick(window, Qt::Key_Escape);
        // Esc has already ended the pull, so this late release in the page must not set a guide.
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, c.intoPage));
        ProcessEvents();
        EXPECT_EQ(view->GetGuides().Horizontal(), horizontal);
        EXPECT_EQ(view->GetGuides().Vertical(), vertical);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }

    // An existing guide's drag cancelled with Esc leaves it in its place.
    const QPoint onGuide = view->DocToClient(DPoint{0, 500.0}).toPoint() + QPoint(200, 0);
    // Makes sure the drag ends inside the viewport. A release outside the page would be another
    // case than the one tested here.
    ASSERT_TRUE(port->rect().contains(onGuide + QPoint(0, 60)));
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(port, onGuide));
    QTest::mouseMove(window, inWindow(port, onGuide + QPoint(0, 60)));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, onGuide + QPoint(0, 60)));
    EXPECT_EQ(view->GetGuides().Horizontal(), std::vector<double>{500.0});

    // Closing stores the guides, so the counts show that the cancelled pulls have left nothing in
    // the saved settings either.
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(Profile().GetProfileInt("Config", "HorzCount", -1), 1);
    EXPECT_EQ(Profile().GetProfileInt("Config", "VertCount", -1), 0);
}

// A pull from a ruler drags a guide whichever tool is armed; the armed tool stays for the page.
TEST_F(FrameTest, ARulerPullWithAFigureToolArmedDragsAGuideAndKeepsTheTool)
{
    constexpr int kRectangleTool = 32807;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* port = view->viewport();
    view->setFocus();
    CKxPartsContainer* page = view->GetPage();
    ASSERT_NE(page, nullptr);
    CKxToolManager& tools = view->GetInput().GetManager();
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(frame, p); };
    // Asks both sides: the command has to be shown as checked, and the tool manager has to have
    // the rectangle tool as its current one.
    const auto rectangleArmed = [&] {
        bool enabled = false;
        bool checked = false;
        return view->OnUpdateCommand(kRectangleTool, &enabled, &checked) && checked &&
               tools.GetCurrentTool() == &tools.GetRectTool();
    };
    int menus = 0;
    // Replaces the context menu by a counter, so that a right click during a pull can be seen to
    // ask for no menu, and none opens to block the test.
    view->GetInput().showContextMenu = [&](QPoint, const std::vector<LayoutViewInput::MenuItem>&) {
        ++menus;
    };
    frame->ExecuteCommand(kRectangleTool);
    ASSERT_TRUE(rectangleArmed());
    // The ways a pull can end here. Just letGo leaves a guide; the other two have to restore the
    // list as it was.
    enum class Ending
    {
        letGo,
        escape,
        rightPress,
    };
    const struct
    {
        bool horizontal;
        Ending ending;
        QPoint onRuler;
        QPoint intoPage;
    } cases[] = {
        {true, Ending::letGo, QPoint(150, 10), QPoint(160, 150)},
        {false, Ending::letGo, QPoint(9, 80), QPoint(200, 90)},
        {true, Ending::escape, QPoint(250, 10), QPoint(260, 300)},
        {false, Ending::escape, QPoint(9, 250), QPoint(300, 260)},
        {true, Ending::rightPress, QPoint(350, 10), QPoint(360, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.horizontal ? "horizontal " : "vertical ") << static_cast<int>(c.ending));
        QWidget* ruler = c.horizontal ? static_cast<QWidget*>(frame->GetHorRuler()) : frame->GetVerRuler();
        std::vector<double>& guides =
            c.horizontal ? view->GetGuides().Horizontal() : view->GetGuides().Vertical();
        // The guides of the other direction are copied to show that a pull does not touch them.
        const std::vector<double> across =
            c.horizontal ? view->GetGuides().Vertical() : view->GetGuides().Horizontal();
        // The expected list is worked out before the pull, from the guides left by earlier cases.
        // Letting go adds one place at its end, computed by the view from the same point as the
        // release.
        std::vector<double> expected = guides;
        if (c.ending == Ending::letGo) {
            const DPoint at = view->ClientToDoc(c.intoPage);
            expected.push_back(c.horizontal ? at.y : at.x);
        }
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(ruler, c.onRuler));
        QTest::mouseMove(window, inWindow(port, c.intoPage / 2));
        QTest::mouseMove(window, inWindow(port, c.intoPage));
        if (c.ending == Ending::escape)
            QTest::keyClick(window, Qt::Key_Escape);
        // A right click while the left button is down cancels the pull. It is pressed and released
        // before the left button comes up.
        if (c.ending == Ending::rightPress) {
            QTest::mousePress(window, Qt::RightButton, {}, inWindow(port, c.intoPage));
            QTest::mouseRelease(window, Qt::RightButton, {}, inWindow(port, c.intoPage));
        }
        // The left button is released in all cases, also after the pull was cancelled, since the
        // user's finger has to come up at some time. This release must not set a guide or start a
        // figure.
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, c.intoPage));
        ProcessEvents();
        // The rectangle tool is armed all the while, so a drag that reached it would have left a
        // figure in the page.
        EXPECT_TRUE(page->GetParts().empty());
        EXPECT_EQ(guides, expected);
        EXPECT_EQ(c.horizontal ? view->GetGuides().Vertical() : view->GetGuides().Horizontal(), across);
        EXPECT_TRUE(rectangleArmed());
        EXPECT_EQ(menus, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
    }

    // The tool still draws in the page.
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(port, QPoint(100, 100)));
    QTest::mouseMove(window, inWindow(port, QPoint(150, 140)));
    QTest::mouseMove(window, inWindow(port, QPoint(200, 180)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, QPoint(200, 180)));
    ProcessEvents();
    // Exactly one rectangle, drawn after five pulls without arming the tool again.
    EXPECT_EQ(page->GetParts().size(), 1u);
}

// A pull ends without a guide whenever it ends other than by a release in the page: another window
// taking the mouse, or the window closed, which then keeps only the guides that were let go.
TEST_F(FrameTest, ARulerPullNeverLetGoInThePageLeavesNoGuide)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* port = view->viewport();
    view->GetGuides().Horizontal() = {500.0};
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(frame, p); };
    // Brings a guide into the page and returns with the button still held. The caller has to send
    // the release.
    const auto pull = [&](QWidget* ruler, QPoint onRuler, QPoint intoPage) {
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(ruler, onRuler));
        QTest::mouseMove(window, inWindow(port, intoPage / 2));
        QTest::mouseMove(window, inWindow(port, intoPage));
        ProcessEvents();
    };
    frame->activateWindow();
    // The frame must really be active first, or the other window coming to the front would take
    // nothing away from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Another window comes to the front while the button is held.
    pull(frame->GetVerRuler(), QPoint(9, 80), QPoint(200, 90));
    // A pulled guide stands in the view's list from the moment it enters the page, not just after
    // the release. An abandoned pull therefore has to take it out again.
    ASSERT_EQ(view->GetGuides().Vertical().size(), 1u) << "the pull is under way";
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The release comes when the other window is already active. It must not revive the guide that
    // the change of window removed.
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, QPoint(200, 90)));
    ProcessEvents();
    EXPECT_TRUE(view->GetGuides().Vertical().empty());
    EXPECT_EQ(view->GetGuides().Horizontal(), std::vector<double>{500.0});
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));
    other.hide();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The window closed from its frame (Alt+F4) while the button is held, let go afterwards.
    pull(frame->GetHorRuler(), QPoint(150, 10), QPoint(160, 150));
    ASSERT_EQ(view->GetGuides().Horizontal().size(), 2u) << "the pull is under way";
    // Two guides are in the list at this moment, but closing must drop the one still being pulled
    // before it stores them. The profile then holds one line, at 500.
    EXPECT_TRUE(window->close());
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, QPoint(160, 150)));
    ProcessEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(Profile().GetProfileInt("Config", "HorzCount", -1), 1);
    EXPECT_EQ(Profile().GetProfileInt("Config", "HorzLine0", -1), 500);
    EXPECT_EQ(Profile().GetProfileInt("Config", "VertCount", -1), 0);
}

// With a figure tool armed a press on a guide starts a figure, as anywhere else on the page; a drag
// along the guide, or across it without width, makes nothing and leaves the guide and the tool.
TEST_F(FrameTest, AFigureDrawnFlatAlongAGuideIsNotMade)
{
    constexpr int kGuideSnapCommand = 32832;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* port = view->viewport();
    view->setFocus();
    CKxPartsContainer* page = view->GetPage();
    ASSERT_NE(page, nullptr);
    CKxToolManager& tools = view->GetInput().GetManager();
    const auto inWindow = [&](QWidget* widget, QPoint p) { return widget->mapTo(frame, p); };
    const std::vector<double> guides{500.0};
    view->GetGuides().Horizontal() = guides;
    const QPoint onGuide = view->DocToClient(DPoint{0, 500.0}).toPoint();
    // The drags below reach 150 pixels to either side of this point and 60 down, so the viewport
    // has to have that much room.
    ASSERT_TRUE(port->rect().contains(onGuide + QPoint(-150, 0)));
    ASSERT_TRUE(port->rect().contains(onGuide + QPoint(150, 60)));
    // Press, a move halfway, a move to the end and the release, all in viewport coordinates.
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(port, from));
        QTest::mouseMove(window, inWindow(port, (from + to) / 2));
        QTest::mouseMove(window, inWindow(port, to));
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(port, to));
        ProcessEvents();
    };
    const struct
    {
        int tool;
        bool snap;
        QPoint from;
        QPoint to;
    } cases[] = {
        {CPondrelView::kRectToolCommand, false, onGuide, onGuide + QPoint(150, 0)},
        {CPondrelView::kEllipseToolCommand, false, onGuide, onGuide + QPoint(-150, 0)},
        // Snapped to the guide, a drag a little off it is flat as well.
        {CPondrelView::kRectToolCommand, true, onGuide + QPoint(0, 2), onGuide + QPoint(150, -3)},
        {CPondrelView::kEllipseToolCommand, true, onGuide, onGuide + QPoint(120, 2)},
        {CPondrelView::kRectToolCommand, false, onGuide, onGuide + QPoint(0, 60)},
        // The box of a figure made in steps: nothing is left to finish.
        {CPondrelView::kSectorToolCommand, false, onGuide, onGuide + QPoint(150, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.snap << " " << c.to.x() << "," << c.to.y());
        // The command toggles snapping, so it is sent only when the state differs from the one the
        // case needs.
        if (view->IsGuideSnapOn() != c.snap)
            frame->ExecuteCommand(kGuideSnapCommand);
        ASSERT_EQ(view->IsGuideSnapOn(), c.snap);
        frame->ExecuteCommand(c.tool);
        // Rectangle, ellipse and sector are drawn by the same tool object and differ in its
        // template. The template is noted here to check that a flat drag leaves the very same one
        // in place.
        CKxParts* figure = tools.GetRectTool().GetTemplate();
        ASSERT_EQ(tools.GetCurrentTool(), &tools.GetRectTool());
        drag(c.from, c.to);
        EXPECT_TRUE(page->GetParts().empty());
        // A figure that was not made must not mark the document as changed either.
        EXPECT_FALSE(Document()->IsModified());
        EXPECT_EQ(view->GetGuides().Horizontal(), guides);
        EXPECT_EQ(tools.GetCurrentTool(), &tools.GetRectTool());
        EXPECT_EQ(tools.GetRectTool().GetTemplate(), figure);
        // State 0 means that the tool waits for a new press. For the sector, which needs further
        // clicks after its box, it shows that the flat box began none of them.
        EXPECT_EQ(tools.GetRectTool().GetState(), 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_TRUE(layouttest::ShowsNoFeedback(*view));

        // The tool still draws, from the guide as well.
        drag(c.from, c.from + QPoint(100, 50));
        // A sector is finished by two more clicks after its box. They are placed at the box's
        // corners to the right of the start and below it, 100 and 50 pixels away.
        if (c.tool == CPondrelView::kSectorToolCommand) {
            for (const QPoint step : {c.from + QPoint(100, 0), c.from + QPoint(0, 50)}) {
                QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(port, step));
                ProcessEvents();
            }
        }
        ASSERT_EQ(page->GetParts().size(), 1u);
        EXPECT_EQ(view->GetGuides().Horizontal(), guides);
        // The new figure is selected once it is made, so deleting the selection empties the page
        // for the next case.
        view->DeleteSelection();
        ASSERT_TRUE(page->GetParts().empty());
        // Drawing and deleting have marked the document as changed; the mark is cleared because
        // the next case checks that it is absent.
        Document()->SetModifiedFlag(false);
    }
}

TEST(SheetTabTest, TheCheckBoxStandsAtTheRightEndAndMovesOnTheSelectedTab)
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect item(10, 5, 120, 24);
    const QRect box = CMainFrame::DrawSheetTab(painter, item, QStringLiteral("ｼｰﾄ1    "), false, true);
    // QRect::right() is left + width - 1, here 10 + 120 - 1 = 129, so the box ends at 126.
    EXPECT_EQ(box.right(), item.right() - 3);
    EXPECT_EQ(box.width(), box.height());
    // The tick is black inside the box.
    painter.end();
    EXPECT_EQ(image.pixelColor(box.center()), QColor(Qt::black));
    // Painting had been ended to read the pixel from the image, so the painter is started again
    // for the second tab.
    painter.begin(&image);
    const QRect selected = CMainFrame::DrawSheetTab(painter, item, QStringLiteral("ｼｰﾄ1    "), true, false);
    // On the selected tab the box stands 4 pixels further left and 2 lower, for the same tab
    // rectangle and text.
    EXPECT_EQ(selected.topLeft(), box.topLeft() + QPoint(-4, 2));
}

} // namespace

namespace {

using LayoutViewApp = apptest::AppTest;

TEST_F(LayoutViewApp, TheLayoutViewForgetsThePagesTheDocumentDeletes)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance({}));
    CPondrelView* view = app->GetLayoutView();
    ASSERT_NE(view, nullptr);
    // Pending events are run first, so that the view has its page before the pages are deleted.
    ProcessEvents();
    ASSERT_NE(view->GetPage(), nullptr);
    // The document deletes its pages while the view still shows one. The view holds a plain
    // pointer, which has to be null afterwards, or the next drawing would use a deleted page.
    app->GetCurrentDocument()->ClearPages();
    EXPECT_EQ(view->GetPage(), nullptr);
    // Without a page nothing of the document is drawn.
    const QImage image = view->RenderClient();
    // Drawing without a page still yields an image of the client area instead of failing.
    EXPECT_FALSE(image.isNull());
    // Shuts the application down while the object still exists, as the counterpart of
    // InitInstance.
    app->ExitInstance();
}

} // namespace
