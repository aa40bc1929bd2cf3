#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/archive/Archive.h"
#include "platform/geometry/Geometry.h"
#include "records/TextRecords.h"

class CKxPartsContainer;
class CPondrelDoc;
class CPondrelTextParts;

namespace fuzz {

// Sets the process up once: an offscreen Qt application and a profile in a scratch folder. The fuzz
// targets get it through the LLVMFuzzerInitialize defined beside it.
void Initialize();

// A scratch folder of this process, made on first use.
const std::string& ScratchFolder();
// Writes bytes to name inside the scratch folder and answers the full path.
std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string WriteScratchFile(const std::string& name, const std::string& bytes);
std::string ReadScratchFile(const std::string& path);

// The bytes a record stores.
template <typename Record> QByteArray Stored(Record& record)
{
    platform::Archive out;
    record.Serialize(out);
    return out.bytes();
}

// Draws the page of doc on a small target the size of a thumbnail: once with the whole page in it,
// once zoomed in a hundredfold on the page's centre.
void DrawPageOnThumbnail(CPondrelDoc& doc, CKxPartsContainer* page);

// A style filled with a gradation, with shadow and outline; and a text part of it on the frame.
TEXT_STYLE TextStyle();
CPondrelTextParts* MakeTextPart(const char* cp932, const DRect& frame, const TEXT_STYLE& style);

// Adds a grid calendar of the month (showing holidays, schedule, old calendar and six-day names, with
// a picture behind its weekday row and its date cells when cellPicture is given), a year part and a
// month part to page.
void AddCalendarParts(CKxPartsContainer& page, int year, int month, const std::string& cellPicture);

// Ends the process with a message when a round trip lost something: a finding for libFuzzer.
[[noreturn]] void Fail(const char* what);

} // namespace fuzz
