#include "app/DocumentBytes.h"
#include "app/LayoutViewInput.h"
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "edit/ImageChooser.h"
#include "edit/ImagePicker.h"
#include "edit/PartsClipboard.h"
#include "edit/PondrelEvent.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "parts/KxFigParts.h"
#include "parts/HyouRecords.h"
#include "parts/KxLineParts.h"
#include "parts/QrRecords.h"
#include "platform/archive/Archive.h"
#include "support/AppTestSupport.h"
#include "support/OneFilePicker.h"
#include "support/ModalTestSupport.h"
#include "support/PageBytes.h"
#include "support/RecordingAppServices.h"
#include "support/WindowMouse.h"
#include "text/KxTextParts.h"
#include "text/PondrelTextParts.h"
#include "text/TextPartsTestSupport.h"
#include "ui/AppResources.h"
#include "ui/ColorToolButton.h"
#include "ui/DecoBar.h"
#include "ui/DialogOpeners.h"
#include "ui/FontComboBox.h"
#include "ui/PartsDlgBar.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

using apptest::AppTest;

// A one-sheet document whose page holds a figure behind a line; with a lock, a locked square in
// front of both and a background behind them.
QByteArray DocumentWithParts(bool lockedAndBackground = false)
{
    const auto fill = [lockedAndBackground](CPondrelDoc& doc, RecordingAppServices&) {
        CKxPartsContainer* page = doc.GetPage(0);
        auto* figure = new CKxFigParts;
        figure->SetShapeKind(3);
        page->AddPart(figure);
        page->AddPart(new CKxLineParts);
        if (lockedAndBackground) {
            auto* square = new CKxFigParts;
            square->SetShapeKind(0);
            square->SetLocked(1);
            page->AddPart(square);
            page->SetBackground(new CKxBackGround);
        }
    };
    return apptest::NewDocumentBytes(apptest::A4Paper(), fill);
}

constexpr COLORREF kFigureFill = 0x123456;
constexpr COLORREF kFigureLine = 0x654321;

// Two left-aligned horizontal texts of 24 points, and in front of them three squares in
// a row with even gaps, filled and outlined in colours of their own.
QByteArray DocumentWithTexts()
{
    const auto fill = [](CPondrelDoc& doc, RecordingAppServices&) {
        CKxPartsContainer* page = doc.GetPage(0);
        for (double top : {100.0, 300.0}) {
            std::unique_ptr<CPondrelTextParts> text = texttest::MakeText("ABC", 100, top, 700, top + 150);
            TEXT_FRAME frame = text->GetFrame();
            frame.autoSize = 0;
            text->SetFrame(frame);
            page->AddPart(text.release());
        }
        for (double left : {100.0, 400.0, 700.0}) {
            auto* square = new CKxFigParts;
            square->SetShapeKind(0);
            const DPoint corners[2] = {{left, 600}, {left + 200, 800}};
            square->SetStoredPoints(corners, 2);
            square->RecalcRotated();
            FILL_STYLE fill = square->GetFillStyle();
            fill.color = kFigureFill;
            for (int i = 0; i < std::clamp(fill.stopCount, 0, 8); ++i) {
                if (fill.stopPositions[i] == 0)
                    fill.stopColors[i] = kFigureFill;
            }
            square->SetAttribute(KXATTR_FILL, &fill, nullptr);
            LINE_STYLE line{};
            square->GetAttribute(KXATTR_LINE, &line, 0);
            line.color = kFigureLine;
            square->SetAttribute(KXATTR_LINE, &line, nullptr);
            page->AddPart(square);
        }
    };
    return apptest::NewDocumentBytes(apptest::A4Paper(), fill);
}

