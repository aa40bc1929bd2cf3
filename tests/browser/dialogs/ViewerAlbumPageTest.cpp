// The album page: its tree, the thumbnail grid, selection, preview and splitter.
#include "browser/dialogs/ViewerAlbumPage.h"

#include "browser/AlbumContent.h"
#include "browser/dialogs/AlbumTestContent.h"
#include "browser/dialogs/ViewerSheet.h"
#include "platform/profile/Profile.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/ScrollBar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace albumtest;

// Gives each test a temporary folder with its own profile and an illust folder of three albums,
// two of them under one category. The sheet is shown without a modal loop, so a test can hold it,
// send events to its page and read the grid directly.
class ViewerAlbumPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Replaces the profile of the whole process with a new file, so stored album paths and
        // splitter positions do not carry over between tests.
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
        // 猫 and 犬 share the category 動物, while 花 is an album at the top level. The fourth field is
        // the folder that holds the album's package.
        WriteIndex(Content("Illust.idx"), {"動物,猫,,cats,1", "動物,犬,,dogs,1", "花,,,flowers,1"});
        WritePackage(Content("cats/Thumbs.mh3"), Names(12));
        WritePackage(Content("dogs/Thumbs.mh3"), Names(3));
        WritePackage(Content("flowers/Thumbs.mh3"), {"rose.png", "tulip.png"});
        // Of the names in the packages, just rose.png gets a real file. tulip.png has a thumbnail
        // but no picture, which the preview test relies on.
        QImage rose(30, 20, QImage::Format_RGB32);
        rose.fill(Qt::red);
        ASSERT_TRUE(rose.save(Content("flowers/rose.png")));
    }

    QString Content(const char* name) const
    {
        return m_dir.filePath(QStringLiteral("illust/") + QString::fromUtf8(name));
    }
    // Stores the album and the slider position first, then creates the sheet, sets the page's
    // folder and index, and shows it. That order matters: the values have to be in place when the
    // page loads its tree. The callers note that position 25 gives thumbnails of 100 and position
    // 100 gives 250.
    std::unique_ptr<CViewerSheet> Shown(const char* albumPath, int sliderPos = 0)
    {
        platform::AppProfile().WriteProfileText("Viewer", "Illust_Album", QString::fromUtf8(albumPath));
        platform::AppProfile().WriteProfileInt("Viewer", "BrowsIllustThumbSizePos", sliderPos);
        auto sheet = std::make_unique<CViewerSheet>(33222, 1, 0);
        CViewerAlbumPage* page = sheet->AlbumPage();
        page->m_strContentFolder = m_dir.filePath(QStringLiteral("illust")).toStdString();
        page->m_strIndexFile = "Illust.idx";
        sheet->show();
        // Lets the layout and any queued work finish before the caller measures or clicks.
        QCoreApplication::processEvents();
        return sheet;
    }
    // Gives the middle of the cell's frame in page coordinates, the same ones the grid uses for
    // hit tests.
    static QPoint CellCentre(const CViewerAlbumPage& page, int index)
    {
        const RECT frame = page.Grid().CellFrame(index);
        return QPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    }
    static void Click(CViewerAlbumPage& page, int index, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&page, button, {}, CellCentre(page, index));
    }

    QTemporaryDir m_dir;
};

TEST(ThumbGrid, ScrollRangeFollowsEntriesColumnsAndFullRows)
{
    // Cells of 120 x 120 thumbnails are 132 x 148.
    const struct
    {
        int columns;
        int height;
        int entries;
        int rows;
        int fullRows;
        // When whole rows fit, this is the rows needed less the rows that fit: 7 entries in 1
        // column need 7 rows, 3 fit, so the range ends at 4. With a cut-off last row, 4 entries in
        // 2 columns need 2 rows and 2 fit fully, yet the maximum is 1.
        int maximum;
    } cases[] = {
        {1, 3 * 148, 3, 3, 3, 0},
        {1, 3 * 148, 4, 3, 3, 1},
        {1, 3 * 148, 7, 3, 3, 4},
        // The last row only partly shown (f = r - 1): c x f entries already scroll.
        {2, 2 * 148 + 80, 3, 3, 2, 0},
        {2, 2 * 148 + 80, 4, 3, 2, 1},
        {2, 2 * 148 + 80, 5, 3, 2, 1},
        {2, 2 * 148 + 80, 7, 3, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " entries " << c.entries);
        CThumbGrid grid;
        // The width needs 10 more than its columns, for the margins at the sides, while the height
        // is compared without any: 3 x 148 = 444 gives exactly 3 full rows.
        ASSERT_TRUE(grid.Layout(QRect(10, 10, c.columns * 132 + 10, c.height), c.entries, -1, true));
        EXPECT_EQ(grid.m_nColumns, c.columns);
        EXPECT_EQ(grid.m_nRows, c.rows);
        EXPECT_EQ(grid.m_nFullRows, c.fullRows);
        EXPECT_EQ(grid.m_nScrollMax, c.maximum);
    }
}

TEST(ThumbGrid, LayoutStartsAtTheFocusRowAndHitsOnlyFrames)
{
    CThumbGrid grid;
    grid.SetThumbSize(50, 50); // cells 62 x 78
    // 9 entries in 2 columns make 5 rows, of which 2 fit, so the maximum is 3. Entry 5 is in row 5
    // / 2 = 2, which becomes the scroll position, and that row starts with entry 2 x 2 = 4.
    ASSERT_TRUE(grid.Layout(QRect(0, 0, 2 * 62 + 10, 2 * 78), 9, 5, true));
    EXPECT_EQ(grid.m_nScrollMax, 3);
    EXPECT_EQ(grid.m_nScrollPos, 2);
    EXPECT_EQ(grid.m_nFirstShown, 4);
    // The same rectangle and count with the last argument false changes nothing and returns false.
    // The hits below still count from entry 4, although the focus passed here is 0.
    EXPECT_FALSE(grid.Layout(QRect(0, 0, 2 * 62 + 10, 2 * 78), 9, 0, false));
    // Origin (5, 5); the frame of a cell is 62 x 62, the label below it.
    const struct
    {
        // With entry 4 at the top left, the point (97, 35) is in column 1 of row 0 and gives 5.
        // The point (35, 75) is 70 below the origin, past the 62 high frame and in the label, so
        // it gives -1.
        QPoint point;
        int index;
    } hits[] = {{{6, 6}, 4},
                {{5 + 62 + 30, 5 + 30}, 5},
                {{5 + 30, 5 + 78 + 30}, 6},
                {{5 + 30, 5 + 70}, -1},
                {{5 + 2 * 62 + 2, 10}, -1},
                {{3, 3}, -1},
                {{5 + 62 + 30, 5 + 78 + 30}, 7}};
    for (const auto& hit : hits) {
        SCOPED_TRACE(testing::Message() << hit.point.x() << "," << hit.point.y());
        EXPECT_EQ(grid.HitTest(hit.point, 8), hit.index);
    }
    // A position past the end is clamped to the maximum, 3, and row 3 starts with entry 3 x 2 = 6.
    EXPECT_TRUE(grid.SetScrollPos(99));
    EXPECT_EQ(grid.m_nScrollPos, 3);
    EXPECT_EQ(grid.m_nFirstShown, 6);
}

