// The installed sheets behind the properties and figure-attribute commands, driven through their
// buttons: OK changes the part with one undo point, Cancel changes nothing.
#include "app/PropertiesFixture.h"
#include "app/LayoutViewInput.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"
#include "text/TextPartsTestSupport.h"
#include "app/PartSheetInstall.h"
#include "app/PartSheetOpeners.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/dialogs/CalendarFormat.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "image/DibTestSupport.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/geometry/Geometry.h"
#include "ui/FigurePreviewFrame.h"
#include "ui/FillStylePanel.h"
#include "ui/DialogOpeners.h"
#include "ui/FigureSheet.h"
#include "ui/FontInputPage.h"
#include "ui/FontSheet.h"
#include "ui/PositionPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

using frametest::FrameTest;
using modaltest::WhenShown;
using pagetest::PageBytes;

using propertiestest::Placed;

// Selecting everything first makes the keys replace the old text: with "1" in the edit, typing "5"
// gives "5" and not "15". The text arrives as key events, so the edit's validator and its
// textEdited signal take part, which setText would bypass.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Acts on the next figure sheet, then presses OK or Cancel.
void OnFigureSheet(std::function<void(CFigureSheet&)> act, bool ok)
{
    // This only arms the callback; it runs later, once the command the caller issues next has
    // shown a sheet. That is why act and ok are captured by value. Anything act itself holds by
    // reference must live until that command returns. Waiting for the base class lets a sheet of
    // the wrong kind be reported and dismissed instead of leaving the test waiting on it.
    WhenShown<CPSheet>([act, ok](CPSheet& shown) {
        auto* sheet = dynamic_cast<CFigureSheet*>(&shown);
        if (!sheet) {
            ADD_FAILURE() << "not the figure sheet";
            shown.reject();
            return;
        }
        act(*sheet);
        QTest::mouseClick(ok ? sheet->OkButton() : sheet->CancelButton(), Qt::LeftButton);
        // A sheet that refuses OK would otherwise stay up and keep the command from returning, so
        // it is dismissed after the failure is noted.
        if (sheet->isVisible()) {
            ADD_FAILURE() << "the sheet stayed open";
            sheet->reject();
        }
    });
}

// Installs the sheet openers on top of the properties fixture, so that Properties() and the
// attribute commands in these tests bring up the sheets that the armed callbacks wait for.
class PartSheetInstallTest : public propertiestest::PropertiesFixture
{
protected:
    void SetUp() override
    {
        PropertiesFixture::SetUp();
        InstallPartSheetOpeners();
    }
};

TEST_F(PartSheetInstallTest, TheCalendarSheetWritesTheTypedMonthOnOkOnly)
{
    auto* calendar = Add(Placed(new CKxCalendarParts, 0, 0, 600, 500));
    calendar->m_style.year = 2010;
    calendar->m_style.month = 1;
    SelectOnly(calendar);
    // Arms the callback, opens the sheet through Properties() and checks the page count
    // afterwards. Because pages starts at 0, a sheet that never appears fails the check against 5.
    // With apply set, the month must already be 5 while the sheet is still open.
    const auto run = [&](bool ok, bool apply = false) {
        int pages = 0;
        WhenShown<CCalendarSheet>([&pages, ok, apply, calendar](CCalendarSheet& sheet) {
            pages = sheet.GetPageCount();
            Type(sheet.FormatPage().Edit(1537), QStringLiteral("5"));
            if (apply) {
                QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
                EXPECT_EQ(calendar->m_style.month, 5);
            }
            QTest::mouseClick(ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet stayed open";
                sheet.reject();
            }
        });
        Properties();
        EXPECT_EQ(pages, 5);
    };

    // Cancel comes first, while the undo list is empty and the document unmodified; after an OK
    // neither check could tell whether Cancel had left a trace.
    run(false);
    EXPECT_EQ(calendar->m_style.month, 1);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());

    run(true);
    EXPECT_EQ(calendar->m_style.month, 5);
    EXPECT_EQ(calendar->m_style.year, 2010);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Document()->IsModified());

    // Apply then OK: still one undo point, and undoing it brings back the month before the sheet.
    calendar->m_style.month = 1;
    // Setting the month back to 1 directly adds no undo point, so the count can go from 1 to 2
    // only through this sheet. Were Apply and OK to record one each, it would be 3.
    run(true, true);
    EXPECT_EQ(calendar->m_style.month, 5);
    EXPECT_EQ(UndoCount(), 2);
    frame->ExecuteCommand(CPondrelView::kUndoCommand);
    // Looks the calendars up on the page again instead of reading through the old pointer, so the
    // check does not rely on that object surviving the undo. Comparing the whole list also shows
    // that exactly one calendar is left.
    const auto months = [this] {
        std::vector<int> out;
        for (CKxParts* part : view->GetPage()->GetParts()) {
            if (auto* c = dynamic_cast<CKxCalendarParts*>(part))
                out.push_back(c->m_style.month);
        }
        return out;
    };
    EXPECT_EQ(months(), std::vector<int>{1});
}

