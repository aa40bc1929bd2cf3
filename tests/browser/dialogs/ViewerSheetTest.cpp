// The picker sheet: its buttons, their results, the thumbnail size and the remembered window.
#include "browser/dialogs/ViewerSheet.h"

#include "browser/dialogs/ViewerFavoritesPage.h"
#include "browser/dialogs/ViewerPropertyPage.h"
#include "image/DIB.h"
#include "platform/profile/Profile.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace {

// A page that hands out an image (or none, with its out value) for the details button.
class ImagePage : public CViewerPropertyPage
{
public:
    ImagePage() : CViewerPropertyPage(QStringLiteral("test")) {}
    // The out value is written before the image is decided, so the caller receives outValue even
    // when no image comes back. With the defaults the page answers null and 0, which is the plain
    // "nothing chosen" case.
    std::unique_ptr<CDIB> GetChosenImage(int* out) override
    {
        *out = outValue;
        if (!giveImage)
            return nullptr;
        return std::make_unique<CDIB>();
    }
    // Any non-zero value would do here, since the sheet's flag is only tested for truth.
    int GetChosenFlag() override { return 7; }
    bool giveImage = false;
    int outValue = 0;
};

// gtest builds a new fixture object for each test, so every test has its own directory and its own
// profile file, and nothing remembered by one sheet reaches the next test.
class ViewerSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // profile path in a directory that could not be created.
        ASSERT_TRUE(m_dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
    }
    // The clipboard belongs to the whole process, so an image left there would otherwise be
    // visible to the next test.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // Opens a sheet without blocking, so the test can drive it and must end it itself. Mode 1
    // picks illustrations and mode 2 backgrounds. Both flags are set before show(); a sheet shown
    // without them keeps its no-image and details buttons hidden, as the captions test checks.
    std::unique_ptr<CViewerSheet> Shown(int mode)
    {
        auto sheet = std::make_unique<CViewerSheet>(33222, mode, 0);
        sheet->m_bShowNoImage = 1;
        sheet->m_bShowDetails = 1;
        sheet->show();
        return sheet;
    }
    static bool Enabled(const CViewerSheet& sheet, int id) { return sheet.GetControl(id)->isEnabled(); }
    // The cast is unchecked, so the id must belong to a push button; the slider, for one, needs
    // its own cast.
    static QString Text(const CViewerSheet& sheet, int id)
    {
        return static_cast<QPushButton*>(sheet.GetControl(id))->text();
    }
    // The click travels through Qt's event handling, so a disabled button does not react to it. A
    // test that wants the button's effect has to see that it is enabled first.
    static void Click(CViewerSheet& sheet, int id)
    {
        QTest::mouseClick(static_cast<QPushButton*>(sheet.GetControl(id)), Qt::LeftButton);
    }
    platform::Profile& Profile() { return platform::AppProfile(); }

    QTemporaryDir m_dir;
};