void RunEventLoopOnce()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class ObjectListTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        const std::string path = Path("parts.pv2");
        WriteFile(path, withTexts ? DocumentWithTexts() : DocumentWithParts(lockedAndBackground));
        app = MakeApp();
        ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}));
        RunEventLoopOnce();
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = app->GetLayoutView();
        ASSERT_NE(view, nullptr);
        page = view->GetPage();
        ASSERT_NE(page, nullptr);
        list = frame->GetObjectList()->GetList();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        AppTest::TearDown();
    }

    QPoint Centre(int row) { return list->visualItemRect(list->item(row)).center(); }

    bool lockedAndBackground = false;
    bool withTexts = false;
    std::unique_ptr<apptest::TestApp> app;
    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
    CKxPartsContainer* page = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(ObjectListTest, ALoadedDocumentListsItsPartsAndSelectionFollowsBothWays)
{
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("直線"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("円形"));

    CKxParts* line = page->GetParts().front();
    CKxParts* figure = page->GetParts().back();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(1));
    EXPECT_TRUE(page->IsSelected(figure));
    EXPECT_FALSE(page->IsSelected(line));

    // A selection change on the page, announced, reaches the list.
    page->Deselect(nullptr);
    page->Select(line, false);
    app->AnnounceSelection();
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
}

TEST_F(ObjectListTest, UncheckingMarksTheDocumentModifiedWithoutAnUndoPoint)
{
    CPondrelDoc* doc = app->GetCurrentDocument();
    ASSERT_FALSE(doc->IsModified());
    CPondrelEvent& context = view->GetInput().GetContext();
    CKxParts* line = page->GetParts().front();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(0));
    ASSERT_TRUE(page->IsSelected(line));

    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(line->IsVisible());
    EXPECT_FALSE(page->IsSelected(line));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(context.CanUndo());
}

TEST_F(ObjectListTest, DraggingChangesTheZOrderWithOneUndoPoint)
{
    CPondrelDoc* doc = app->GetCurrentDocument();
    CPondrelEvent& context = view->GetInput().GetContext();
    CKxParts* line = page->GetParts().front();
    CKxParts* figure = page->GetParts().back();
    CPartsDlgBar* bar = frame->GetObjectList();
    ASSERT_TRUE(bar->BeginDrag(0, Centre(0)));
    bar->Drop(Centre(1) + QPoint(0, 20));
    EXPECT_EQ(page->GetParts(), (CKxPartList{figure, line}));
    EXPECT_TRUE(context.CanUndo());
    EXPECT_TRUE(doc->IsModified());
    // The moved part is selected again through the page.
    EXPECT_TRUE(page->IsSelected(line));
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("直線"));
}

TEST_F(ObjectListTest, DeletingAScatteredSelectionKeepsTheListInStepAndUndoBringsItBack)
{
    CPondrelEvent& context = view->GetInput().GetContext();
    std::vector<CKxParts*> figures;
    for (int i = 0; i < 4; ++i) {
        auto* figure = new CKxFigParts;
        figure->SetShapeKind(0);
        page->AddPart(figure);
        figures.push_back(figure);
    }
    frame->RebuildObjectList(page);
    // Front to back: figures 3, 2, 1, 0, the line, the circle.
    view->SelectAll();
    EXPECT_EQ(page->GetSelection().size(), 6u);
    page->Deselect(figures[2]);
    page->Deselect(figures[0]);
    figures[1]->SetLocked(1);

    view->DeleteSelection();
    const std::vector<CKxParts*> left{figures[2], figures[1], figures[0]};
    EXPECT_EQ(std::vector<CKxParts*>(page->GetParts().begin(), page->GetParts().end()), left);
    EXPECT_EQ(frame->GetObjectList()->GetEntries(), left);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(page->GetSelection(), (CKxPartList{figures[1]}));

    ASSERT_TRUE(context.CanUndo());
    view->OnCommand(CPondrelView::kUndoCommand);
    page = view->GetPage();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("直線"));
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("円形"));
    EXPECT_EQ(frame->GetObjectList()->GetEntries(),
              std::vector<CKxParts*>(page->GetParts().begin(), page->GetParts().end()));
}

