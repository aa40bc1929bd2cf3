/*
 * Checks how mount table entries become volumes. Classify is first driven alone with hand-written
 * entries, then a list is built over an in-memory table that the test edits while the list lives,
 * and last, mountinfo text is parsed into entries. In use the data runs from text to MountEntry,
 * from entry to Volume, and from the volumes to path lookups. The list answers from its last read,
 * so an edit to the table shows only after Refresh().
 */
#include "platform/volumes/SystemMountSource.h"
#include "platform/volumes/VolumeList.h"

#include <gtest/gtest.h>

using platform::MountEntry;
using platform::Volume;
using platform::VolumeKind;
using platform::VolumeList;

namespace {

// Holds a pointer and copies the vector on each ReadMounts() call, so later edits to the test's
// table reach the list at its next read. The table must outlive the list that owns this source.
class TableSource : public platform::MountSource
{
public:
    explicit TableSource(std::vector<MountEntry>* table) : m_table(table) {}
    std::vector<MountEntry> ReadMounts() override { return *m_table; }

private:
    std::vector<MountEntry>* m_table;
};

} // namespace

TEST(VolumeClassify, KindsAndTheSystemMountsLeftOut)
{
    struct Case
    {
        MountEntry entry;
        // Empty means that Classify leaves the mount out.
        std::optional<VolumeKind> kind;
    };
    // The type alone does not decide. A tmpfs counts at /tmp but not at /run or /dev/shm, vfat is
    // removable under /media but dropped at /boot/efi, and ext4 turns removable through the
    // x-removable option. A root that is not absolute is dropped too.
    const std::vector<Case> cases{
        {{"ext4", "/dev/sda2", "/", "rw,relatime", ""}, VolumeKind::Fixed},
        {{"btrfs", "/dev/nvme0n1p3", "/home", "rw", ""}, VolumeKind::Fixed},
        {{"iso9660", "/dev/sr0", "/media/user/DISC", "ro", ""}, VolumeKind::Optical},
        {{"udf", "/dev/sr1", "/mnt/dvd", "ro", ""}, VolumeKind::Optical},
        {{"nfs4", "server:/export", "/net/share", "rw", ""}, VolumeKind::Network},
        {{"cifs", "//server/share", "/mnt/smb", "rw", ""}, VolumeKind::Network},
        {{"fuse.sshfs", "user@host:", "/home/user/remote", "rw", ""}, VolumeKind::Network},
        {{"tmpfs", "tmpfs", "/tmp", "rw", ""}, VolumeKind::RamDisk},
        {{"ramfs", "ramfs", "/mnt/ram", "rw", ""}, VolumeKind::RamDisk},
        {{"vfat", "/dev/sdb1", "/media/user/STICK", "rw", ""}, VolumeKind::Removable},
        {{"exfat", "/dev/sdc1", "/run/media/user/CARD", "rw", ""}, VolumeKind::Removable},
        {{"ext4", "/dev/sdd1", "/data", "rw,x-removable", ""}, VolumeKind::Removable},
        {{"proc", "proc", "/proc", "rw", ""}, std::nullopt},
        {{"sysfs", "sysfs", "/sys", "rw", ""}, std::nullopt},
        {{"devtmpfs", "udev", "/dev", "rw", ""}, std::nullopt},
        {{"tmpfs", "tmpfs", "/run", "rw", ""}, std::nullopt},
        {{"tmpfs", "tmpfs", "/dev/shm", "rw", ""}, std::nullopt},
        {{"tmpfs", "tmpfs", "/run/user/1000", "rw", ""}, std::nullopt},
        {{"vfat", "/dev/sda1", "/boot/efi", "rw", ""}, std::nullopt},
        {{"squashfs", "/dev/loop3", "/snap/core/1", "ro,nodev", ""}, std::nullopt},
        {{"cgroup2", "cgroup2", "/sys/fs/cgroup", "rw", ""}, std::nullopt},
        {{"ext4", "/dev/sda3", "relative", "rw", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.root + " " + c.entry.type);
        const std::optional<Volume> volume = VolumeList::Classify(c.entry);
        // Stops the test on a mismatch, because c.kind is dereferenced below whenever a volume
        // came back.
        ASSERT_EQ(volume.has_value(), c.kind.has_value());
        if (volume) {
            EXPECT_EQ(volume->kind, *c.kind);
        }
    }
}

TEST(VolumeList, APathLiesOnTheVolumeWithTheLongestRoot)
{
    std::vector<MountEntry> table{
        {"ext4", "/dev/sda2", "/", "rw", "0b3c-1d2e"},
        {"ext4", "/dev/sda3", "/home", "rw", ""},
        {"iso9660", "/dev/sr0", "/media/u/CD", "ro", "2010-04-01-12-00-00-00"},
        {"iso9660", "/dev/sr1", "/media/u/CD2", "ro", ""},
    };
    VolumeList list(std::make_unique<TableSource>(&table));
    ASSERT_EQ(list.Volumes().size(), 4u);
    struct Case
    {
        const char* path;
        const char* root;
    };
    // The expected roots end in a slash although the table's do not. Whole path parts must match:
    // /homework/x is not on /home/, and /media/u/CD2/x is not on /media/u/CD/, while /home itself
    // still belongs to /home/.
    const std::vector<Case> cases{
        {"/home/u/a.png", "/home/"},
        {"/home", "/home/"},
        {"/homework/x", "/"},
        {"/media/u/CD2/x", "/media/u/CD2/"},
        {"/media/u/CD/x", "/media/u/CD/"},
        {"/etc", "/"},
    };
    for (const Case& c : cases) {
        const Volume* volume = list.VolumeOf(c.path);
        ASSERT_NE(volume, nullptr) << c.path;
        EXPECT_EQ(volume->root, c.root) << c.path;
    }
    EXPECT_EQ(list.VolumeOf("relative/x"), nullptr);
    EXPECT_EQ(list.OpticalRoots(), (std::vector<std::string>{"/media/u/CD/", "/media/u/CD2/"}));
    EXPECT_EQ(list.FindCdRomDrive(), "/media/u/CD/");
    // The id 0b3c-1d2e read as hex without its dash; an empty id gives -1.
    EXPECT_EQ(list.VolumeOf("/x")->serial, 0x0B3C1D2E);
    EXPECT_EQ(list.VolumeOf("/home/x")->serial, -1);
    // The longer id yields its last eight digits, 12-00-00-00, again read as hex.
    EXPECT_EQ(list.VolumeOf("/media/u/CD/x")->serial, 0x12000000);

    // The list follows its source on Refresh().
    table.pop_back();
    table.pop_back();
    // Both discs have left the table, yet the list still answers from its earlier read.
    EXPECT_EQ(list.OpticalRoots().size(), 2u);
    list.Refresh();
    EXPECT_TRUE(list.OpticalRoots().empty());
    EXPECT_EQ(list.FindCdRomDrive(), "");
}

TEST(SystemMountSource, ReadsMountInfoLinesWithTheirEscapes)
{
    // In a C++ literal \\040 leaves the octal escape \040 in the text, which must come out as a
    // space. The last two lines lack the type and device after the dash, so five lines give three
    // entries. The proc mount stays, since the parser does not filter; Classify does.
    const std::string text = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                             "40 22 11:0 / /media/u/MY\\040DISC ro,nosuid master:5 - iso9660 /dev/sr0 ro\n"
                             "41 22 0:5 / /proc rw - proc proc rw\n"
                             "garbage\n"
                             "42 22 0:6 / /short rw -\n";
    const auto entries = platform::SystemMountSource::ParseMountInfo(text);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].root, "/");
    EXPECT_EQ(entries[0].type, "ext4");
    EXPECT_EQ(entries[0].device, "/dev/sda2");
    // These are the mount's own options from before the dash, not the plain rw at the end of the
    // line.
    EXPECT_EQ(entries[0].options, "rw,relatime");
    EXPECT_EQ(entries[1].root, "/media/u/MY DISC");
    EXPECT_EQ(entries[1].type, "iso9660");
    EXPECT_EQ(entries[2].type, "proc");
    // The real table reads without failing and always has a root.
    VolumeList& system = VolumeList::System();
    system.Refresh();
    EXPECT_NE(system.VolumeOf("/"), nullptr);
}
