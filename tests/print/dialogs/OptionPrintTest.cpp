/*
 * Checks the options page of the print sheet: splitting a form over a grid of pages, the preview
 * of that grid, and the tests a print has to pass on OK. Clicks and typed texts change the page's
 * fields, from which the ticked tiles and the preview follow, and OK copies them into the
 * application's split print record. The paper and printer checks read the fake printer and the
 * fake job, so a test sets those up first and then looks at the return value, the questions and
 * the warnings. Questions and messages go to scoped openers, so no dialog waits for a user.
 */
#include "print/dialogs/OptionPrint.h"

#include "document/SplitPrintInfo.h"
#include "platform/cp932/Cp932.h"
#include "print/dialogs/PrintSheet.h"
#include "print/dialogs/PrintTestSupport.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

using printtest::FakePrinter;

// Ids of the four text fields and of the switch for tiled printing. Radio buttons 1783 to 1785
// choose the mode: all pages, a range, or tiles picked by hand.
constexpr int kRowsId = 1065;
constexpr int kColumnsId = 1066;
constexpr int kFromId = 1067;
constexpr int kToId = 1068;
constexpr int kSplitId = 1659;

// The options page on a shown print sheet over an A4 plain sheet of the standard group.
class OptionPrintTest : public ::testing::Test, public printtest::SheetFixture
{
protected:
    void SetUp() override { sheet.SetNoApply(true); }
    void Show() { sheet.show(); }

    template <typename T> T* Item(int id) { return page.Item<T>(id); }
    void Type(int id, const QString& text) { Item<QLineEdit>(id)->setText(text); }
    // As a click on the control does; check boxes wider than their text ignore a click in their middle.
    void Click(int id) { Item<QAbstractButton>(id)->click(); }
    // Tiled printing on with a grid of rows x columns.
    void Grid(int rows, int columns)
    {
        // This click toggles, so Grid expects tiled printing to be off; called while it is on, it
        // would switch it off.
        Click(kSplitId);
        Type(kRowsId, QString::number(rows));
        Type(kColumnsId, QString::number(columns));
    }
    std::vector<int> Ticked() const
    {
        std::vector<int> tiles;
        for (int i = 0; i < 16; ++i) {
            if (page.m_bTileSelected[i] != 0)
                tiles.push_back(i);
        }
        return tiles;
    }
    QImage Preview()
    {
        QImage image(240, 180, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        page.PaintPreview(painter, image.rect());
        return image;
    }
};

// Tile index of column c, row r.
constexpr int T(int c, int r)
{
    // The stride is 4 whatever the grid's size, so a tile keeps its index when rows or columns
    // change: column 2, row 1 is 9 in a 2 x 3 grid as in a 4 x 4 one. It also gives the 16 entries
    // that Ticked looks through, in ascending order.
    return c * 4 + r;
}

TEST_F(OptionPrintTest, TileGridsAndRangesTickTheTilesOfTheirPages)
{
    struct Case
    {
        int rows;
        int columns;
        int range; // radio 1783 + range
        QString from;
        QString to;
        std::vector<int> ticked;
        QString fromAfter;
        QString toAfter;
    };
    // Pages are numbered along the rows, although tiles are stored by column. In the 3 x 3 grid
    // page 3 is therefore the third column of the first row, T(2, 0), and not T(0, 2). A start of
    // 7 beyond an end of 3 is pulled down to 3, and 0..20 becomes 1..9. The from and to texts of
    // the first row are not compared, because its mode is all pages.
    const Case cases[] = {
        {2, 3, 0, {}, {}, {T(0, 0), T(0, 1), T(1, 0), T(1, 1), T(2, 0), T(2, 1)}, "1", "1"},
        {2, 2, 1, "2", "3", {T(0, 1), T(1, 0)}, "2", "3"},
        {3, 3, 1, "7", "3", {T(2, 0)}, "3", "3"},
        {3,
         3,
         1,
         "0",
         "20",
         {T(0, 0), T(0, 1), T(0, 2), T(1, 0), T(1, 1), T(1, 2), T(2, 0), T(2, 1), T(2, 2)},
         "1",
         "9"},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << " " << c.from.toStdString() << ".."
                                        << c.to.toStdString());
        // The previous case leaves tiled printing on; it is switched off here so that the click in
        // Grid switches it on again.
        if (page.m_bSplitPrint)
            Click(kSplitId);
        Grid(c.rows, c.columns);
        EXPECT_EQ(page.m_nTotalPages, c.rows * c.columns);
        if (c.range == 1) {
            Click(1784);
            Type(kFromId, c.from);
            Type(kToId, c.to);
            EXPECT_EQ(Item<QLineEdit>(kFromId)->text(), c.fromAfter);
            EXPECT_EQ(Item<QLineEdit>(kToId)->text(), c.toAfter);
        }
        EXPECT_EQ(Ticked(), c.ticked);
    }
}

