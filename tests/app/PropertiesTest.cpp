// The properties command: the position page filled from a part, the sheets it opens and what OK and
// Cancel leave behind.
#include "app/PropertiesFixture.h"
#include "app/LayoutViewInput.h"
#include "support/ModalTestSupport.h"
#include "app/PartSheetOpeners.h"
#include "calendar/PondrelYearParts.h"
#include "edit/PondrelEvent.h"
#include "model/KxGroupParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/dialogs/HyouInfoPage.h"
#include "parts/dialogs/HyouLineGroup.h"
#include "parts/dialogs/HyouStyleControls.h"
#include "text/KxTextParts.h"
#include "ui/DialogOpeners.h"
#include "ui/PSheet.h"
#include "ui/ColorButton.h"
#include "ui/PositionPage.h"
#include "ui/PropertySheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

namespace {

using frametest::FrameTest;
using modaltest::WhenShown;

// Measures the stored points, which leave the angle out, so a turned part can be compared by its
// own width.
DRect Box(const CKxParts& part)
{
    DRect r;
    BoundingDRect(&r, part.GetStoredPoints(), part.GetPointCount());
    return r;
}

using propertiestest::Placed;

class PropertiesTest : public propertiestest::PropertiesFixture
{
};

// Part coordinates are tenths of a millimetre from the paper's centre, while the page shows
// millimetres from the paper's corner: left 100 + 1050 = 1150 gives 115.0, top 200 + 1485 = 1685
// gives 168.5.
TEST_F(PropertiesTest, ThePositionPageShowsTheRotatedBoxFromThePageCornerAndTheAngleTheOtherWayRound)
{
    auto* figure = Add(Placed(new CKxFigParts, 100, 200, 300, 350));
    CPositionPage position;
    view->FillPositionPage(*figure, position);
    // A4 centred on the origin: its top-left corner is (-1050, -1485).
    EXPECT_EQ(position.m_strLeft, QStringLiteral("115.0"));
    EXPECT_EQ(position.m_strTop, QStringLiteral("168.5"));
    EXPECT_EQ(position.m_strWidth, QStringLiteral("20.0"));
    EXPECT_EQ(position.m_strHeight, QStringLiteral("15.0"));
    EXPECT_EQ(position.m_strAngle, QStringLiteral("0.0"));

    // The part's angle is shown as 360 - 30 = 330. The width stays the part's own 20.0, but the
    // left edge is that of the turned box and so moves out past 115.0.
    figure->SetAngle(30.0);
    view->FillPositionPage(*figure, position);
    EXPECT_EQ(position.m_strAngle, QStringLiteral("330.0"));
    EXPECT_EQ(position.m_strWidth, QStringLiteral("20.0"));
    EXPECT_LT(position.m_strLeft.toDouble(), 115.0);

    // A line's 100 units show as 10.0, and its angle reads 0.0.
    auto* line = Add(Placed(new CKxLineParts, 0, 0, 100, 100));
    view->FillPositionPage(*line, position);
    EXPECT_EQ(position.m_strAngle, QStringLiteral("0.0"));
    EXPECT_EQ(position.m_strWidth, QStringLiteral("10.0"));
}

// The opener stands in for the sheet, so the test sees what the command hands over and what it
// does with the answer. The write-back here does nothing, so a change to the figure can come only
// from the position page.
TEST_F(PropertiesTest, TheFigureOpenerGetsThePageFlagsAndItsWriteBackRunsAfterOneUndoPoint)
{
    auto* figure = Add(Placed(new CKxFigParts, 0, 0, 123.45, 100));
    auto* line = Add(Placed(new CKxLineParts, 0, 0, 100, 100));
    int runs = 0;
    // Starts at neither 0 nor 1, so a flag that was not passed on is told apart from both.
    int rotation = -1;
    bool ok = false;
    std::string angle;
    // The locals are captured by reference, so the test steers later runs by changing ok and
    // angle. An empty angle leaves the page's text alone, and an empty WriteBack stands for
    // Cancel.
    PartSheetOpeners::Installed().figure = [&](CPondrelView&, CKxParts&, CPositionPage& position) {
        ++runs;
        rotation = position.m_bRotation;
        if (!angle.empty())
            position.m_strAngle = QString::fromStdString(angle);
        return ok ? PartSheetOpeners::WriteBack([] {}) : PartSheetOpeners::WriteBack();
    };

    // Two parts selected, or none: nothing opens.
    page->Select(figure, false);
    page->Select(line, false);
    Properties();
    view->DeselectAll();
    Properties();
    EXPECT_EQ(runs, 0);

    SelectOnly(line);
    Properties();
    EXPECT_EQ(rotation, 0);
    SelectOnly(figure);
    Properties();
    EXPECT_EQ(rotation, 1);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());

