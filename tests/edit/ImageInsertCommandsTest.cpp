// The illustration, photo and background commands of the layout view.
#include "app/PondrelView.h"

#include "calendar/PondrelPhotoParts.h"
#include "edit/ImageChooser.h"
#include "edit/LayoutViewFixture.h"
#include "image/DIB.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageParts.h"
#include "support/OneFilePicker.h"
#include "support/ModalTestSupport.h"
#include "ui/BackGroundSheet.h"
#include "ui/DialogOpeners.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>
#include <algorithm>
#include <utility>

namespace {

using namespace layouttest;

// Replaces the file picker that the image commands open, so a test decides with Choose what the
// user picked before it sends a command. The picker factory is reached through a static function
// and outlives a test, so the one found at construction is put back in TearDown.
class ImageInsertCommandsTest : public LayoutViewFixture
{
protected:
    void SetUp() override
    {
        LayoutViewFixture::SetUp();
        platform::AppProfile().WriteProfileInt("Config", "Undo", 10);
        // The view has to read its options again after the profile changes, or the undo setting
        // written above might not reach it.
        view->ReloadOptions();
    }
    void TearDown() override { CImageChooser::Picker() = m_previous; }

    std::string WritePng(const char* name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }
    // Sets the answer of the pickers opened from now on. The code and path are captured by value
    // because the factory runs later, inside the command, when the arguments are gone.
    void Choose(int code, const std::string& path)
    {
        CImageChooser::Picker() = [code, path](const ImagePicker::Setup&) {
            return std::make_unique<OneFilePicker>(path, code);
        };
    }
    // Tells whether the part is in the shared object list. Only the pointer is compared, so a part
    // that has already left the page can be asked about.
    bool Listed(CKxParts* part) const
    {
        return std::find(services.objectList.begin(), services.objectList.end(), part) !=
               services.objectList.end();
    }

    CImageChooser::PickerFactory m_previous = CImageChooser::Picker();
    // The illustration command reaches the chooser through the opener the program installs.
    DialogOpeners::ScopedIllustrationOpener m_illustration{[](QWidget* parent) {
        // Stays empty when the chooser supplies no part, and the opener then returns a null
        // pointer.
        std::unique_ptr<CKxParts> part;
        CImageChooser chooser(parent);
        chooser.InsertIllustration(&part);
        return part;
    }};
};

} // namespace

TEST_F(ImageInsertCommandsTest, AnIllustrationArrivesAtItsPixelSizeFittedToThePageAndCentred)
{
    // Pixel size of the file, then the expected size on the page. One pixel becomes one unit, and
    // a picture too large for the page shrinks in proportion: 4200 x 1000 is halved to 2100 x 500
    // by the width, and 500 x 5940 is halved to 250 x 2970 by the height.
    struct Case
    {
        int w;
        int h;
        double width;
        double height;
    };
    // The page is 2100 x 2970 units.
    const Case cases[] = {{300, 200, 300, 200}, {4200, 1000, 2100, 500}, {500, 5940, 250, 2970}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        page->DeleteAll();
        // Clearing the list here makes the count of 1 below belong to this round's command alone.
        Context().ClearUndoLists();
        Choose(ImagePicker::kFile, WritePng("i.png", c.w, c.h));
        Command(CPondrelView::kIllustrationCommand);
        ASSERT_EQ(page->GetParts().size(), 1u);
        CKxParts* part = page->GetParts().front();
        ASSERT_NE(dynamic_cast<CKxImageParts*>(part), nullptr);
        const DRect box = Bounds(part);
        EXPECT_NEAR(box.right - box.left, c.width, 1e-6);
        EXPECT_NEAR(box.bottom - box.top, c.height, 1e-6);
        // Page coordinates have their origin at the centre, so a centred box has edges that sum to
        // zero.
        EXPECT_NEAR(box.left + box.right, 0, 1e-6);
        EXPECT_NEAR(box.top + box.bottom, 0, 1e-6);
        EXPECT_TRUE(page->IsSelected(part));
        EXPECT_TRUE(Listed(part));
        EXPECT_EQ(Context().GetUndoCount(), 1);
    }
    Context().Undo();
    EXPECT_TRUE(view->GetPage()->GetParts().empty());
}

TEST_F(ImageInsertCommandsTest, NoChoiceAddsNothingAndLeavesNoUndoPoint)
{
    std::vector<QString> messages;
    const DialogOpeners::ScopedMessageOpener record(
        [&messages](QWidget*, const QString& text) { messages.push_back(text); });
    Context().ClearUndoLists();
    // A dismissed picker is the user's own decision, so neither command may show a message.
    Choose(ImagePicker::kNothing, std::string());
    Command(CPondrelView::kIllustrationCommand);
    Command(CPondrelView::kPhotoCommand);
    EXPECT_TRUE(messages.empty());
    // A chosen file that is gone is told, once per command.
    Choose(ImagePicker::kFile, m_dir.filePath(QStringLiteral("missing.png")).toStdString());
    Command(CPondrelView::kIllustrationCommand);
    Command(CPondrelView::kPhotoCommand);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(page->GetParts().empty());
    EXPECT_EQ(Context().GetUndoCount(), 0);
}

