/*
 * Checks that a monitor turns edits of a fake mount table into reports of volumes that appeared
 * and volumes that went. The test changes the table, calls CheckForChanges(), and compares its
 * result with what the VolumesChanged signal delivered. The monitor works on a list it is given by
 * reference, so table and list are declared before it and outlive it.
 */
#include "platform/volumes/VolumeMonitor.h"

#include "platform/volumes/VolumeList.h"
#include "support/MountTableFake.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Reduces volumes to their roots, in list order, so that a failed comparison prints readable text.
std::vector<std::string> Roots(const std::vector<Volume>& volumes)
{
    std::vector<std::string> roots;
    for (const Volume& volume : volumes)
        roots.push_back(volume.root);
    return roots;
}

const MountEntry kRoot{"ext4", "/dev/sda1", "/", "rw", "0123-4567"};
const MountEntry kStick{"vfat", "/dev/sdb1", "/media/user/STICK", "rw", "AAAA-0001"};
// Differs from kStick in the serial alone, so a comparison by root or device would miss the swap.
const MountEntry kOtherStick{"vfat", "/dev/sdb1", "/media/user/STICK", "rw", "BBBB-0002"};
const MountEntry kDisc{"iso9660", "/dev/sr0", "/media/user/DISC", "ro", ""};
const MountEntry kShare{"cifs", "//server/share", "/mnt/share", "rw", ""};
const MountEntry kProc{"proc", "proc", "/proc", "rw", ""};

TEST(VolumeMonitorTest, EachChangeOfTheMountTableReportsWhatAppearedAndWhatWent)
{
    MountTableFake table({kRoot, kStick});
    const auto list = table.MakeList();
    // The table as it stands now is the base for the first step: the root and the stick are not
    // reported as new there.
    VolumeMonitor monitor(*list);
    std::vector<std::string> appeared, gone;
    int reports = 0;
    QObject::connect(&monitor, &VolumeMonitor::VolumesChanged,
                     [&](const std::vector<Volume>& in, const std::vector<Volume>& out) {
                         ++reports;
                         appeared = Roots(in);
                         gone = Roots(out);
                     });

    struct Step
    {
        const char* what;
        std::vector<MountEntry> mounts;
        std::vector<std::string> appeared, gone;
    };
    // The steps build on each other, each being compared with the table left by the one before. A
    // swapped stick shows up on both sides, as gone and as appeared.
    const Step steps[] = {
        {"disc and share mounted", {kRoot, kStick, kDisc, kShare}, {"/media/user/DISC/", "/mnt/share/"}, {}},
        {"stick pulled", {kRoot, kDisc, kShare}, {}, {"/media/user/STICK/"}},
        {"stick back, disc ejected", {kRoot, kStick, kShare}, {"/media/user/STICK/"}, {"/media/user/DISC/"}},
        {"another stick on the same root",
         {kRoot, kOtherStick, kShare},
         {"/media/user/STICK/"},
         {"/media/user/STICK/"}},
        {"share in the table twice, the later one hides the first",
         {kRoot, kOtherStick, kShare, kShare},
         {},
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        table.Mounts() = step.mounts;
        const int before = reports;
        EXPECT_EQ(monitor.CheckForChanges(), !step.appeared.empty() || !step.gone.empty());
        // Without a signal the captured lists still hold the values of an earlier step, so only
        // the counter can be checked.
        if (step.appeared.empty() && step.gone.empty()) {
            EXPECT_EQ(reports, before);
            continue;
        }
        EXPECT_EQ(reports, before + 1);
        EXPECT_EQ(appeared, step.appeared);
        EXPECT_EQ(gone, step.gone);
    }
    // The check has also brought the shared list up to date, and the share mounted twice is listed
    // once.
    EXPECT_EQ(Roots(list->Volumes()), (std::vector<std::string>{"/", "/media/user/STICK/", "/mnt/share/"}));
}

TEST(VolumeMonitorTest, SystemMountsComingAndGoingReportNothing)
{
    MountTableFake table({kRoot});
    const auto list = table.MakeList();
    VolumeMonitor monitor(*list);
    int reports = 0;
    QObject::connect(&monitor, &VolumeMonitor::VolumesChanged, [&] { ++reports; });
    // Classify drops proc mounts, so the table changes while the volumes stay the same.
    table.Mounts().push_back(kProc);
    EXPECT_FALSE(monitor.CheckForChanges());
    table.Mounts().pop_back();
    EXPECT_FALSE(monitor.CheckForChanges());
    EXPECT_EQ(reports, 0);
}

TEST(VolumeMonitorTest, WatchesTheKernelMountTableWhereThereIsOne)
{
    MountTableFake table;
    const auto list = table.MakeList();
    VolumeMonitor monitor(*list);
    // A path that cannot be opened is answered with false.
    EXPECT_FALSE(monitor.WatchMountTable("/nonexistent/mountinfo"));
    EXPECT_TRUE(monitor.WatchMountTable());
}

} // namespace
