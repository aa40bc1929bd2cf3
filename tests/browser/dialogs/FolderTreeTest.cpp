// The folder tree of the browser pages: its top level, expansion, paths, volume checks, the refused
// automatic selection, and how it follows folders and volumes that come and go.
#include "browser/dialogs/FolderTree.h"

#include "support/ModalTestSupport.h"
#include "support/MountTableFake.h"
#include "platform/files/Files.h"
#include "platform/volumes/VolumeList.h"
#include "platform/volumes/VolumeMonitor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScrollBar>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using platform::JoinPath;
using platform::MakeDirectory;

// A temporary HOME with a Desktop (no Documents) and a table of fake volumes over temporary folders.
class FolderTreeTest : public ::testing::Test
{
protected:
    // Builds the world the tree reads, in order: environment, folders on disk, mount table, volume
    // list, and last the tree. RebuildTree reads all of these, so a test that changes one of them
    // afterwards has to rebuild or trigger a refresh.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Saved before being overwritten, so that TearDown can put the old values back.
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(Path("home")));
        // The config folder does not exist yet. The tree therefore starts without a user-dirs.dirs
        // file until a test writes one.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("config")));
        // Parents stand before their children. The set covers the cases tested below: mixed case
        // (b, A), a dot folder, a folder with a sub-folder (c), empty ones, and inner, which is
        // also a volume root.
        for (const char* folder : {"home", "home/Desktop", "home/Desktop/pics", "fixed", "fixed/b", "fixed/A",
                                   "fixed/.hidden", "fixed/c", "fixed/c/deep", "fixed/inner", "usb", "usb/x"})
            ASSERT_TRUE(MakeDirectory(Path(folder)));
        Touch("fixed/file.jpg");
        // Tests address these entries by position: [1] is fixed and [2] is usb. The last field is
        // the volume's id, which tests change or clear to imitate another medium or none. The
        // order here also differs from the one the tree shows.
        m_table.Mounts() = {{"ext4", "/dev/sda2", Path("home"), "rw", "aaaa-0001"},
                            {"ext4", "/dev/sda1", Path("fixed"), "rw", "aaaa-0002"},
                            {"vfat", "/dev/sdb1", Path("usb"), "rw,x-removable", "1234-ABCD"},
                            {"ext4", "/dev/sdc1", Path("fixed/inner"), "rw", "aaaa-0003"}};
        // The tree is given a reference to this list, so the list has to exist first and outlive
        // the tree.
        m_volumes = m_table.MakeList();
        m_tree = std::make_unique<CFolderTree>(*m_volumes, nullptr);
        m_tree->RebuildTree();
    }
    void TearDown() override
    {
        // The tree goes first, while the environment and the volume list it was built on are still
        // in place.
        m_tree.reset();
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    std::string Path(const std::string& name) const { return JoinPath(m_dir.path().toStdString(), name); }
    // A volume's item is labelled with its root including the final slash, so Root() is for
    // volumes and Path() for plain folders. The same folder can appear in both forms, as
    // fixed/inner does.
    std::string Root(const std::string& name) const { return Path(name) + "/"; }
    void Touch(const std::string& name) const { std::ofstream(Path(name)) << "x"; }

    std::vector<std::string> TopTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            texts.push_back(m_tree->topLevelItem(i)->text(0).toStdString());
        return texts;
    }
    static std::vector<std::string> ChildTexts(const QTreeWidgetItem* item)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts.push_back(item->child(i)->text(0).toStdString());
        return texts;
    }
    // Finds a volume's item by its label, or returns null when no top-level item has that root.
    // The pointer should be fetched again after RebuildTree, which makes the top level anew.
    QTreeWidgetItem* Drive(const std::string& name) const
    {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            if (m_tree->topLevelItem(i)->text(0).toStdString() == Root(name))
                return m_tree->topLevelItem(i);
        }
        return nullptr;
    }
    // Looks at direct children only and returns null when none matches, which tests use to show
    // that an item is gone. The text is taken as Latin-1, so Japanese names cannot be found this
    // way.
    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const char* text)
    {
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == QLatin1String(text))
                return item->child(i);
        }
        return nullptr;
    }
    // Tells whether an item can be opened but has not been listed: its one child is the
    // placeholder that gives it an expand button. The count is tested first, so child(0) is not
    // touched on an item without children.
    static bool HasPlaceholderOnly(const QTreeWidgetItem* item)
    {
        return item->childCount() == 1 && CFolderTree::KindOf(item->child(0)) == CFolderTree::kPlaceholder;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    MountTableFake m_table;
    std::unique_ptr<platform::VolumeList> m_volumes;
    // Declared after m_volumes, so even without TearDown's reset the tree would be destroyed
    // before the list it refers to.
    std::unique_ptr<CFolderTree> m_tree;
};

