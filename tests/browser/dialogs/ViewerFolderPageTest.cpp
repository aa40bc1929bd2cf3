// The folder and favourites pages in the picker sheet: listing the remembered folder, choosing, the
// splitter's narrowest area, bookmarks, and favourites added from the folder page.
#include "browser/dialogs/ViewerFolderPage.h"

#include "browser/Bookmarks.h"
#include "browser/FavoriteList.h"
#include "browser/NewAlbumObj.h"
#include "browser/dialogs/BookmarkDialog.h"
#include "browser/dialogs/BookmarkGroup.h"
#include "browser/dialogs/FolderTree.h"
#include "browser/dialogs/ViewerFavoritesPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "image/DIB.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "support/ModalTestSupport.h"
#include "support/MountTableFake.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::JoinPath;
using platform::MakeDirectory;

// Sets up a small disk image of folders and pictures, with "fixed" mounted as the only volume,
// plus a profile of its own. The pages find the volumes through a static hook, so SetUp and
// TearDown must stay paired.
class ViewerFolderPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // HOME is pointed into the temporary folder so that whatever is kept under the home folder
        // stays inside the test; the old value is put back in TearDown.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(Path("home")));
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_dir.filePath(QStringLiteral("p.ini"))));
        // Parents come before their children. "pics" and "Pics" must be two folders, so the
        // fixture needs a file system that tells case apart.
        for (const char* folder : {"home", "fixed", "fixed/pics", "fixed/Pics", "fixed/empty"})
            ASSERT_TRUE(MakeDirectory(Path(folder)));
        // b.png is written before a.png, while the tests expect a.png first, so the listing cannot
        // just follow the order of creation.
        for (const char* name : {"fixed/pics/b.png", "fixed/pics/a.png", "fixed/Pics/c.png"})
            WriteImage(name, Qt::red);
        // Only "fixed" is a mount point. Other folders made beside it belong to no volume, which
        // one of the tests relies on.
        m_table.Mounts() = {{"ext4", "/dev/sda1", Path("fixed"), "rw", "aaaa-0001"}};
        m_volumes = m_table.MakeList();
        // The page class is given a plain pointer, and the fixture keeps the ownership.
        CViewerFolderPage::UseVolumes(m_volumes.get(), nullptr);
    }
    void TearDown() override
    {
        // Cleared while m_volumes still exists: members are destroyed after TearDown, and the
        // static pointer would otherwise outlive the list.
        CViewerFolderPage::UseVolumes(nullptr, nullptr);
        qputenv("HOME", m_oldHome);
    }

    std::string Path(const std::string& name) const { return JoinPath(m_dir.path().toStdString(), name); }
    // Writes a 40 x 30 picture in one colour; QImage takes the file format from the name's
    // extension.
    void WriteImage(const std::string& name, Qt::GlobalColor color) const
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(Path(name))));
    }
    // Opens the picker with its folder page in front. The caller ends the sheet itself, by
    // EndDialog or by a choice that closes it.
    std::unique_ptr<CViewerSheet> Shown(int mode, const std::string& folder)
    {
        // Each mode remembers its folder under its own name: 0 photos, 2 backgrounds, and anything
        // else illustrations. The value must be written before the sheet is built.
        const char* value = mode == 0 ? "Photo_Folder" : mode == 2 ? "bg_Folder" : "Illust_Folder";
        platform::AppProfile().WriteProfileText("Viewer", value, QString::fromStdString(folder));
        auto sheet = std::make_unique<CViewerSheet>(33222, mode, 0);
        sheet->show();
        // Modes 1 and 2 have the album tab in front, so the folder page is at index 1 there; in
        // mode 0 it is already the first tab.
        if (mode != 0)
            sheet->SetActivePage(1);
        // Lets pending events run, so that layout and listing have settled before a test works out
        // where to click.
        QCoreApplication::processEvents();
        return sheet;
    }
    // The middle of a cell in page coordinates: a frame from 10 to 110 across gives 60. Clicks are
    // sent to the page, so no further mapping is needed.
    static QPoint CellCenter(const CViewerGridPage& page, int index)
    {
        const RECT frame = page.Grid().CellFrame(index);
        return QPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    }
    static std::vector<std::string> Labels(const CViewerGridPage& page)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < page.GetEntryCount(); ++i)
            labels.push_back(page.GetEntryLabel(i));
        return labels;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    // Declared before m_volumes, so the list made from it is destroyed first.
    MountTableFake m_table;
    std::unique_ptr<platform::VolumeList> m_volumes;
};

