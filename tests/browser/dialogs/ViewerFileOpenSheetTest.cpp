// The document browser: its listing, selection and OK, the preview size, the remembered window and
// splitter, and the template search.
#include "browser/dialogs/ViewerFileOpenSheet.h"

#include "browser/DocumentFileTestSupport.h"
#include "browser/dialogs/BookmarkGroup.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "support/MountTableFake.h"
#include "support/ModalTestSupport.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/SliderCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>

namespace {

using doctestfile::DibBytes;
using doctestfile::LeadingFields;

// Caption id given to each sheet built here; the cancel test expects it to come out as the window
// title 開く.
constexpr int kOpenCaption = 33237;

// Each test gets its own temporary folder holding the profile file, the listed folder and a fake
// mount table, so stored positions and bookmarks do not carry over from one test to the next.
class ViewerFileOpenSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        // The profile is one object for the whole application. Replacing it here makes the sheet
        // start from an empty file unless the test writes values first.
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
        folder = Mkdir(QStringLiteral("docs"));
        volumes = mounts.MakeList();
    }

    // mkpath also creates missing parents and accepts a folder that already exists, so
    // "program/Template" works in one call and asking twice for the same folder does no harm.
    QString Mkdir(const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // ASSERT in a helper only leaves the helper: the test is marked failed but runs on. The file
    // is closed, and so flushed, when the QFile goes out of scope.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A document in the listed folder whose one preview is a w x h picture.
    void Document(const QString& name, int w = 24, int h = 16) const
    {
        Write(QDir(folder).filePath(name), LeadingFields({DibBytes(w, h, 24)}));
    }

    // Builds a modeless sheet over the fixture's folders. Values read on opening must be in the
    // profile before this call, and a test that checks what is stored has to close the sheet with
    // reject() first.
    std::unique_ptr<CViewerFileOpenSheet> Shown()
    {
        auto sheet = std::make_unique<CViewerFileOpenSheet>(kOpenCaption, nullptr, 0, *volumes, nullptr);
        // Both folders are set before show(), because the tests expect the listing to be ready as
        // soon as Shown() returns.
        sheet->Page().m_strFolder = folder.toStdString();
        sheet->Page().m_strProgramFolder = Mkdir(QStringLiteral("program")).toStdString();
        sheet->show();
        return sheet;
    }
    // Returns bare file names in the page's own order, so comparing the result checks the sorting
    // as well as the content.
    static QStringList Names(const CViewerFileOpenPage& page)
    {
        QStringList names;
        for (const DocumentEntry& entry : page.Entries())
            names << QFileInfo(entry.path).fileName();
        return names;
    }
    // Turns an entry index into a point to click. The index is taken relative to the first visible
    // entry, then split into column and row: with 3 columns and entry 3 first, entry 7 gives shown
    // = 4, column 1, row 1. An entry before the first visible one would give a negative position.
    static QPoint EntryPoint(const CViewerFileOpenPage& page, int index)
    {
        const DocumentGrid& grid = page.Grid();
        const int shown = index - grid.FirstVisible();
        return grid.ImageBox(shown % grid.Columns(), shown / grid.Columns()).center();
    }
    static bool OkEnabled(const CViewerFileOpenSheet& sheet) { return sheet.GetControl(IDOK)->isEnabled(); }
    platform::Profile& Profile() { return platform::AppProfile(); }

    QTemporaryDir m_dir;
    QString folder;
    // Declared before volumes, so the list made from this table is destroyed before the table is.
    MountTableFake mounts;
    std::unique_ptr<platform::VolumeList> volumes;
};

// Five files are written and three are expected: the extension is matched whatever its case, the
// .pvt stays out of a plain folder listing, and the file cut to 60 bytes is left out too.
TEST_F(ViewerFileOpenSheetTest, TheFolderListsItsDocumentsWithTheirFirstAcceptedPreview)
{
    Document(QStringLiteral("b.pv2"));
    Document(QStringLiteral("A.PV2"));
    Document(QStringLiteral("card.pvt"));
    Write(QDir(folder).filePath(QStringLiteral("short.pv2")), LeadingFields({DibBytes(8, 8, 24)}).left(60));
    // A compressed first preview is passed over for the second.
    Write(QDir(folder).filePath(QStringLiteral("c.pv2")),
          LeadingFields({QByteArray(), DibBytes(30, 20, 8, BI_RLE8), DibBytes(40, 10, 8)}));
    auto sheet = Shown();
    const CViewerFileOpenPage& page = sheet->Page();
    ASSERT_EQ(Names(page), (QStringList{"A.PV2", "b.pv2", "c.pv2"}));
    // Entry 2 is c.pv2. Its first preview is empty and its second, 30 x 20, is RLE8, so the size
    // must come from the third one.
    EXPECT_EQ(page.GetEntryThumbSize(2), QSize(40, 10));
    EXPECT_EQ(page.GetEntryLabel(0), "A");
    // Listing a folder selects nothing; -1 stands for no current entry.
    EXPECT_EQ(page.GetCurrentEntry(), -1);
    EXPECT_EQ(page.GetRememberedFolder(), folder.toStdString());
    sheet->reject();
}