TEST_F(OptionPrintTest, RowAndColumnTextsAreKeptWithinOneToFour)
{
    // Numbers are held between 1 and 4, and text that is no number counts as 1. The upper limit
    // matches the stride of T: a fifth row would land on the first tile of the next column.
    const std::pair<QString, QString> cases[] = {{"0", "1"}, {"x", "1"}, {"5", "4"}, {"3", "3"}, {"-2", "1"}};
    Show();
    Click(kSplitId);
    for (int id : {kRowsId, kColumnsId}) {
        for (const auto& [typed, shown] : cases) {
            SCOPED_TRACE(typed.toStdString());
            Type(id, typed);
            EXPECT_EQ(Item<QLineEdit>(id)->text(), shown);
            EXPECT_EQ(id == kRowsId ? page.m_nRows : page.m_nColumns, shown.toInt());
        }
    }
}

TEST_F(OptionPrintTest, SwitchingTiledPrintingOffAndOnResetsEverything)
{
    Show();
    Grid(3, 2);
    Click(1782);
    Click(1780);
    Click(1784);
    // The first click switches tiled printing off and the second on again. The grid, both check
    // boxes and the range mode set above must all be back at their start, with one page and its
    // single tile ticked.
    Click(kSplitId);
    Click(kSplitId);
    EXPECT_EQ(page.m_nRows, 1);
    EXPECT_EQ(page.m_nColumns, 1);
    EXPECT_EQ(page.m_nTotalPages, 1);
    EXPECT_EQ(Item<QLineEdit>(kRowsId)->text(), "1");
    EXPECT_EQ(Item<QLineEdit>(kColumnsId)->text(), "1");
    EXPECT_FALSE(Item<QCheckBox>(1782)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(1780)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(1783)->isChecked());
    EXPECT_FALSE(Item<QWidget>(kFromId)->isEnabled());
    EXPECT_EQ(Ticked(), std::vector<int>{T(0, 0)});
}

TEST_F(OptionPrintTest, AClickInSelectionModeFlipsOnlyItsTile)
{
    Show();
    Grid(2, 2);
    QWidget* preview = Item<QWidget>(COptionPrint::kPreviewId);
    // TileRect takes the column before the row, so this is the centre of column 1, row 0, the tile
    // with index 4. Taking the point from the page keeps the test independent of how the grid is
    // laid out.
    const QPoint inCell = page.TileRect(preview->rect(), 1, 0).center();
    QTest::mouseClick(preview, Qt::LeftButton, {}, inCell);
    EXPECT_EQ(Ticked().size(), 4u) << "mode 0 ignores clicks";
    Click(1785);
    EXPECT_TRUE(Item<QWidget>(1055)->isEnabled());
    QTest::mouseClick(preview, Qt::LeftButton, {}, inCell);
    // Going to selection mode keeps the four ticks, so the first click removes T(1, 0) alone and a
    // second one on the same spot brings it back.
    EXPECT_EQ(Ticked(), (std::vector<int>{T(0, 0), T(0, 1), T(1, 1)}));
    QTest::mouseClick(preview, Qt::LeftButton, {}, inCell);
    EXPECT_EQ(Ticked().size(), 4u);
    Click(1056);
    EXPECT_TRUE(Ticked().empty());
    // Starting from no ticks shows that this button sets the tiles itself; it fills the four of
    // the 2 x 2 grid and none of the other twelve.
    Click(1055);
    EXPECT_EQ(Ticked(), (std::vector<int>{T(0, 0), T(0, 1), T(1, 0), T(1, 1)}));
}

