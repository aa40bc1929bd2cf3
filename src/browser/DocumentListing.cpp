#include "browser/DocumentListing.h"

#include "browser/AlbumObj.h"
#include "document/DocumentFileHead.h"
#include "platform/archive/Archive.h"
#include "platform/files/RegularFile.h"
#include "platform/memory/GlobalMemory.h"
#include "text/FontList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

using platform::Archive;
using platform::ArchiveException;

namespace {

constexpr int kExtensionLength = 4;
constexpr std::array kDocumentExtensions{".pv1", ".pv2"};
constexpr char kTemplateExtension[] = ".pvt";
constexpr char kTemplateFolder[] = "Template";

// The leading fields are read from a window at the file's start that grows until they fit. Real
// font tables are a few kilobytes; a table longer than the limit can only be damage.
constexpr qint64 kFirstWindow = 4096;
constexpr qint64 kLeadingFieldsLimit = 16 * 1024 * 1024;

bool HasExtension(const QString& name, const char* extension)
{
    return name.size() >= kExtensionLength &&
           name.right(kExtensionLength).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// length bytes of the file from offset, or EndOfFile when the file holds fewer.
QByteArray ReadAt(QFile& file, qint64 offset, qint64 length)
{
    QByteArray bytes;
    if (file.seek(offset))
        bytes = file.read(length);
    if (bytes.size() != length)
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "the document ends early");
    return bytes;
}

// Reads the fields up to and including the preview count; answers the count and where the first
// preview entry starts.
std::uint32_t ReadPreviewTableStart(QFile& file, qint64 length, qint64* firstEntry)
{
    for (qint64 window = std::min(length, kFirstWindow);;
         window = std::min({length, window * 4, kLeadingFieldsLimit})) {
        Archive ar(ReadAt(file, 0, window));
        try {
            CFontList dropped;
            DocumentFileHead::ReadLeadingFields(ar, dropped);
            const qint64 countAt = static_cast<qint64>(ar.position());
            const std::uint32_t count =
                DocumentFileHead::ReadPreviewCount(ar, static_cast<std::uint64_t>(length - countAt));
            *firstEntry = static_cast<qint64>(ar.position());
            return count;
        } catch (const ArchiveException& error) {
            // Only a window shorter than the file can end early without the file being short.
            if (error.cause() != ArchiveException::Cause::EndOfFile || window >= length ||
                window >= kLeadingFieldsLimit)
                throw;
        }
    }
}

// The preview's bytes in a block of their own; null when the memory cannot be had.
platform::GlobalBlock ReadPreviewBlock(QFile& file, qint64 offset, std::uint32_t size)
{
    platform::GlobalBlock block(platform::GlobalAlloc(size));
    if (!block)
        return block;
    platform::GlobalLockGuard lock(block.get());
    if (!file.seek(offset) || file.read(lock.as<char>(), size) != static_cast<qint64>(size))
        throw ArchiveException(ArchiveException::Cause::EndOfFile, "a page preview runs past the end");
    return block;
}

std::unique_ptr<CAlbumObj> ReadPreviewTable(QFile& file)
{
    const qint64 length = file.size();
    if (length <= 0)
        return nullptr;
    qint64 offset = 0;
    const std::uint32_t count = ReadPreviewTableStart(file, length, &offset);
    std::unique_ptr<CAlbumObj> accepted;
    for (std::uint32_t i = 0; i < count; ++i) {
        Archive entry(ReadAt(file, offset, DocumentFileHead::kPreviewEntryBytes));
        const std::uint32_t size =
            DocumentFileHead::ReadPreviewSize(entry, static_cast<std::uint64_t>(length - offset));
        offset += static_cast<qint64>(DocumentFileHead::kPreviewEntryBytes);
        if (size != 0 && !accepted) {
            platform::GlobalBlock block = ReadPreviewBlock(file, offset, size);
            auto candidate = std::make_unique<CAlbumObj>();
            if (block && candidate->AttachDib(block.get()) == 1) {
                block.release();
                accepted = std::move(candidate);
            }
        }
        // Later previews are passed over by their sizes, which were checked against the file.
        offset += size;
    }
    return accepted;
}

} // namespace

bool DocumentListing::IsListedName(const QString& name, bool templates)
{
    const bool document =
        std::any_of(kDocumentExtensions.begin(), kDocumentExtensions.end(),
                    [&name](const char* extension) { return HasExtension(name, extension); });
    return document || (templates && HasExtension(name, kTemplateExtension));
}

std::unique_ptr<CAlbumObj> DocumentListing::ReadDocumentPreview(QFile& file)
{
    try {
        return ReadPreviewTable(file);
    } catch (const ArchiveException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::vector<DocumentEntry> DocumentListing::ListDocuments(const QString& folder, bool templates)
{
    std::vector<DocumentEntry> entries;
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        if (!IsListedName(info.fileName(), templates))
            continue;
        // The preview table is walked in reads of a few bytes each: a buffer would fill on each.
        QFile file;
        if (!platform::OpenRegularFile(info.filePath(), file, QIODevice::Unbuffered))
            continue;
        std::unique_ptr<CAlbumObj> preview = ReadDocumentPreview(file);
        if (!preview)
            continue;
        DocumentEntry entry;
        entry.path = info.filePath();
        entry.fileTime = info.lastModified();
        entry.fileSize = file.size();
        entry.preview = std::move(preview);
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString DocumentListing::TemplateFolder(const QString& programFolder)
{
    QString folder = programFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QLatin1String(kTemplateFolder);
}

bool DocumentListing::HasTemplates(const QString& folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(), [](const QFileInfo& info) {
        return HasExtension(info.fileName(), kTemplateExtension);
    });
}