// Checks the top level three times: with a bare HOME, after Documents and Pictures are made, and
// with folders named in user-dirs.dirs. At first there are six items, two user folders and four
// volumes, with the volumes ordered by path and not by their place in the table.
TEST_F(FolderTreeTest, TopLevelHasTheUserFoldersThenAnItemPerVolumeNamedByItsRoot)
{
    // No Documents or Pictures folder in this HOME: no item for them.
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{"Desktop", "ホーム", Root("fixed"), Root("fixed/inner"),
                                                    Root("home"), Root("usb")}));
    EXPECT_EQ(CFolderTree::KindOf(m_tree->topLevelItem(0)), CFolderTree::kDesktop);
    EXPECT_EQ(m_tree->GetItemPath(m_tree->topLevelItem(0)), Path("home/Desktop"));
    EXPECT_EQ(CFolderTree::KindOf(m_tree->topLevelItem(1)), CFolderTree::kHome);
    EXPECT_EQ(m_tree->GetItemPath(m_tree->topLevelItem(1)), Path("home"));
    EXPECT_TRUE(HasPlaceholderOnly(m_tree->topLevelItem(1)));
    // A removable volume always offers to open; the others when they hold folders.
    EXPECT_TRUE(HasPlaceholderOnly(Drive("usb")));
    EXPECT_TRUE(HasPlaceholderOnly(Drive("fixed")));
    // This volume is fixed and holds no folder, so it gets no placeholder and no expand button.
    EXPECT_EQ(Drive("fixed/inner")->childCount(), 0);
    ASSERT_TRUE(MakeDirectory(Path("home/Documents")));
    ASSERT_TRUE(MakeDirectory(Path("home/Pictures")));
    // New user folders are picked up by a rebuild. The items are then looked up again by index
    // instead of through older pointers.
    m_tree->RebuildTree();
    EXPECT_EQ(TopTexts()[2], "Documents");
    EXPECT_EQ(TopTexts()[3], "Pictures");
    EXPECT_EQ(CFolderTree::KindOf(m_tree->topLevelItem(3)), CFolderTree::kPictures);
    EXPECT_EQ(m_tree->GetItemPath(m_tree->topLevelItem(3)), Path("home/Pictures"));

    // The desktop's folders as the user named them; one that is the home is not shown twice.
    ASSERT_TRUE(MakeDirectory(Path("config")));
    ASSERT_TRUE(MakeDirectory(Path("home/写真")));
    // Documents points at the home folder itself, so it gets no item, and 写真 moves up to index 2.
    // The stream is a temporary: the file is flushed and closed at the end of this statement,
    // before RebuildTree reads it.
    std::ofstream(Path("config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME\"\n"
                                                  << "XDG_PICTURES_DIR=\"$HOME/写真\"\n";
    m_tree->RebuildTree();
    const std::vector<std::string> named = TopTexts();
    // Guards the begin() + 3 below, which would run past the end of a shorter list.
    ASSERT_GE(named.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(named.begin(), named.begin() + 3),
              (std::vector<std::string>{"Desktop", "ホーム", "写真"}));
    EXPECT_EQ(m_tree->GetItemPath(m_tree->topLevelItem(2)), Path("home/写真"));
}

// The root "/" is the edge case: its label already ends in a slash, so joining "/" and "a" must
// give "/a" and not "//a", while "a" and "b" need a slash put between them.
TEST_F(FolderTreeTest, ItemPathsJoinTheirPiecesWithOneSlash)
{
    m_table.Mounts().push_back({"ext4", "/dev/sdz1", "/", "rw", ""});
    m_tree->RebuildTree();
    QTreeWidgetItem* top = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount() && !top; ++i) {
        if (m_tree->topLevelItem(i)->text(0) == QLatin1String("/"))
            top = m_tree->topLevelItem(i);
    }
    ASSERT_NE(top, nullptr);
    // The items are made by hand because GetItemPath works from the chain of items, so neither
    // folder has to exist. The parent passed to the constructor owns the new item.
    auto* a = new QTreeWidgetItem(top, QStringList{QStringLiteral("a")});
    auto* b = new QTreeWidgetItem(a, QStringList{QStringLiteral("b")});
    EXPECT_EQ(m_tree->GetItemPath(a), "/a");
    EXPECT_EQ(m_tree->GetItemPath(b), "/a/b");
    // Below a user folder the path starts from the folder the item stands for, not from its label:
    // "Desktop" gives home/Desktop, and pics is added to that.
    auto* pics = new QTreeWidgetItem(m_tree->topLevelItem(0), QStringList{QStringLiteral("pics")});
    EXPECT_EQ(m_tree->GetItemPath(pics), Path("home/Desktop/pics"));
    // A volume root is a folder without looking; other paths are looked at.
    EXPECT_TRUE(m_tree->IsFolderPath(Root("usb")));
    EXPECT_FALSE(m_tree->IsFolderPath(Path("fixed/file.jpg")));
    EXPECT_FALSE(m_tree->IsFolderPath(Path("gone")));
}