TEST_F(ImageInsertCommandsTest, APhotoBecomesAPhotoPart)
{
    Context().ClearUndoLists();
    Choose(ImagePicker::kFile, WritePng("photo.png", 640, 480));
    Command(CPondrelView::kPhotoCommand);
    ASSERT_EQ(page->GetParts().size(), 1u);
    auto* photo = dynamic_cast<CPondrelPhotoParts*>(page->GetParts().front());
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(photo->GetDib(), nullptr);
    // The decoded picture keeps all its pixels. At 640 x 480 it also fits the page, so the box has
    // the same numbers.
    EXPECT_EQ(photo->GetDib()->m_width, 640);
    const DRect box = Bounds(photo);
    EXPECT_NEAR(box.right - box.left, 640, 1e-6);
    EXPECT_NEAR(box.bottom - box.top, 480, 1e-6);
    EXPECT_NEAR(box.left + box.right, 0, 1e-6);
    EXPECT_TRUE(Listed(photo));
    EXPECT_EQ(Context().GetUndoCount(), 1);
}

TEST_F(ImageInsertCommandsTest, ChoosingNoBackgroundRemovesItAndOneUndoBringsItBack)
{
    Choose(ImagePicker::kFile, WritePng("bg.png", 40, 30));
    Command(CPondrelView::kBackgroundCommand);
    ASSERT_TRUE(page->HasBackground());
    CKxParts* first = page->GetBackground();
    EXPECT_TRUE(Listed(first));
    // The picture is only 40 pixels wide, so a width of 2100 shows that a background is enlarged
    // to the page.
    EXPECT_EQ(Bounds(first).right - Bounds(first).left, 2100);
    EXPECT_EQ(Manager().GetToolKind(), CKxToolManager::kSelect);

    // An edit, then no background: one Undo brings the background back and keeps the edit.
    Context().ClearUndoLists();
    // This undo point holds the background without the rectangle. The command below adds the
    // second, with both, so the first Undo must give back background and rectangle, and the next
    // one the background alone.
    Context().RecordUndo();
    AddRect(0, 0, 100, 100);
    // Set up before the command, because the sheet is modal and the command does not return until
    // it closes. With a background on the page the command opens this sheet.
    modaltest::WhenShown<QDialog>(
        [](QDialog& sheet) { dynamic_cast<CBackGroundSheet&>(sheet).NoBackgroundButton()->click(); });
    Command(CPondrelView::kBackgroundCommand);
    EXPECT_FALSE(page->HasBackground());
    EXPECT_FALSE(Listed(first));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Context().GetUndoCount(), 2);
    Context().Undo();
    // Undo can leave a different page object in the view, so the page is fetched again before use.
    page = view->GetPage();
    ASSERT_TRUE(page->HasBackground());
    EXPECT_EQ(page->GetParts().size(), 1u);
    Context().Undo();
    page = view->GetPage();
    EXPECT_TRUE(page->HasBackground());
    EXPECT_TRUE(page->GetParts().empty());
}

TEST_F(ImageInsertCommandsTest, ACancelledDetailSheetKeepsThePageAsItWas)
{
    Choose(ImagePicker::kFile, WritePng("bg.png", 40, 30));
    Command(CPondrelView::kBackgroundCommand);
    CKxParts* background = page->GetBackground();
    ASSERT_NE(background, nullptr);
    Context().ClearUndoLists();
    // The first command may have marked the document modified, so the flag is reset to let the
    // check below speak for the cancelled sheet only.
    document.SetModifiedFlag(false);
    modaltest::WhenShown<QDialog>([](QDialog& sheet) { sheet.reject(); });
    Command(CPondrelView::kBackgroundCommand);
    // Comparing the pointer shows that the background was not even swapped for an equal copy.
    EXPECT_EQ(page->GetBackground(), background);
    EXPECT_EQ(Context().GetUndoCount(), 0);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(ImageInsertCommandsTest, TheCommandsAreAlwaysEnabledAndTheIllustrationCheckFollowsThePictureTool)
{
    // State gives the pair enabled and checked.
    for (int id :
         {CPondrelView::kIllustrationCommand, CPondrelView::kPhotoCommand, CPondrelView::kBackgroundCommand})
        EXPECT_EQ(State(id), std::make_pair(true, false)) << id;
    // The rectangle tool with a picture as its template is what checks the illustration command.
    // The photo command must stay unchecked although it also inserts a picture.
    Manager().BeginTool(CKxToolManager::kRect, page, new CKxImageParts);
    EXPECT_EQ(State(CPondrelView::kIllustrationCommand), std::make_pair(true, true));
    EXPECT_EQ(State(CPondrelView::kPhotoCommand), std::make_pair(true, false));
}