TEST_F(OptionPrintTest, TiledPrintingOnlyForPlainSheetsOfTheStandardGroup)
{
    struct Case
    {
        QString group;
        int layout;
        bool enabled;
    };
    const Case cases[] = {
        {"定型", FORMLAYOUT_PLAIN, true},
        {"定型", FORMLAYOUT_FIXED, false},
        {"ラベル用紙", FORMLAYOUT_PLAIN, false},
        {"", FORMLAYOUT_PLAIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        CPondrelDoc other;
        // The group name is converted from Unicode to the document's own string form before it is
        // stored. The empty name in the last row shows that a form without a group is not taken
        // for a standard one.
        other.m_formData.m_strGroupName = platform::FromUnicode(c.group);
        other.m_formData.m_nLayoutKind = c.layout;
        CPrintSheet otherSheet(state);
        COptionPrint otherPage(state, system);
        otherPage.m_pDoc = &other;
        otherSheet.AddPage(&otherPage);
        otherSheet.show();
        EXPECT_EQ(otherPage.GetDlgItem(kSplitId)->isEnabled(), c.enabled);
        otherSheet.hide();
        otherSheet.RemovePage(&otherPage);
    }
}

TEST_F(OptionPrintTest, PreviewShowsTickedTilesWhiteOthersGreyAndTheRedSquare)
{
    Show();
    Grid(2, 3);
    Click(1785);
    // Clearing the field directly is enough, since Preview paints afresh from the page's fields.
    page.m_bTileSelected[T(1, 0)] = 0;
    const QImage image = Preview();
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QRect cell = page.TileRect(image.rect(), c, r);
            ASSERT_GT(cell.width(), 10);
            const QRgb expected = c == 1 && r == 0 ? qRgb(128, 128, 128) : qRgb(255, 255, 255);
            // Three pixels in from the corner lies past the black frame, whose own colour is
            // checked on the cell's left edge in the next line.
            EXPECT_EQ(image.pixel(cell.left() + 3, cell.top() + 3), expected) << c << "," << r;
            EXPECT_EQ(image.pixel(cell.left(), cell.top() + 3), qRgb(0, 0, 0)) << "black frame";
        }
    }
    // The dotted square covers two by two cells in the middle of the three columns.
    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                red |= QRect(x, y, 1, 1);
        }
    }
    const QRect first = page.TileRect(image.rect(), 0, 0);
    const QRect last = page.TileRect(image.rect(), 2, 1);
    const QRect grid = first.united(last);
    ASSERT_FALSE(red.isEmpty());
    // The red pixels' bounding box must be two cells less 4 pixels in each direction, give or take
    // 2: with cells 30 pixels wide that is 56. Over three columns, the centring leaves half a
    // column free on either side.
    EXPECT_NEAR(red.width(), 2 * first.width() - 4, 2);
    EXPECT_NEAR(red.height(), 2 * first.height() - 4, 2);
    EXPECT_NEAR(red.center().x(), grid.center().x(), 2);
    EXPECT_NEAR(red.center().y(), grid.center().y(), 2);
}

TEST_F(OptionPrintTest, AFormWithoutSidesStillGivesCellsAClickCanHit)
{
    doc.m_formData.m_dSheetWidth = 0.0;
    doc.m_formData.m_dSheetHeight = 0.0;
    Show();
    Grid(2, 2);
    Click(1785);
    QWidget* preview = Item<QWidget>(COptionPrint::kPreviewId);
    const QRect cell = page.TileRect(preview->rect(), 0, 0);
    EXPECT_GE(cell.width(), 1);
    EXPECT_GE(cell.height(), 1);
    // The click and the painting that follows have no expectation of their own; with a sheet of 0
    // by 0 they have to get through without failing on a division or an empty cell.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    Preview();
}