TEST_F(FolderTreeTest, ExpandingListsSubFoldersSortedAndCollapsingLeavesAPlaceholder)
{
    QTreeWidgetItem* fixed = Drive("fixed");
    m_tree->expandItem(fixed);
    // Dot folders are listed; files are not; names sort without regard to case.
    EXPECT_EQ(ChildTexts(fixed), (std::vector<std::string>{".hidden", "A", "b", "c", "inner"}));
    // An item's sub-folders are looked for when its parent is listed: c holds deep and gets a
    // placeholder, while b is empty and gets no child.
    EXPECT_TRUE(HasPlaceholderOnly(Child(fixed, "c")));
    EXPECT_EQ(Child(fixed, "b")->childCount(), 0);
    m_tree->collapseItem(fixed);
    EXPECT_TRUE(HasPlaceholderOnly(fixed));
    // A folder that went since it was shown is dropped when it is opened.
    m_tree->expandItem(fixed);
    // rmdir needs an empty folder, so deep is moved out before c is removed. The event loop does
    // not run here, so no watcher report reaches the tree and c is still shown when it is opened.
    ASSERT_EQ(std::rename(Path("fixed/c/deep").c_str(), Path("fixed/deep2").c_str()), 0);
    ASSERT_EQ(::rmdir(Path("fixed/c").c_str()), 0);
    m_tree->expandItem(Child(fixed, "c"));
    EXPECT_EQ(Child(fixed, "c"), nullptr);
}