    // OK without edits: compared after rounding, the figure keeps its width, and the page left as it
    // was takes no step.
    ok = true;
    Properties();
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Document()->IsModified());
    // The width 123.45 shows as 12.3, which read back would be 123. Comparing the rounded values
    // finds no edit, so the exact width survives.
    EXPECT_DOUBLE_EQ(Box(*figure).right - Box(*figure).left, 123.45);

    // Setting the angle directly records no undo point, so the single one counted below comes from
    // the typed 0 replacing the shown angle.
    figure->SetAngle(30.0);
    angle = "0";
    Properties();
    EXPECT_EQ(figure->GetAngle(), 0.0);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Document()->IsModified());
}

// Unlike a single figure, a group takes on the rounded size it was shown with, even when OK is
// pressed without an edit.
TEST_F(PropertiesTest, AGroupIsResizedToItsShownWidthUnlessItHoldsATextAndCancelLeavesNoUndoPoint)
{
    auto* a = Add(Placed(new CKxFigParts, 0, 0, 100, 50));
    auto* b = Add(Placed(new CKxFigParts, 23.45, 0, 123.45, 50));
    page->Select(a, false);
    page->Select(b, false);
    view->GroupSelection();
    ASSERT_EQ(page->GetSelection().size(), 1u);
    CKxParts* group = page->GetSelection().front();
    ASSERT_NE(dynamic_cast<CKxGroupParts*>(group), nullptr);
    // The first figure starts at 0 and the second ends at 123.45, so the group spans a width that
    // rounding to a tenth of a millimetre must change.
    ASSERT_DOUBLE_EQ(Box(*group).right - Box(*group).left, 123.45);
    // Grouping may have left undo points of its own, so the later counts are compared with this
    // one.
    const int undoBefore = UndoCount();
    Document()->SetModifiedFlag(false);

    int sizeEditable = -1;
    // The handler is set before the command because the sheet is modal: Properties returns only
    // after the sheet has closed.
    WhenShown<CPSheet>([&](CPSheet& sheet) {
        sizeEditable = static_cast<CPositionPage*>(sheet.GetPage(0))->m_bSizeEditable;
        sheet.reject();
    });
    Properties();
    EXPECT_EQ(sizeEditable, 1);
    EXPECT_EQ(UndoCount(), undoBefore);
    EXPECT_FALSE(Document()->IsModified());

    WhenShown<CPSheet>([](CPSheet& sheet) { sheet.accept(); });
    Properties();
    EXPECT_EQ(UndoCount(), undoBefore + 1);
    // 123.45 was shown as 12.3, and OK writes that back as 123.0.
    EXPECT_NEAR(Box(*group).right - Box(*group).left, 123.0, 1e-9);

    // A text directly in the group: its size is only shown, and kept.
    auto* text = Add(Placed(new CKxTextParts, 0, 200, 123.45, 250));
    page->Select(text, false);
    page->Select(group, false);
    view->GroupSelection();
    CKxParts* outer = page->GetSelection().front();
    // The text is 123.45 wide and the inner group now 123.0, so the outer box again has a width
    // that rounding would change if the size were applied.
    const DRect before = Box(*outer);
    WhenShown<CPSheet>([&](CPSheet& sheet) {
        auto* position = static_cast<CPositionPage*>(sheet.GetPage(0));
        sizeEditable = position->m_bSizeEditable;
        sheet.accept();
    });
    Properties();
    EXPECT_EQ(sizeEditable, 0);
    EXPECT_DOUBLE_EQ(Box(*outer).right - Box(*outer).left, before.right - before.left);
}

// Apply changes the part while the sheet is still open, so by the time OK comes the page and the
// part already agree. The undo point must still be recorded, which a comparison of those two alone
// would miss.
TEST_F(PropertiesTest, AYearPartsApplyThenOkRecordsOneUndoPointAndApplyThenCancelNone)
{
    auto* year = Add(Placed(new CPondrelYearParts, 0, 0, 300, 100));
    SelectOnly(year);
    int mode = -1;
    bool ok = false;
    PartSheetOpeners::Installed().text = [&](CPondrelView&, CPondrelTextParts& part, CPositionPage& position,
                                             int textMode) {
        // The year part goes through the text opener, told apart by the mode 1.
        mode = textMode;
        EXPECT_EQ(position.m_bSizeEditable, 0);
        // Apply writes into the part at once, without an undo point, and the page shows what it wrote.
        part.SetNoPrint(part.GetNoPrint() ? 0 : 1);
        position.m_nNoPrint = part.GetNoPrint();
        return ok ? PartSheetOpeners::WriteBack([] {}) : PartSheetOpeners::WriteBack();
    };
    Properties();
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(UndoCount(), 0);
    ok = true;
    Properties();
    EXPECT_EQ(UndoCount(), 1);
}

