// Illustrations chosen in the album page reach the layout view as parts.
#include "app/ImageOpenersInstall.h"
#include "app/PondrelView.h"
#include "browser/dialogs/AlbumTestContent.h"
#include "browser/dialogs/ViewerAlbumPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "edit/ImageChooser.h"
#include "edit/LayoutViewFixture.h"
#include "parts/KxImageParts.h"
#include "parts/KxWmfParts.h"
#include "support/MetafileBuilder.h"
#include "support/ModalTestSupport.h"
#include "ui/AppHelp.h"
#include "ui/DialogOpeners.h"
#include "ui/HelpWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace albumtest;
using namespace layouttest;

// Fixture that writes a content folder with one album of two entries, points the program folder at
// it, and installs the image openers. A test runs a command of the view, works the modal sheet
// from a queued handler, and then looks at the parts that reached page.
class AlbumInsertTest : public LayoutViewFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because view and services are used just below.
        LayoutViewFixture::SetUp();
        ASSERT_TRUE(m_content.isValid());
        // The value goes into the profile before ReloadOptions, so that the view finds it when it
        // reads its options again.
        platform::AppProfile().WriteProfileInt("Config", "Undo", 10);
        view->ReloadOptions();
        services.programFolder = m_content.path().toStdString();
        // The first field names the album and the fourth its folder under illust. The two empty
        // fields leave the album at the top level of the tree.
        WriteIndex(Path("illust/Illust.idx"), {"素材,,,clip,1"});
        // The order of names fixes the indices passed to InsertEntry: 0 is star.png and 1 is
        // shape.wmf. The package holds thumbnails, so the files themselves are written separately
        // below.
        WritePackage(Path("illust/clip/Thumbs.mh3"), {"star.png", "shape.wmf"});
        // Width and height differ, so a part with its sides swapped would fail the size checks.
        QImage star(37, 23, QImage::Format_ARGB32);
        star.fill(QColor(255, 200, 0, 128));
        ASSERT_TRUE(star.save(Path("illust/clip/star.png")));
        const mftest::Bytes shape = mftest::Wmf()
                                        .Brush(mftest::Rgb(0, 0, 255))
                                        .Select(0)
                                        .Rectangle(0, 0, 400, 400)
                                        .Placeable(0, 0, 400, 400, 1000);
        WriteFile(Path("illust/clip/shape.wmf"), std::string(shape.begin(), shape.end()));
        InstallImageOpeners();
    }
    // Picker() gives a reference to shared state. The factory saved at construction is put back so
    // that later tests do not inherit the installed one.
    void TearDown() override { CImageChooser::Picker() = m_previous; }

    QString Path(const char* name) const { return m_content.filePath(QString::fromUtf8(name)); }
    // Runs the illustration command, double-clicking entry index in the sheet it opens.
    void InsertEntry(int index)
    {
        // The handler must be queued before Command, which does not return while the modal sheet
        // is open.
        modaltest::WhenShown<CViewerSheet>([index](CViewerSheet& sheet) {
            CViewerAlbumPage& page = *sheet.AlbumPage();
            ASSERT_EQ(page.GetEntryCount(), 2);
            const RECT frame = page.Grid().CellFrame(index);
            const QPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
            // The page handles the mouse for its grid, so the click goes to the page widget, in
            // page coordinates.
            QTest::mouseDClick(&page, Qt::LeftButton, {}, centre);
            // The double-click is expected to close the sheet. If it did not, ending it here lets
            // Command return and the test fail on its own checks instead of hanging.
            if (sheet.isVisible())
                sheet.EndDialog(2);
        });
        Command(CPondrelView::kIllustrationCommand);
    }

    QTemporaryDir m_content;
    // Initialised when the fixture is constructed, hence before SetUp installs another factory.
    CImageChooser::PickerFactory m_previous = CImageChooser::Picker();
    // These scopes are members, so they begin before SetUp runs and end after TearDown.
    DialogOpeners::ScopedIllustrationOpener m_illustration{nullptr};
    DialogOpeners::ScopedImageChooserOpener m_chooser{nullptr};
    DialogOpeners::ScopedSaveImageOpener m_saveImage{nullptr};
};

TEST_F(AlbumInsertTest, APictureArrivesAtItsPixelSizeAndClipArtAt254Units)
{
    InsertEntry(0);
    ASSERT_EQ(page->GetParts().size(), 1u);
    CKxParts* picture = page->GetParts().front();
    ASSERT_NE(dynamic_cast<CKxImageParts*>(picture), nullptr);
    const DRect box = Bounds(picture);
    EXPECT_NEAR(box.right - box.left, 37, 1e-6);
    EXPECT_NEAR(box.bottom - box.top, 23, 1e-6);

    // The page is emptied so that the count of 1 and front() below refer to the clip art, not to
    // the picture inserted before.
    page->DeleteAll();
    InsertEntry(1);
    ASSERT_EQ(page->GetParts().size(), 1u);
    CKxParts* clip = page->GetParts().front();
    ASSERT_NE(dynamic_cast<CKxWmfParts*>(clip), nullptr);
    const DRect clipBox = Bounds(clip);
    EXPECT_NEAR(clipBox.right - clipBox.left, 254, 1e-6);
    EXPECT_NEAR(clipBox.bottom - clipBox.top, 254, 1e-6);
    // The album chosen with OK is the one the next sheet opens on.
    EXPECT_EQ(platform::AppProfile().GetProfileText("Viewer", "Illust_Album"), QStringLiteral("素材"));
}

// Calls the installed factory directly. The sheets are created and destroyed without being shown,
// so no handler is needed.
TEST_F(AlbumInsertTest, EveryModeIsPickedFromTheViewerSheet)
{
    ImagePicker::Setup setup;
    for (int mode : {ImagePicker::kPhoto, ImagePicker::kIllustration, ImagePicker::kBackground}) {
        setup.mode = mode;
        EXPECT_NE(dynamic_cast<CViewerSheet*>(CImageChooser::Picker()(setup).get()), nullptr);
    }
}

// F1 in the choosers the Insert commands open: the background chooser answers with the background's
// page, which tells this chooser; the illustration and photo choosers with the pictures' page.
TEST_F(AlbumInsertTest, FOneInEachChooserOpensItsOwnPage)
{
    AppHelp::SetFolder(QDir(QStringLiteral(PV2_FIXTURES_DIR "/../../help")).absolutePath());
    AppHelp::InstallKeys();
    const struct
    {
        int command;
        const char* page;
    } cases[] = {
        {CPondrelView::kBackgroundCommand, "background.html"},
        {CPondrelView::kIllustrationCommand, "job-pictures.html#illust"},
        {CPondrelView::kPhotoCommand, "job-pictures.html#illust"},
    };
    for (const auto& c : cases) {
        QString shown;
        modaltest::WhenShown<CViewerSheet>([&shown](CViewerSheet& sheet) {
            // The key goes to the focused child, as it would for a user, and to the sheet itself
            // when no child has the focus.
            QTest::keyClick(sheet.focusWidget() ? sheet.focusWidget() : &sheet, Qt::Key_F1);
            // A missing help window yields an empty string, so the comparison after the command
            // fails with the command's number instead of a null access here.
            shown = AppHelp::Window() ? AppHelp::Window()->CurrentPage() : QString();
            sheet.EndDialog(2);
        });
        Command(c.command);
        EXPECT_EQ(shown, QString::fromLatin1(c.page)) << c.command;
    }
    // The window and the folder are shared by the whole process, so both are cleared for the tests
    // that follow.
    delete AppHelp::Window();
    AppHelp::SetFolder({});
}

} // namespace