// At width 100 a label may take 16 bytes in CP932, where a kana takes two. A longer name keeps at
// most 13 bytes plus the three dots. Nine kana are 18 bytes and are cut to six, 12 bytes; with a
// leading "a" the same six make exactly 13.
TEST(ThumbGrid, LabelsAreCutOnCharacterBoundaries)
{
    const std::string sixteen = "abcdefghijklmnop";
    const struct
    {
        std::string name; // UTF-8
        int width;
        std::string label;
    } cases[] = {
        {sixteen, 100, sixteen},
        {sixteen + "q", 100, "abcdefghijklm..."},
        // 13 bytes would split the seventh character: six are kept.
        {"あいうえおかきくけ", 100, "あいうえおか..."},
        {"aあいうえおかきくけ", 100, "aあいうえおか..."},
        {"あいうえおかきく", 100, "あいうえおかきく"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut counts CP932 bytes, so the name is converted before it and back after it. In
        // UTF-8 a kana takes three bytes and the limits would fall elsewhere.
        EXPECT_EQ(platform::ToUtf8(CThumbGrid::CutLabel(platform::FromUtf8(c.name), c.width)), c.label);
    }
}

TEST_F(ViewerAlbumPageTest, MultiSelectionKeepsTheClickOrderAndOkWaits)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown("動物,猫");
    CViewerAlbumPage& page = *sheet->AlbumPage();
    ASSERT_EQ(page.GetEntryCount(), 12);
    auto* multi = qobject_cast<QAbstractButton*>(sheet->GetControl(CViewerSheet::kMultiSelect));
    QTest::mouseClick(multi, Qt::LeftButton);
    ASSERT_TRUE(sheet->m_bMultiSelect);
    // Not in index order, so a selection kept sorted would fail the comparison below.
    for (int index : {5, 2, 7})
        Click(page, index);
    EXPECT_EQ(page.Selection(), (std::vector<int>{5, 2, 7}));
    EXPECT_EQ(page.GetFocus(), 7);
    // A click on a selected entry takes it out, and the focus falls back to the last one still
    // selected, here 2.
    Click(page, 7);
    EXPECT_EQ(page.Selection(), (std::vector<int>{5, 2}));
    EXPECT_EQ(page.GetFocus(), 2);
    EXPECT_FALSE(sheet->GetControl(IDOK)->isEnabled());
    EXPECT_TRUE(sheet->GetControl(CViewerSheet::kDeselectAll)->isEnabled());
    // Called directly, since the disabled button would swallow a click. The page itself must
    // refuse to close the sheet while several entries are selected.
    page.OnOK();
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(static_cast<QAbstractButton*>(sheet->GetControl(CViewerSheet::kSelectAll)),
                      Qt::LeftButton);
    EXPECT_EQ(page.GetSelectedCount(), 12);
    // Leaving multi-selection clears what was selected; the next click then selects a single entry
    // and enables OK again.
    QTest::mouseClick(multi, Qt::LeftButton);
    EXPECT_EQ(page.GetSelectedCount(), 0);
    Click(page, 3);
    EXPECT_EQ(page.Selection(), (std::vector<int>{3}));
    EXPECT_TRUE(sheet->GetControl(IDOK)->isEnabled());
    EXPECT_EQ(sheet->GetResult(), ImagePicker::kFile);
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerAlbumPageTest, TheStoredAlbumPathReselectsItsAlbum)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown("動物,犬");
    CViewerAlbumPage& page = *sheet->AlbumPage();
    EXPECT_EQ(page.GetEntryCount(), 3);
    ASSERT_NE(page.Tree()->currentItem(), nullptr);
    EXPECT_EQ(page.Tree()->currentItem()->text(0), QStringLiteral("犬"));
    // An item's path is its texts from the top level down, joined by commas. This is the form in
    // which the profile stores the album.
    EXPECT_EQ(CViewerAlbumPage::ItemPath(page.Tree()->currentItem()), "動物,犬");
    sheet->EndDialog(IDCANCEL);

    // For a top-level album the stored path is just its name, without a comma.
    const std::unique_ptr<CViewerSheet> top = Shown("花");
    EXPECT_EQ(top->AlbumPage()->GetEntryCount(), 2);
    EXPECT_EQ(top->AlbumPage()->GetEntryLabel(0), "rose.png");
    top->EndDialog(IDCANCEL);
}