TEST_F(FolderTreeTest, ALongFolderNameIsShownWholeAndTheTreeScrollsSideways)
{
    const std::string name = "とても長い名前のフォルダ 2026年 年賀状と暑中見舞い";
    ASSERT_TRUE(MakeDirectory(Path("fixed/" + name)));
    // As narrow as the browser pages lay it out.
    m_tree->resize(150, 236);
    m_tree->show();
    QTreeWidgetItem* fixed = Drive("fixed");
    m_tree->expandItem(fixed);
    QTreeWidgetItem* item = nullptr;
    // Child() compares Latin-1 text, so this Japanese name needs a search of its own.
    for (int i = 0; i < fixed->childCount(); ++i) {
        if (fixed->child(i)->text(0) == QString::fromStdString(name))
            item = fixed->child(i);
    }
    ASSERT_NE(item, nullptr);
    // Lets the pending layout finish, as the row width and the scroll range are measured next.
    QCoreApplication::processEvents();
    // This is the width of the bare text. The row also has room for an icon, hence a lower bound
    // and not an equality.
    const int textWidth = m_tree->fontMetrics().horizontalAdvance(QString::fromStdString(name));
    EXPECT_GE(m_tree->visualItemRect(item).width(), textWidth);
    // A range above 0 means that the content is wider than the view and can be scrolled.
    EXPECT_GT(m_tree->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(item->toolTip(0), QString::fromStdString(name));
}

// A folder chosen deep down shows its name in the narrow tree: the view scrolls sideways to it.
TEST_F(FolderTreeTest, AFolderChosenDeepDownShowsItsName)
{
    const std::string deep = "fixed/一段目のフォルダ/二段目のフォルダ/三段目/四段目/五段目/六段目/年賀状";
    // mkpath also creates the missing folders on the way, seven levels here below fixed.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path(deep))));
    m_tree->resize(150, 236);
    m_tree->show();
    ASSERT_TRUE(m_tree->SelectPath(Path(deep), true));
    QTreeWidgetItem* current = m_tree->currentItem();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->text(0), QStringLiteral("年賀状"));
    // True when the icon and the whole name lie between the view's left and right edges and the
    // row is at least partly visible from top to bottom. Events are processed first, so a scroll
    // that was put off has taken place before the row is measured.
    const auto nameShows = [&](const QTreeWidgetItem* item) {
        QCoreApplication::processEvents();
        const QRect cell = m_tree->visualItemRect(item);
        const int end =
            cell.left() + m_tree->iconSize().width() + m_tree->fontMetrics().horizontalAdvance(item->text(0));
        return cell.left() >= 0 && end <= m_tree->viewport()->width() && cell.bottom() >= 0 &&
               cell.top() < m_tree->viewport()->height();
    };
    EXPECT_TRUE(nameShows(current));
    // Moving up with the keys and clicking keep the chosen folder's name in sight.
    QTest::keyClick(m_tree->viewport(), Qt::Key_Up);
    // 年賀状 is the one folder in its parent, so the row above it is the parent itself.
    ASSERT_EQ(m_tree->currentItem(), current->parent());
    EXPECT_TRUE(nameShows(current->parent()));
    QTreeWidgetItem* upper = current->parent()->parent();
    const QRect row = m_tree->visualItemRect(upper);
    // The view is scrolled sideways, so the row may begin left of the visible part. Clamping to 0
    // keeps the click inside the view: a left edge of -40 gives x = 8, one of 30 gives x = 38.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                      QPoint(std::max(row.left(), 0) + 8, row.center().y()));
    ASSERT_EQ(m_tree->currentItem(), upper);
    EXPECT_TRUE(nameShows(upper));
}

// The path lies below two roots, fixed/ and fixed/inner/. The longer one has to win, so the item
// is found directly under the inner volume and not under the inner folder that fixed also lists.
TEST_F(FolderTreeTest, APathIsReachedThroughTheVolumeWithTheLongestRoot)
{
    ASSERT_TRUE(MakeDirectory(Path("fixed/inner/x")));
    QSignalSpy chosen(m_tree.get(), &CFolderTree::FolderChosen);
    ASSERT_TRUE(m_tree->SelectPath(Path("fixed/inner/x"), true));
    QTreeWidgetItem* current = m_tree->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->parent(), Drive("fixed/inner"));
    // Opening the items on the way must not report a folder: there is one signal, for the final
    // selection.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.last().at(0).toString().toStdString(), Path("fixed/inner/x"));
    EXPECT_EQ(m_tree->GetRememberedFolder(), Path("fixed/inner/x"));
    // Paths compare exactly: "B" is not "b".
    EXPECT_FALSE(m_tree->SelectPath(Path("fixed/B"), true));
    // This path lies below none of the mounted roots, so there is no volume to start from.
    EXPECT_FALSE(m_tree->SelectPath(Path("nowhere/x"), true));
}

