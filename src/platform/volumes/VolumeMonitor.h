#pragma once

#include "platform/volumes/Volume.h"

#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform {

class VolumeList;

// Tells which volumes appeared and which went whenever the mount table changes. The kernel marks
// /proc/self/mountinfo with an exceptional condition at every mount and unmount; the monitor then reads
// the list again and compares. A volume whose root stays but whose device, kind or serial changed
// (another medium) counts as gone and appeared.
class VolumeMonitor : public QObject
{
    Q_OBJECT

public:
    explicit VolumeMonitor(VolumeList& list, QObject* parent = nullptr);
    ~VolumeMonitor() override;

    // Watches the mount table at path; false when it cannot be opened (changes are then only found by
    // CheckForChanges).
    bool WatchMountTable(const char* path = "/proc/self/mountinfo");
    // Reads the list again and reports what differs from the last reading; true when something did.
    bool CheckForChanges();

    // The monitor of the system's volume list, watching the process's mount table (made on first use;
    // needs the application object).
    static VolumeMonitor& System();

signals:
    void VolumesChanged(const std::vector<platform::Volume>& appeared,
                        const std::vector<platform::Volume>& gone);

private:
    void closeTable();

    VolumeList& m_list;
    std::vector<Volume> m_known;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform
