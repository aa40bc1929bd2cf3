// The image record of a document (CDIB): what loads is drawn, stored and read back the same.
#include "FuzzSupport.h"

#include "image/DIB.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <QByteArray>
#include <QImage>

#include <exception>

// Loads the input into one CDIB, draws it twice, then compares its store with that of a second
// CDIB which read the first store, so the input itself need not match what is stored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDIB dib;
    try {
        platform::Archive in(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        dib.Serialize(in);
    } catch (const std::exception&) {
        // Input the reader rejects ends the run quietly; a throw at the later read is a failure,
        // because dib itself wrote those bytes.
        return 0;
    }
    {
        QImage image(96, 72, QImage::Format_RGB32);
        platform::DeviceContext dc(image);
        dib.DrawEx(dc, RECT{4, 4, 90, 68}, nullptr, 0, 30, false, true, false, 0, false, false);
        dib.Draw(dc, RECT{0, 0, 96, 72}, false, false);
    }
    platform::Archive out;
    dib.Serialize(out);
    CDIB again;
    try {
        platform::Archive in(out.bytes());
        again.Serialize(in);
    } catch (const std::exception&) {
        fuzz::Fail("a stored image record does not read back");
    }
    platform::Archive second;
    again.Serialize(second);
    if (second.bytes() != out.bytes())
        fuzz::Fail("an image record read back stores differently");
    return 0;
}
