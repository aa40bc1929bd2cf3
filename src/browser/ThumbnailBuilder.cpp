#include "browser/ThumbnailBuilder.h"

#include "browser/NewAlbumObj.h"
#include "browser/ThumbPackageWriter.h"
#include "platform/cp932/StoredText.h"

#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <future>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Flushes the finished package to the disk on a worker thread, turning the caller's event loop meanwhile
// about as often as pictures came: a busy disk can take longer over that than over many pictures. The
// commit after it finds nothing left to write. False when a turn answers to stop.
bool StoreWhileTurning(QSaveFile& file, const CThumbnailBuilder::Hook& hook, int total, Clock::duration turn)
{
    if (!file.flush())
        return false;
    const int handle = file.handle();
    std::future<void> synced = std::async(std::launch::async, [handle] { ::fsync(handle); });
    bool go = true;
    do
        go = !hook || hook(total, total);
    while (go && synced.wait_for(turn) == std::future_status::timeout);
    synced.wait();
    return go;
}

} // namespace

CThumbnailBuilder::Result CThumbnailBuilder::Build(const std::vector<Picture>& pictures,
                                                   const std::string& packagePath, const Hook& hook)
{
    Result result;
    QSaveFile file(QString::fromStdString(packagePath));
    if (!file.open(QIODevice::WriteOnly))
        return result;
    CThumbPackageWriter writer(file);
    const int total = static_cast<int>(pictures.size());
    const Clock::time_point start = Clock::now();
    for (int n = 0; n < total; ++n) {
        const Picture& picture = pictures[static_cast<std::size_t>(n)];
        CNewAlbumObj entry;
        if (entry.CreateFromFile(picture.path, 120, 120) != 0 || entry.ShrinkToFit(120, 120) != 0) {
            result.skipped.push_back(picture.path);
        } else {
            const platform::GlobalLockGuard bytes(entry.GetThumbnail());
            if (!writer.Add(platform::EncodeStoredText(picture.entryName), bytes.data(),
                            entry.GetThumbnailSize())) {
                file.cancelWriting();
                return result;
            }
        }
        // A turn after every picture, the last one included: finishing and storing come after it.
        if (hook && !hook(n + 1, total)) {
            file.cancelWriting();
            return result;
        }
    }
    if (!writer.Finish()) {
        file.cancelWriting();
        return result;
    }
    const Clock::duration perPicture = (Clock::now() - start) / std::max(total, 1);
    if (total > 0 &&
        !StoreWhileTurning(file, hook, total,
                           std::max<Clock::duration>(perPicture, std::chrono::milliseconds(1)))) {
        file.cancelWriting();
        return result;
    }
    result.written = file.commit();
    return result;
}