TEST_F(ViewerFolderPageTest, EveryModeHasTheFolderAndFavouritesPages)
{
    for (const int mode : {0, 1, 2}) {
        const std::unique_ptr<CViewerSheet> sheet = Shown(mode, "");
        QStringList tabs;
        for (int i = 0; i < sheet->Tabs()->count(); ++i)
            tabs.push_back(sheet->Tabs()->tabText(i));
        // The two tabs common to all modes; the album tab is put in front for modes 1 and 2,
        // matching the index used in Shown().
        QStringList expected{QStringLiteral("フォルダ"), QStringLiteral("お気に入り")};
        if (mode != 0)
            expected.push_front(QStringLiteral("アルバム"));
        EXPECT_EQ(tabs, expected) << mode;
        sheet->EndDialog(IDCANCEL);
    }
}

// Follows a choice from start to end: the stored folder is selected in the tree and listed, a
// click enables OK, and OK hands the path to the sheet.
TEST_F(ViewerFolderPageTest, TheRememberedFolderIsListedAndAClickedImageIsChosen)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown(0, Path("fixed/pics"));
    CViewerFolderPage& page = *sheet->FolderPage();
    EXPECT_EQ(page.GetFolder(), Path("fixed/pics"));
    ASSERT_NE(page.Tree()->currentItem(), nullptr);
    EXPECT_EQ(page.Tree()->GetItemPath(page.Tree()->currentItem()), Path("fixed/pics"));
    // "Pics" is another folder.
    EXPECT_EQ(Labels(page), (std::vector<std::string>{"a.png", "b.png"}));
    // OK stays disabled until something is selected, even though the folder has pictures.
    EXPECT_FALSE(sheet->GetControl(IDOK)->isEnabled());
    QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 1));
    EXPECT_TRUE(sheet->GetControl(IDOK)->isEnabled());
    EXPECT_EQ(page.GetChosenPath(), Path("fixed/pics/b.png"));
    // Starts at -1 so that the expected 0 can only have been written by the call.
    int out = -1;
    const std::unique_ptr<CDIB> image = page.GetChosenImage(&out);
    EXPECT_EQ(out, 0);
    EXPECT_NE(image, nullptr);
    QTest::mouseClick(static_cast<QPushButton*>(sheet->GetControl(IDOK)), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->GetResult(), ImagePicker::kFile);
    EXPECT_EQ(sheet->GetPath(), Path("fixed/pics/b.png"));
}