TEST_F(OptionPrintTest, OkStoresTheTiledPrintingRecordFieldByField)
{
    page.m_bCheckPaper = 0;
    // The steps are registered before the sheet runs, because RunPrintOptionSheet does not return
    // until the sheet is closed, and the OK at their end is what closes it.
    modaltest::WhenShown<CPrintSheet>([this](CPrintSheet& shown) {
        Grid(2, 3);
        Click(1781);
        Click(1785);
        page.m_bTileSelected[T(2, 1)] = 0;
        shown.SendCommand(IDOK);
    });
    ASSERT_EQ(RunPrintOptionSheet(doc, sheet), 1);
    // Columns come before rows, so the 2 x 3 grid is stored as 3, 2. The tiles start at the ninth
    // value in the order of T: T(2, 1) is index 9 and was cleared, leaving the third column as 1,
    // 0, 0, 0. The last four zeros lie beyond the 16 tiles. The whole record is compared byte by
    // byte, so a moved or resized field shows up here or in the size check.
    const std::int32_t expected[28] = {1, -1, -1, 3, 2, 0, 1, 0,
                                       // Column by column, four rows each.
                                       1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static_assert(sizeof(expected) == sizeof(SPLIT_PRINT_INFO));
    EXPECT_EQ(std::memcmp(&GetAppServices().GetSplitPrintInfo(), expected, sizeof(expected)), 0);
}

// The paper check over the program's printer settings and the job's measured paper.
struct PaperCase
{
    const char* name;
    // The device orientation is 1 for upright and 2 for landscape, the document's 1 for upright
    // and 0 for turned; the two must not be compared as plain numbers.
    int devPaper;
    int devOrientation;
    int formCode;
    int docOrientation;
    int measuredWidth;
    int measuredHeight;
    bool canMeasure;
    int expected;
    bool asked;
    bool measured;
};

TEST_F(OptionPrintTest, PaperCheckPassesAsksOrFailsByTheTable)
{
    // Where the device paper and the form code name the same size, the orientation decides and
    // nothing is measured. Otherwise the job's paper is compared with the form's 1820 x 2570
    // tenths of a millimetre: 1828 x 2561 is off by 8 and 9 and passes, while 1831 is off by 11
    // and leads to a question. Code 7 is measured even on A4 paper. If no device can be made, the
    // check fails with a warning and no question.
    const PaperCase cases[] = {
        {"A4 upright on A4 upright", platform::DMPAPER_A4, 1, 2, 1, 0, 0, true, 1, false, false},
        {"A4 landscape on A4 upright", platform::DMPAPER_A4, 2, 2, 1, 0, 0, true, 0, true, false},
        {"A4 landscape on A4 turned", platform::DMPAPER_A4, 2, 2, 0, 0, 0, true, 1, false, false},
        {"hagaki on hagaki", platform::DMPAPER_JAPANESE_POSTCARD, 1, 6, 1, 0, 0, true, 1, false, false},
        {"A4 paper, B5 form, measured B5", platform::DMPAPER_A4, 1, 5, 1, 1820, 2570, true, 1, false, true},
        {"user size measured within 1 mm", platform::DMPAPER_USER, 1, 0, 1, 1828, 2561, true, 1, false, true},
        {"user size 1.1 mm off", platform::DMPAPER_USER, 1, 0, 1, 1831, 2570, true, 0, true, true},
        {"form code 7 always measured", platform::DMPAPER_A4, 1, 7, 1, 2100, 2970, true, 0, true, true},
        {"no device to measure with", platform::DMPAPER_USER, 1, 0, 1, 0, 0, false, 0, false, true},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.name);
        system.printer.paper = {c.devPaper, c.devOrientation, 0, 0};
        doc.m_formData.m_nPaperCode = c.formCode;
        doc.m_nOrientation = c.docOrientation;
        doc.m_formData.m_dSheetWidth = 1820.0;
        doc.m_formData.m_dSheetHeight = 2570.0;
        job.physicalWidth = c.measuredWidth;
        job.physicalHeight = c.measuredHeight;
        job.canMakeDevice = c.canMeasure;
        // The job and the system outlive each case, so the counter and the warnings are cleared to
        // keep one row's results out of the next.
        job.devicesMade = 0;
        system.warnings.clear();
        std::vector<QString> questions;
        // The answer is no, which is why each row that asks also expects a result of 0.
        DialogOpeners::ScopedQuestionOpener answer([&](QWidget*, const QString& text) {
            questions.push_back(text);
            return false;
        });
        page.m_bCheckPaper = 1;
        EXPECT_EQ(page.CheckPaper(), c.expected);
        EXPECT_EQ(!questions.empty(), c.asked);
        // The fake counts the attempt even when no device comes of it, so the last row has
        // measured set although canMeasure is false.
        EXPECT_EQ(job.devicesMade > 0, c.measured);
        EXPECT_EQ(!system.warnings.empty(), !c.canMeasure);
    }
}

