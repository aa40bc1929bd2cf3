/*
 * Gives the fuzz targets a common footing: a process set up once, files in a scratch folder,
 * sample parts to put on a page, and a page drawing whose pixels nobody checks. libFuzzer calls
 * LLVMFuzzerInitialize before the first input, and that starts Qt and installs the profile. The
 * profile and the file helpers share one scratch path, settled on first use and kept until the
 * process ends. A target builds or loads a page, draws it through DrawPageOnThumbnail, and calls
 * Fail when a round trip does not hold.
 */
#include "FuzzSupport.h"

#include "calendar/CellImageItem.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "document/PondrelDoc.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "model/KxPartsContainer.h"
#include "text/PondrelTextParts.h"
#include "model/KxEventDefine.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "platform/profile/Profile.h"

#include <QGuiApplication>
#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fuzz {

namespace {

void DrawOnce(CPondrelDoc& doc, CKxPartsContainer* page, double zoomIn)
{
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    platform::DeviceContext dc(image);
    DPoint size;
    doc.GetPageSize(&size, page);
    // The longer side of the page, divided by the zoom, spans the 96 pixels of the width: a page
    // of 2000 x 3000 gives an extent of 3000 at zoom 1 and of 30 at zoom 100.
    const double shown = std::max(size.x, size.y) / zoomIn;
    dc.SetMapMode(MM_ANISOTROPIC);
    // The page size can come from the input. The lower bound keeps a page without size from giving
    // a window extent of 0, by which the mapping would have to divide.
    const int extent = std::clamp(TruncToInt(shown), 1, 1000000);
    dc.SetWindowExt(extent, extent);
    dc.SetViewportExt(96, 96);
    // Half of 96 x 72: logical 0,0 falls on the middle of the image, so zooming in closes on that
    // point.
    dc.SetViewportOrg(48, 36);
    CKxEventDefine context;
    context.SetHideHandles(1);
    try {
        doc.DrawPageContents(dc, page, 2, &context, nullptr, nullptr, 0);
    } catch (const platform::UserException&) {
        // A drawing that cannot make an off-screen bitmap ends there, as a view's painting does.
    }
}

} // namespace

void Initialize()
{
    // Later calls return at once; a second QGuiApplication in the process is not allowed.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt chooses its platform plugin while the application is constructed, so this has to come
    // first. The last argument replaces a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to argc and argv, which must stay valid as long as it
    // lives; hence the statics.
    static int argc = 1;
    static char name[] = "pv2fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    platform::SetAppProfile(
        std::make_unique<platform::Profile>(QString::fromStdString(ScratchFolder() + "/profile.ini")));
}

const std::string& ScratchFolder()
{
    // The process id keeps fuzzers running side by side out of each other's files. An empty
    // variable counts as unset: process 1234 then gets /tmp/pv2fuzz-1234.
    static const std::string folder = [] {
        const char* base = std::getenv("PV2_FUZZ_SCRATCH");
        std::string path =
            std::string(base && *base ? base : "/tmp") + "/pv2fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    // The name may lead into a subfolder, which must exist already, since ofstream makes none. The
    // stream closes on return, so the caller finds the bytes flushed.
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string WriteScratchFile(const std::string& name, const std::string& bytes)
{
    return WriteScratchFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadScratchFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DrawPageOnThumbnail(CPondrelDoc& doc, CKxPartsContainer* page)
{
    if (!page)
        return;
    DrawOnce(doc, page, 1.0);
    DrawOnce(doc, page, 100.0);
}

namespace {

constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";

// Answers the same pointer with its own type, so a new part can be placed in one expression and
// its particular setters called afterwards.
template <typename Part> Part* Placed(Part* part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

} // namespace

TEXT_STYLE TextStyle()
{
    TEXT_STYLE style{};
    // strncpy adds no terminator when it reaches its limit; the zeroed style already holds one in
    // the last byte.
    std::strncpy(style.faceName, kGothic, sizeof style.faceName - 1);
    style.size = 240;
    style.condensedRatio = 100;
    style.flattenedRatio = 100;
    style.faceFill.kind = 3; // a gradation, drawn through the glyph paths
    style.faceFill.color = 0x0000FF;
    // Two colours: entry 0 keeps the zeros of the initialization, and entry 1 lies at position
    // 100.
    style.faceFill.gradColorNum = 2;
    style.faceFill.gradColorPos[1] = 100;
    style.faceFill.gradColorTbl[1] = 0x00FF00;
    style.faceFill.gradRepeatCount = 1;
    // A copy, so it has to follow the last change to faceFill.
    style.shadowFill = style.faceFill;
    style.shadowOn = 1;
    style.outline = 1;
    return style;
}

CPondrelTextParts* MakeTextPart(const char* text, const DRect& frame, const TEXT_STYLE& style)
{
    TEXT_LAYOUT layout{};
    layout.deformPattern = -1;
    layout.deformAmount = 100;
    TEXT_FRAME box{};
    box.direction = 1;
    auto* part = Placed(new CPondrelTextParts, frame.left, frame.top, frame.right, frame.bottom);
    part->SetCharStyle(style, TextFillImages{});
    part->SetLayout(layout);
    part->SetFrame(box);
    part->SetText(text);
    // Placed recalculated the part while it was still empty; this repeats it with style, layout,
    // frame and text in place.
    part->RecalcRotated();
    return part;
}

void AddCalendarParts(CKxPartsContainer& page, int year, int month, const std::string& cellPicture)
{
    auto* calendar = Placed(new CKxCalendarParts, -400, -250, 300, 250);
    calendar->m_style.year = year;
    calendar->m_style.month = month;
    calendar->m_style.holidaysBold = 1;
    calendar->m_style.showSchedule = 1;
    calendar->m_style.showOldCalendar = 1;
    calendar->m_style.showRokuyou = 1;
    calendar->m_style.showSolarTerms = 1;
    calendar->m_style2.showHolidayNames = 1;
    if (!cellPicture.empty()) {
        CCellImageItem cell;
        // A picture that does not load is no error: the calendar goes on the page without it.
        if (std::unique_ptr<CDIB> loaded = LoadDibFromFile(cellPicture)) {
            cell.SetBitmap(std::move(loaded));
            cell.SetKind(CCellImageItem::kBitmap);
            calendar->SetCellImageA(&cell);
            calendar->SetCellImageB(&cell);
        }
    }
    page.AddPart(calendar);
    // The two small parts stand in a column 10 units right of the calendar, with 10 units between
    // them (-180 to -170), so none of the three overlaps another.
    auto* yearPart = Placed(new CPondrelYearParts, 310, -250, 440, -180);
    yearPart->SetYear(year);
    page.AddPart(yearPart);
    auto* monthPart = Placed(new CPondrelMonthParts, 310, -170, 440, -100);
    monthPart->SetMonth(month);
    page.AddPart(monthPart);
}

void Fail(const char* what)
{
    std::fprintf(stderr, "round trip failed: %s\n", what);
    // abort() raises SIGABRT, which libFuzzer reports as a crash, keeping the input that led to
    // it.
    std::abort();
}

} // namespace fuzz

// Every target starts the same way. The document runs against the built-in services of a program
// without a window.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The fuzzer's own arguments are not passed on; Qt gets the made-up command line in
    // Initialize.
    fuzz::Initialize();
    return 0;
}
