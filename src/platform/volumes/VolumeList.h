#pragma once

#include "platform/volumes/MountSource.h"
#include "platform/volumes/Volume.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The mounted volumes, sorted by root, computed from a mount source. System mounts (kernel, device and
// run-time file systems, boot, read-only loop images) are left out.
class VolumeList
{
public:
    explicit VolumeList(std::unique_ptr<MountSource> source);
    ~VolumeList();
    VolumeList(const VolumeList&) = delete;
    VolumeList& operator=(const VolumeList&) = delete;

    // Reads the mounts again; the list answers from what was read last.
    void Refresh();
    const std::vector<Volume>& Volumes() const { return m_volumes; }
    // The volume a path lies on: the one with the longest root that holds it; null for none or a
    // relative path.
    const Volume* VolumeOf(const std::string& path) const;
    // The roots of the optical volumes, in list order.
    std::vector<std::string> OpticalRoots() const;
    // The root of the first optical volume, or empty.
    std::string FindCdRomDrive() const;

    // The volume a mount stands for; none for a system mount.
    static std::optional<Volume> Classify(const MountEntry& entry);
    // A number from a file-system UUID: its last eight hex digits (a FAT volume's serial as it is
    // printed); -1 when there are fewer.
    static std::int64_t SerialFromUuid(const std::string& uuid);

    // The process-wide list over the system's mount table, read on first use.
    static VolumeList& System();

private:
    std::unique_ptr<MountSource> m_source;
    std::vector<Volume> m_volumes;
};

} // namespace platform