TEST_F(PartSheetInstallTest, TheFigureSheetOfOnePartShowsItsKindAndWritesTheLineOnOkOnly)
{
    auto* line = Add(Placed(new CKxLineParts, 0, 0, 100, 100));
    SelectOnly(line);
    QString caption;
    int pages = 0;
    // This run only reads the sheet and cancels, so the undo count and modified flag are still
    // untouched for the checks on the figure below.
    OnFigureSheet(
        [&](CFigureSheet& sheet) {
            caption = sheet.windowTitle();
            pages = sheet.GetPageCount();
        },
        false);
    Properties();
    // A line has no fill: its line page and the position page.
    EXPECT_EQ(caption, QStringLiteral("直線"));
    EXPECT_EQ(pages, 2);

    auto* figure = Add(Placed(new CKxFigParts, 0, 0, 300, 200));
    SelectOnly(figure);
    const double width = figure->GetLineStyle().width;
    // If the width were 15 from the start, the check after OK would pass even with nothing
    // written.
    ASSERT_NE(width, 15.0);
    const auto typeWidth = [](CFigureSheet& sheet) {
        // The edit takes a number ten times smaller than the stored width: 1.5 typed is stored as
        // 15.
        Type(sheet.m_linePage.WidthEdit(), QStringLiteral("1.5"));
    };
    OnFigureSheet(typeWidth, false);
    Properties();
    EXPECT_EQ(figure->GetLineStyle().width, width);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());

    OnFigureSheet(typeWidth, true);
    Properties();
    EXPECT_EQ(figure->GetLineStyle().width, 15.0);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Document()->IsModified());
}

// Whether any pixel inside r is a strong red.
bool ShowsRed(const QImage& image, const QRect& r)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The rectangle must lie within the image, since pixel() has no valid answer
    // outside it.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The limits leave room for shades altered by scaling. The test picture's 0xE00000 has
            // red 224 with green and blue 0 and passes; white fails because its green is 255.
            if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60)
                return true;
        }
    return false;
}

TEST_F(PartSheetInstallTest, AFigurePartFilledWithAPictureShowsItInTheThumbnailAndThePreview)
{
    auto* shape = new CKxPolyParts;
    const DPoint points[4] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    shape->SetStoredPoints(points, 4);
    shape->RecalcRotated();
    shape->m_bClosed = 1;
    shape->m_bLibraryShape = 1;
    shape->m_fill.kind = 4;
    auto item = std::make_unique<CKxImageItem>();
    // A picture of one red throughout, so wherever it is drawn, at whatever scale, ShowsRed can
    // find it.
    auto block = dibtest::MakeDib(40, 30, 24, [](int, int) { return 0xE00000u; });
    ASSERT_TRUE(item->SetDib(block.get(), nullptr));
    // The pointer gives up the block only after SetDib has succeeded; if the assertion above
    // fails, the block is still freed here. The item is handed on to the shape in the same way.
    block.release();
    shape->SetImageItem(item.release());
    SelectOnly(Add(shape));
    bool thumbnail = false;
    bool preview = false;
    OnFigureSheet(
        [&](CFigureSheet& sheet) {
            // The paint page is found by its address, so the test does not depend on its index. It
            // is made active before the panel and preview are grabbed.
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                if (sheet.GetPage(i) == &sheet.m_paintPage)
                    sheet.SetActivePage(i);
            CFillStylePanel* panel = sheet.m_paintPage.Panel();
            // A failed ASSERT leaves only this callback. OnFigureSheet still presses Cancel, and
            // both flags stay false, so the checks after Properties() fail too.
            ASSERT_NE(panel, nullptr);
            thumbnail = ShowsRed(panel->grab().toImage(), panel->ImageFrameRect());
            const QImage shown = sheet.m_paintPage.Preview()->Grab();
            preview = ShowsRed(shown, shown.rect());
        },
        false);
    Properties();
    EXPECT_TRUE(thumbnail);
    EXPECT_TRUE(preview);
}