TEST_F(ViewerSheetTest, ButtonsFollowTheCountsTheModeAndMultiSelection)
{
    struct Case
    {
        int mode;
        bool multi;
        int entries;
        int selected;
        bool preview;
        bool ok, selectAll, deselect, details, previewButton;
        const char* previewText;
    };
    // With one of five entries selected in mode 1, OK and details are enabled; selecting two
    // disables both but leaves the preview button on. Multi-selection disables OK, and in mode 1
    // details too, while select-all stays on even with 0 entries. In mode 2 details is enabled
    // whatever the counts. Deselect-all needs multi-selection and at least one selected entry.
    const Case cases[] = {
        {1, false, 0, 0, false, false, false, false, false, false, "プレビュー"},
        {1, false, 5, 1, false, true, false, false, true, true, "プレビュー"},
        {1, false, 5, 1, true, true, false, false, true, true, "一覧"},
        {1, true, 5, 1, false, false, true, true, false, true, "プレビュー"},
        {1, true, 5, 0, false, false, true, false, false, false, "プレビュー"},
        {1, true, 0, 0, false, false, true, false, false, false, "プレビュー"},
        {1, false, 5, 2, false, false, false, false, false, true, "プレビュー"},
        {2, false, 0, 0, false, false, false, false, true, false, "プレビュー"},
        {2, true, 5, 3, false, false, true, true, true, true, "プレビュー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " multi " << c.multi << " n " << c.entries
                                        << " s " << c.selected);
        const std::unique_ptr<CViewerSheet> sheet = Shown(c.mode);
        // Has to be set before UpdateButtons, which works the button states out from it.
        sheet->m_bMultiSelect = c.multi;
        sheet->UpdateButtons(c.entries, c.selected, c.preview, nullptr);
        EXPECT_EQ(Enabled(*sheet, IDOK), c.ok);
        EXPECT_EQ(Enabled(*sheet, CViewerSheet::kSelectAll), c.selectAll);
        EXPECT_EQ(Enabled(*sheet, CViewerSheet::kDeselectAll), c.deselect);
        EXPECT_EQ(Enabled(*sheet, CViewerSheet::kDetails), c.details);
        EXPECT_EQ(Enabled(*sheet, CViewerSheet::kPreview), c.previewButton);
        // The caption names the view the button switches to, so it changes only in the row where
        // preview is true.
        EXPECT_EQ(Text(*sheet, CViewerSheet::kPreview), QString::fromUtf8(c.previewText));
        EXPECT_EQ(Enabled(*sheet, CViewerSheet::kAddFavorites), c.selected > 0);
        sheet->EndDialog(IDCANCEL);
    }
}

// One entry counts as selected in both rounds, which would enable the add button on another page;
// only passing the favourites page keeps it off. Select-all also differs from the previous test,
// where it was enabled with 0 entries.
TEST_F(ViewerSheetTest, OnTheFavouritesPageNothingIsAddedToThemAndSelectAllNeedsEntries)
{
    for (const int entries : {0, 5}) {
        const std::unique_ptr<CViewerSheet> sheet = Shown(0);
        sheet->m_bMultiSelect = 1;
        sheet->UpdateButtons(entries, 1, false, sheet->FavoritesPage());
        EXPECT_FALSE(Enabled(*sheet, CViewerSheet::kAddFavorites));
        EXPECT_EQ(Enabled(*sheet, CViewerSheet::kSelectAll), entries != 0);
        sheet->EndDialog(IDCANCEL);
    }
}

TEST_F(ViewerSheetTest, TheSheetOpensWithOkDisabledAndCaptionsByMode)
{
    const std::unique_ptr<CViewerSheet> illustration = Shown(1);
    EXPECT_FALSE(Enabled(*illustration, IDOK));
    EXPECT_EQ(illustration->windowTitle(), QStringLiteral(" イラストの選択 "));
    EXPECT_EQ(Text(*illustration, CViewerSheet::kDetails), QStringLiteral("イラスト調整"));
    EXPECT_EQ(Text(*illustration, CViewerSheet::kNoImage), QStringLiteral("写真なし"));
    EXPECT_FALSE(Enabled(*illustration, CViewerSheet::kTwain));
    // The sheets' standard Help is not among its buttons.
    EXPECT_FALSE(illustration->HelpButton()->isVisible());
    illustration->EndDialog(IDCANCEL);

    // Built by hand because Shown() would set the two visibility flags and show the sheet before
    // the scanner flag could be set.
    auto background = std::make_unique<CViewerSheet>(33220, 2, 0);
    background->m_bTwainEnabled = 1;
    background->show();
    EXPECT_EQ(Text(*background, CViewerSheet::kDetails), QStringLiteral("背景詳細"));
    EXPECT_EQ(Text(*background, CViewerSheet::kNoImage), QStringLiteral("背景なし"));
    EXPECT_TRUE(Enabled(*background, CViewerSheet::kTwain));
    EXPECT_FALSE(background->GetControl(CViewerSheet::kNoImage)->isVisible());
    EXPECT_FALSE(background->GetControl(CViewerSheet::kDetails)->isVisible());
    background->EndDialog(IDCANCEL);
}