// Follows OK through no selection, a click, a change of folder and a double click. The page holds
// the choice while the sheet is open, and the sheet has a path of its own to read after it closes.
TEST_F(ViewerFileOpenSheetTest, OkFollowsTheSelectionAndADoubleClickChoosesTheDocument)
{
    Document(QStringLiteral("a.pv2"));
    Document(QStringLiteral("b.pv2"));
    auto sheet = Shown();
    CViewerFileOpenPage& page = sheet->Page();
    ASSERT_EQ(page.GetEntryCount(), 2);
    EXPECT_FALSE(OkEnabled(*sheet));

    // A click beside the pictures selects nothing; one on a picture selects it.
    QTest::mouseClick(&page, Qt::LeftButton, {}, page.Area()->geometry().bottomRight() - QPoint(3, 3));
    EXPECT_FALSE(OkEnabled(*sheet));
    // The click goes to the page itself, so the point has to be in the page's coordinates.
    QTest::mouseClick(&page, Qt::LeftButton, {}, EntryPoint(page, 1));
    EXPECT_TRUE(OkEnabled(*sheet));
    EXPECT_EQ(page.m_strChosenPath, QDir(folder).filePath(QStringLiteral("b.pv2")).toStdString());
    EXPECT_TRUE(page.IsEntrySelected(1));

    // Another folder keeps the choice and OK until the next click.
    const QString other = Mkdir(QStringLiteral("other"));
    page.SetFolderAndList(other.toStdString());
    // The new folder is empty, so the choice checked next can only be the one kept from before.
    EXPECT_EQ(page.GetEntryCount(), 0);
    EXPECT_TRUE(OkEnabled(*sheet));
    EXPECT_EQ(page.m_strChosenPath, QDir(folder).filePath(QStringLiteral("b.pv2")).toStdString());
    // The first folder is listed again, since the double click needs entry 0 to be a.pv2.
    page.SetFolderAndList(folder.toStdString());

    // The double click must both select and accept: the earlier choice was b.pv2, and the sheet
    // has to end up with a.pv2 without OK being pressed.
    QTest::mouseDClick(&page, Qt::LeftButton, {}, EntryPoint(page, 0));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->m_strChosenPath, QDir(folder).filePath(QStringLiteral("a.pv2")).toStdString());
}

// Runs the sheet modally twice, once ended by the Cancel button and once by closing the window. A
// picture is clicked first, so the empty result shows that a selection alone is not handed out.
TEST_F(ViewerFileOpenSheetTest, CancelAndTheCloseBoxChooseNothing)
{
    Document(QStringLiteral("a.pv2"));
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        CViewerFileOpenSheet sheet(kOpenCaption, nullptr, 0, *volumes, nullptr);
        sheet.Page().m_strFolder = folder.toStdString();
        // Registered before exec(), which blocks until the sheet ends. The callback runs while the
        // sheet is up and must close it on either branch, or exec() would not return.
        modaltest::WhenShown<CViewerFileOpenSheet>([this, closeBox](CViewerFileOpenSheet& shown) {
            CViewerFileOpenPage& page = shown.Page();
            EXPECT_FALSE(shown.HelpButton()->isVisible());
            // With an empty listing there is no cell to click, so the click is skipped and the
            // sheet can still be closed.
            if (page.GetEntryCount() > 0)
                QTest::mouseClick(&page, Qt::LeftButton, {}, EntryPoint(page, 0));
            if (closeBox)
                shown.close();
            else
                QTest::mouseClick(static_cast<QPushButton*>(shown.GetControl(IDCANCEL)), Qt::LeftButton);
        });
        EXPECT_EQ(sheet.exec(), QDialog::Rejected);
        EXPECT_TRUE(sheet.m_strChosenPath.empty());
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("開く"));
    }
}