// Covers a folder that exists, one that is missing on a known volume, and one outside the volumes.
// FolderChosen is sent once in each case with the remembered path unchanged; what differs is
// whether an item becomes current.
TEST_F(FolderTreeTest, ARememberedFolderNoItemLeadsToIsChosenWithoutASelection)
{
    struct Case
    {
        std::string folder;
        bool selected;
    };
    const std::vector<Case> cases = {
        {Path("fixed/b"), true}, {Path("fixed/gone"), false}, {Path("elsewhere"), false}};
    for (const Case& c : cases) {
        // Rebuilding drops the selection left by the previous case, which would otherwise make
        // currentItem() non-null. The spy comes after it, so it counts just the signals of this
        // case.
        m_tree->RebuildTree();
        QSignalSpy chosen(m_tree.get(), &CFolderTree::FolderChosen);
        m_tree->SetRememberedFolder(c.folder);
        m_tree->SelectRememberedFolder();
        EXPECT_EQ(m_tree->currentItem() != nullptr, c.selected) << c.folder;
        ASSERT_EQ(chosen.size(), 1) << c.folder;
        EXPECT_EQ(chosen.last().at(0).toString().toStdString(), c.folder);
    }
}

TEST_F(FolderTreeTest, AFolderChosenUnderTheDesktopIsFoundAgainThroughItsVolume)
{
    QTreeWidgetItem* desktop = m_tree->topLevelItem(0);
    m_tree->expandItem(desktop);
    QSignalSpy chosen(m_tree.get(), &CFolderTree::FolderChosen);
    // A selection nobody asked for (the view's own, on getting the focus) is refused.
    for (int i = 0; i < 2; ++i) {
        // Tried twice, because a first refusal must not leave a state behind that lets the second
        // attempt through. SelectItem below is the way that is accepted.
        m_tree->setCurrentItem(Child(desktop, "pics"));
        EXPECT_EQ(m_tree->currentItem(), nullptr);
    }
    EXPECT_EQ(chosen.size(), 0);
    m_tree->SelectItem(Child(desktop, "pics"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(m_tree->GetRememberedFolder(), Path("home/Desktop/pics"));

    m_tree->RebuildTree();
    m_tree->SelectRememberedFolder();
    QTreeWidgetItem* current = m_tree->currentItem();
    ASSERT_NE(current, nullptr);
    // The remembered value is a plain path, so after the rebuild it is resolved through the home
    // volume: home/, then Desktop, then pics. The item is thus a different one from the pics
    // chosen under the Desktop item.
    EXPECT_EQ(current->parent()->parent(), Drive("home"));
    EXPECT_EQ(m_tree->GetItemPath(current), Path("home/Desktop/pics"));
}

// A check compares the volume's id with the one known so far. A mismatch fails once and the new id
// is then accepted, which is why the second check passes and why Retry in the message box
// succeeds.
TEST_F(FolderTreeTest, AChangedMediumFailsOnceAndRetryListsTheFolder)
{
    EXPECT_TRUE(m_tree->CheckVolume(Path("usb/x")));
    // Entry 2 is the usb volume; a new id stands for another medium in the same place.
    m_table.Mounts()[2].uuid = "5678-0000";
    EXPECT_FALSE(m_tree->CheckVolume(Path("usb/x")));
    EXPECT_TRUE(m_tree->CheckVolume(Path("usb/x")));
    // Fixed volumes are never checked.
    m_table.Mounts()[1].uuid.clear();
    EXPECT_TRUE(m_tree->CheckVolume(Path("fixed/b")));

    m_tree->expandItem(Drive("usb"));
    QTreeWidgetItem* x = Child(Drive("usb"), "x");
    ASSERT_NE(x, nullptr);
    // Changed once more after the listing, so the selection below meets an id the tree has not
    // seen.
    m_table.Mounts()[2].uuid = "9999-1111";
    QString text;
    // Queued before SelectItem, which blocks in the message box until a button is pressed.
    modaltest::WhenShown<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.button(QMessageBox::Retry)->click();
    });
    QSignalSpy chosen(m_tree.get(), &CFolderTree::FolderChosen);
    m_tree->SelectItem(x);
    EXPECT_EQ(text.toStdString(), Root("usb") + " にｱｸｾｽできません。 \n\nﾃﾞﾊﾞｲｽの準備ができていません。");
    // The failed attempt sends nothing. The one signal comes after Retry and carries the folder
    // first asked for.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.last().at(0).toString().toStdString(), Path("usb/x"));
}