// A listed picture spoilt before "イラスト調整": the user is told, and the sheet stays for another choice.
// The background road goes on to its details, where the chooser tells it.
TEST_F(ViewerFolderPageTest, DetailsOfAFileThatNoLongerLoadsAreTold)
{
    // Declared before the opener and outside the loop, since the opener's callback writes into it
    // as long as it lives.
    std::vector<QString> messages;
    DialogOpeners::ScopedMessageOpener record(
        [&messages](QWidget*, const QString& text) { messages.push_back(text); });
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        messages.clear();
        // Written again for each mode, because the previous round emptied the file.
        WriteImage("fixed/pics/b.png", Qt::red);
        const std::unique_ptr<CViewerSheet> sheet = Shown(mode, Path("fixed/pics"));
        CViewerFolderPage& page = *sheet->FolderPage();
        QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 1));
        ASSERT_EQ(page.GetChosenPath(), Path("fixed/pics/b.png"));
        // Truncating the file to zero bytes after the click leaves the path chosen but nothing to
        // load, so the failure shows up only when the details button is pressed.
        QFile spoilt(QString::fromStdString(Path("fixed/pics/b.png")));
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoilt.close();
        QTest::mouseClick(static_cast<QPushButton*>(sheet->GetControl(CViewerSheet::kDetails)),
                          Qt::LeftButton);
        // Mode 1 loads the picture before it closes, so it gives one message and stays open. Mode
        // 2 closes with kFileDetails and no message, leaving the loading to its caller.
        if (mode == 1) {
            EXPECT_TRUE(sheet->isVisible());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0],
                      QStringLiteral(
                          "「b.png」を開けませんでした。\nファイルが壊れているか、読み込めない形式です。"));
            sheet->EndDialog(IDCANCEL);
        } else {
            EXPECT_FALSE(sheet->isVisible());
            EXPECT_EQ(sheet->GetResult(), ImagePicker::kFileDetails);
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(ViewerFolderPageTest, AFolderNoVolumeLeadsToIsListedDirectlyAndAGoneOneListsNothing)
{
    // "loose" lies beside the mounted folder, not in it, so the tree has no item for it although
    // the folder exists.
    ASSERT_TRUE(MakeDirectory(Path("loose")));
    WriteImage("loose/x.png", Qt::blue);
    struct Case
    {
        std::string folder;
        int entries;
    };
    // The first folder exists outside any volume and lists its one picture; the second is named
    // inside the volume but does not exist and lists none. In both cases the tree selects nothing
    // and the page still keeps the folder name it was given.
    for (const Case& c : {Case{Path("loose"), 1}, Case{Path("fixed/gone"), 0}}) {
        const std::unique_ptr<CViewerSheet> sheet = Shown(0, c.folder);
        CViewerFolderPage& page = *sheet->FolderPage();
        EXPECT_EQ(page.Tree()->currentItem(), nullptr) << c.folder;
        EXPECT_EQ(page.GetFolder(), c.folder);
        EXPECT_EQ(page.GetEntryCount(), c.entries) << c.folder;
        sheet->EndDialog(IDCANCEL);
    }
}

TEST_F(ViewerFolderPageTest, ADoubleClickChoosesOnlyInSingleSelection)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown(0, Path("fixed/pics"));
    CViewerFolderPage& page = *sheet->FolderPage();
    // The check box is a toggle: this click turns multiple selection on and the later one turns it
    // off again.
    QTest::mouseClick(sheet->GetControl(CViewerSheet::kMultiSelect), Qt::LeftButton);
    QTest::mouseDClick(&page, Qt::LeftButton, {}, CellCenter(page, 0));
    EXPECT_TRUE(sheet->isVisible());
    // OnOK is called directly, and in multiple selection this must not close the sheet either.
    page.OnOK();
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->GetControl(CViewerSheet::kMultiSelect), Qt::LeftButton);
    QTest::mouseDClick(&page, Qt::LeftButton, {}, CellCenter(page, 0));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->GetPath(), Path("fixed/pics/a.png"));
}

TEST_F(ViewerFolderPageTest, TheAreaIsNeverNarrowerThan160Pixels)
{
    platform::Profile& profile = platform::AppProfile();
    // A first sheet is opened only to learn where the bar stands by default.
    std::unique_ptr<CViewerSheet> first = Shown(0, "");
    const int template_ = first->FolderPage()->Splitter()->geometry().left();
    first->EndDialog(IDCANCEL);
    // Destroyed before the profile is written, so that nothing it stores on the way out can
    // replace the test's value.
    first.reset();
    // 300 pixels right of the default place would leave the area too narrow, so the page has to
    // stop the bar at the limit, and the width is then exactly kNarrowestArea.
    profile.WriteProfileInt("Viewer", "BrowsAlbumFolderSplitterPos", template_ + 300);
    const std::unique_ptr<CViewerSheet> sheet = Shown(0, "");
    EXPECT_EQ(sheet->FolderPage()->Area()->width(), CViewerFolderPage::kNarrowestArea);
    sheet->EndDialog(IDCANCEL);
}