TEST_F(ViewerSheetTest, SliderPositionsOutOfRangeGiveSmallestCellsAndAreStoredAsZero)
{
    // The cell side is 50 + 2 * position, so 50 gives 150 and 100 gives 250. Positions outside 0
    // to 100, such as -1 and 101, are replaced by 0 and not clamped to the nearer end, which is
    // why 101 gives 50 and not 250.
    const struct
    {
        int stored;
        int cell;
        int storedBack;
    } cases[] = {{-1, 50, 0}, {101, 50, 0}, {0, 50, 0}, {50, 150, 50}, {100, 250, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written before the sheet opens, because the stored position determines the cells it
        // starts with.
        Profile().WriteProfileInt("Viewer", "BrowsIllustThumbSizePos", c.stored);
        const std::unique_ptr<CViewerSheet> sheet = Shown(1);
        EXPECT_EQ(sheet->m_nCellWidth, c.cell);
        EXPECT_EQ(sheet->m_nCellHeight, c.cell);
        sheet->EndDialog(IDCANCEL);
        // The position is read after EndDialog, which stores it even on cancel. The default of -5
        // is not an expected value, so a missing key fails the check and cannot pass as a stored
        // 0.
        EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsIllustThumbSizePos", -5), c.storedBack);
    }
}

TEST_F(ViewerSheetTest, MovingTheSliderResizesThePageCells)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown(2);
    auto* slider = static_cast<QSlider*>(sheet->GetControl(CViewerSheet::kSlider));
    slider->setFocus();
    // End moves a slider to its maximum, here 100, through the same path as a user's key press.
    // The cell width follows as 50 + 2 * 100 = 250, and mode 2 stores the position under its own
    // key, apart from the illustration one.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(sheet->m_nSliderPos, 100);
    EXPECT_EQ(sheet->m_nCellWidth, 250);
    sheet->EndDialog(IDCANCEL);
    EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsBackThumbSizePos", -5), 100);
}

TEST_F(ViewerSheetTest, ButtonsEndTheSheetWithTheirResults)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const struct
    {
        int mode;
        int button;
        bool clipboardImage;
        bool ends;
        int result;
    } cases[] = {
        {1, CViewerSheet::kNoImage, false, true, ImagePicker::kNone},
        {2, CViewerSheet::kTwain, false, true, ImagePicker::kTwain},
        {1, CViewerSheet::kClipboard, true, true, ImagePicker::kClipboard},
        {1, CViewerSheet::kClipboard, false, false, 0},
        // Details with nothing chosen: a background still has its details, an illustration has none.
        {2, CViewerSheet::kDetails, false, true, ImagePicker::kFileDetails},
        {1, CViewerSheet::kDetails, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " button " << c.button);
        if (c.clipboardImage)
            QGuiApplication::clipboard()->setImage(picture);
        else
            QGuiApplication::clipboard()->clear();
        // The recorder's lambda holds this list by reference, so the list is declared first and
        // outlives it.
        QStringList messages;
        DialogOpeners::ScopedMessageOpener recorder(
            [&messages](QWidget*, const QString& text) { messages << text; });
        const std::unique_ptr<CViewerSheet> sheet = Shown(c.mode);
        // The scanner button starts disabled unless m_bTwainEnabled is set, and a click on it
        // would then do nothing.
        sheet->GetControl(CViewerSheet::kTwain)->setEnabled(true);
        // Starts from a result that no row expects, so a matching result must have been set by the
        // clicked button.
        sheet->m_nResult = ImagePicker::kFile;
        Click(*sheet, c.button);
        EXPECT_EQ(sheet->isVisible(), !c.ends);
        if (c.ends) {
            EXPECT_EQ(sheet->result(), QDialog::Accepted);
            EXPECT_EQ(sheet->GetResult(), c.result);
        }
        const bool toldEmpty = c.button == CViewerSheet::kClipboard && !c.clipboardImage;
        // The whole list is compared, so an unexpected message in any other row fails as well.
        EXPECT_EQ(messages,
                  toldEmpty ? QStringList{QString::fromUtf8(CViewerSheet::kNoClipboardText)} : QStringList{});
        sheet->EndDialog(IDCANCEL);
    }
}

