#pragma once

#include "browser/AlbumObj.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QFile;

// One listed document: its first preview that a thumbnail entry accepts, with the file's path,
// modification time and size.
struct DocumentEntry
{
    QString path;
    QDateTime fileTime;
    qint64 fileSize = 0;
    std::unique_ptr<CAlbumObj> preview;
};

// The document browser's listing: which files are documents, and their previews read from the leading
// fields of each file without reading the document itself or drawing anything.
class DocumentListing
{
public:
    // Whether a file name is listed: ".pv1" and ".pv2" in any case, ".pvt" (any case) only when
    // templates are accepted.
    static bool IsListedName(const QString& name, bool templates);

    // The document's first preview that a thumbnail entry accepts (an uncompressed packed bitmap), read
    // from the file's leading fields; the previews after it are passed over by their sizes, and the
    // rest of the file is not read. Null for an empty file, a damaged one (a field, a count or a
    // preview the file cannot supply whole) and one without an acceptable preview.
    static std::unique_ptr<CAlbumObj> ReadDocumentPreview(QFile& file);

    // The documents of the folder, sorted by name without regard to case; with templates, the
    // templates too. Only regular files are read; those without a preview are left out.
    static std::vector<DocumentEntry> ListDocuments(const QString& folder, bool templates);

    // The program folder's "Template" folder, and whether a folder holds a ".pvt" file.
    static QString TemplateFolder(const QString& programFolder);
    static bool HasTemplates(const QString& folder);
};