TEST_F(FolderTreeTest, CancelOnAMissingMediumClosesTheVolumeAndListsNothing)
{
    m_tree->expandItem(Drive("usb"));
    QTreeWidgetItem* x = Child(Drive("usb"), "x");
    // An empty id stands for a drive without a medium, unlike the changed id in the test before.
    m_table.Mounts()[2].uuid.clear();
    modaltest::WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
    QSignalSpy chosen(m_tree.get(), &CFolderTree::FolderChosen);
    // x must not be used after this call: closing the volume replaces its children with a
    // placeholder.
    m_tree->SelectItem(x);
    ASSERT_EQ(chosen.size(), 1);
    // Cancel still sends a signal, with an empty path, so that listeners learn there is nothing to
    // list.
    EXPECT_TRUE(chosen.last().at(0).toString().isEmpty());
    EXPECT_FALSE(Drive("usb")->isExpanded());
    EXPECT_TRUE(HasPlaceholderOnly(Drive("usb")));
}

// Real inotify: the tree's watcher reports from the event loop, and the tree refreshes before the spy
// sees the report.
class FolderTreeWatchTest : public FolderTreeTest
{
protected:
    // Called after the change is made. The report is not lost, because inotify events wait in the
    // kernel until the event loop runs inside spy.wait(). If no report comes, wait() times out and
    // the assertion fails.
    void AwaitChange()
    {
        QSignalSpy spy(&m_tree->Watcher(), &CDriveWatcher::DriveChanged);
        ASSERT_TRUE(spy.wait());
    }
};

TEST_F(FolderTreeWatchTest, FoldersMadeRenamedOrDeletedUnderAnOpenItemAppearOrGo)
{
    // This pointer is used throughout, so a refresh has to update the children of the item and
    // leave the item itself in place.
    QTreeWidgetItem* fixed = Drive("fixed");
    m_tree->expandItem(fixed);
    ASSERT_TRUE(MakeDirectory(Path("fixed/new")));
    AwaitChange();
    EXPECT_NE(Child(fixed, "new"), nullptr);
    ASSERT_EQ(std::rename(Path("fixed/new").c_str(), Path("fixed/renamed").c_str()), 0);
    // By the time one report has been seen, both sides of the rename must show: the old name gone
    // and the new one there.
    AwaitChange();
    EXPECT_EQ(Child(fixed, "new"), nullptr);
    EXPECT_NE(Child(fixed, "renamed"), nullptr);
    ASSERT_EQ(::rmdir(Path("fixed/renamed").c_str()), 0);
    AwaitChange();
    EXPECT_EQ(ChildTexts(fixed), (std::vector<std::string>{".hidden", "A", "b", "c", "inner"}));

    // A closed item gains and loses its expand button.
    ASSERT_TRUE(MakeDirectory(Path("fixed/b/sub")));
    AwaitChange();
    // b is shown but closed, so the new sub-folder is not listed. It just turns the empty item
    // into one that can be opened.
    EXPECT_TRUE(HasPlaceholderOnly(Child(fixed, "b")));
    ASSERT_EQ(::rmdir(Path("fixed/b/sub").c_str()), 0);
    AwaitChange();
    EXPECT_EQ(Child(fixed, "b")->childCount(), 0);

    // Writing a file reports nothing: the next report is the folder made after it.
    Touch("fixed/A/written.jpg");
    ASSERT_TRUE(MakeDirectory(Path("fixed/A/after")));
    QSignalSpy spy(&m_tree->Watcher(), &CDriveWatcher::DriveChanged);
    ASSERT_TRUE(spy.wait());
    // One report and no more: had the file write been reported, it would have added a second one.
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(HasPlaceholderOnly(Child(fixed, "A")));
}