// The cell side follows from the slider position as 50 + 2 x position: 0 gives 50, 50 gives 150
// and 100 gives 250. Stored positions outside 0 to 100, here -1 and 101, count as 0 and are stored
// back as 0.
TEST_F(ViewerFileOpenSheetTest, TheSliderSetsTheCellSizeAndIsStoredBack)
{
    struct Case
    {
        int stored;
        int cell;
        int storedBack;
    };
    for (const Case& c :
         {Case{-1, 50, 0}, Case{101, 50, 0}, Case{100, 250, 100}, Case{0, 50, 0}, Case{50, 150, 50}}) {
        SCOPED_TRACE(c.stored);
        // Written before the sheet is made, as the stored position is taken over on opening.
        Profile().WriteProfileInt("Viewer", "BrowsFileOpenThumbSizePos", c.stored);
        auto sheet = Shown();
        EXPECT_EQ(sheet->m_nCellWidth, c.cell);
        EXPECT_EQ(sheet->m_nCellHeight, c.cell);
        EXPECT_EQ(sheet->Page().PreviewWidth(), c.cell);
        sheet->reject();
        // The default of -5 is not among the expected values, so a missing entry cannot pass for a
        // stored one.
        EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsFileOpenThumbSizePos", -5), c.storedBack);
    }

    // Moving the slider resizes the page's previews.
    Profile().WriteProfileInt("Viewer", "BrowsFileOpenThumbSizePos", 50);
    auto sheet = Shown();
    sheet->Slider()->setFocus();
    // End takes the slider to its highest position, 100, and Home to 0, so the previews reach both
    // limits of the range.
    QTest::keyClick(sheet->Slider(), Qt::Key_End);
    EXPECT_EQ(sheet->Page().PreviewWidth(), 250);
    QTest::keyClick(sheet->Slider(), Qt::Key_Home);
    EXPECT_EQ(sheet->Page().PreviewWidth(), 50);
    sheet->reject();
    EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsFileOpenThumbSizePos", -5), 0);
}

// Three numbers are not a full rectangle and must be ignored, so the first sheet opens at its
// natural size. That size is kept as the lower limit and as the base for a valid rectangle in the
// second half.
TEST_F(ViewerFileOpenSheetTest, TheWindowComesBackWhereItWasAndNeverGetsSmallerThanAtFirst)
{
    QSize smallest;
    {
        Profile().WriteProfileString("Viewer", "BrowsFileOpenWnd", "1,2,3");
        auto sheet = Shown();
        EXPECT_NE(sheet->frameGeometry().topLeft(), QPoint(1, 2));
        smallest = sheet->size();
        EXPECT_EQ(sheet->minimumSize(), smallest);
        // Qt holds a resize to the minimum size, so asking for 100 pixels less leaves the window
        // as it was.
        sheet->resize(smallest - QSize(100, 100));
        EXPECT_EQ(sheet->size(), smallest);
        // The column keeps its distance to the right edge as the window grows.
        QWidget* slider = sheet->GetControl(CThumbSizeBox::kSliderId);
        // Measured from the right edge: if the window grows by 120, the slider must move right by
        // 120 for the gap to stay equal.
        const int gap = sheet->width() - slider->geometry().left();
        sheet->resize(smallest + QSize(120, 40));
        EXPECT_EQ(sheet->width() - slider->geometry().left(), gap);
        sheet->reject();
    }
    const QRect wanted(QPoint(30, 20), smallest + QSize(50, 40));
    // The four numbers are left, top, right and bottom, with right and bottom just past the
    // window. They are computed as left + width because QRect::right() is one less: left 30 and
    // width 400 give 430, not 429.
    Profile().WriteProfileString("Viewer", "BrowsFileOpenWnd",
                                 QStringLiteral("%1,%2,%3,%4")
                                     .arg(wanted.left())
                                     .arg(wanted.top())
                                     .arg(wanted.left() + wanted.width())
                                     .arg(wanted.top() + wanted.height())
                                     .toStdString());
    auto sheet = Shown();
    // Compares the outer frame with a rectangle built from the inner size, so it holds where the
    // platform draws no frame around the window. The size is above the minimum, so it is not held
    // back.
    EXPECT_EQ(sheet->frameGeometry(), wanted);
    sheet->reject();
}

