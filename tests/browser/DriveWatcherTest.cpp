/*
 * Checks that CDriveWatcher turns changes of folder names under watched folders into DriveChanged
 * signals that carry a drive number. A drive has to be started before a folder can be watched for
 * it, and reports arrive while the event loop runs, so the tests wait on a signal spy. To show
 * that something is not reported, a test makes one more change on a drive of its own and waits for
 * that: an unwanted report would stand before it in the spy.
 */
#include "browser/DriveWatcher.h"

#include "platform/files/Files.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using platform::JoinPath;
using platform::MakeDirectory;

namespace {

class DriveWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"写真", "other", "barrier"})
            ASSERT_TRUE(MakeDirectory(Path(name)));
    }

    std::string Path(const std::string& name) const { return JoinPath(m_dir.path().toStdString(), name); }

    // Watches a folder of its own on drive 9 and changes it: events are read in order, so once its
    // report arrives every earlier change has been seen.
    void AwaitBarrier(CDriveWatcher& watcher, QSignalSpy& spy)
    {
        // The tests use drives 2, 3 and 5 for themselves, so a 9 in the spy can only come from
        // here.
        watcher.StartDriveWatch(9);
        ASSERT_TRUE(watcher.WatchFolder(9, Path("barrier")));
        ASSERT_TRUE(MakeDirectory(Path("barrier/" + std::to_string(m_barriers++))));
        ASSERT_TRUE(spy.wait());
        // The first report may still belong to an earlier change on another drive; one more wait
        // is then allowed for the 9.
        if (spy.last().at(0).toInt() != 9)
            ASSERT_TRUE(spy.wait());
        EXPECT_EQ(spy.last().at(0).toInt(), 9);
    }

    // The drive number is the signal's first argument; order and repeats are kept, so a drive
    // reported twice shows up twice.
    static std::vector<int> Drives(const QSignalSpy& spy)
    {
        std::vector<int> drives;
        for (const auto& call : spy)
            drives.push_back(call.at(0).toInt());
        return drives;
    }

    QTemporaryDir m_dir;
    int m_barriers = 0;
};

TEST_F(DriveWatcherTest, FolderNameChangesUnderAWatchedFolderAreReported)
{
    const std::string photos = Path("写真");
    struct Case
    {
        const char* what;
        std::function<bool()> change;
    };
    // The order matters: each change works on the folder the one before it left, from 2010 to 2011
    // to nothing.
    const Case cases[] = {
        {"created", [&] { return MakeDirectory(photos + "/2010"); }},
        {"renamed", [&] { return std::rename((photos + "/2010").c_str(), (photos + "/2011").c_str()) == 0; }},
        {"deleted", [&] { return ::rmdir((photos + "/2011").c_str()) == 0; }},
    };
    CDriveWatcher watcher;
    watcher.StartDriveWatch(2);
    ASSERT_TRUE(watcher.WatchFolder(2, photos));
    QSignalSpy spy(&watcher, &CDriveWatcher::DriveChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that the single 2 expected below belongs to this change; a rename, too, gives
        // one report and not two.
        spy.clear();
        ASSERT_TRUE(c.change());
        ASSERT_TRUE(spy.wait());
        EXPECT_EQ(Drives(spy), std::vector<int>{2});
    }
}

TEST_F(DriveWatcherTest, FileWritesAndAttributeChangesReportNothing)
{
    CDriveWatcher watcher;
    watcher.StartDriveWatch(2);
    ASSERT_TRUE(watcher.WatchFolder(2, Path("写真")));
    QSignalSpy spy(&watcher, &CDriveWatcher::DriveChanged);

    // A file is created, extended, renamed and removed in the watched folder, and then the
    // folder's own mode is changed; none of these changes the name of a folder.
    const std::string file = Path("写真/a.jpg");
    std::ofstream(file) << "first";
    std::ofstream(file, std::ios::app) << "more";
    std::rename(file.c_str(), Path("写真/b.jpg").c_str());
    std::remove(Path("写真/b.jpg").c_str());
    ::chmod(Path("写真").c_str(), 0700);

    AwaitBarrier(watcher, spy);
    EXPECT_EQ(Drives(spy), std::vector<int>{9});
}