TEST_F(OptionPrintTest, WithoutThePaperCheckNoDeviceIsMadeAndNothingAsked)
{
    system.printer.paper = {platform::DMPAPER_USER, 1, 0, 0};
    // User-defined paper and a job without a device would fail the check if it ran, so a result of
    // 1 shows that the switched-off check looks at neither.
    job.canMakeDevice = false;
    DialogOpeners::ScopedQuestionOpener answer([](QWidget*, const QString&) -> bool {
        ADD_FAILURE() << "asked";
        return false;
    });
    page.m_bCheckPaper = 0;
    EXPECT_EQ(page.CheckPaper(), 1);
    EXPECT_EQ(job.devicesMade, 0);
    EXPECT_TRUE(system.warnings.empty());
}

TEST_F(OptionPrintTest, PrinterInformationFillsTheJobOrFailsWithTheMessage)
{
    system.printer.device = "Studio";
    system.printer.SetJobOptions({{"media-source", "tray-2"}});
    EXPECT_EQ(page.CheckPrinterInfo(), 1);
    EXPECT_EQ(page.m_strPrinterName, "Studio");
    EXPECT_EQ(job.device, "Studio");
    EXPECT_EQ(job.GetJobOptions(), system.printer.GetJobOptions());
    // An empty device name is no failure: the check still succeeds and reports the printer as PDF.
    // Having no printer at all, further down, is what makes it fail.
    system.printer.device.clear();
    EXPECT_EQ(page.CheckPrinterInfo(), 1);
    EXPECT_EQ(page.m_strPrinterName, "PDF");

    system.hasPrinter = false;
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener message(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    EXPECT_EQ(page.CheckPrinterInfo(), 0);
    EXPECT_EQ(messages, std::vector<QString>{"プリンタ情報が取得できませんでした"});
}

TEST_F(OptionPrintTest, CopiesOutsideTheRangeKeepTheSheetOpen)
{
    // With the paper check off, the number of copies is the one thing the test varies between a
    // refused OK and an accepted one.
    page.m_bCheckPaper = 0;
    Show();
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener message(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    // These lie just below the range, just above it and outside numbers altogether. Each must
    // bring exactly one message, three in total, and leave the sheet open for another try; 999 is
    // then accepted as the highest value.
    for (const char* copies : {"0", "1000", "abc"}) {
        Type(1205, copies);
        sheet.SendCommand(IDOK);
        EXPECT_TRUE(sheet.isVisible()) << copies;
    }
    EXPECT_EQ(messages.size(), 3u);
    Type(1205, "999");
    sheet.SendCommand(IDOK);
    EXPECT_EQ(sheet.result(), IDOK);
}

} // namespace