// A circle clicked on the page, then the line picked in the list with the mouse and the circle again
// with ↓: the status bar shows the picked part's box alone, as its handles do. The list selects the new
// item before it lets go of the old one, so a pane read at the selection shows the box of both; the
// circle lies below the line's box, where that union differs from either part.
TEST_F(ObjectListTest, APartPickedInTheListAfterOneClickedOnThePageHasItsBoxAloneInTheStatusBar)
{
    CKxParts* line = page->GetParts().front();
    CKxParts* circle = page->GetParts().back();
    const auto place = [](CKxParts* part, double l, double t, double r, double b) {
        const DPoint corners[2] = {{l, t}, {r, b}};
        part->SetStoredPoints(corners, 2);
        part->RecalcRotated();
    };
    place(circle, 400, 700, 1000, 1300);
    place(line, -900, -1200, 500, 600);
    view->viewport()->update();
    RunEventLoopOnce();
    const auto pane = [this] { return frame->GetPaneText(CPondrelView::kSelectionPane).toStdString(); };
    const std::string circleBox = "(145.0, 218.5) 幅 =60.0, 高さ =60.0 ";

    // On its outline: an unfilled circle is not hit inside.
    const QPoint edge = view->DocToClient(DPoint{1000, 1000}).toPoint();
    windowmouse::Press(view->viewport(), edge);
    windowmouse::Release(view->viewport(), edge);
    RunEventLoopOnce();
    ASSERT_TRUE(page->IsSelected(circle));
    ASSERT_EQ(page->GetSelection().size(), 1u);
    ASSERT_TRUE(list->item(1)->isSelected());
    EXPECT_EQ(pane(), circleBox);

    windowmouse::Press(list->viewport(), Centre(0));
    windowmouse::Release(list->viewport(), Centre(0));
    RunEventLoopOnce();
    EXPECT_TRUE(page->IsSelected(line));
    EXPECT_FALSE(page->IsSelected(circle));
    EXPECT_EQ(pane(), "(15.0, 28.5) 幅 =140.0, 高さ =180.0 ");

    QTest::keyClick(list, Qt::Key_Down);
    RunEventLoopOnce();
    EXPECT_TRUE(page->IsSelected(circle));
    EXPECT_FALSE(page->IsSelected(line));
    EXPECT_EQ(pane(), circleBox);
}

} // namespace

namespace {

// The window active, keys and clicks reaching it as the user's do.
class WindowListTest : public ObjectListTest
{
protected:
    void SetUp() override
    {
        ObjectListTest::SetUp();
        if (HasFatalFailure())
            return;
        window = frame->windowHandle();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A click on an empty place of the list: nothing selected.
    void ClickBelowTheItems()
    {
        const QPoint below(Centre(0).x(), list->visualItemRect(list->item(list->count() - 1)).bottom() + 20);
        ASSERT_TRUE(list->viewport()->rect().contains(below));
        windowmouse::Press(list->viewport(), below);
        windowmouse::Release(list->viewport(), below);
        RunEventLoopOnce();
    }
    void ClickItem(int row)
    {
        windowmouse::Press(list->viewport(), Centre(row));
        windowmouse::Release(list->viewport(), Centre(row));
        RunEventLoopOnce();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window, key, modifiers);
        RunEventLoopOnce();
    }
    // The menu item as the user meets it, its enabling brought up to date as opening its menu does.
    QAction* MenuItem(int id)
    {
        for (QAction* top : frame->menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            emit menu->aboutToShow();
            for (QAction* action : CommandActions(menu)) {
                if (CommandIdOf(action) == id)
                    return action;
            }
        }
        return nullptr;
    }
    QByteArray Bytes() { return pagetest::PageBytes(*view->GetPage()); }
    std::vector<QString> Names()
    {
        std::vector<QString> names;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text());
        return names;
    }

    QWindow* window = nullptr;
};

// The page of the second document, front to back: the locked square, the line, the circle, and the
// background last in the list.
class LockedListTest : public WindowListTest
{
protected:
    void SetUp() override
    {
        lockedAndBackground = true;
        WindowListTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(list->count(), 4);
        ASSERT_TRUE(page->GetParts().front()->IsLocked());
    }
};

