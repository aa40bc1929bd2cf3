#pragma once

#include "platform/memory/GlobalMemory.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

class CKxParts;
class CPondrelDoc;

// The parts on the system clipboard: our own type holding a stored list of parts, and pictures other
// programs put there.
class PartsClipboard
{
public:
    static constexpr const char* kMimeType = "application/x-pelnovar2-parts";

    // The stored list of the parts, first given first.
    static QByteArray Encode(const std::vector<const CKxParts*>& parts);
    // Reads a whole stored list; every part read belongs to out. False, with out empty, when the bytes do
    // not hold a list of registered parts.
    static bool Decode(const QByteArray& bytes, CPondrelDoc* document,
                       std::vector<std::unique_ptr<CKxParts>>& out);

    // Replaces the clipboard's contents by the bytes under our type; false without a clipboard.
    static bool Put(const QByteArray& payload);
    // False where no clipboard can be had (no application with a window system).
    static bool IsAvailable();
    static bool HasParts();
    static bool HasImage();
    // Our bytes, or empty.
    static QByteArray Parts();
    // A picture on the clipboard; null without one.
    static QImage Image();

    // The picture as a 24-bit packed DIB, transparent pixels composited over white; null when it is
    // empty or too large.
    static platform::HGLOBAL ToPackedDib24(const QImage& image);
};