TEST_F(ViewerFileOpenSheetTest, AStoredSplitterIsAppliedOnceAndThePreviewsKeep160Pixels)
{
    Profile().WriteProfileInt("Viewer", "BrowsFileOpenFolderSplitterPos", 200);
    {
        auto sheet = Shown();
        EXPECT_EQ(sheet->Page().Splitter()->geometry().left(), 200);
        // Opening with a stored position leaves both values equal. The defaults of -1 match too,
        // but the bar's place was checked on its own above.
        EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsFileOpenFolderSplitterInitPos", -1),
                  Profile().GetProfileInt("Viewer", "BrowsFileOpenFolderSplitterPos", -1));
        // Widening the window lays the page out again; the bar must stay at 200 instead of being
        // placed anew.
        sheet->resize(sheet->size() + QSize(10, 0));
        EXPECT_EQ(sheet->Page().Splitter()->geometry().left(), 200);
        sheet->reject();
    }
    // Closing stores where the bar stood.
    EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsFileOpenFolderSplitterPos", -1), 200);

    // Far beyond the window's width, so the position has to be pulled back until the previews keep
    // their 160 pixels.
    Profile().WriteProfileInt("Viewer", "BrowsFileOpenFolderSplitterPos", 5000);
    auto sheet = Shown();
    EXPECT_GE(sheet->Page().Area()->width(), 160);
    sheet->reject();
}

TEST_F(ViewerFileOpenSheetTest, TheCurrentFolderIsBookmarkedAndABookmarkListsItsFolder)
{
    Document(QStringLiteral("a.pv2"));
    const QString other = Mkdir(QStringLiteral("other"));
    Write(QDir(other).filePath(QStringLiteral("x.pv2")), LeadingFields({DibBytes(9, 5, 24)}));
    auto sheet = Shown();
    CViewerFileOpenPage& page = sheet->Page();
    CBookmarkGroup& bookmarks = *page.BookmarkGroup();
    QTest::mouseClick(bookmarks.AddButton(), Qt::LeftButton);
    EXPECT_EQ(Profile().GetProfileInt("Bookmarks", "Count", 0), 1);
    EXPECT_EQ(Profile().GetProfileText("Bookmarks", "Bookmark1"), folder);

    // The second bookmark is written straight into the profile, which the group does not notice,
    // so Fill() is needed before the combo box shows it.
    Profile().WriteProfileInt("Bookmarks", "Count", 2);
    Profile().WriteProfileText("Bookmarks", "Bookmark2", other);
    bookmarks.Fill();
    ASSERT_EQ(bookmarks.Items(), (QStringList{folder, other}));
    // Qt emits activated only for a user's choice, not for an index set in code, so the signal is
    // sent by hand. Index 1 is the second item, the other folder.
    emit bookmarks.Combo()->activated(1);
    EXPECT_EQ(page.GetRememberedFolder(), other.toStdString());
    EXPECT_EQ(Names(page), QStringList{"x.pv2"});
    sheet->reject();
    // The sheet is closed and destroyed before the profile is read, so the value is what remains
    // after it has gone.
    sheet.reset();
    // The folder jumped to is where the next browser starts.
    EXPECT_EQ(Profile().GetProfileText("Viewer", "File_Folder"), other);
}

// Adds a disc and the template button to the fixture; the folders and the sheet are built as in
// the base class.
class TemplateSearchTest : public ViewerFileOpenSheetTest
{
protected:
    // An optical volume mounted at disc.
    void MountDisc(const QString& disc)
    {
        // The entry is added after the volume list was made and without a Refresh() call, so the
        // tests count on the template search seeing the mount by itself.
        mounts.Mounts().push_back(platform::MountEntry{"iso9660", "/dev/sr0", disc.toStdString(), "ro", ""});
    }
    QPushButton* Button(const CViewerFileOpenSheet& sheet) const { return sheet.Page().TemplateButton(); }
};

