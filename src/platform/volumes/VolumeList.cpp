/*
 * Builds the list of browsable volumes and answers path and drive questions from it. Refresh
 * passes each mount of the source through Classify, which drops system mounts and picks a kind,
 * then replaces m_volumes with the sorted result. Classify ends each root in '/', and the prefix
 * tests here depend on that. VolumeOf returns a pointer into m_volumes, so it must not be used
 * after the next Refresh.
 */
#include "platform/volumes/VolumeList.h"

#include "platform/volumes/SystemMountSource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform {

namespace {

// Kernel and device file systems: nothing the user keeps files on.
constexpr std::array<std::string_view, 23> kSystemTypes{
    "proc",       "sysfs",     "devtmpfs",  "devpts",          "cgroup",      "cgroup2",
    "securityfs", "debugfs",   "tracefs",   "configfs",        "pstore",      "bpf",
    "mqueue",     "hugetlbfs", "fusectl",   "autofs",          "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",      "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
constexpr std::array<std::string_view, 5> kNetworkTypes{"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"};
// Folders of the system itself, of run-time state and of the boot loader.
constexpr std::array<std::string_view, 7> kSystemFolders{"/proc/", "/sys/", "/dev/",          "/run/",
                                                         "/boot/", "/efi/", "/var/lib/snapd/"};
constexpr std::array<std::string_view, 2> kRemovableFolders{"/media/", "/run/media/"};

bool Contains(const auto& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Compares whole items or the name before '=': "uhelper" is found in "rw,uhelper=udisks2", while
// "ro" is not found in "rw,errors=remount-ro".
bool HasOption(std::string_view options, std::string_view option)
{
    while (!options.empty()) {
        const std::size_t comma = options.find(',');
        const std::string_view item = options.substr(0, comma);
        if (item == option || StartsWith(item, std::string(option) + "="))
            return true;
        if (comma == std::string_view::npos)
            break;
        options.remove_prefix(comma + 1);
    }
    return false;
}

std::string WithSlash(std::string root)
{
    if (root.empty() || root.back() != '/')
        root += '/';
    return root;
}

bool UnderAny(const auto& folders, const std::string& root)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&](std::string_view folder) { return StartsWith(root, folder); });
}

} // namespace

VolumeList::VolumeList(std::unique_ptr<MountSource> source) : m_source(std::move(source))
{
    Refresh();
}

VolumeList::~VolumeList() = default;

void VolumeList::Refresh()
{
    std::vector<Volume> volumes;
    if (m_source) {
        for (const MountEntry& entry : m_source->ReadMounts()) {
            std::optional<Volume> volume = Classify(entry);
            if (!volume)
                continue;
            // A later mount on the same root hides the earlier one.
            std::erase_if(volumes, [&](const Volume& v) { return v.root == volume->root; });
            volumes.push_back(std::move(*volume));
        }
    }
    // Roots are unique by now, so the order is fully determined; FindCdRomDrive's choice of the
    // first optical root rests on it.
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.root < b.root; });
    m_volumes = std::move(volumes);
}

const Volume* VolumeList::VolumeOf(const std::string& path) const
{
    if (path.empty() || path.front() != '/')
        return nullptr;
    // The added slash lets a root match itself and rules out half names: "/media/usb2" becomes
    // "/media/usb2/", which does not start with "/media/usb/". Links and ".." are not resolved.
    const std::string folder = WithSlash(path);
    const Volume* best = nullptr;
    for (const Volume& volume : m_volumes) {
        // A mounted "/" holds every absolute path, so the longest root decides: "/media/usb/a"
        // goes to "/media/usb/", not to "/".
        if (StartsWith(folder, volume.root) && (!best || volume.root.size() > best->root.size()))
            best = &volume;
    }
    return best;
}

std::vector<std::string> VolumeList::OpticalRoots() const
{
    std::vector<std::string> roots;
    for (const Volume& volume : m_volumes) {
        if (volume.kind == VolumeKind::Optical)
            roots.push_back(volume.root);
    }
    return roots;
}

std::string VolumeList::FindCdRomDrive() const
{
    const std::vector<std::string> roots = OpticalRoots();
    return roots.empty() ? std::string() : roots.front();
}

std::optional<Volume> VolumeList::Classify(const MountEntry& entry)
{
    if (entry.root.empty() || entry.root.front() != '/' || Contains(kSystemTypes, entry.type))
        return std::nullopt;
    Volume volume;
    volume.root = WithSlash(entry.root);
    volume.type = entry.type;
    volume.device = entry.device;
    volume.serial = SerialFromUuid(entry.uuid);
    const bool readOnlyLoop = StartsWith(entry.device, "/dev/loop") && HasOption(entry.options, "ro");
    // Optical types are settled before the exclusions below, so a disc image mounted read-only
    // from /dev/loop0 still counts as a volume.
    if (entry.type == "iso9660" || entry.type == "udf") {
        volume.kind = VolumeKind::Optical;
        return volume;
    }
    // "/run/media/" lies under "/run/" and needs the second folder test: "/run/media/user/stick/"
    // stays, "/run/lock/" goes.
    if (readOnlyLoop || (UnderAny(kSystemFolders, volume.root) && !UnderAny(kRemovableFolders, volume.root)))
        return std::nullopt;
    // The first match wins: a cifs share under "/media/" is Network, not Removable.
    if (Contains(kNetworkTypes, entry.type))
        volume.kind = VolumeKind::Network;
    else if (entry.type == "tmpfs" || entry.type == "ramfs")
        volume.kind = VolumeKind::RamDisk;
    else if (HasOption(entry.options, "x-removable") || HasOption(entry.options, "uhelper") ||
             UnderAny(kRemovableFolders, volume.root))
        volume.kind = VolumeKind::Removable;
    else
        volume.kind = VolumeKind::Fixed;
    return volume;
}

std::int64_t VolumeList::SerialFromUuid(const std::string& uuid)
{
    std::string digits;
    for (char c : uuid) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    // Dashes were dropped above, so "1A2B-3C4D" gives 1A2B3C4D, which is 439041101. Longer UUIDs
    // keep only their last eight digits; the result is at most 4294967295 and never negative, so
    // it cannot be mistaken for -1.
    if (digits.size() < 8)
        return -1;
    return static_cast<std::int64_t>(std::stoull(digits.substr(digits.size() - 8), nullptr, 16));
}

VolumeList& VolumeList::System()
{
    // The constructor reads the mounts, so the first call does; later calls return the same list
    // without reading again.
    static VolumeList list(std::make_unique<SystemMountSource>());
    return list;
}

} // namespace platform
