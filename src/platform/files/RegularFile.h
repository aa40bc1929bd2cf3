#pragma once

#include <QIODevice>
#include <QString>

class QFile;

namespace platform {

// Opens path for reading into file only when it is a regular file (after following links). Opening
// does not wait: a pipe or device given a document's name is refused rather than blocking the reader.
// False, and file left closed, otherwise. extraMode adds to QIODevice::ReadOnly (Unbuffered for
// readers that jump about the file in small reads).
bool OpenRegularFile(const QString& path, QFile& file, QIODevice::OpenMode extraMode = {});

} // namespace platform