TEST_F(PropertiesTest, AQrCodeKeepsItsSymbolSizeAndATyped360TurnsInto359)
{
    auto* qr = new CKxQRcodeParts;
    qr->SetSize(400, 400, &view->GetInput().GetContext());
    qr->GetSetting().moduleSize = 0.5;
    qr->GetParam().kind = QRCODE_PARAM::kKindText;
    qr->GetParam().strings[QRCODE_PARAM::kText] = "PelNovar2";
    Add(qr);
    qr->MakeSquare();
    // Taken after MakeSquare, which may change the box itself.
    const DRect before = Box(*qr);
    SelectOnly(qr);
    // Messages are collected instead of shown, so a complaint about the typed values fails the
    // last check and does not wait for an answer.
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record{
        [&](QWidget*, const QString& text) { messages.push_back(text); }};
    WhenShown<CPropertySheet>([](CPropertySheet& sheet) {
        // The position page is the second of two here, at index 1, where the group's sheet has it
        // at 0. ADD_FAILURE does not leave the handler, so the sheet is rejected and the handler
        // returns by hand.
        if (sheet.GetPageCount() != 2 || !sheet.SetActivePage(1)) {
            ADD_FAILURE() << "the position page cannot be reached";
            sheet.reject();
            return;
        }
        auto* position = static_cast<CPositionPage*>(sheet.GetPage(1));
        position->Edit(1352)->setText(QStringLiteral("99.0"));
        QLineEdit* angle = position->Edit(1146);
        // The field is emptied so the digits do not join the old text. They are sent as key
        // presses because the change to 359 belongs to typing.
        angle->clear();
        QTest::keyClicks(angle, QStringLiteral("360"));
        EXPECT_EQ(angle->text(), QStringLiteral("359"));
        sheet.accept();
        // A sheet that refuses OK stays open and would keep the command from returning, so it is
        // closed by Cancel and the checks below fail instead.
        if (sheet.isVisible())
            sheet.reject();
    });
    Properties();
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_DOUBLE_EQ(Box(*qr).right - Box(*qr).left, before.right - before.left);
    // The page counts the other way round: 360 - 359 = 1.
    EXPECT_DOUBLE_EQ(qr->GetAngle(), 1.0);
    EXPECT_TRUE(messages.empty());
}

