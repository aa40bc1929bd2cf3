/*
 * Reports mounts and unmounts as differences between two readings of a VolumeList. The notifier on
 * the mount table only wakes CheckForChanges, which refreshes the list, compares it with m_known
 * and emits both differences. The list is held by reference and has to outlive the monitor;
 * notifications need a running Qt event loop.
 */
#include "platform/volumes/VolumeMonitor.h"

#include "platform/volumes/VolumeList.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool SameVolume(const Volume& a, const Volume& b)
{
    return a.root == b.root && a.kind == b.kind && a.serial == b.serial && a.device == b.device &&
           a.type == b.type;
}

// The volumes of from that to does not hold as they are.
std::vector<Volume> Missing(const std::vector<Volume>& from, const std::vector<Volume>& to)
{
    std::vector<Volume> missing;
    for (const Volume& volume : from) {
        const bool kept =
            std::any_of(to.begin(), to.end(), [&](const Volume& other) { return SameVolume(volume, other); });
        if (!kept)
            missing.push_back(volume);
    }
    return missing;
}

} // namespace

// m_known starts from the list's last reading without a new one, so a mount made since then is
// reported by the first check.
VolumeMonitor::VolumeMonitor(VolumeList& list, QObject* parent)
    : QObject(parent), m_list(list), m_known(list.Volumes())
{
}

VolumeMonitor::~VolumeMonitor()
{
    closeTable();
}

bool VolumeMonitor::WatchMountTable(const char* path)
{
    closeTable();
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return false;
    // Only the exceptional condition means a change: the file always reads as ready.
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Exception);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { CheckForChanges(); });
    return true;
}

bool VolumeMonitor::CheckForChanges()
{
    m_list.Refresh();
    std::vector<Volume> now = m_list.Volumes();
    std::vector<Volume> appeared = Missing(now, m_known);
    std::vector<Volume> gone = Missing(m_known, now);
    // Stored before the signal goes out, so a slot that calls CheckForChanges again does not get
    // the same change twice.
    m_known = std::move(now);
    if (appeared.empty() && gone.empty())
        return false;
    emit VolumesChanged(appeared, gone);
    return true;
}

VolumeMonitor& VolumeMonitor::System()
{
    // Owned by the application object; made again should a later application need one.
    static QPointer<VolumeMonitor> monitor;
    // The QPointer turns null when the application object deletes the monitor, its child.
    if (!monitor) {
        monitor = new VolumeMonitor(VolumeList::System(), QCoreApplication::instance());
        monitor->WatchMountTable();
    }
    return *monitor;
}

void VolumeMonitor::closeTable()
{
    // The notifier goes first, as it must not watch a closed descriptor; the -1 below makes a
    // repeated call harmless.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
