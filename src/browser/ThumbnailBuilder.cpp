#include "browser/ThumbnailBuilder.h"

#include "browser/NewAlbumObj.h"
#include "browser/ThumbPackageWriter.h"
#include "platform/cp932/StoredText.h"

#include <QSaveFile>

CThumbnailBuilder::Result CThumbnailBuilder::Build(const std::vector<Picture>& pictures,
                                                   const std::string& packagePath, const Hook& hook)
{
    Result result;
    QSaveFile file(QString::fromStdString(packagePath));
    if (!file.open(QIODevice::WriteOnly))
        return result;
    CThumbPackageWriter writer(file);
    const int total = static_cast<int>(pictures.size());
    for (int n = 0; n < total; ++n) {
        const Picture& picture = pictures[static_cast<std::size_t>(n)];
        CNewAlbumObj entry;
        if (entry.CreateFromFile(picture.path) != 0 || entry.ShrinkToFit(120, 120) != 0) {
            result.skipped.push_back(picture.path);
        } else {
            const platform::GlobalLockGuard bytes(entry.GetThumbnail());
            if (!writer.Add(platform::EncodeStoredText(picture.entryName), bytes.data(),
                            entry.GetThumbnailSize())) {
                file.cancelWriting();
                return result;
            }
        }
        if (hook && !hook(n + 1, total)) {
            file.cancelWriting();
            return result;
        }
    }
    result.written = writer.Finish() && file.commit();
    return result;
}
