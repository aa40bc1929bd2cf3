// A whole document: open, draw the first page, save, open what was saved and save again; both saves
// must be the same bytes.
#include "FuzzSupport.h"

#include "document/PondrelDoc.h"
#include "platform/archive/Archive.h"

#include <QByteArray>

#include <exception>

namespace {

bool Open(CPondrelDoc& doc, const QByteArray& bytes)
{
    try {
        platform::Archive in(bytes);
        doc.Serialize(in);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPondrelDoc doc;
    if (!Open(doc, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    fuzz::DrawPageOnThumbnail(doc, doc.GetPage(0));
    QByteArray first;
    try {
        first = fuzz::Stored(doc);
    } catch (const std::exception&) {
        return 0; // a save that fails reports it; nothing was written
    }
    if (!Open(doc, first))
        fuzz::Fail("a saved document does not open");
    if (fuzz::Stored(doc) != first)
        fuzz::Fail("a reopened document saves differently");
    return 0;
}