TEST_F(PartSheetInstallTest, EveryLabelWithAMnemonicOnTheFigureSheetLeadsToAControl)
{
    auto* rect = Add(Placed(new CKxFigParts, 100, 100, 400, 300));
    SelectOnly(rect);
    // Collects the texts of labels that have a mnemonic but no buddy. QLabel treats & as a
    // mnemonic only when a buddy is set; without one the & is shown as it stands.
    std::vector<QString> literal;
    int mnemonics = 0;
    OnFigureSheet(
        [&](CFigureSheet& sheet) {
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                sheet.SetActivePage(i);
                for (QLabel* label : sheet.findChildren<QLabel*>()) {
                    // Hidden labels are skipped, so a page's labels are examined while that page
                    // is the active one. A label visible beside several pages is counted once for
                    // each.
                    if (!label->isVisible() || !label->text().contains(QStringLiteral("(&")))
                        continue;
                    ++mnemonics;
                    if (!label->buddy())
                        literal.push_back(label->text());
                }
            }
        },
        false);
    Properties();
    // Without a lower bound the test would pass if no label matched at all.
    EXPECT_GE(mnemonics, 3); // "色(&C)", "面色(&C)", "パターン色(&P)"
    // front() on an empty list would be undefined, but the streamed message is evaluated only when
    // the check fails, and then the list has an entry.
    EXPECT_TRUE(literal.empty()) << literal.front().toStdString();
}