TEST_F(ViewerFolderPageTest, BookmarksAddTheCurrentFolderOnceAndJumpToAnother)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown(0, Path("fixed/pics"));
    CViewerFolderPage& page = *sheet->FolderPage();
    CBookmarkGroup& group = *page.BookmarkGroup();
    QTest::mouseClick(group.AddButton(), Qt::LeftButton);
    // The second click on the same folder must leave the list with one entry.
    QTest::mouseClick(group.AddButton(), Qt::LeftButton);
    EXPECT_EQ(group.Items(), QStringList{QString::fromStdString(Path("fixed/pics"))});
    // A folder differing in case is another bookmark.
    page.Tree()->SelectPath(Path("fixed/Pics"), true);
    QTest::mouseClick(group.AddButton(), Qt::LeftButton);
    // "Pics" stands first here, which fits both newest-first and byte order, so this check does
    // not tell the two apart.
    EXPECT_EQ(group.Items(), (QStringList{QString::fromStdString(Path("fixed/Pics")),
                                          QString::fromStdString(Path("fixed/pics"))}));
    EXPECT_EQ(platform::AppProfile().GetProfileInt("Bookmarks", "Count", 0), 2);
    // Selecting a path in the tree also lists that folder, so the page has followed to "Pics".
    EXPECT_EQ(Labels(page), std::vector<std::string>{"c.png"});

    // Jumping through the dialog lists the bookmark's folder.
    modaltest::WhenShown<CBookmarkDialog>([this](CBookmarkDialog& dialog) {
        // The exact match keeps "Pics" from being found instead of "pics". The item must exist, as
        // front() on an empty list is undefined.
        const auto found =
            dialog.List()->findItems(QString::fromStdString(Path("fixed/pics")), Qt::MatchExactly);
        dialog.List()->setCurrentItem(found.front());
        dialog.JumpButton()->click();
    });
    // The dialog opens modally inside this click, so the callback that jumps has to be registered
    // beforehand, and the page is already in the new folder when the click returns.
    QTest::mouseClick(group.EditButton(), Qt::LeftButton);
    EXPECT_EQ(page.GetFolder(), Path("fixed/pics"));
    EXPECT_EQ(Labels(page), (std::vector<std::string>{"a.png", "b.png"}));
    sheet->EndDialog(IDCANCEL);
}

