/*
 * Tests the dialog for picking a figure part, from the library file to the pixels of its grid. A
 * test writes a library into a temporary folder, which the installed part services name as the
 * program folder; the dialog loads it from there, shows it and gets real mouse and scroll bar
 * events. The grid shows five columns and five rows and scrolls by whole rows. The text list the
 * library is built from is tested here too, with its error messages.
 */
#include "parts/dialogs/SelectPartsDialog.h"

#include "ShapeList.h"
#include "model/PartServices.h"
#include "parts/FigurePartsTestSupport.h"
#include "platform/files/Files.h"
#include "ui/DialogOpeners.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kUnreadable = QStringLiteral("図形部品ファイルを読み込めません！");

// Points the program folder at the test's directory. It installs itself as the part services and
// takes them out again when destroyed, so no two may overlap, and it has to outlive whatever asks
// for the folder.
class ProgramFolder : public PartServices
{
public:
    explicit ProgramFolder(std::string folder) : m_folder(std::move(folder)) { InstallPartServices(this); }
    ~ProgramFolder() override { InstallPartServices(nullptr); }
    const std::string& GetProgramFolder() const override { return m_folder; }

private:
    std::string m_folder;
};

using figuretest::Shape;

// A circle of four Bezier segments around the middle of the space.
FIGURE_PART_SHAPE ClosedCircle()
{
    // One starting point and three more for each segment: 1 + 4 x 3 = 13, with the last equal to
    // the first. The radius is 120 and the control points lie 66 from the axis points, close to
    // the usual 0.5523 x 120 for a quarter circle.
    return Shape(1, 1,
                 {{248, 128},
                  {248, 194},
                  {194, 248},
                  {128, 248},
                  {62, 248},
                  {8, 194},
                  {8, 128},
                  {8, 62},
                  {62, 8},
                  {128, 8},
                  {194, 8},
                  {248, 62},
                  {248, 128}});
}

// A "V" from the top corners down to the bottom middle.
FIGURE_PART_SHAPE OpenVee()
{
    return Shape(0, 0, {{0, 0}, {128, 256}, {256, 0}});
}

class SelectPartsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void WriteLibrary(const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(QStringLiteral("Novar2.pts")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The same shape count times over: these tests depend on how many cells are filled, not on
    // what is in them.
    void WriteShapes(int count)
    {
        WriteLibrary(WriteFigurePartsFile(std::vector<FIGURE_PART_SHAPE>(count, OpenVee())));
    }
    // Loads and shows the dialog; false when the library does not load.
    bool Open()
    {
        if (!dialog.LoadFigureParts())
            return false;
        dialog.show();
        // Lets pending events run, so the layout and first paint are done before a test grabs or
        // clicks.
        QTest::qWait(0);
        return true;
    }
    // Converted to one known format, so the pixels compare directly with qRgb values whatever the
    // screen's format is.
    QImage Grab() { return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void Click(int index) { QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.CellRect(index).center()); }

    QTemporaryDir m_dir;
    // Sits between the directory and the dialog: it is built from the directory's path, and the
    // dialog is destroyed before the services are taken out.
    ProgramFolder m_services{m_dir.path().toStdString()};
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages.push_back(text); }};
    CSelectPartsDialog dialog;
};

// The shipped library must be, byte for byte, what the writer makes of the shipped list. After a
// change to the list or to the file format the library has to be built again, or this fails.
TEST_F(SelectPartsDialogTest, TheShippedLibraryLoadsAndMatchesItsSource)
{
    std::string list;
    ASSERT_TRUE(platform::ReadWholeFile(PV2_FIGURE_PARTS_LIST, list));
    const std::vector<FIGURE_PART_SHAPE> source = figure_parts::ParseShapeList(list);
    std::string shipped;
    ASSERT_TRUE(platform::ReadWholeFile(PV2_FIGURE_PARTS, shipped));
    EXPECT_EQ(QByteArray(shipped.data(), static_cast<qsizetype>(shipped.size())),
              WriteFigurePartsFile(source));

    WriteLibrary(QByteArray(shipped.data(), static_cast<qsizetype>(shipped.size())));
    ASSERT_TRUE(Open());
    EXPECT_EQ(dialog.GetShapeCount(), static_cast<int>(source.size()));
    EXPECT_GE(source.size(), 40u);
    int bezier = 0;
    int closed = 0;
    for (const FIGURE_PART_SHAPE& shape : source) {
        EXPECT_NE(shape.MakePart(), nullptr) << shape.name;
        // Both fields count as 0 or 1, so the sums are numbers of shapes.
        bezier += shape.bezier;
        closed += shape.closed;
    }
    // Both kinds, open and closed.
    EXPECT_GT(bezier, 5);
    EXPECT_LT(bezier, static_cast<int>(source.size()) - 5);
    EXPECT_GT(closed, 5);
    EXPECT_LT(closed, static_cast<int>(source.size()) - 5);
}