// A long album name deep in its categories is never cut: the tree scrolls sideways to it, and its tool
// tip tells it whole.
TEST_F(ViewerAlbumPageTest, ALongNestedAlbumNameScrollsSidewaysAndHasItsToolTip)
{
    // Written before Shown, as the page reads the index while the sheet is being opened. Here all
    // three name fields are filled, so the album sits two categories deep.
    WriteIndex(Content("Illust.idx"), {"動物,猫,,cats,1", "生き物,空想の生き物,ネコ科の猛獣とその仲間たち,dogs,1"});
    const std::unique_ptr<CViewerSheet> sheet = Shown("生き物,空想の生き物,ネコ科の猛獣とその仲間たち");
    QTreeWidget* tree = sheet->AlbumPage()->Tree();
    QTreeWidgetItem* item = tree->currentItem();
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text(0), QStringLiteral("ネコ科の猛獣とその仲間たち"));
    EXPECT_EQ(item->toolTip(0), item->text(0));
    EXPECT_EQ(item->parent()->toolTip(0), QStringLiteral("空想の生き物"));
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    // The whole name lies within the tree's view; one wider than the view shows from its start.
    const QRect shown = tree->visualItemRect(item);
    // The right end of the name: row start, icon and text width. The padding between them is left
    // out, so this is slightly less than what is drawn.
    const int end = shown.left() + tree->iconSize().width() + tree->fontMetrics().horizontalAdvance(item->text(0));
    EXPECT_GE(shown.left(), 0);
    // Font widths vary by system, so both outcomes are covered. A name that fits must end inside
    // the view; one that is too wide must start within one indentation of the left edge.
    if (end - shown.left() <= tree->viewport()->width())
        EXPECT_LE(end, tree->viewport()->width());
    else
        EXPECT_LE(shown.left(), tree->indentation());
    // The column has to be at least as wide as icon and name, or scrolling to the end would still
    // not reveal the whole name.
    EXPECT_GE(tree->columnWidth(0), end - shown.left());
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerAlbumPageTest, ACategoryShowsNoThumbnails)
{
    // A package in the current folder must not be taken for the category's.
    WritePackage(m_dir.filePath(QStringLiteral("Thumbs.mh3")), Names(4));
    // The current folder belongs to the whole process and is put back at the end of the test.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    const std::unique_ptr<CViewerSheet> sheet = Shown("動物,猫");
    CViewerAlbumPage& page = *sheet->AlbumPage();
    ASSERT_EQ(page.GetEntryCount(), 12);
    QTreeWidgetItem* category = page.Tree()->topLevelItem(0);
    ASSERT_EQ(category->text(0), QStringLiteral("動物"));
    page.Tree()->setCurrentItem(category);
    // A category has no folder of its own. Had the package in the current folder been read, the
    // count would be 4, and a grid left unchanged would still have 12.
    EXPECT_EQ(page.GetEntryCount(), 0);
    EXPECT_FALSE(page.ScrollBar()->isVisible());
    QDir::setCurrent(previous);
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerAlbumPageTest, TheSplitterIsRestoredOnceAndStoredWhenThePageGoes)
{
    platform::Profile& profile = platform::AppProfile();
    std::unique_ptr<CViewerSheet> first = Shown("花");
    const int template_ = first->AlbumPage()->Splitter()->geometry().left();
    const int treeWidth = first->AlbumPage()->Tree()->width();
    // Destroying the sheet is what writes the positions. With nothing stored beforehand, both keys
    // receive the template's position.
    first.reset();
    ASSERT_EQ(profile.GetProfileInt("Viewer", "BrowsIllustAlbumSplitterInitPos", -1), template_);
    ASSERT_EQ(profile.GetProfileInt("Viewer", "BrowsIllustAlbumSplitterPos", -1), template_);

    // Imitates a split moved by 40 in an earlier run. The next sheet must apply the difference to
    // the splitter and to the tree's width.
    profile.WriteProfileInt("Viewer", "BrowsIllustAlbumSplitterPos", template_ + 40);
    std::unique_ptr<CViewerSheet> sheet = Shown("花");
    CViewerAlbumPage& page = *sheet->AlbumPage();
    EXPECT_EQ(page.Splitter()->geometry().left(), template_ + 40);
    EXPECT_EQ(page.Tree()->width(), treeWidth + 40);
    // QRect::right() is the last column inside the splitter, so + 3 leaves a gap of two pixels
    // before the area.
    EXPECT_EQ(page.Area()->geometry().left(), page.Splitter()->geometry().right() + 3);
    // Once applied, the stored position is set back to the template's, so the offset is not
    // applied a second time. The real position is written again when the page goes, as checked at
    // the end.
    EXPECT_EQ(profile.GetProfileInt("Viewer", "BrowsIllustAlbumSplitterPos", -1), template_);
    // Later resizes keep the new split.
    sheet->resize(sheet->width() + 80, sheet->height());
    EXPECT_EQ(page.Splitter()->geometry().left(), template_ + 40);
    sheet.reset();
    EXPECT_EQ(profile.GetProfileInt("Viewer", "BrowsIllustAlbumSplitterPos", -1), template_ + 40);
}