// The locked top item, or the background, dragged over the others: the drag is refused and no sweep
// selects the items passed, so Delete then takes nothing the user did not choose.
TEST_F(LockedListTest, ARefusedDragLeavesTheSelectionAsItWas)
{
    const struct
    {
        const char* name;
        int from;
        int to;
    } cases[] = {
        {"the locked top item down to the background", 0, 3},
        {"the background up to the top", 3, 0},
    };
    const std::vector<QString> names = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickBelowTheItems();
        ASSERT_TRUE(page->GetSelection().empty());
        windowmouse::Press(list->viewport(), Centre(c.from));
        const int step = c.to > c.from ? 1 : -1;
        for (int row = c.from; row != c.to + step; row += step) {
            windowmouse::Move(list->viewport(), Centre(row) + QPoint(0, step * 2));
            RunEventLoopOnce();
        }
        windowmouse::Release(list->viewport(), Centre(c.to));
        RunEventLoopOnce();

        EXPECT_FALSE(frame->GetObjectList()->IsDragging());
        EXPECT_EQ(Names(), names);
        const QList<QListWidgetItem*> picked = list->selectedItems();
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(list->row(picked.front()), c.from);
        CKxParts* pressed = frame->GetObjectList()->GetEntries()[c.from];
        const CKxPartList expected = pressed == page->GetBackground() ? CKxPartList{} : CKxPartList{pressed};
        EXPECT_EQ(page->GetSelection(), expected);

        Key(Qt::Key_Delete);
        EXPECT_EQ(page->GetParts().size(), 3u);
        EXPECT_EQ(Names(), names);
    }
}

// Commands that find nothing to change, from the keys or an enabled menu item: the document stays
// unmodified and keeps the step the user can undo (one deep by default).
TEST_F(LockedListTest, ACommandThatChangesNothingKeepsTheDocumentAndItsUndoStep)
{
    const struct
    {
        const char* name;
        int row; // The item clicked first; -1 clicks below the items.
        std::function<void()> act;
    } cases[] = {
        {"Ctrl+L, nothing selected", -1, [this] { Key(Qt::Key_L, Qt::ControlModifier); }},
        {"Ctrl+L, the locked part selected", 0, [this] { Key(Qt::Key_L, Qt::ControlModifier); }},
        {"Delete, the locked part selected", 0, [this] { Key(Qt::Key_Delete); }},
        {"最背面へ, the back-most part selected", 2,
         [this] {
             QAction* item = MenuItem(CPondrelView::kSendToBackCommand);
             ASSERT_TRUE(item && item->isEnabled());
             item->trigger();
             RunEventLoopOnce();
         }},
    };
    CPondrelDoc* doc = app->GetCurrentDocument();
    CPondrelEvent& context = view->GetInput().GetContext();
    const auto run = [&](const auto& c) {
        if (c.row < 0)
            ClickBelowTheItems();
        else
            ClickItem(c.row);
        c.act();
    };

    // Right after opening.
    const QByteArray opened = Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
        EXPECT_EQ(Bytes(), opened);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(context.CanUndo());
    }

    // After a real edit, the line dragged below the circle: Ctrl+Z still takes that edit back.
    const std::vector<QString> before = Names();
    windowmouse::Press(list->viewport(), Centre(1));
    windowmouse::Move(list->viewport(), Centre(1) + QPoint(0, 10));
    windowmouse::Move(list->viewport(), Centre(2) + QPoint(0, 3));
    windowmouse::Release(list->viewport(), Centre(2) + QPoint(0, 3));
    RunEventLoopOnce();
    const std::vector<QString> after = Names();
    ASSERT_EQ(after, (std::vector<QString>{before[0], before[2], before[1], before[3]}));
    ASSERT_TRUE(doc->IsModified());
    const QByteArray edited = Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
        EXPECT_EQ(Bytes(), edited);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Bytes(), opened);
        EXPECT_EQ(Names(), before);
        Key(Qt::Key_Y, Qt::ControlModifier);
        ASSERT_EQ(Bytes(), edited);
        page = view->GetPage();
    }
}