TEST_F(PartSheetInstallTest, FigureAttributesWriteTheSelectionWithOneUndoPointOrTheFramesDefaults)
{
    std::vector<QString> messages;
    // Gathers the text of messages raised during the test; the last check requires that there were
    // none, so no sheet's OK was turned down with one.
    DialogOpeners::ScopedMessageOpener record{
        [&](QWidget*, const QString& text) { messages.push_back(text); }};
    auto* a = Add(Placed(new CKxFigParts, 0, 0, 300, 200));
    auto* b = Add(Placed(new CKxFigParts, 400, 0, 700, 200));
    view->DeselectAll();
    // Passing false keeps what is already selected, so both figures are selected when the command
    // runs.
    page->Select(a, false);
    page->Select(b, false);
    const auto typeWidth = [](CFigureSheet& sheet) {
        Type(sheet.m_linePage.WidthEdit(), QStringLiteral("2.5"));
    };
    OnFigureSheet(typeWidth, false);
    frame->ExecuteCommand(CPondrelView::kFigureAttributesCommand);
    EXPECT_NE(a->GetLineStyle().width, 25.0);
    EXPECT_EQ(UndoCount(), 0);

    OnFigureSheet(typeWidth, true);
    // 2.5 typed is stored as 25 in both figures, yet the undo count rises by one for the command,
    // not by one for each part.
    frame->ExecuteCommand(CPondrelView::kFigureAttributesCommand);
    EXPECT_EQ(a->GetLineStyle().width, 25.0);
    EXPECT_EQ(b->GetLineStyle().width, 25.0);
    EXPECT_EQ(UndoCount(), 1);

    // The frame's defaults: no view, no undo point, the parts untouched.
    view->DeselectAll();
    // A shape page refuses a polygon of no corners.
    frame->m_figureDefaults.shape.vertexCount = 6;
    frame->m_figureDefaults.line = a->GetLineStyle();
    // The line was just copied from the first figure, so this is 25. Cancel must leave it there
    // although 2.5 is typed again; the OK run types 0.5 to get 5, a value that differs from it.
    const double before = frame->m_figureDefaults.line.width;
    OnFigureSheet(typeWidth, false);
    frame->ExecuteCommand(CMainFrame::kFigureDefaultsCommand);
    EXPECT_EQ(frame->m_figureDefaults.line.width, before);
    OnFigureSheet([](CFigureSheet& sheet) { Type(sheet.m_linePage.WidthEdit(), QStringLiteral("0.5")); },
                  true);
    frame->ExecuteCommand(CMainFrame::kFigureDefaultsCommand);
    EXPECT_EQ(frame->m_figureDefaults.line.width, 5.0);
    EXPECT_EQ(a->GetLineStyle().width, 25.0);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PartSheetInstallTest, OneUndoAfterTheFigureSheetRestoresThePageBytes)
{
    // Adds a 300 by 200 figure with a line of width 5 in the given colour. The style is read,
    // altered and set back as a whole, directly on the part, so none of this adds an undo point.
    const auto figure = [this](int kind, COLORREF colour, double left) {
        auto* part = Add(Placed(new CKxFigParts, left, 0, left + 300, 200));
        part->SetShapeKind(kind);
        LINE_STYLE line = part->GetLineStyle();
        line.kind = 1;
        line.width = 5;
        line.color = colour;
        part->SetAttribute(KXATTR_LINE, &line, nullptr);
        return part;
    };
    // The figures differ in colour, kind and roundness, so a sheet that wrote all its values to
    // every part, and not just the typed width, would be caught below.
    CKxFigParts* parts[] = {figure(KXFIG_RECTANGLE, 0x0000FF, 0), figure(KXFIG_RECTANGLE, 0x00FF00, 400),
                            figure(KXFIG_ROUNDRECT, 0x0000FF, 800)};
    SHAPE_STYLE shape = parts[2]->GetShapeStyle();
    shape.roundness = DPoint{33.33, 20.0};
    parts[2]->SetAttribute(KXATTR_SHAPE, &shape, nullptr);
    view->DeselectAll();
    for (CKxFigParts* part : parts)
        page->Select(part, false);
    // Taken once the figures are fully set up, so the one undo has only the sheet's change to take
    // back.
    const QByteArray before = PageBytes(*view->GetPage());

    OnFigureSheet([](CFigureSheet& sheet) { Type(sheet.m_linePage.WidthEdit(), QStringLiteral("1.5")); },
                  true);
    frame->ExecuteCommand(CPondrelView::kFigureAttributesCommand);
    for (CKxFigParts* part : parts)
        EXPECT_EQ(part->GetLineStyle().width, 15.0);
    EXPECT_EQ(parts[1]->GetLineStyle().color, 0x00FF00u);
    EXPECT_EQ(parts[2]->GetShapeStyle().roundness.x, 33.33);
    ASSERT_EQ(UndoCount(), 1);
    // If the sheet had left the bytes alone, finding them equal after the undo would prove
    // nothing.
    ASSERT_NE(PageBytes(*view->GetPage()), before);

    ASSERT_TRUE(view->OnCommand(CPondrelView::kUndoCommand));
    EXPECT_EQ(PageBytes(*view->GetPage()), before);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(PartSheetInstallTest, TheTextSheetOfAMonthWritesTheChosenMonthOnOkOnly)
{
    auto* month = Add(Placed(new CPondrelMonthParts, 100, 200, 600, 400));
    month->SetMonth(4);
    SelectOnly(month);
    const std::string text = month->GetText();
    const auto run = [&](bool ok) {
        QString caption;
        WhenShown<CFontSheet>([&caption, ok](CFontSheet& sheet) {
            caption = sheet.windowTitle();
            sheet.SetActivePage(0);
            // The button ids count from 0, so button 8 is month 9, the value expected after OK.
            sheet.InputPage().MonthButtons()->button(8)->click();
            QTest::mouseClick(ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet stayed open";
                sheet.reject();
            }
        });
        Properties();
        EXPECT_EQ(caption, QStringLiteral("月の設定"));
    };

    run(false);
    EXPECT_EQ(month->m_nValue, 4);
    EXPECT_EQ(month->GetText(), text);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());

    run(true);
    EXPECT_EQ(month->m_nValue, 9);
    EXPECT_EQ(month->GetText(), CPondrelMonthParts::FormatMonth(month->m_nFormat, 9));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Document()->IsModified());
}