TEST_F(ViewerAlbumPageTest, DraggingTheSplitterStaysWithinTheViewWidths)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown("花");
    CViewerAlbumPage& page = *sheet->AlbumPage();
    const QRect splitter = page.Splitter()->geometry();
    const int areaWidth = page.Area()->width();
    const QPoint start(splitter.left() + 1, splitter.center().y());
    QTest::mousePress(&page, Qt::LeftButton, {}, start);
    // Far past the right edge, so the splitter has to stop at its limit instead of following the
    // mouse.
    QTest::mouseMove(&page, start + QPoint(2000, 0));
    QTest::mouseRelease(&page, Qt::LeftButton, {}, start + QPoint(2000, 0));
    // The area keeps the minimum view width (the template's tree width).
    EXPECT_EQ(page.Area()->width(), 150);
    // The area's right edge stays put, so the splitter moves by what the area loses: an area 400
    // wide shrinking to 150 would move it by 250.
    EXPECT_EQ(page.Splitter()->geometry().left(), splitter.left() + areaWidth - 150);
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerAlbumPageTest, APreviewReplacesTheGridUntilClickedAway)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown("花");
    CViewerAlbumPage& page = *sheet->AlbumPage();
    // A right click opens the preview. Meanwhile the tree is disabled, so the album cannot change
    // underneath it, and the preview button's text becomes the way back to the list.
    Click(page, 0, Qt::RightButton);
    ASSERT_TRUE(page.IsPreviewShown());
    EXPECT_FALSE(page.Tree()->isEnabled());
    EXPECT_EQ(static_cast<QPushButton*>(sheet->GetControl(CViewerSheet::kPreview))->text(),
              QStringLiteral("一覧"));
    // The page is painted into an image so that pixels can be checked without a screen. The centre
    // is red because rose.png is filled with red.
    QImage shown(page.size(), QImage::Format_RGB32);
    page.render(&shown);
    const QRect area = page.Area()->geometry();
    EXPECT_EQ(QColor(shown.pixel(area.center())), QColor(Qt::red));
    QTest::mouseClick(&page, Qt::LeftButton, {}, area.center());
    EXPECT_FALSE(page.IsPreviewShown());
    EXPECT_TRUE(page.Tree()->isEnabled());
    // Both entries fit: the bar stays hidden.
    EXPECT_FALSE(page.ScrollBar()->isVisible());

    // An entry whose file is nowhere: No to the disc question leaves the grid.
    QStringList questions;
    // Stands in for the question box: it records the text and answers No by returning false. The
    // replacement ends with this object's scope.
    DialogOpeners::ScopedQuestionOpener no([&questions](QWidget*, const QString& text) {
        questions << text;
        return false;
    });
    Click(page, 1, Qt::RightButton);
    EXPECT_FALSE(page.IsPreviewShown());
    // Comparing the whole list also proves that the question was asked exactly once.
    EXPECT_EQ(questions, QStringList{QStringLiteral("ペルノバ２のDisc1をセットしてください。")});
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerAlbumPageTest, GridPaintsSelectedFramesAndLabels)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown("花", 25); // thumbnails of 100 x 100
    CViewerAlbumPage& page = *sheet->AlbumPage();
    Click(page, 1);
    QImage shown(page.size(), QImage::Format_RGB32);
    page.render(&shown);
    const RECT selected = page.Grid().CellFrame(1);
    const RECT plain = page.Grid().CellFrame(0);
    // Three pixels inside the frame lies between its border and the thumbnail: cyan for the
    // selected cell, white for the other. The corner pixel belongs to the black border.
    EXPECT_EQ(QColor(shown.pixel(selected.left + 3, selected.top + 3)), QColor(0, 255, 255));
    EXPECT_EQ(QColor(shown.pixel(selected.left, selected.top)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(plain.left + 3, plain.top + 3)), QColor(Qt::white));
    // The label row under the box holds dark text.
    int dark = 0;
    // The thumbnail ends 6 above the frame's bottom, and the rows read lie 4 to 19 below that.
    // With a frame bottom of 117 they are 115 to 130.
    for (int y = plain.bottom - 6 + 4; y < plain.bottom - 6 + 20; ++y) {
        for (int x = plain.left + 6; x < plain.right - 6; ++x)
            dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    }
    // The count is a low threshold, because the exact shape of the letters depends on the
    // installed font.
    EXPECT_GT(dark, 10);
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerAlbumPageTest, TheWheelAndTheBarScrollByRows)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown("動物,猫", 100); // thumbnails of 250 x 250
    CViewerAlbumPage& page = *sheet->AlbumPage();
    ASSERT_TRUE(page.ScrollBar()->isVisible());
    const int columns = page.Grid().m_nColumns;
    const QPoint inside = page.Area()->geometry().center();
    // An angle delta of -120 is one notch towards the user, which has to move the grid by one row.
    QWheelEvent down(inside, page.mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&page, &down);
    EXPECT_EQ(page.Grid().m_nScrollPos, 1);
    // Scrolling goes by whole rows, so after one step the first entry shown is the one that began
    // row 1.
    EXPECT_EQ(page.Grid().m_nFirstShown, columns);
    EXPECT_EQ(page.ScrollBar()->value(), 1);
    // Works in the other direction: the wheel moved the bar through the grid, and here the bar's
    // End key has to move the grid to its last position.
    QTest::keyClick(page.ScrollBar(), Qt::Key_End);
    EXPECT_EQ(page.Grid().m_nScrollPos, page.Grid().m_nScrollMax);
    sheet->EndDialog(IDCANCEL);
}

} // namespace