// Runs one dialog object twice: the first run changes the list and closes, the second deletes a
// row and is rejected, which must leave m_bookmarks as the first run left it.
TEST_F(ViewerFolderPageTest, TheBookmarkDialogMovesDeletesAndEscKeepsTheList)
{
    CBookmarkDialog dialog;
    dialog.m_bookmarks = {QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/c")};
    modaltest::WhenShown<CBookmarkDialog>([](CBookmarkDialog& shown) {
        // No row is current when the dialog opens, so there is nothing to jump to.
        EXPECT_FALSE(shown.JumpButton()->isEnabled());
        shown.List()->setCurrentRow(0);
        // The first row cannot go further up, but with three rows it can go down.
        EXPECT_FALSE(shown.UpButton()->isEnabled());
        EXPECT_TRUE(shown.DownButton()->isEnabled());
        shown.DownButton()->click();
        shown.List()->setCurrentRow(2);
        shown.DeleteButton()->click();
        // Deleting leaves no row current, which disables the button until another row is picked.
        EXPECT_FALSE(shown.DeleteButton()->isEnabled());
        shown.CloseButton()->click();
    });
    EXPECT_EQ(dialog.exec(), CBookmarkDialog::kClose);
    EXPECT_EQ(dialog.m_bookmarks, (QStringList{QStringLiteral("/b"), QStringLiteral("/a")}));
    // -1 means that the dialog was closed without jumping to a bookmark.
    EXPECT_EQ(dialog.m_nSelected, -1);

    modaltest::WhenShown<CBookmarkDialog>([](CBookmarkDialog& shown) {
        shown.List()->setCurrentRow(0);
        shown.DeleteButton()->click();
        // Esc in a QDialog ends in reject(), so this takes the same way out as the key.
        shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_bookmarks, (QStringList{QStringLiteral("/b"), QStringLiteral("/a")}));
}

// Adds a picture from the folder page with the sheet's button, then switches to the favourites
// page and chooses the same file there.
TEST_F(ViewerFolderPageTest, SelectedImagesBecomeFavouritesOnceEach)
{
    const std::unique_ptr<CViewerSheet> sheet = Shown(0, Path("fixed/pics"));
    CViewerFolderPage& page = *sheet->FolderPage();
    QStringList messages;
    DialogOpeners::ScopedMessageOpener opener(
        [&messages](QWidget*, const QString& text) { messages << text; });
    // Nothing selected: nothing added.
    page.AddToFavorites(sheet->FavoritesPage());
    // With no selection the call must neither add an entry nor show a message; the full message
    // list is compared further down.
    EXPECT_EQ(sheet->FavoritesPage()->GetEntryCount(), 0);
    QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 0));
    EXPECT_TRUE(sheet->GetControl(CViewerSheet::kAddFavorites)->isEnabled());
    // Clicked twice with the same selection: the first adds the picture silently, the second finds
    // it already there and only reports it.
    QTest::mouseClick(static_cast<QPushButton*>(sheet->GetControl(CViewerSheet::kAddFavorites)),
                      Qt::LeftButton);
    QTest::mouseClick(static_cast<QPushButton*>(sheet->GetControl(CViewerSheet::kAddFavorites)),
                      Qt::LeftButton);
    // The whole list is compared, so exactly one message may have come from all the calls so far.
    EXPECT_EQ(messages, QStringList{QString::fromStdString(Path("fixed/pics/a.png")) +
                                    QString::fromUtf8(CViewerFavoritesPage::kDuplicateText)});

    // In mode 0 the tabs are folder and favourites, so index 1 is the favourites page.
    ASSERT_TRUE(sheet->SetActivePage(1));
    CViewerFavoritesPage& favorites = *sheet->FavoritesPage();
    EXPECT_EQ(Labels(favorites), std::vector<std::string>{"a.png"});
    // Adding makes no sense from the favourites page itself, so the button is off there.
    EXPECT_FALSE(sheet->GetControl(CViewerSheet::kAddFavorites)->isEnabled());
    QTest::mouseClick(&favorites, Qt::LeftButton, {}, CellCenter(favorites, 0));
    EXPECT_TRUE(favorites.DeleteButton()->isEnabled());
    // A favourite that is a plain file closes the sheet just as on the folder page, with kFile and
    // its full path.
    QTest::mouseDClick(&favorites, Qt::LeftButton, {}, CellCenter(favorites, 0));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->GetResult(), ImagePicker::kFile);
    EXPECT_EQ(sheet->GetPath(), Path("fixed/pics/a.png"));
}

// The favourites page alone, over its own file.
class ViewerFavoritesPageTest : public ViewerFolderPageTest
{
protected:
    // Lies in the test's temporary folder, so the list starts out empty and is gone afterwards.
    std::string FavPath() const { return Path("Pondrel6.FAV"); }
    // Builds an entry as if picked from a folder, without checking that the file exists. The name
    // is what follows the last slash: "/x/a.png" gives "a.png". Without a slash npos + 1 wraps to
    // 0 and the whole path is used.
    static std::unique_ptr<CNewAlbumObj> Entry(const std::string& path, int flags = 0)
    {
        auto entry = std::make_unique<CNewAlbumObj>();
        entry->m_strPath = path;
        entry->m_strName = path.substr(path.find_last_of('/') + 1);
        entry->m_nFlags = flags;
        return entry;
    }
};

TEST_F(ViewerFavoritesPageTest, AdditionsToAPageNeverShownAreSaved)
{
    {
        // The page lives in an inner block so that it is destroyed before the file is read back;
        // it is never shown.
        CViewerFavoritesPage page(FavPath(), *m_volumes);
        const auto entry = Entry(Path("fixed/pics/a.png"));
        // The return value is the number of entries added. The page gets a plain pointer, and the
        // test still owns the entry.
        EXPECT_EQ(page.AddFavorites({entry.get()}), 1);
    }
    // A separate list reads the same file, so the entry must have reached the disk.
    CFavoriteList list(FavPath());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).m_strPath, Path("fixed/pics/a.png"));
}