TEST_F(DriveWatcherTest, ChangesComingTogetherAreDeliveredOncePerDrive)
{
    CDriveWatcher watcher;
    watcher.StartDriveWatch(2);
    watcher.StartDriveWatch(5);
    ASSERT_TRUE(watcher.WatchFolder(2, Path("写真")));
    ASSERT_TRUE(watcher.WatchFolder(5, Path("other")));
    QSignalSpy spy(&watcher, &CDriveWatcher::DriveChanged);

    // The kernel queues every event before the event loop runs, so one read sees them all.
    for (const char* name : {"写真/a", "写真/b", "other/c", "写真/d"})
        ASSERT_TRUE(MakeDirectory(Path(name)));
    // One wait covers both drives: the three changes on drive 2 and the one on drive 5 become a
    // single report each.
    ASSERT_TRUE(spy.wait());
    EXPECT_EQ(Drives(spy), (std::vector<int>{2, 5}));

    // The 9 follows directly on 2 and 5, so no late repeat came for either drive.
    AwaitBarrier(watcher, spy);
    EXPECT_EQ(Drives(spy), (std::vector<int>{2, 5, 9}));
}

TEST_F(DriveWatcherTest, FoldersFollowTheTreeAndUnstartedDrivesAreNotWatched)
{
    CDriveWatcher watcher;
    EXPECT_FALSE(watcher.WatchFolder(3, Path("写真")));
    watcher.StartDriveWatch(3);
    // Starting a drive again is allowed, and so is watching the same folder twice: the list below
    // still names it once.
    watcher.StartDriveWatch(3);
    EXPECT_FALSE(watcher.WatchFolder(3, Path("missing")));
    ASSERT_TRUE(watcher.WatchFolder(3, Path("写真")));
    ASSERT_TRUE(watcher.WatchFolder(3, Path("other")));
    EXPECT_TRUE(watcher.WatchFolder(3, Path("other")));
    EXPECT_EQ(watcher.WatchedFolders(), (std::vector<std::string>{Path("other"), Path("写真")}));

    watcher.UnwatchFolder(Path("写真"));
    EXPECT_EQ(watcher.WatchedFolders(), std::vector<std::string>{Path("other")});
    QSignalSpy spy(&watcher, &CDriveWatcher::DriveChanged);
    // This folder is no longer watched, so the spy may hold nothing but the barrier's 9.
    ASSERT_TRUE(MakeDirectory(Path("写真/a")));
    AwaitBarrier(watcher, spy);
    EXPECT_EQ(Drives(spy), std::vector<int>{9});
}

TEST_F(DriveWatcherTest, NothingIsDeliveredAfterStopping)
{
    CDriveWatcher watcher;
    watcher.StartDriveWatch(2);
    ASSERT_TRUE(watcher.WatchFolder(2, Path("写真")));
    QSignalSpy spy(&watcher, &CDriveWatcher::DriveChanged);

    // The event loop has not run yet, so this change is still undelivered when the watches stop,
    // and stopping has to drop it.
    ASSERT_TRUE(MakeDirectory(Path("写真/a")));
    watcher.StopDriveWatches();
    EXPECT_TRUE(watcher.WatchedFolders().empty());
    EXPECT_FALSE(watcher.IsDriveWatched(2));
    ASSERT_TRUE(MakeDirectory(Path("写真/b")));

    // The barrier starts drive 9 on the same watcher, which also shows that it can be used again
    // after a stop.
    AwaitBarrier(watcher, spy);
    EXPECT_EQ(Drives(spy), std::vector<int>{9});
}

TEST_F(DriveWatcherTest, AHandlerThatStopsTheWatchesHearsNoStaleDrive)
{
    CDriveWatcher watcher;
    watcher.StartDriveWatch(2);
    watcher.StartDriveWatch(5);
    ASSERT_TRUE(watcher.WatchFolder(2, Path("写真")));
    ASSERT_TRUE(watcher.WatchFolder(5, Path("other")));
    std::vector<int> heard;
    // Both drives have a change waiting. The handler stops the watches during the report for 2, so
    // the 5 that was due next must not be heard.
    QObject::connect(&watcher, &CDriveWatcher::DriveChanged, [&](int drive) {
        heard.push_back(drive);
        watcher.StopDriveWatches(); // as a rebuild of the tree does
    });
    ASSERT_TRUE(MakeDirectory(Path("写真/a")));
    ASSERT_TRUE(MakeDirectory(Path("other/b")));
    // Connected after the handler, so the handler has already run when the spy records a signal;
    // the spy only serves to wait.
    QSignalSpy spy(&watcher, &CDriveWatcher::DriveChanged);
    ASSERT_TRUE(spy.wait());

    AwaitBarrier(watcher, spy);
    EXPECT_EQ(heard, (std::vector<int>{2, 9}));
}

} // namespace
