// Scanning from the program: the scan command, the photo road, the source command and the start and
// end of the program, over the scanner library's test device.
#include "app/MainFrame.h"
#include "app/LayoutViewInput.h"
#include "app/PondrelView.h"
#include "edit/ImageChooser.h"
#include "edit/KxToolManager.h"
#include "image/DIB.h"
#include "image/KxTwain.h"
#include "image/dialogs/ScanDialog.h"
#include "image/dialogs/ScanSourceDialog.h"
#include "model/KxPartsContainer.h"
#include "parts/KxImageParts.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/SaneTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

using apptest::AppTest;
using modaltest::WhenShown;
using sanetest::Settings;

// Serves both the reference read and the scan made through the dialog; the pixel comparisons mean
// something only while both use the same settings.
const Settings& Page()
{
    static const Settings settings = sanetest::SmallPattern({{"mode", "Color"}});
    return settings;
}

// Sets the device up as the test wants and presses "スキャン".
void ScanWhenShown(const Settings& settings)
{
    // Call this before the command that opens the dialog, since that command returns only when the
    // dialog is closed. The settings are captured by value because the handler runs after this
    // function has returned.
    WhenShown<CScanDialog>([settings](CScanDialog& dialog) {
        // A new CKxTwain reaches the device that the dialog has open, so the open source is shared
        // between instances and not held by one of them.
        platform::scanner::ScanDevice* device = CKxTwain().Source();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(sanetest::Apply(sanetest::OptionAccess::Of(*device), settings));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("スキャン"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
}

// The picture's pixels unlike the scan's frames.
int DifferentPixels(const CDIB& picture, const std::vector<sanetest::Frame>& frames)
{
    // Detach takes the pixel block out of its object, so it is done on a clone and the part under
    // test keeps its picture. If cloning fails the answer is -1, which no test mistakes for a
    // match of 0.
    const std::unique_ptr<CDIB> copy = picture.Clone();
    if (!copy)
        return -1;
    MASK_INFO mask{};
    // The block is owned here, and the lock is declared after it, so the lock is released before
    // the block goes.
    platform::GlobalBlock dib(copy->Detach(&mask));
    platform::GlobalFree(mask.handle);
    platform::GlobalLockGuard lock(dib.get());
    return sanetest::DifferentPixels(lock.data(), frames);
}

class ScanCommandsTest : public AppTest
{
protected:
    void SetUp() override
    {
        // Has to come first: InitInstance below already looks for the scanner library, and the
        // first test reads what it found.
        sanetest::UseTestBackendOnly();
        AppTest::SetUp();
        app = MakeApp();
        ASSERT_TRUE(app->InitInstance({}));
        frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = app->GetLayoutView();
        ASSERT_NE(view, nullptr);
        // Lets events posted during start-up be delivered before a test sends its own commands and
        // clicks.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The application may be missing when SetUp stopped early. Otherwise it is ended and
        // destroyed before the base class takes down what it ran on.
        if (app)
            app->ExitInstance();
        app.reset();
        AppTest::TearDown();
    }
    std::vector<sanetest::Frame> Reference()
    {
        // The library restarts so that the reference starts from the device's own settings too.
        CKxTwain twain;
        // Call this only while no scan is under way, because it closes the manager again at the
        // end. The frames are returned by value and do not need the open library. An empty result
        // means that nothing was read, which callers rule out before they compare.
        EXPECT_TRUE(twain.OpenManager());
        std::vector<sanetest::Frame> frames = sanetest::ReadFrames("test:0", Page());
        twain.CloseManager();
        return frames;
    }
    CKxPartsContainer* PageParts() { return view->GetPage(); }

    std::unique_ptr<apptest::TestApp> app;
    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
};

TEST_F(ScanCommandsTest, StartUpFindsTheLibraryAndTheScanCommandPlacesTheScanWhereClicked)
{
    EXPECT_TRUE(app->IsTwainAvailable());
    const std::vector<sanetest::Frame> frames = Reference();
    ASSERT_FALSE(frames.empty());

    ScanWhenShown(Page());
    view->OnCommand(CPondrelView::kScanCommand);
    // The scan is finished at this point but not yet placed: the point tool waits for a click and
    // the page is still empty.
    ASSERT_EQ(view->GetInput().GetManager().GetToolKind(), CKxToolManager::kPoint);
    ASSERT_TRUE(PageParts()->GetParts().empty());
    // Document units are 0.1 mm, so the click lands 60 mm across and 80 mm down the page. The
    // events go to the viewport, whose coordinates DocToClient answers.
    const QPoint at = view->DocToClient(DPoint{600, 800}).toPoint();
    QTest::mouseEvent(QTest::MousePress, view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseEvent(QTest::MouseRelease, view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(PageParts()->GetParts().size(), 1u);
    const auto* part = dynamic_cast<const CKxImageParts*>(PageParts()->GetParts().front());
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetDib(), nullptr);
    EXPECT_EQ(DifferentPixels(*part->GetDib(), frames), 0);
    // Its real size: the pixels at the 50 dpi they were scanned with, in 0.1 mm.
    DPoint quad[4];
    part->GetQuad(quad, 0);
    DRect box;
    BoundingDRect(&box, quad, 4);
    // An inch is 254 units, so a line of 100 pixels at 50 dpi would be 508 units wide. The
    // tolerance of half a unit leaves room for rounding.
    EXPECT_NEAR(box.right - box.left, frames.front().parameters.pixels_per_line * 254.0 / 50, 0.5);
    EXPECT_NEAR(box.bottom - box.top, frames.front().Rows() * 254.0 / 50, 0.5);
    // Asks only that the clicked point lies inside the picture, not that it is the exact centre.
    EXPECT_TRUE(box.left < 600 && box.right > 600 && box.top < 800 && box.bottom > 800);
    EXPECT_TRUE(app->messages.empty());

    // The next scan opens on what this one was made with.
    bool reopened = false;
    // The handler only looks and then rejects, so no second scan is made. The flag matters because
    // the checks inside would be skipped without a failure if the dialog never came up.
    WhenShown<CScanDialog>([&reopened](CScanDialog& dialog) {
        reopened = true;
        auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("mode"));
        auto* resolution = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("resolution"));
        ASSERT_TRUE(mode && resolution);
        EXPECT_EQ(mode->currentData().toString(), QStringLiteral("Color"));
        EXPECT_EQ(resolution->value(), 50.0);
        dialog.reject();
    });
    view->OnCommand(CPondrelView::kScanCommand);
    EXPECT_TRUE(reopened);
}

// A picker whose "TWAIN" button is pressed, for as long as it lives.
class ScanAnswer : public ImagePicker
{
public:
    // Swaps the picker factory, which is global, for the life of this object and puts the former
    // one back at the end, also when an assertion leaves the test early. Keep it in a named
    // variable; a temporary would restore the factory at once.
    struct Installed
    {
        Installed() : previous(CImageChooser::Picker())
        {
            CImageChooser::Picker() = [](const ImagePicker::Setup&) {
                return std::make_unique<ScanAnswer>();
            };
        }
        ~Installed() { CImageChooser::Picker() = previous; }
        CImageChooser::PickerFactory previous;
    };

    bool Run(QWidget*) override { return true; }
    // This answer alone sends the chooser on to the scanner; the empty path and the null image
    // leave it nothing else to make a part from.
    int GetResult() const override { return kTwain; }
    std::string GetPath() const override { return {}; }
    std::unique_ptr<CDIB> TakeImage() override { return nullptr; }
    bool GetChosenImageFlag() const override { return false; }
};

TEST_F(ScanCommandsTest, ThePhotoPickersScanMakesAPhotoPartOfTheScan)
{
    const std::vector<sanetest::Frame> frames = Reference();
    ASSERT_FALSE(frames.empty());
    const ScanAnswer::Installed picker;
    ScanWhenShown(Page());
    // The finished part comes back through this pointer and belongs to the test; unlike the other
    // roads here, nothing is checked on the page.
    std::unique_ptr<CKxParts> part;
    CImageChooser chooser(view);
    const int result = chooser.InsertPhoto(&part, false);
    EXPECT_EQ(result, 1);
    const auto* picture = dynamic_cast<const CKxImageParts*>(part.get());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetDib(), nullptr);
    EXPECT_EQ(DifferentPixels(*picture->GetDib(), frames), 0);
}

TEST_F(ScanCommandsTest, TheIllustrationPickersScanLandsAtItsRealSizeAsTheScanCommandsDoes)
{
    const ScanAnswer::Installed picker;
    ScanWhenShown(Page());
    // No click follows: unlike the scan command, this road has the part on the page when the
    // command returns.
    view->OnCommand(CPondrelView::kIllustrationCommand);
    ASSERT_EQ(PageParts()->GetParts().size(), 1u);
    const auto* part = dynamic_cast<const CKxImageParts*>(PageParts()->GetParts().front());
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetDib(), nullptr);
    // The pixels at the 50 dpi they were scanned with, in 0.1 mm.
    DPoint quad[4];
    part->GetQuad(quad, 0);
    DRect box;
    BoundingDRect(&box, quad, 4);
    // No reference is read in this test, so the expected size comes from the part's own pixel
    // counts.
    EXPECT_NEAR(box.right - box.left, part->GetDib()->m_width * 254.0 / 50, 0.5);
    EXPECT_NEAR(box.bottom - box.top, part->GetDib()->m_height * 254.0 / 50, 0.5);
    EXPECT_TRUE(app->messages.empty());
}