TEST_F(SelectPartsDialogTest, TheListNamesTheLineThatDoesNotRead)
{
    // In order: points before any shape, an odd number of coordinates, an unknown kind, three
    // points for a curve that needs 1 + 3 a segment, a coordinate of 300 beyond the space of 256,
    // and a list without shapes.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 2\n", "line 1"},
        {"shape a polygon closed\n1 2 3\n", "line 2"},
        {"shape a circle closed\n", "line 1"},
        {"shape a bezier open\n0 0 1 1 2 2\n", "makes no part"},
        {"shape a polygon open\n0 0 300 0\n", "line 2"},
        {"# nothing\n", "1 to 255"},
    };
    for (const auto& c : cases) {
        try {
            figure_parts::ParseShapeList(c.text);
            // Reached just when the parser accepts the text; each of these has to throw.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST_F(SelectPartsDialogTest, AMissingForeignOrDamagedFileShowsTheMessage)
{
    EXPECT_FALSE(Open());
    const QByteArray good = WriteFigurePartsFile({ClosedCircle(), OpenVee()});
    // A file with another header, a good one short of its last byte, and an empty one. The length
    // 18 is given because the bytes contain zeros, where a plain string would end.
    for (const QByteArray& bytes :
         {QByteArray("\x09vexaParts\x01\0\0\0\x01\0\0\0", 18), good.left(good.size() - 1), QByteArray()}) {
        WriteLibrary(bytes);
        EXPECT_FALSE(Open());
    }
    // One message for the missing file and one for each of the three bad ones.
    EXPECT_EQ(messages, std::vector<QString>(4, kUnreadable));
    EXPECT_EQ(dialog.GetShapeCount(), 0);
    EXPECT_EQ(dialog.GetSelectedShape(), nullptr);
}

TEST_F(SelectPartsDialogTest, TheScrollRangeFollowsTheShapeCount)
{
    const struct
    {
        int count, largest;
    } cases[] = {{1, 0}, {23, 0}, {25, 0}, {26, 1}, {48, 5}, {255, 46}};
    for (const auto& c : cases) {
        WriteShapes(c.count);
        ASSERT_TRUE(Open());
        EXPECT_EQ(dialog.GetMaxScrollPos(), c.largest) << c.count;
        EXPECT_EQ(dialog.ScrollBar()->maximum(), c.largest) << c.count;
        dialog.hide();
    }
}

TEST_F(SelectPartsDialogTest, TwentyThreeShapesFillFourRowsAndThreeCellsOfTheFifth)
{
    WriteShapes(23);
    ASSERT_TRUE(Open());
    const QImage image = Grab();
    // Cell 24 is the last visible one and is empty with 23 shapes, so it shows the dialog's
    // background.
    const QRgb background = image.pixel(dialog.CellRect(24).topLeft() + QPoint(3, 3));
    for (int index = 20; index < 25; ++index) {
        // Three pixels in from the corner is past the border and beside the V, whose stroke falls
        // two units for each one across, so the point shows the cell's own colour.
        const QPoint corner = dialog.CellRect(index).topLeft() + QPoint(3, 3);
        EXPECT_EQ(image.pixel(corner) == qRgb(255, 255, 255), index < 23) << index;
    }
    EXPECT_NE(background, qRgb(255, 255, 255));
}

TEST_F(SelectPartsDialogTest, ScrollingMovesTheGridByRowsWithinItsRange)
{
    WriteShapes(48);
    ASSERT_TRUE(Open());
    QScrollBar* bar = dialog.ScrollBar();
    const struct
    {
        QAbstractSlider::SliderAction action;
        int position;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderPageStepAdd, 3},
        {QAbstractSlider::SliderPageStepAdd, 5},   {QAbstractSlider::SliderSingleStepAdd, 5},
        {QAbstractSlider::SliderSingleStepSub, 4}, {QAbstractSlider::SliderToMinimum, 0},
        {QAbstractSlider::SliderSingleStepSub, 0}, {QAbstractSlider::SliderToMaximum, 5},
    };
    for (const auto& s : steps) {
        bar->triggerAction(s.action);
        EXPECT_EQ(dialog.GetScrollPos(), s.position);
    }
    bar->setValue(1);
    // At position 1 the first visible cell is shape 5.
    EXPECT_EQ(dialog.CellRect(5).topLeft(), QPoint(20, 20));
    // The click lands on the top left cell, so the dialog has to add the scrolled row to find
    // shape 5 and not shape 0.
    Click(5);
    EXPECT_EQ(dialog.GetSelectedIndex(), 5);
}

TEST_F(SelectPartsDialogTest, AClickSelectsAShapeAndAnEmptyCellChangesNothing)
{
    WriteShapes(3);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // With three shapes cell 4 lies in the visible grid but holds none.
    Click(4);
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // OK without a selection does not close.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());

    Click(2);
    EXPECT_EQ(dialog.GetSelectedIndex(), 2);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(Grab().pixel(dialog.CellRect(2).topLeft() + QPoint(3, 3)), qRgb(0, 255, 255));
    EXPECT_EQ(Grab().pixel(dialog.CellRect(1).topLeft() + QPoint(3, 3)), qRgb(255, 255, 255));
    // A click on an empty cell does not clear an earlier choice either, so OK stays enabled.
    Click(3);
    EXPECT_EQ(dialog.GetSelectedIndex(), 2);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    ASSERT_NE(dialog.GetSelectedShape(), nullptr);
    EXPECT_EQ(dialog.GetSelectedShape()->points.size(), 3u);

    // A double click does both steps at once: it moves the selection to shape 1 and accepts.
    QTest::mouseDClick(&dialog, Qt::LeftButton, {}, dialog.CellRect(1).center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);
}

TEST_F(SelectPartsDialogTest, AClosedBezierIsFilledBlackAndAnOpenPolygonOnlyStroked)
{
    WriteLibrary(WriteFigurePartsFile({ClosedCircle(), OpenVee()}));
    ASSERT_TRUE(Open());
    const QImage image = Grab();
    // One pixel is taken off each side to leave out the cell's border, which would otherwise count
    // as drawn.
    const QRect circle = dialog.CellRect(0).adjusted(1, 1, -1, -1);
    const QRect vee = dialog.CellRect(1).adjusted(1, 1, -1, -1);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    // The circle's middle and a point inside its edge are black, the cell's corners white.
    EXPECT_EQ(image.pixel(circle.center()), black);
    // The circle starts 8 of 256 units from the edge, so ten pixels in is already inside it in a
    // small cell. The corner checked next lies outside the curve.
    EXPECT_EQ(image.pixel(circle.left() + 10, circle.center().y()), black);
    EXPECT_EQ(image.pixel(circle.topLeft() + QPoint(1, 1)), white);
    // The V's inside stays white; its bottom tip and its top corner are drawn.
    EXPECT_EQ(image.pixel(vee.center().x(), vee.top() + 10), white);
    // At half height the strokes are a quarter and three quarters of the way across, so the middle
    // is white unless the shape was filled.
    EXPECT_EQ(image.pixel(vee.center()), white);
    EXPECT_EQ(image.pixel(vee.topLeft()), black);
    int blackInVee = 0;
    for (int y = vee.top(); y <= vee.bottom(); ++y) {
        for (int x = vee.left(); x <= vee.right(); ++x)
            blackInVee += image.pixel(x, y) == black ? 1 : 0;
    }
    // Two strokes of about one pixel across the cell, not an area.
    EXPECT_GT(blackInVee, vee.height());
    // Each stroke crosses the full height, so two of them give about twice the height in black
    // pixels. A filled V would cover about half the cell, far more than four times the height.
    EXPECT_LT(blackInVee, 4 * vee.height());
}

} // namespace