TEST_F(ViewerFavoritesPageTest, AFullListStopsWithOneMessageAndDeletionsTakeTheSelection)
{
    CViewerFavoritesPage page(FavPath(), *m_volumes);
    // owned keeps the entries alive, while entries holds the plain pointers AddFavorites takes.
    std::vector<std::unique_ptr<CNewAlbumObj>> owned;
    std::vector<const CAlbumObj*> entries;
    // Two more than the list can hold, to show that adding stops at the first one too many: two
    // are refused but only one message comes. None of these files exist, so adding does not depend
    // on them.
    for (int i = 0; i < CFavoriteList::kMaxFavorites + 2; ++i) {
        owned.push_back(Entry(Path("fixed/pics/" + std::to_string(i) + ".png")));
        entries.push_back(owned.back().get());
    }
    QStringList messages;
    DialogOpeners::ScopedMessageOpener opener(
        [&messages](QWidget*, const QString& text) { messages << text; });
    EXPECT_EQ(page.AddFavorites(entries), CFavoriteList::kMaxFavorites);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(CViewerFavoritesPage::kFullText)});

    page.show();
    page.SelectAll();
    bool asked = false;
    // std::exchange returns the old value, so the first question is answered No and every later
    // one Yes.
    DialogOpeners::ScopedQuestionOpener no(
        [&asked](QWidget*, const QString&) { return std::exchange(asked, true); });
    page.ClearButton()->click();
    // After the No all entries are still there; the next click gets the Yes and empties the list.
    EXPECT_EQ(page.GetEntryCount(), CFavoriteList::kMaxFavorites);
    page.ClearButton()->click();
    EXPECT_EQ(page.GetEntryCount(), 0);
    // An empty list leaves nothing to clear or delete, so both buttons go off.
    EXPECT_FALSE(page.ClearButton()->isEnabled());
    EXPECT_FALSE(page.DeleteButton()->isEnabled());
}

TEST_F(ViewerFavoritesPageTest, AFileFromADiscIsFoundOnAnyOpticalVolumeAndAMissingOneIsTold)
{
    for (const char* folder : {"cd1", "cd2", "cd2/pics"})
        ASSERT_TRUE(MakeDirectory(Path(folder)));
    // The picture exists only on the second disc; cd1 has no pics folder at all.
    WriteImage("cd2/pics/x.png", Qt::blue);
    m_table.Mounts().push_back({"iso9660", "/dev/sr0", Path("cd1"), "ro", ""});
    m_table.Mounts().push_back({"udf", "/dev/sr1", Path("cd2"), "ro", ""});
    // The mounts were added after the list was made, so it is refreshed before the page uses it.
    m_volumes->Refresh();
    // The entry names cd1, where the file is not. To find it, the page has to try the path below
    // the mount point, pics/x.png, on the other optical volume, cd2.
    auto onDisc = Entry(Path("cd1/pics/x.png"));
    onDisc->m_strCdFolder = Path("cd1/pics");
    auto gone = Entry(Path("fixed/pics/gone.png"));

    CViewerFavoritesPage page(FavPath(), *m_volumes);
    ASSERT_EQ(page.AddFavorites({onDisc.get(), gone.get()}), 2);
    // In single selection the later click on entry 1 replaces entry 0, so GetChosenImage deals
    // with one file at a time.
    page.SetMultiSelect(false);
    page.show();
    // The page stands here without a sheet, so the test calls its initialisation itself before
    // clicking.
    page.OnInitDialog();
    QStringList messages;
    DialogOpeners::ScopedMessageOpener opener(
        [&messages](QWidget*, const QString& text) { messages << text; });
    QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 0));
    int out = -1;
    EXPECT_NE(page.GetChosenImage(&out), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    // The missing file: told on the preview and on details, the page stays in its list.
    QTest::mouseClick(&page, Qt::RightButton, {}, CellCenter(page, 1));
    // The right click asks for the preview; with the file missing the page must not switch to it.
    EXPECT_FALSE(page.IsPreviewShown());
    QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 1));
    EXPECT_EQ(page.GetChosenImage(&out), nullptr);
    const QString told = QString::fromStdString(Path("fixed/pics/gone.png")) +
                         QString::fromUtf8(CViewerFavoritesPage::kNotFoundText);
    // One message comes from the right click and one from GetChosenImage, and none from the disc
    // entry before them.
    EXPECT_EQ(messages, (QStringList{told, told}));
}

