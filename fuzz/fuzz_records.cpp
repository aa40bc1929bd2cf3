// The page and sheet records of a document file. The first byte picks the record; what loads is
// stored again and read back.
#include "FuzzSupport.h"

#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"

#include <QByteArray>

#include <exception>

namespace {

// Loads one input as a page or a sheet and compares two stores of it. RoundTrip fills record from
// the input, stores it, reads that into again and stores once more; a throw counts as a failure
// only on the second read. Both records must be newly made by the caller.
template <typename Record> void RoundTrip(Record& record, Record& again, const QByteArray& bytes)
{
    try {
        platform::Archive in(bytes);
        record.Serialize(in);
    } catch (const std::exception&) {
        return;
    }
    platform::Archive out;
    record.Serialize(out);
    try {
        platform::Archive in(out.bytes());
        again.Serialize(in);
    } catch (const std::exception&) {
        fuzz::Fail("a stored record does not read back");
    }
    platform::Archive second;
    again.Serialize(second);
    if (second.bytes() != out.bytes())
        fuzz::Fail("a record read back stores differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Skips the selector byte; an input of one byte gives an empty record.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    CPondrelDoc doc;
    if (data[0] % 2 == 0) {
        CKxPartsContainer page(&doc);
        CKxPartsContainer again(&doc);
        RoundTrip(page, again, bytes);
        // Runs even when RoundTrip returned early, so a page whose load threw partway is drawn
        // too.
        fuzz::DrawPageOnThumbnail(doc, &page);
    } else {
        CChildDoc sheet(&doc);
        CChildDoc again(&doc);
        RoundTrip(sheet, again, bytes);
    }
    return 0;
}
