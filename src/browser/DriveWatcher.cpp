/*
 * Turns directory notifications into one signal per affected drive. Each watched folder keeps a
 * sorted list of its sub-folder names; a notification lists them again, and only a difference
 * marks the drive as pending. Pending drives are delivered later from the event loop, so a burst
 * of changes collapses into one pass. A drive has to be started before its folders can be watched,
 * and stopping clears all of this together.
 */
#include "browser/DriveWatcher.h"

#include "platform/files/Files.h"

#include <QFile>

#include <algorithm>

namespace {

std::vector<std::string> SortedSubFolders(const std::string& folder, bool* ok)
{
    std::vector<std::string> names = platform::ListSubFolderNames(folder, ok);
    // Lists are compared element by element later, so the order in which the folder happens to be
    // read must not matter.
    std::sort(names.begin(), names.end());
    return names;
}

QString ToQtPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

CDriveWatcher::CDriveWatcher(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CDriveWatcher::onDirectoryChanged);
}

void CDriveWatcher::StartDriveWatch(int drive)
{
    m_drives.insert(drive);
}

bool CDriveWatcher::WatchFolder(int drive, const std::string& folder)
{
    if (!IsDriveWatched(drive))
        return false;
    if (m_folders.count(folder))
        return true;
    bool readable = false;
    Watch watch{drive, SortedSubFolders(folder, &readable)};
    // The folder is recorded only when both the listing and the watch succeed, so m_folders holds
    // no entry that was never watched.
    if (!readable || !m_watcher.addPath(ToQtPath(folder)))
        return false;
    m_folders.emplace(folder, std::move(watch));
    return true;
}

void CDriveWatcher::UnwatchFolder(const std::string& folder)
{
    if (m_folders.erase(folder))
        m_watcher.removePath(ToQtPath(folder));
}

void CDriveWatcher::StopDriveWatches()
{
    const QStringList paths = m_watcher.directories();
    if (!paths.isEmpty())
        m_watcher.removePaths(paths);
    m_folders.clear();
    m_drives.clear();
    // A delivery already queued still arrives, but finds nothing to report. The new stop count
    // ends a delivery that is in the middle of its loop, which works on its own copy of the
    // drives.
    m_pending.clear();
    ++m_stopCount;
}

std::vector<std::string> CDriveWatcher::WatchedFolders() const
{
    std::vector<std::string> folders;
    for (const auto& entry : m_folders)
        folders.push_back(entry.first);
    return folders;
}

void CDriveWatcher::onDirectoryChanged(const QString& path)
{
    const auto it = m_folders.find(QFile::encodeName(path).toStdString());
    if (it == m_folders.end())
        return;
    bool readable = false;
    std::vector<std::string> now = SortedSubFolders(it->first, &readable);
    // Copied now because erasing the entry below would leave nothing to read it from.
    const int drive = it->second.drive;
    if (!readable) {
        // The folder itself went; the watcher has already let it go.
        m_watcher.removePath(path);
        m_folders.erase(it);
        queueDrive(drive);
        return;
    }
    if (now == it->second.subFolders)
        return;
    it->second.subFolders = std::move(now);
    queueDrive(drive);
}

void CDriveWatcher::queueDrive(int drive)
{
    // The set merges repeats: changes on drives 2, 3 and 2 before the delivery give one signal for
    // 2 and one for 3.
    m_pending.insert(drive);
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &CDriveWatcher::deliverPending, Qt::QueuedConnection);
}

void CDriveWatcher::deliverPending()
{
    // Cleared before any signal goes out, so a change noticed while a handler runs queues a fresh
    // delivery instead of being left waiting.
    m_deliveryQueued = false;
    const std::set<int> drives = std::move(m_pending);
    m_pending.clear();
    const unsigned stopCount = m_stopCount;
    for (int drive : drives) {
        // A handler that rebuilds the tree stops the watches: the rest is stale.
        if (m_stopCount != stopCount)
            return;
        emit DriveChanged(drive);
    }
}
