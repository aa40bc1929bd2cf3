#pragma once

#include <QFileSystemWatcher>
#include <QObject>

#include <map>
#include <set>
#include <string>
#include <vector>

// Follows the folders a browser tree shows (its expanded items and their children) on the user-interface
// thread: when a sub-folder appears, goes or is renamed in one of them, DriveChanged is emitted once for
// the folder's drive from the event loop, however many changes came together. File writes and other
// changes that leave the folder names as they were report nothing.
class CDriveWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CDriveWatcher(QObject* parent = nullptr);

    // Lets the folders of a drive be watched (fixed drives and RAM disks only, as the caller decides);
    // a second start of the same drive changes nothing.
    void StartDriveWatch(int drive);
    bool IsDriveWatched(int drive) const { return m_drives.count(drive) != 0; }
    // Watches folder as part of drive; false when the drive was not started or the folder cannot be
    // watched. A folder already watched keeps its first drive.
    bool WatchFolder(int drive, const std::string& folder);
    void UnwatchFolder(const std::string& folder);
    // Drops every folder and every started drive; nothing is reported afterwards, not even a change
    // that was already waiting to be delivered.
    void StopDriveWatches();
    std::vector<std::string> WatchedFolders() const;

signals:
    void DriveChanged(int drive);

private:
    struct Watch
    {
        int drive = 0;
        std::vector<std::string> subFolders; // sorted, as last seen
    };

    void onDirectoryChanged(const QString& path);
    void queueDrive(int drive);
    void deliverPending();

    QFileSystemWatcher m_watcher;
    std::set<int> m_drives;
    std::map<std::string, Watch> m_folders;
    std::set<int> m_pending;
    bool m_deliveryQueued = false;
    unsigned m_stopCount = 0;
};
