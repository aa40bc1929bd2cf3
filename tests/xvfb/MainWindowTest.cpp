// The program's main window on a real X server: the sample document opens in the layout view, the
// window is grabbed from the screen, and what shows is checked against the window's own layout.
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/HorRulerBar.h"
#include "edit/VerRulerBar.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/geometry/Geometry.h"
#include "support/AppTestSupport.h"
#include "support/RecordingAppServices.h"
#include "support/ScreenChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <set>

namespace {

using apptest::AppTest;
using xvfbtest::CheckText;
using xvfbtest::WaitForExposure;

// The frame must be an ancestor of the widget, as mapTo requires. The result is in the frame's
// coordinates, which are also the pixel coordinates of the screenshot taken below.
QRect RectIn(const QWidget* widget, const QWidget* frame)
{
    return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 becomes red 0, green 128, blue 255.
QColor FromColorRef(unsigned c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A point outside the image counts as not dark, so callers may scan past an edge without reading
// an invalid pixel.
bool IsDark(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 110;
}

// Looks at every second pixel of every second row, so fine detail can be missed and the count is a
// lower bound. The rectangle is clipped to the image first; with nothing left, the result is 0.
int DistinctColours(const QImage& image, const QRect& rect)
{
    std::set<QRgb> colours;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        for (int x = r.left(); x <= r.right(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// The upright box around the part's four corners, so a rotated part is measured by the box that
// encloses it.
DRect Bounds(CKxParts* part)
{
    DPoint quad[4];
    part->GetQuad(quad, 0);
    DRect r;
    BoundingDRect(&r, quad, 4);
    return r;
}

// Keeps the order of GetParts, so a part's index in the page is also its index here; the drag test
// relies on that both for the moved part and when it compares with the saved file.
std::vector<DRect> PartBounds(const CKxPartsContainer& page)
{
    std::vector<DRect> boxes;
    for (CKxParts* part : page.GetParts())
        boxes.push_back(Bounds(part));
    return boxes;
}

// Walks the submenus recursively and adds to the caller's problems and count. An entry that opens
// a submenu is counted and checked itself before its children; separators carry no text and are
// skipped.
void CheckMenu(const QMenu* menu, QStringList& problems, int& count)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++count;
        const QString problem = CheckText(QStringLiteral("menu"), action->text(), menu->font());
        if (!problem.isEmpty())
            problems << problem;
        if (action->menu())
            CheckMenu(action->menu(), problems, count);
    }
}

TEST_F(AppTest, TheMainWindowShowsMenusBarsRulersAndThePageOnTheScreen)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    const QString data = QStringLiteral(PV2_FIXTURES_DIR "/../../data");
    const std::string sample = QDir(data).absoluteFilePath(QStringLiteral("sample2010.pv1")).toStdString();
    // The start-up makes the program folder current; the picture goes where the test was started.
    const QString shotPath = QDir::current().absoluteFilePath(QStringLiteral("main-window.png"));
    auto app = MakeApp();
    app->SetProgramFolder(QDir(data).absolutePath().toStdString());
    ASSERT_TRUE(app->InitInstance({QString::fromStdString(sample)}));
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    ASSERT_NE(view, nullptr);
    WaitForExposure(frame);
    ASSERT_NE(view->GetPage(), nullptr);
    EXPECT_TRUE(app->messages.empty()) << app->messages.front().toStdString();
    // The rulers are recalculated and the frame is painted before the grab, and the pending events
    // are handled, so that the screen shows the final state.
    frame->RecalcRulers();
    frame->repaint();
    QCoreApplication::processEvents();

    const QRect geometry = frame->geometry();
    // Window id 0 grabs from the whole screen, cut to the frame's geometry without the window
    // manager's border. Pixel (0, 0) is thus the frame's own origin, and the rectangles from
    // RectIn can be used on the image directly.
    const QImage shot = frame->screen()
                            ->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    shot.save(shotPath);

    // The bars stand where the frame's layout puts them: menus, hot bar, text bar, ruler, view.
    const QRect menu = RectIn(frame->menuBar(), frame);
    const QRect hot = RectIn(frame->GetHotBarHolder(), frame);
    const QRect text = RectIn(frame->GetTextBarHolder(), frame);
    const QRect figure = RectIn(frame->GetFigureBarHolder(), frame);
    const QRect horizontal = RectIn(frame->GetHorRuler(), frame);
    const QRect vertical = RectIn(frame->GetVerRuler(), frame);
    const QRect client = RectIn(view->viewport(), frame);
    const QRect status = RectIn(frame->statusBar(), frame);
    // QRect's bottom() and right() name the last pixel inside, so a bar directly below another
    // starts at bottom() + 1. These comparisons accept gaps and at most one shared row or column.
    EXPECT_LE(menu.bottom(), hot.top());
    EXPECT_LE(hot.bottom(), text.top());
    EXPECT_LE(text.bottom(), horizontal.top());
    EXPECT_LE(horizontal.bottom(), client.top());
    EXPECT_LE(figure.right(), vertical.left());
    EXPECT_LE(vertical.right(), client.left());
    EXPECT_EQ(client.left() - horizontal.left(), 21);
    EXPECT_GE(status.top(), client.bottom());
    // The last row of the window is height - 1, so the status bar may end up to two rows above it.
    EXPECT_GE(status.bottom(), geometry.height() - 3);
    // The bars show their pictures.
    EXPECT_GT(DistinctColours(shot, hot), 20);
    EXPECT_GT(DistinctColours(shot, text), 20);
    EXPECT_GT(DistinctColours(shot, figure), 20);

    // The page lies on the desk where the view's mapping puts it.
    const QColor desk = FromColorRef(app->GetColorScheme()[0]);
    const DRect page = view->GetViewPageRect();
    // DocToClient answers in viewport coordinates; adding the viewport's corner moves the point
    // into the screenshot.
    const QPoint topLeft = view->DocToClient(DPoint{page.left, page.top}).toPoint() + client.topLeft();
    const QPoint bottomRight =
        view->DocToClient(DPoint{page.right, page.bottom}).toPoint() + client.topLeft();
    const QRect pageRect(topLeft, bottomRight);
    // The points tested next lie 3 pixels outside the page, so a margin of 4 keeps them within the
    // viewport, where the desk is drawn and no ruler or bar can be hit.
    ASSERT_TRUE(client.contains(pageRect.adjusted(-4, -4, 4, 4)));
    // The middle of each side, 3 pixels out, has to show exactly the desk colour; a page drawn too
    // large or shifted would cover at least one of them.
    for (const QPoint outside : {pageRect.topLeft() + QPoint(-3, pageRect.height() / 2),
                                 pageRect.topRight() + QPoint(3, pageRect.height() / 2),
                                 pageRect.topLeft() + QPoint(pageRect.width() / 2, -3),
                                 pageRect.bottomLeft() + QPoint(pageRect.width() / 2, 3)})
        EXPECT_EQ(shot.pixelColor(outside), desk) << outside.x() << "," << outside.y();
    int onPage = 0;
    int sampled = 0;
    // A grid of every seventh pixel, kept 4 pixels clear of the page's edges.
    for (int y = pageRect.top() + 4; y < pageRect.bottom() - 4; y += 7) {
        for (int x = pageRect.left() + 4; x < pageRect.right() - 4; x += 7) {
            ++sampled;
            onPage += shot.pixelColor(x, y) != desk ? 1 : 0;
        }
    }
    // Up to a tenth of the samples may happen to have the desk's colour: of 1000 samples, at least
    // 901 must differ.
    EXPECT_GT(onPage, sampled * 9 / 10);

    // The rulers' zero marks stand in line with the page centre (the origin is the centre by default).
    const QPoint centre = view->DocToClient(DPoint{0.0, 0.0}).toPoint() + client.topLeft();
    bool tickX = false;
    // Scans twelve rows of the ruler in the column of the origin; one dark pixel is enough, so the
    // tick's exact length and height do not matter.
    for (int y = horizontal.top() + 4; y < horizontal.top() + 16; ++y)
        tickX = tickX || IsDark(shot, centre.x(), y);
    EXPECT_TRUE(tickX);
    bool tickY = false;
    // The same scan turned sideways, along the row of the origin.
    for (int x = vertical.left() + 3; x < vertical.left() + 15; ++x)
        tickY = tickY || IsDark(shot, x, centre.y());
    EXPECT_TRUE(tickY);
    EXPECT_GT(DistinctColours(shot, horizontal), 2);

    // Every menu, bar and status text can be drawn in its widget's font, a Japanese face.
    QStringList problems;
    int texts = 0;
    for (const QAction* action : frame->menuBar()->actions()) {
        ++texts;
        const QString problem =
            CheckText(QStringLiteral("menu bar"), action->text(), frame->menuBar()->font());
        if (!problem.isEmpty())
            problems << problem;
        if (action->menu())
            CheckMenu(action->menu(), problems, texts);
    }
    int widgetTexts = 0;
    problems << xvfbtest::CheckWidgetTexts(*frame, false, &widgetTexts);
    texts += widgetTexts;
    // The lower bound makes sure that the walk really met the texts; an empty walk would report no
    // problems either.
    EXPECT_GT(texts, 50);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    frame->close();
    app->ExitInstance();
}

// Drags one part, saves, closes the program and reads the file into a separate document, then
// compares the box of each part, so a part that moved by mistake or was lost in saving shows up
// too.
TEST_F(AppTest, APartMovedWithTheMouseAndSavedWithCtrlSIsAtItsNewPlaceInTheSavedFile)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    const QString data = QStringLiteral(PV2_FIXTURES_DIR "/../../data");
    const std::string doc = Path("moved.pv2");
    // Works on a copy, as Ctrl+S writes back to the opened file and the sample serves other tests.
    ASSERT_TRUE(QFile::copy(QDir(data).absoluteFilePath(QStringLiteral("sample2010.pv1")),
                            QString::fromStdString(doc)));
    auto app = MakeApp();
    app->SetProgramFolder(QDir(data).absolutePath().toStdString());
    ASSERT_TRUE(app->InitInstance({QString::fromStdString(doc)}));
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    WaitForExposure(frame);
    frame->activateWindow();
    // Qt matches window shortcuts only while their window is active, so this has to come before
    // the key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CKxPartsContainer* page = view->GetPage();
    ASSERT_NE(page, nullptr);
    // The page on view must be page 0, because that is the page read back from the saved file.
    ASSERT_EQ(page, app->GetCurrentDocument()->GetPage(0));

    // The front-most unlocked part that a click on its middle takes.
    int index = 0;
    CKxParts* target = nullptr;
    DPoint middle;
    for (CKxParts* part : page->GetParts()) {
        const DRect box = Bounds(part);
        middle = DPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        // A part covered at its middle by another would not receive the click, so the hit test
        // must return this very part.
        if (!part->IsLocked() && page->HitPart(middle.x, middle.y, &view->GetEvent()) == part) {
            target = part;
            break;
        }
        // The break above skips this step for the chosen part, which leaves index at its place in
        // the list.
        ++index;
    }
    ASSERT_NE(target, nullptr);
    // The boxes before the drag; only the moved part's entry is replaced later.
    std::vector<DRect> expected = PartBounds(*page);
    // Moves towards the vertical centre line: a middle at -400 goes to -100, one at 200 goes to
    // -100.
    const double dx = middle.x < 0 ? 300.0 : -300.0;
    const QPoint from = view->DocToClient(middle).toPoint();
    const QPoint to = view->DocToClient(DPoint{middle.x + dx, middle.y}).toPoint();
    ASSERT_TRUE(view->viewport()->rect().contains(to));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // A stop halfway gives the view a move with the button down before the final position, as a
    // real drag would.
    QTest::mouseMove(view->viewport(), (from + to) / 2);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    const DRect moved = Bounds(target);
    // The mouse points are rounded to whole pixels, so the shift only comes near 300 units; 290 to
    // 310 is accepted.
    EXPECT_NEAR(moved.left - expected[static_cast<std::size_t>(index)].left, dx, 10.0);
    // From here on the place where the part really landed is expected, so the comparison with the
    // file does not inherit the drag's rounding.
    expected[static_cast<std::size_t>(index)] = moved;
    // The drag must mark the document as modified, or the cleared flag after Ctrl+S would prove
    // nothing.
    ASSERT_TRUE(app->GetDocument()->IsModified());

    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->GetDocument()->IsModified());
    EXPECT_TRUE(app->messages.empty()) << app->messages.front().toStdString();
    EXPECT_TRUE(frame->close());
    // A saved document closes without asking whether to save it.
    EXPECT_TRUE(app->saveQuestions.empty());
    app->ExitInstance();
    // The program and its document are gone before the file is read, so the boxes below can come
    // only from the disk.
    app.reset();

    // Declared before the document, so it is destroyed after it and outlives every use the
    // document makes of it.
    RecordingAppServices services;
    services.mainWindow = false;
    CPondrelDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(doc));
    ASSERT_NE(saved.GetPage(0), nullptr);
    const std::vector<DRect> reread = PartBounds(*saved.GetPage(0));
    // Equal sizes are required before the loop, which indexes both lists together.
    ASSERT_EQ(reread.size(), expected.size());
    for (std::size_t i = 0; i < reread.size(); ++i) {
        EXPECT_TRUE(reread[i].IsEqual(expected[i])) << i << ": " << reread[i].left << " " << expected[i].left;
    }
}

} // namespace