// Changes the counts and the styles in one visit to the sheet, then checks every cell, so that
// cells created by the new counts must carry the edited styles too.
TEST_F(PropertiesTest, ATableSheetAppliesNewCountsAndTheStylesEditedWithThemInOneOk)
{
    auto* table = Add(Placed(new CKxHyouParts, 0, 0, 1, 1));
    HYOU_INFO info{};
    CKxHyouParts::GetDefaultInfo(&info);
    // The cell count has to match the grid: 2 rows by 2 columns make 4.
    info.rows = info.columns = 2;
    info.cellCount = 4;
    info.frame.width = 4.0;
    info.frame.color = RGB(0, 128, 0);
    info.rule.kind = 2;
    info.rule.width = 1.0;
    info.rule.color = RGB(0, 0, 255);
    info.fill.kind = 1;
    info.fill.color = RGB(255, 255, 0);
    table->InitTable(info, DPoint{254, 254});
    SelectOnly(table);
    // Answers the colour choice with red at once, so the click on the rule's button below opens no
    // dialog.
    DialogOpeners::ScopedColorOpener pick([](QWidget*, COLORREF* color) {
        *color = RGB(255, 0, 0);
        return true;
    });
    WhenShown<CPropertySheet>([](CPropertySheet& sheet) {
        auto* tablePage = dynamic_cast<CHyouInfoPage*>(sheet.GetPage(0));
        if (!tablePage) {
            ADD_FAILURE() << "no table page";
            sheet.reject();
            return;
        }
        tablePage->RowsEdit()->setText(QStringLiteral("3"));
        tablePage->ColumnsEdit()->setText(QStringLiteral("3"));
        // Only the frame's width and the rule's colour are edited. The frame's green and the
        // rule's kind and width must come through from the original table.
        tablePage->Styles()->Frame()->WidthEdit()->setText(QStringLiteral("6"));
        QTest::mouseClick(tablePage->Styles()->Rule()->ColorButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        if (sheet.isVisible())
            sheet.reject();
    });
    Properties();
    ASSERT_EQ(table->GetRows(), 3);
    ASSERT_EQ(table->GetColumns(), 3);
    EXPECT_EQ(UndoCount(), 1);
    // Exact comparison of the widths is fine here, as 6.0 and 1.0 are represented exactly.
    const auto same = [](const LINE_STYLE& line, int kind, double width, COLORREF color) {
        return line.kind == kind && line.width == width && line.color == color;
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << ", " << c);
            const HYOU_CELL& cell = table->Cell(r, c);
            EXPECT_EQ(cell.fill.kind, 1);
            EXPECT_EQ(cell.fill.color, RGB(255, 255, 0));
            // The frame on the outline, the rules inside, new cells and old alike.
            const auto expect = [&](const LINE_STYLE& line, bool outline) {
                EXPECT_TRUE(outline ? same(line, 1, 6.0, RGB(0, 128, 0)) : same(line, 2, 1.0, RGB(255, 0, 0)))
                    << line.kind << " " << line.width << " " << std::hex << line.color;
            };
            // Cell 0, 0 has the frame at its top and left and the rule at its bottom and right,
            // while cell 1, 1 has only rules. An inner edge is checked from both neighbours, as
            // each cell stores its own four lines.
            expect(cell.top, r == 0);
            expect(cell.bottom, r == 2);
            expect(cell.left, c == 0);
            expect(cell.right, c == 2);
        }
    }
}

// One opener serves three targets: the document's defaults when nothing is selected, the selected
// figure, and the frame's defaults. Only the edit of the selection takes an undo point.
TEST_F(PropertiesTest, FigureAttributesEditTheSelectionWithOneUndoPointOrElseTheDefaults)
{
    // A command counts as enabled only when its state is answered and switched on. With no opener
    // installed, all three below are off.
    const auto enabled = [this](int id) {
        bool on = false;
        bool checked = false;
        return frame->UpdateCommandState(id, &on, &checked) && on;
    };
    EXPECT_FALSE(enabled(CPondrelView::kFigureAttributesCommand));
    EXPECT_FALSE(enabled(CPondrelView::kTextAttributesCommand));
    EXPECT_FALSE(enabled(CMainFrame::kFigureDefaultsCommand));

    std::vector<bool> selections;
    int writes = 0;
    CKxParts* written = nullptr;
    // The write-back runs after the opener has returned and still reads the attributes, so the
    // caller has to keep them alive until then.
    PartSheetOpeners::Installed().figureAttributes = [&](CPondrelView* forView, FIGURE_DEFAULTS& attributes,
                                                         bool selection) {
        selections.push_back(forView != nullptr && selection);
        attributes.line.width = 77.0;
        // The selected figure takes the width.
        return PartSheetOpeners::WriteBack([&] {
            ++writes;
            if (written)
                written->SetAttribute(KXATTR_LINE, &attributes.line, nullptr);
        });
    };
    EXPECT_TRUE(enabled(CPondrelView::kFigureAttributesCommand));
    EXPECT_FALSE(enabled(CPondrelView::kTextAttributesCommand));

    frame->ExecuteCommand(CPondrelView::kFigureAttributesCommand);
    EXPECT_DOUBLE_EQ(Document()->m_figureDefaults.line.width, 77.0);
    EXPECT_EQ(UndoCount(), 0);

    auto* figure = Add(Placed(new CKxFigParts, 0, 0, 100, 100));
    SelectOnly(figure);
    written = figure;
    // Set back from 77, so the check below can show that editing a selection leaves the document's
    // defaults alone.
    Document()->m_figureDefaults.line.width = 1.0;
    frame->ExecuteCommand(CPondrelView::kFigureAttributesCommand);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_DOUBLE_EQ(Document()->m_figureDefaults.line.width, 1.0);

    // The figure is still selected, but this command edits the frame's defaults, so the write-back
    // must not touch the figure.
    written = nullptr;
    frame->ExecuteCommand(CMainFrame::kFigureDefaultsCommand);
    EXPECT_DOUBLE_EQ(frame->m_figureDefaults.line.width, 77.0);
    // Only the middle run came with both a view and a selection.
    EXPECT_EQ(selections, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(writes, 3);
}

} // namespace
