/*
 * Tests the command that lets the user pick a shape from a library file and place it with a click.
 * Each test writes its own library into the temporary program folder, then Pick runs the command
 * and operates the modal dialog from a timer. A successful pick only switches the tool; the part
 * appears with the next click on the page. Failures must leave the selection tool active and the
 * page empty.
 */
#include "app/PondrelView.h"

#include "edit/LayoutViewFixture.h"
#include "parts/FigurePartShape.h"
#include "parts/FigurePartsTestSupport.h"
#include "parts/KxBezierParts.h"
#include "parts/KxPolyParts.h"
#include "parts/dialogs/SelectPartsDialog.h"
#include "ui/DialogOpeners.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace layouttest;

using figuretest::Shape;

class FigurePartInsertTest : public LayoutViewFixture
{
protected:
    // The base class comes first, as it prepares the document changed here. The program folder is
    // pointed at the directory WriteLibrary uses, and two distinct colours make it visible that a
    // new part takes the document's defaults.
    void SetUp() override
    {
        LayoutViewFixture::SetUp();
        services.programFolder = m_dir.path().toStdString();
        document.m_figureDefaults.line.color = 0x123456;
        document.m_figureDefaults.fill.color = 0x00FF00;
    }
    void WriteLibrary(const QByteArray& bytes)
    {
        // Opening for writing only truncates an earlier library, and the file is closed when the
        // function returns, before the command reads it.
        QFile file(m_dir.filePath(QStringLiteral("Novar2.pts")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Runs the command, picking the shape of the index in the dialog (-1: Cancel).
    void Pick(int index)
    {
        // The timer must be set before the command runs, because the command blocks in the modal
        // dialog; the dialog's own event loop then fires it.
        QTimer::singleShot(0, [index] {
            auto* dialog = qobject_cast<CSelectPartsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (index < 0) {
                QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
                return;
            }
            // Selects the cell by clicking its centre, then confirms.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->CellRect(index).center());
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        Command(CPondrelView::kFigurePartCommand);
    }

    // Declared before the opener that writes to it, so it is still alive when the opener is
    // destroyed.
    std::vector<QString> dialogMessages;
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { dialogMessages.push_back(text); }};
};

// Places a polygon, a closed Bezier curve and an open one in turn, and checks class, points, size,
// colours and the single undo point.
TEST_F(FigurePartInsertTest, APickedShapeIsPlacedWithOneClickAsABoxEditedPart)
{
    // The last point repeats the first. The x values run from 8 to 248, which gives the expected
    // width of 240.
    const std::vector<POINT> heart = {{128, 240}, {8, 152},   {8, 16},   {128, 56},
                                      {248, 16},  {248, 152}, {128, 240}};
    WriteLibrary(
        WriteFigurePartsFile({Shape(0, 1, {{0, 0}, {256, 0}, {128, 256}, {0, 0}}), Shape(1, 1, heart),
                              Shape(1, 0, {{0, 0}, {0, 128}, {256, 128}, {256, 256}})}));
    EXPECT_EQ(State(CPondrelView::kFigurePartCommand), std::make_pair(true, false));
    // The polygon is written with four points but has three as a part, as its closing point
    // repeats the first. Both curves report seven points, though the open one is written with
    // four.
    const struct
    {
        int index;
        const char* className;
        int points;
        int closed;
        double width; // of the shape's points in the library's space
    } cases[] = {
        {0, "CKxPolyParts", 3, 1, 256}, {1, "CKxBezierParts", 7, 1, 240}, {2, "CKxBezierParts", 7, 0, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        page->DeleteAll();
        Context().ClearUndoLists();
        Pick(c.index);
        // The pick has only armed the tool; the page stays empty until the click.
        ASSERT_EQ(Manager().GetToolKind(), CKxToolManager::kPoint);
        EXPECT_TRUE(page->GetParts().empty());
        Click(DPoint{400, 600});
        ASSERT_EQ(page->GetParts().size(), 1u);
        CKxParts* part = Front();
        EXPECT_STREQ(part->GetRuntimeClass().name, c.className);
        EXPECT_EQ(part->GetPointCount(), c.points);
        EXPECT_EQ(page->GetSelection(), CKxPartList{part});
        EXPECT_EQ(Context().GetUndoCount(), 1);
        // Centred on the click, at the size of the library's 256-unit space, with the document's line and
        // fill.
        const DRect box = Bounds(part);
        // The centre passes through window pixels and gets a tolerance of two of them, while the
        // width does not depend on the click and must match to 1e-6.
        EXPECT_NEAR((box.left + box.right) / 2, 400, 2 * kPixel);
        EXPECT_NEAR((box.top + box.bottom) / 2, 600, 2 * kPixel);
        EXPECT_NEAR(box.right - box.left, c.width, 1e-6);
        LINE_STYLE line{};
        ASSERT_TRUE(part->GetAttribute(KXATTR_LINE, &line, 0));
        EXPECT_EQ(line.color, 0x123456u);
        if (auto* polygon = dynamic_cast<CKxPolyParts*>(part)) {
            EXPECT_EQ(polygon->m_bLibraryShape, 1);
            EXPECT_EQ(polygon->m_bClosed, c.closed);
            EXPECT_EQ(polygon->m_fill.color, 0x00FF00u);
        } else {
            auto* bezier = dynamic_cast<CKxBezierParts*>(part);
            ASSERT_NE(bezier, nullptr);
            EXPECT_EQ(bezier->m_bLibraryShape, 1);
            EXPECT_EQ(bezier->m_bClosed, c.closed);
            EXPECT_EQ(bezier->GetSegmentCount(), 1);
        }
        // Edited by its box: eight handles, not its anchors.
        EXPECT_EQ(part->GetHandleCount(&Context()), 8);
    }
}

// Tries a missing library, a cancelled dialog and a shape that makes no part. The page stays empty
// each time.
TEST_F(FigurePartInsertTest, CancelOrAnUnreadableLibraryMakesNoPart)
{
    // No library has been written yet, so no selection dialog opens and Pick is not needed.
    Command(CPondrelView::kFigurePartCommand);
    EXPECT_EQ(dialogMessages, std::vector<QString>{QStringLiteral("図形部品ファイルを読み込めません！")});
    EXPECT_EQ(messages, std::vector<std::string>{"図形部品を読み込めません"});
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);

    WriteLibrary(WriteFigurePartsFile({Shape(0, 1, {{0, 0}, {256, 0}, {128, 256}, {0, 0}})}));
    Pick(-1);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    // A shape that makes no valid part: a Bezier curve of five points.
    WriteLibrary(WriteFigurePartsFile({Shape(1, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}})}));
    // The count of points in a chain of cubic curves is 3n + 1, such as 4 or 7, so five fit none.
    Pick(0);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);
    EXPECT_TRUE(page->GetParts().empty());
    // The list was not cleared in between: the one message is from the missing library, and
    // neither the cancel nor the bad shape added another.
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