// The expected list holds the roots of the fixed volumes and the five folders shown under fixed.
// The usb volume is open too but, being removable, adds nothing. The inner folder counts twice, as
// a child of fixed without a slash and as a volume root with one.
TEST_F(FolderTreeWatchTest, OnlyTheFoldersShownOnFixedVolumesAreWatched)
{
    m_tree->expandItem(Drive("fixed"));
    m_tree->expandItem(Drive("usb"));
    std::vector<std::string> watched = m_tree->Watcher().WatchedFolders();
    // Sorted so that the comparison does not depend on the order in which watches were added.
    std::sort(watched.begin(), watched.end());
    EXPECT_EQ(watched, (std::vector<std::string>{Root("fixed"), Path("fixed/.hidden"), Path("fixed/A"),
                                                 Path("fixed/b"), Path("fixed/c"), Path("fixed/inner"),
                                                 Root("fixed/inner"), Root("home")}));
    m_tree->collapseItem(Drive("fixed"));
    watched = m_tree->Watcher().WatchedFolders();
    std::sort(watched.begin(), watched.end());
    // Closing fixed drops the watches on its five children and keeps the one on its root, which
    // can still gain or lose folders.
    EXPECT_EQ(watched, (std::vector<std::string>{Root("fixed"), Root("fixed/inner"), Root("home")}));
    m_tree->StopDriveWatches();
    EXPECT_TRUE(m_tree->Watcher().WatchedFolders().empty());
}

TEST_F(FolderTreeWatchTest, VolumesThatArriveAreAddedLastAndThoseThatGoAreRemoved)
{
    platform::VolumeMonitor monitor(*m_volumes);
    // The fixture's tree was built without a monitor, so this test needs one of its own that is
    // told about volumes.
    auto tree = std::make_unique<CFolderTree>(*m_volumes, &monitor);
    tree->RebuildTree();
    ASSERT_TRUE(MakeDirectory(Path("net")));
    m_table.Mounts().push_back({"nfs", "server:/share", Path("net"), "rw", ""});
    ASSERT_TRUE(monitor.CheckForChanges());
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // In path order net/ would stand before usb/. Finding it at the end shows that an arriving
    // volume is appended and the tree is not sorted again.
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0).toStdString(), Root("net"));
    // Entry 2 is usb; net moves down to index 3 and stays the last entry.
    m_table.Mounts().erase(m_table.Mounts().begin() + 2);
    ASSERT_TRUE(monitor.CheckForChanges());
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_NE(tree->topLevelItem(i)->text(0).toStdString(), Root("usb"));
    // A tree closed while watching hears nothing more.
    tree.reset();
    // Sets off both sources the closed tree listened to: a new folder for the watcher and, through
    // pop_back removing net, a volume change for the monitor. The test passes if neither reaches
    // the destroyed tree.
    ASSERT_TRUE(MakeDirectory(Path("fixed/late")));
    m_table.Mounts().pop_back();
    EXPECT_TRUE(monitor.CheckForChanges());
    QCoreApplication::processEvents();
}

} // namespace