TEST_F(TemplateSearchTest, TheProgramFoldersTemplatesAreListedWithTheDocumentsThere)
{
    Document(QStringLiteral("mine.pv2"));
    auto sheet = Shown();
    // Created after the sheet is already open, so the templates have to be looked up when the
    // button is clicked, not when the sheet starts.
    const QString templates = Mkdir(QStringLiteral("program/Template"));
    Write(QDir(templates).filePath(QStringLiteral("Card.pvt")), LeadingFields({DibBytes(9, 5, 24)}));
    Write(QDir(templates).filePath(QStringLiteral("Sample.pv2")), LeadingFields({DibBytes(9, 5, 24)}));
    CViewerFileOpenPage& page = sheet->Page();
    EXPECT_EQ(Button(*sheet)->text(), QStringLiteral("テンプレートを開く(&T)"));
    QTest::mouseClick(Button(*sheet), Qt::LeftButton);
    EXPECT_TRUE(page.IsTemplateMode());
    // Template mode takes .pvt files as well as .pv2, unlike the plain folder listing.
    EXPECT_EQ(Names(page), (QStringList{"Card.pvt", "Sample.pv2"}));
    EXPECT_EQ(Button(*sheet)->text(), QStringLiteral("テンプレートを閉じる(&T)"));

    // Choosing a template hands its path out like a document's.
    QTest::mouseClick(&page, Qt::LeftButton, {}, EntryPoint(page, 0));
    EXPECT_EQ(page.m_strChosenPath, QDir(templates).filePath(QStringLiteral("Card.pvt")).toStdString());

    // The same button ends the mode and brings back the folder listed before.
    QTest::mouseClick(Button(*sheet), Qt::LeftButton);
    EXPECT_FALSE(page.IsTemplateMode());
    EXPECT_EQ(Names(page), QStringList{"mine.pv2"});
    EXPECT_EQ(Button(*sheet)->text(), QStringLiteral("テンプレートを開く(&T)"));
    sheet->reject();
}

TEST_F(TemplateSearchTest, WithoutThemTheDiscIsAskedForUntilFoundOrRefused)
{
    Document(QStringLiteral("mine.pv2"));
    const QString disc = Mkdir(QStringLiteral("disc"));
    auto sheet = Shown();
    CViewerFileOpenPage& page = sheet->Page();

    // No: nothing changes.
    {
        int asked = 0;
        // The opener answers in place of a real message box for as long as this object lives. The
        // inner block ends it before the second answer is installed.
        DialogOpeners::ScopedQuestionOpener answer([&asked](QWidget*, const QString& text) {
            EXPECT_EQ(
                text,
                QStringLiteral("テンプレートデータが見つかりません。\nペルノバ２のCDをセットしてください。"));
            ++asked;
            // False stands for No: the search gives up after one question and leaves the listing
            // alone.
            return false;
        });
        QTest::mouseClick(Button(*sheet), Qt::LeftButton);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(page.IsTemplateMode());
        EXPECT_EQ(Names(page), QStringList{"mine.pv2"});
    }

    // A disc without templates, then Yes after it is replaced by one with them.
    MountDisc(disc);
    int asked = 0;
    // The callback plays the user changing the disc: it creates the Template folder and then
    // answers Yes, so the repeated search succeeds. The count of 1 shows that the question comes
    // once before the find and not again after it.
    DialogOpeners::ScopedQuestionOpener answer([&](QWidget*, const QString&) {
        ++asked;
        const QString templates = QDir(disc).filePath(QStringLiteral("Template"));
        QDir().mkpath(templates);
        Write(QDir(templates).filePath(QStringLiteral("Flyer.PVT")), LeadingFields({DibBytes(9, 5, 24)}));
        return true;
    });
    QTest::mouseClick(Button(*sheet), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(page.IsTemplateMode());
    EXPECT_EQ(Names(page), QStringList{"Flyer.PVT"});
    sheet->reject();
}

TEST_F(ViewerFileOpenSheetTest, ANameTheCellCutsShowsWholeInATipOverTheEntry)
{
    const QString longName = QStringLiteral("名刺 ショップカード 8面 縦 (91x55mm)");
    Document(QStringLiteral("a.pv2"));
    Document(longName + QStringLiteral(".pv2"));
    auto sheet = Shown();
    CViewerFileOpenPage& page = sheet->Page();
    ASSERT_EQ(page.GetEntryCount(), 2);
    // Sends the help event directly instead of waiting for the mouse to rest, and returns the
    // visible tip's text, or an empty string if none is up.
    const auto tipOver = [&page](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, page.mapToGlobal(point));
        QApplication::sendEvent(&page, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The short name fits its cell and needs no tip. It is asked first, while no earlier tip can
    // still be showing.
    EXPECT_EQ(tipOver(EntryPoint(page, 0)), QString());
    // Over the picture and over the cut label below it.
    EXPECT_EQ(tipOver(EntryPoint(page, 1)), longName);
    const DocumentGrid& grid = page.Grid();
    const QRect box = grid.ImageBox(1 % grid.Columns(), 1 / grid.Columns());
    // Eight pixels below the picture box lies the label, which must give the same tip as the
    // picture.
    EXPECT_EQ(tipOver(QPoint(box.center().x(), box.bottom() + 8)), longName);
    // The tip is shared by the whole application, so it is hidden before the test ends.
    QToolTip::hideText();
    sheet->reject();
}

} // namespace