// With the locked square selected 切り取り, コピー and 貼り付け show grey, and their keys do nothing: the
// clipboard keeps the line copied before and the page stays as it was. With the line selected they act.
TEST_F(LockedListTest, TheClipboardKeysOfGreyItemsDoNothing)
{
    ASSERT_TRUE(PartsClipboard::IsAvailable());
    ClickItem(1);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QByteArray copied = PartsClipboard::Parts();
    ASSERT_FALSE(copied.isEmpty());

    ClickItem(0);
    ASSERT_EQ(page->GetSelection(), CKxPartList{page->GetParts().front()});
    for (const int id :
         {CPondrelView::kCutCommand, CPondrelView::kCopyCommand, CPondrelView::kPasteCommand}) {
        QAction* item = MenuItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled()) << id;
    }
    const QByteArray before = Bytes();
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier}, {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier}, {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        Key(k.key, k.modifiers);
        EXPECT_TRUE(PartsClipboard::Parts() == copied);
        EXPECT_TRUE(Bytes() == before);
        EXPECT_EQ(list->count(), 4);
        EXPECT_FALSE(app->GetCurrentDocument()->IsModified());
    }

    // The line selected: Ctrl+V pastes a copy of it, which Ctrl+X then takes away again.
    ClickItem(1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page->GetParts().size(), 4u);
    EXPECT_EQ(list->count(), 5);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(page->GetParts().size(), 3u);
    EXPECT_EQ(list->count(), 4);
    EXPECT_FALSE(PartsClipboard::Parts().isEmpty());
}

// オブジェクト編集 is renamed ﾃｷｽﾄ編集 each time the Edit menu opens, whether it can be chosen or not.
TEST_F(LockedListTest, TheEditItemIsNamedForTheTextsItEdits)
{
    CKxParts* square = page->GetParts().front();
    auto* text = new CKxTextParts;
    ASSERT_TRUE(page->AddPart(text));
    const struct
    {
        const char* name;
        CKxParts* selected;
        bool lockText;
        bool enabled;
    } cases[] = {
        {"nothing selected", nullptr, false, false},
        {"the locked square", square, false, false},
        {"a library text", text, false, true},
        {"a locked library text", text, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->SetLocked(c.lockText ? 1 : 0);
        page->Deselect(nullptr);
        if (c.selected)
            page->Select(c.selected, false);
        QAction* item = MenuItem(CPondrelView::kStartEditCommand);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->text().toStdString(), "ﾃｷｽﾄ編集");
    }
}