// Entries shift as others are removed: once 0.png is gone, index 2 no longer means 2.png but
// 3.png. Deleting must therefore allow for the shift whatever order the user clicked in.
TEST_F(ViewerFavoritesPageTest, DeletingASelectionRemovesExactlyItWhateverItsOrder)
{
    std::vector<std::unique_ptr<CNewAlbumObj>> owned;
    std::vector<const CAlbumObj*> entries;
    for (const char* name : {"0.png", "1.png", "2.png", "3.png"}) {
        owned.push_back(Entry(Path(std::string("fixed/pics/") + name)));
        entries.push_back(owned.back().get());
    }
    CViewerFavoritesPage page(FavPath(), *m_volumes);
    ASSERT_EQ(page.AddFavorites(entries), 4);
    page.show();
    page.OnInitDialog();
    QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 2));
    QTest::mouseClick(&page, Qt::LeftButton, {}, CellCenter(page, 0));
    // The selection keeps the order of the clicks, not of the list. Both clicks count because
    // multiple selection was not turned off.
    EXPECT_EQ(page.Selection(), (std::vector<int>{2, 0}));
    DialogOpeners::ScopedQuestionOpener yes([](QWidget*, const QString&) { return true; });
    page.DeleteButton()->click();
    // Indices 2 and 0 named 2.png and 0.png, so exactly 1.png and 3.png may remain.
    EXPECT_EQ(Labels(page), (std::vector<std::string>{"1.png", "3.png"}));
    EXPECT_FALSE(page.DeleteButton()->isEnabled());
}

TEST_F(ViewerFavoritesPageTest, AnOwnPictureIsHandedOverAsAnImage)
{
    // A 2 x 2 24-bit bitmap block as the entry's thumbnail, flagged as the picture itself.
    platform::HGLOBAL block = platform::GlobalAlloc(sizeof(BITMAPINFOHEADER) + 16);
    {
        // The inner block releases the lock before the memory is attached to the entry.
        platform::GlobalLockGuard lock(block);
        auto* header = static_cast<BITMAPINFOHEADER*>(lock.data());
        // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so two rows make the 16
        // bytes after the header. Zeroing also leaves the remaining header fields at 0, which
        // means no compression.
        std::memset(lock.data(), 0, sizeof(BITMAPINFOHEADER) + 16);
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = 2;
        header->biHeight = 2;
        header->biPlanes = 1;
        header->biBitCount = 24;
    }
    // No file own.bmp is written, so the picture can only come from the attached block. The flags
    // hold 1 in the low word and 5 in the high one, 327681 in all.
    auto made = Entry(Path("own.bmp"), 1 | (5 << 16));
    // 0 is the success value. The test does not free the block itself afterwards.
    ASSERT_EQ(made->AttachDib(block), 0);

    CViewerSheet sheet(33222, 0, 0);
    sheet.show();
    CViewerFavoritesPage& page = *sheet.FavoritesPage();
    // Added before the favourites page is brought to the front, as in the folder page's own use of
    // it.
    ASSERT_EQ(page.AddFavorites({made.get()}), 1);
    ASSERT_TRUE(sheet.SetActivePage(1));
    QTest::mouseDClick(&page, Qt::LeftButton, {}, CellCenter(page, 0));
    // The result is kImage instead of kFile, which tells the caller to fetch the picture rather
    // than a path.
    EXPECT_EQ(sheet.GetResult(), ImagePicker::kImage);
    EXPECT_FALSE(sheet.isVisible());
    // TakeImage returns a unique_ptr, so the picture now belongs to the test.
    const std::unique_ptr<CDIB> image = sheet.TakeImage();
    ASSERT_NE(image, nullptr);
}

} // namespace