TEST_F(ViewerSheetTest, DetailsWithAnImageHandOverTheImageAndTheFlag)
{
    // Declared before the sheet and therefore destroyed after it, so the address given to AddPage
    // stays valid for the sheet's whole life.
    ImagePage page;
    page.giveImage = true;
    const std::unique_ptr<CViewerSheet> sheet = Shown(1);
    sheet->AddPage(&page);
    // The added page comes last, so its index is the page count less one.
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageCount() - 1));
    sheet->m_nResult = ImagePicker::kFile;
    sheet->SendCommand(CViewerSheet::kDetails);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->GetResult(), ImagePicker::kImageDetails);
    EXPECT_NE(sheet->TakeImage(), nullptr);
    EXPECT_TRUE(sheet->GetChosenImageFlag());
}

TEST_F(ViewerSheetTest, ABackgroundPageAnsweringMinusOneKeepsTheSheetOpen)
{
    ImagePage page;
    // With no image and an out value of 0 a background sheet would close with its file details; -1
    // is the answer that stops this.
    page.outValue = -1;
    const std::unique_ptr<CViewerSheet> sheet = Shown(2);
    sheet->AddPage(&page);
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageCount() - 1));
    Click(*sheet, CViewerSheet::kDetails);
    EXPECT_TRUE(sheet->isVisible());
    sheet->EndDialog(IDCANCEL);
    EXPECT_EQ(Profile().GetProfileInt("Viewer", "BrowsBackActivePage", -1), sheet->GetPageCount() - 1);
}

TEST_F(ViewerSheetTest, TheStoredWindowIsUsedOnlyWhenItIsUsable)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Opened with no stored window, to measure the size the later sheets fall back to.
    const std::unique_ptr<CViewerSheet> first = Shown(1);
    const QSize initial = first->size();
    first->EndDialog(IDCANCEL);
    const QRect wanted(screen.left() + 20, screen.top() + 30, initial.width() + 40, initial.height() + 50);
    const struct
    {
        QString stored;
        bool used;
    } cases[] = {
        {QStringLiteral("%1,%2,%3,%4")
             .arg(wanted.left())
             .arg(wanted.top())
             .arg(wanted.left() + wanted.width())
             .arg(wanted.top() + wanted.height()),
         true},
        {QStringLiteral("20,30,20,30"), false},
        // Off every screen: brought back onto one, no smaller than at first.
        {QStringLiteral("%1,0,%2,200").arg(screen.right() + 5000).arg(screen.right() + 5400), true},
        {QStringLiteral("20,30,x,40"), false},
        {QStringLiteral("20,30,400"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Profile().WriteProfileString("Viewer", "BrowsIllustWnd", c.stored.toStdString());
        const std::unique_ptr<CViewerSheet> sheet = Shown(1);
        QRect loaded;
        EXPECT_EQ(sheet->LoadWindowRect(&loaded), c.used);
        if (!c.used)
            EXPECT_EQ(sheet->size(), initial);
        else if (loaded.width() > initial.width())
            EXPECT_EQ(sheet->frameGeometry().size(), wanted.size());
        else
            EXPECT_EQ(sheet->size(), initial);
        EXPECT_TRUE(screen.contains(sheet->frameGeometry()));
        sheet->EndDialog(IDCANCEL);
    }
}

TEST_F(ViewerSheetTest, TheWindowKeepsItsInitialSizeAsMinimumAndItsColumnToTheRight)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown(1);
    const QSize initial = sheet->size();
    QWidget* ok = sheet->GetControl(IDOK);
    QWidget* row = sheet->GetControl(CViewerSheet::kAddFavorites);
    // Measured from the right and bottom edges, because these distances must stay the same while
    // the window grows.
    const int okFromRight = sheet->width() - ok->geometry().left();
    const int rowFromBottom = sheet->height() - row->geometry().top();
    EXPECT_EQ(sheet->minimumSize(), initial);
    sheet->resize(initial.width() + 100, initial.height() + 60);
    EXPECT_EQ(sheet->width() - ok->geometry().left(), okFromRight);
    EXPECT_EQ(sheet->height() - row->geometry().top(), rowFromBottom);
    EXPECT_EQ(ok->geometry().top(), sheet->Tabs()->geometry().top());
    // Qt holds a resize to the minimum size, so asking for less gives exactly the initial size.
    sheet->resize(initial.width() - 100, initial.height() - 60);
    EXPECT_EQ(sheet->size(), initial);
    sheet->EndDialog(IDCANCEL);
}

} // namespace