// Whatever a command selects on the page, the list highlights: a click on another item then selects
// that part alone, as it does after a click on the page, and a drag cannot take the new part along.
TEST_F(LockedListTest, TheListHighlightsWhatACommandSelectedSoAClickThereReplacesIt)
{
    CKxParts* square = page->GetParts().front();
    CKxParts* line = *std::next(page->GetParts().begin());
    CKxParts* circle = page->GetParts().back();

    view->runCalendarSheet = [](CCalendarSheet&) { return true; };
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const std::string photoPath = Path("photo.png");
    ASSERT_TRUE(photo.save(QString::fromStdString(photoPath)));
    const CImageChooser::PickerFactory previousPicker = CImageChooser::Picker();
    CImageChooser::Picker() = [photoPath](const ImagePicker::Setup&) {
        return std::make_unique<OneFilePicker>(photoPath);
    };
    const DialogOpeners::ScopedIllustrationOpener illustration([](QWidget*) -> std::unique_ptr<CKxParts> {
        auto figure = std::make_unique<CKxFigParts>();
        figure->SetShapeKind(0);
        const DPoint corners[2] = {{0, 0}, {300, 200}};
        figure->SetStoredPoints(corners, 2);
        return figure;
    });
    view->askTableInfo = [](HYOU_INFO&) { return true; };
    view->askQrCode = [](QRCODE_SETTING&, QRCODE_PARAM& param) {
        param.kind = QRCODE_PARAM::kKindText;
        param.strings[QRCODE_PARAM::kText] = "PelNovar2";
        return true;
    };
    const auto placeWithAClick = [this] {
        const QPoint at = view->DocToClient(DPoint{0, 0}).toPoint();
        windowmouse::Press(view->viewport(), at);
        windowmouse::Release(view->viewport(), at);
        RunEventLoopOnce();
    };
    const auto command = [this](int id) {
        frame->ExecuteCommand(id);
        RunEventLoopOnce();
    };
    const auto rowOf = [this](const CKxParts* part) {
        const std::vector<CKxParts*>& entries = frame->GetObjectList()->GetEntries();
        return static_cast<int>(std::find(entries.begin(), entries.end(), part) - entries.begin());
    };
    const auto highlighted = [this] {
        std::set<CKxParts*> parts;
        for (QListWidgetItem* item : list->selectedItems())
            parts.insert(frame->GetObjectList()->GetEntries()[list->row(item)]);
        return parts;
    };

    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a calendar", [&] { command(CPondrelView::kInsertCalendarCommand); }},
        {"a photo", [&] { command(CPondrelView::kPhotoCommand); }},
        {"an illustration", [&] { command(CPondrelView::kIllustrationCommand); }},
        {"a table placed with a click",
         [&] {
             command(CPondrelView::kTableCommand);
             placeWithAClick();
         }},
        {"a QR code placed with a click",
         [&] {
             command(CPondrelView::kQrCodeCommand);
             placeWithAClick();
         }},
        {"a pasted copy of the line",
         [&] {
             list->scrollToItem(list->item(rowOf(line)));
             ClickItem(rowOf(line));
             command(CPondrelView::kCopyCommand);
             command(CPondrelView::kPasteCommand);
         }},
        {"everything, the locked square among it", [&] { command(CPondrelView::kSelectAllCommand); }},
        {"the line and the circle grouped",
         [&] {
             page->Deselect(nullptr);
             page->Select(line, false);
             page->Select(circle, false);
             app->AnnounceSelection();
             command(CPondrelView::kGroupCommand);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_FALSE(page->GetSelection().empty());
        EXPECT_EQ(highlighted(),
                  std::set<CKxParts*>(page->GetSelection().begin(), page->GetSelection().end()));

        list->scrollToItem(list->item(rowOf(square)));
        ClickItem(rowOf(square));
        EXPECT_EQ(page->GetSelection(), CKxPartList{square});
        EXPECT_EQ(highlighted(), std::set<CKxParts*>{square});
    }
    CImageChooser::Picker() = previousPicker;
}

// After a save, an undo or redo puts on screen a page the file does not hold: the document is
// modified, the title shows its mark and closing asks.
TEST_F(WindowListTest, AnUndoOrRedoAfterASaveMarksTheDocumentModifiedAndClosingAsks)
{
    CPondrelDoc* doc = app->GetCurrentDocument();
    const auto trigger = [this](int id) {
        QAction* item = MenuItem(id);
        ASSERT_TRUE(item && item->isEnabled()) << id;
        item->trigger();
        RunEventLoopOnce();
    };
    const auto change = [&] {
        ClickItem(1);
        trigger(CPondrelView::kRotateRightCommand);
    };
    const auto lock = [&] {
        ClickItem(1);
        trigger(CPondrelView::kLockCommand);
    };
    const auto save = [&] {
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(doc->IsModified());
        ASSERT_FALSE(frame->isWindowModified());
    };
    const auto undo = [this] { Key(Qt::Key_Z, Qt::ControlModifier); };
    const auto redo = [this] { Key(Qt::Key_Y, Qt::ControlModifier); };
    const struct
    {
        const char* name;
        std::vector<std::function<void()>> steps;
    } cases[] = {
        {"change, save, undo", {change, save, undo}},
        {"lock, save, undo", {lock, save, undo}},
        {"change, undo, save, redo", {change, undo, save, redo}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& step : c.steps)
            step();
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(frame->isWindowModified());
        app->saveAnswer = -1;
        const std::size_t asked = app->saveQuestions.size();
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(app->saveQuestions.size(), asked + 1);
        save();
    }
}

// The second document's page, front to back: the three squares, then the two texts.
class SameValueTest : public WindowListTest
{
protected:
    void SetUp() override
    {
        withTexts = true;
        WindowListTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(list->count(), 5);
    }

    void SelectRows(std::initializer_list<int> rows)
    {
        ClickItem(*rows.begin());
        for (auto row = rows.begin() + 1; row != rows.end(); ++row)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, Centre(*row));
        RunEventLoopOnce();
        ASSERT_EQ(page->GetSelection().size(), rows.size());
    }
    void SelectTexts() { SelectRows({3, 4}); }
    void SelectSquares() { SelectRows({0, 1, 2}); }
    void Trigger(int id)
    {
        QAction* item = MenuItem(id);
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        RunEventLoopOnce();
    }
    // The colour dialog of a bar button answers the colour the squares already have, while the
    // button shows another.
    void PickColour(int button, COLORREF colour)
    {
        CColorToolButton* shown = frame->GetDecoBar()->GetColorButton(button);
        shown->SetColor(RGB(255, 255, 255));
        DialogOpeners::ScopedColorOpener pick([colour](QWidget*, COLORREF* picked) {
            *picked = colour;
            return true;
        });
        QTest::mouseClick(shown, Qt::LeftButton);
        RunEventLoopOnce();
    }
};

