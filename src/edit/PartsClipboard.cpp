/*
 * Moves parts and pictures between the program and the system clipboard. Copying runs Encode,
 * which stores the list through an archive, then Put, which places those bytes under our own type.
 * Pasting runs Parts and Decode, the same steps backwards, or Image and ToPackedDib24 for a
 * picture from elsewhere. No state is kept here: the clipboard is asked anew in every call, and a
 * missing one reads as empty.
 */
#include "edit/PartsClipboard.h"

#include "image/DibView.h"
#include "model/KxParts.h"
#include "model/PartList.h"
#include "platform/archive/Archive.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <cstring>

namespace {

QClipboard* SystemClipboard()
{
    // QGuiApplication::clipboard needs a GUI application object. The cast gives null when there is
    // no application or only a QCoreApplication, as in a console run.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

} // namespace

QByteArray PartsClipboard::Encode(const std::vector<const CKxParts*>& parts)
{
    platform::Archive ar;
    WritePartList(ar, parts);
    return ar.bytes();
}

bool PartsClipboard::Decode(const QByteArray& bytes, CPondrelDoc* document,
                            std::vector<std::unique_ptr<CKxParts>>& out)
{
    out.clear();
    if (bytes.isEmpty())
        return false;
    try {
        platform::Archive ar(bytes);
        // Set before reading, so that the parts can reach their document while they load.
        ar.m_pDocument = document;
        ReadPartList(ar, [&out](std::unique_ptr<CKxParts> part) { out.push_back(std::move(part)); });
    } catch (const std::exception&) {
        // A list that breaks off midway has already delivered some parts; they are destroyed here
        // so that the caller gets the whole list or nothing.
        out.clear();
        return false;
    }
    return true;
}

bool PartsClipboard::Put(const QByteArray& payload)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kMimeType), payload);
    // The clipboard takes ownership of the data object, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

bool PartsClipboard::IsAvailable()
{
    return SystemClipboard() != nullptr;
}

bool PartsClipboard::HasParts()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(QString::fromLatin1(kMimeType));
}

bool PartsClipboard::HasImage()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

QByteArray PartsClipboard::Parts()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data ? data->data(QString::fromLatin1(kMimeType)) : QByteArray();
}

QImage PartsClipboard::Image()
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->image() : QImage();
}

platform::HGLOBAL PartsClipboard::ToPackedDib24(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = flat.width();
    header.biHeight = flat.height();
    header.biPlanes = 1;
    header.biBitCount = 24;
    // The block frees itself on the early return below; on success release hands the handle to the
    // caller, who must free it.
    platform::GlobalBlock block = DibView::Allocate(header, nullptr);
    DibView view(block.get(), DibView::Bits24);
    if (!view)
        return nullptr;
    const int h = flat.height();
    for (int y = 0; y < h; ++y) {
        const uchar* source = flat.constScanLine(y);
        // A positive biHeight means rows stored bottom up: with h = 3, picture row 0 goes to row
        // 2.
        BYTE* target = view.row(h - 1 - y);
        for (int x = 0; x < flat.width(); ++x) {
            // RGB888 holds red, green, blue; a 24-bit DIB wants blue, green, red, so the outer
            // bytes swap.
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return block.release();
}