TEST_F(ScanCommandsTest, TheSourceCommandsChoiceIsOpenedByTheNextScan)
{
    // The third column holds the device name. Should test:1 not be listed, the selection stays as
    // it was and the profile check below fails.
    WhenShown<CScanSourceDialog>([](CScanSourceDialog& dialog) {
        QTreeWidget* list = dialog.List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == QStringLiteral("test:1"))
                list->setCurrentItem(list->topLevelItem(i));
        dialog.accept();
    });
    frame->ExecuteCommand(CMainFrame::kTwainSourceCommand);
    // The choice is stored in the profile and the library is closed again, so the next scan has to
    // open the device anew.
    EXPECT_EQ(platform::AppProfile().GetProfileString("Scanner", "Device", ""), "test:1");
    EXPECT_FALSE(CKxTwain().IsManagerOpen());

    std::string opened;
    // The name is read while the dialog is open, since that is when the source is. It stays empty
    // if the dialog never appears, so the comparison below covers that case too. Rejecting leaves
    // the page without a part.
    WhenShown<CScanDialog>([&opened](CScanDialog& dialog) {
        opened = CKxTwain().SourceName();
        dialog.reject();
    });
    view->OnCommand(CPondrelView::kScanCommand);
    EXPECT_EQ(opened, "test:1");
    EXPECT_TRUE(PageParts()->GetParts().empty());
    EXPECT_TRUE(app->messages.empty());
}

} // namespace