// Formats the selected parts already have, from the menus and the text bar: the document stays
// unmodified and keeps the step the user can undo.
TEST_F(SameValueTest, AFormatThePartsAlreadyHaveKeepsTheDocumentAndItsUndoStep)
{
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"左揃え, the texts left-aligned",
         [this] {
             SelectTexts();
             Trigger(CPondrelView::kAlignLeftCommand);
         }},
        {"横書き, the texts horizontal",
         [this] {
             SelectTexts();
             Trigger(CPondrelView::kHorizontalCommand);
         }},
        {"their face chosen in the bar",
         [this] {
             SelectTexts();
             frame->UpdateTextBar();
             CFontComboBox* faces = frame->GetDecoBar()->GetFontCombo();
             // The face the texts hold as loaded, which the bar shows.
             const TEXT_STYLE& style =
                 dynamic_cast<CPondrelTextParts&>(*page->GetSelection().front()).GetStyle();
             const std::string held(style.faceName, strnlen(style.faceName, sizeof style.faceName));
             int item = 0;
             while (item < faces->count() && faces->GetItemFaceName(item) != held)
                 ++item;
             ASSERT_LT(item, faces->count()) << faces->currentText().toStdString();
             emit faces->activated(item);
             RunEventLoopOnce();
         }},
        {"their size typed in the bar",
         [this] {
             SelectTexts();
             QLineEdit* size = frame->GetDecoBar()->GetSizeCombo()->lineEdit();
             size->selectAll();
             QTest::keyClicks(size, QStringLiteral("24"));
             QTest::keyClick(size, Qt::Key_Return);
             RunEventLoopOnce();
         }},
        {"等間隔 across, the squares in a row",
         [this] {
             SelectSquares();
             Trigger(CPondrelView::kSpaceHorzCommand);
         }},
        {"等間隔 down, the squares in a row",
         [this] {
             SelectSquares();
             Trigger(CPondrelView::kSpaceVertCommand);
         }},
        {"the squares' fill colour picked",
         [this] {
             SelectSquares();
             PickColour(CDecoBar::kFillColorId, kFigureFill);
         }},
        {"the squares' line colour picked",
         [this] {
             SelectSquares();
             PickColour(CDecoBar::kLineColorId, kFigureLine);
         }},
        {"標準の比率に戻す, the squares square",
         [this] {
             SelectSquares();
             Trigger(CPondrelView::kStandardRatioCommand);
         }},
        {"プロパティ of a square, confirmed as it opened",
         [this] {
             SelectRows({1});
             modaltest::WhenShown<QDialog>([](QDialog& sheet) { sheet.accept(); });
             // The page's own menu sends it.
             frame->ExecuteCommand(CPondrelView::kPropertiesCommand);
             RunEventLoopOnce();
             // The closed sheet leaves no window active here: the keys go to the frame again.
             frame->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(window));
         }},
    };
    CPondrelDoc* doc = app->GetCurrentDocument();
    CPondrelEvent& context = view->GetInput().GetContext();

    // Right after opening.
    const QByteArray opened = Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(Bytes(), opened);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(context.CanUndo());
    }

    // After a real edit, the front text turned a quarter: Ctrl+Z still takes that edit back.
    ClickItem(3);
    Trigger(CPondrelView::kRotateRightCommand);
    ASSERT_TRUE(doc->IsModified());
    const QByteArray edited = Bytes();
    ASSERT_NE(edited, opened);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(Bytes(), edited);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Bytes(), opened);
        Key(Qt::Key_Y, Qt::ControlModifier);
        ASSERT_EQ(Bytes(), edited);
        page = view->GetPage();
    }
}

} // namespace