// The position page of a text and of a month part worked as a user does: the part's properties,
// the 位置 tab, 左 typed over, OK. The box's left lands on the typed millimetres and the page shows them
// again, also when the part lay between two tenths of a millimetre before.
TEST_F(PartSheetInstallTest, ATypedLeftOnThePositionPageIsWhereTheTextAndTheMonthGo)
{
    // The page's left edge without its fraction is the origin for the typed values: an edge of
    // -1050.4 would count as -1050.
    const double pageLeft = std::trunc(view->GetViewPageRect().left);
    // The smallest rectangle around the part's stored points, in tenths of a millimetre. Typing 25
    // should therefore put its left at pageLeft + 250.
    const auto box = [](CKxParts* part) {
        DRect r;
        BoundingDRect(&r, part->GetStoredPoints(), part->GetPointCount());
        return r;
    };
    // Opens the part's properties, turns to the position page, types the left over unless typed is empty
    // and presses OK or Cancel. Answers the left the page showed.
    const auto onPositionPage = [this](CKxParts* part, const QString& typed, bool ok) {
        QString shown;
        WhenShown<CPSheet>([&shown, typed, ok](CPSheet& sheet) {
            QTabBar* tabs = sheet.Tabs()->tabBar();
            // The position page is the last tab for both kinds of part, so it is reached by count,
            // with a real click in the middle of the tab.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet.GetPageCount() - 1).center());
            auto* page = dynamic_cast<CPositionPage*>(sheet.GetActivePage());
            if (!page) {
                ADD_FAILURE() << "no position page";
                sheet.reject();
                return;
            }
            QLineEdit* left = page->Edit(1349);
            // Read before anything is typed, so the answer is what the page showed on opening.
            shown = left->text();
            if (!typed.isEmpty()) {
                QTest::mouseClick(left, Qt::LeftButton);
                QTest::keyClick(left, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(left, typed);
            }
            QTest::mouseClick(ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet stayed open";
                sheet.reject();
            }
        });
        SelectOnly(part);
        Properties();
        return shown;
    };

    auto* text = Add(texttest::MakeText("Hello", -107.5, -300.5, 107.5, -206.5).release());
    auto* month = Add(Placed(new CPondrelMonthParts, -200.5, 100.5, 200.5, 300.5));
    month->SetMonth(4);
    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (CKxParts* part : {static_cast<CKxParts*>(text), static_cast<CKxParts*>(month)}) {
        for (const char* typed : {"25", "30", "57", "100"}) {
            SCOPED_TRACE(typed);
            // Back near the middle, its left half a tenth past a whole tenth.
            part->Move(-107.5 - box(part).left, 0);
            // Move takes a distance, not a place: the month, first at -200.5, is moved by 93. The
            // test stops here if that fails, as each round has to begin from the half tenth.
            ASSERT_EQ(box(part).left, -107.5);
            onPositionPage(part, QString::fromLatin1(typed), true);
            const double wanted = std::atof(typed);
            EXPECT_DOUBLE_EQ((box(part).left - pageLeft) / 10, wanted);
            // The sheet is opened a second time and cancelled, just to read what it shows for the
            // new place.
            EXPECT_EQ(onPositionPage(part, QString(), false).toDouble(), wanted);
        }
        // OK with the left as the page showed it leaves the part where it lay.
        part->Move(-107.5 - box(part).left, 0);
        onPositionPage(part, QString(), true);
        EXPECT_EQ(box(part).left, -107.5);
    }
}

// A circle's sheet, opened from its properties: it opens large enough for every tab, so
// that choosing each tab with the mouse neither grows it nor cuts a page, and its デフォルト button
// shows whole beside OK.
TEST_F(PartSheetInstallTest, ACirclesSheetOpensLargeEnoughForEveryTab)
{
    auto* circle = Add(Placed(new CKxFigParts, -300, 100, 300, 700));
    circle->SetShapeKind(KXFIG_ELLIPSE);
    QSize opened;
    QStringList problems;
    OnFigureSheet(
        [&](CFigureSheet& sheet) {
            // Noted before any tab is chosen, as the size each later tab is compared with.
            opened = sheet.size();
            QTabBar* tabs = sheet.Tabs()->tabBar();
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                // Lets any resizing or layout queued by the tab change take place before sizes are
                // read.
                QCoreApplication::processEvents();
                const QString tab = tabs->tabText(i);
                if (sheet.GetActiveIndex() != i)
                    problems << tab + QStringLiteral(": not chosen");
                if (sheet.size() != opened)
                    problems << tab + QStringLiteral(": the sheet changed its size");
                const CPropertyPage* page = sheet.GetPage(i);
                // Takes the larger of the two minimums for width and height separately: 200 by 150
                // and 180 by 160 give 200 by 160.
                const QSize needed = page->minimumSizeHint().expandedTo(page->minimumSize());
                if (page->width() < needed.width() || page->height() < needed.height())
                    problems << tab + QStringLiteral(": the page is cut");
            }
            const QPushButton* button = sheet.DefaultButton();
            const QRect area = sheet.ButtonArea()->rect();
            // right() is the button's last column, so a button 80 wide at 0 ends at 79. OK may
            // start at 80, but at 79 the two would overlap.
            if (!button || !area.contains(button->geometry()) ||
                button->geometry().right() >= sheet.OkButton()->geometry().left())
                problems << QStringLiteral("デフォルト is not whole beside OK");
        },
        false);
    SelectOnly(circle);
    Properties();
    // A default QSize is invalid, so this fails if the callback never ran; the empty problem list
    // would otherwise pass as success.
    ASSERT_TRUE(opened.isValid()) << "no sheet";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
