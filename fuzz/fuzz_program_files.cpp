// The program's own files that users and updates replace: the palette, "Border.dat", "Holiday.ini",
// "Wareki.ini" and schedule files; the first byte picks which. What loads is used as the program uses
// it (outline styles on a text part, the tables and the schedule in calendars drawn small) and, where
// the program writes the file, stored and read back: the second store must give the same bytes.
#include "FuzzSelectors.h"
#include "FuzzSupport.h"

#include "calendar/CalendarServices.h"
#include "calendar/Holiday.h"
#include "calendar/Kyuureki.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "document/PondrelDoc.h"
#include "document/UserPalette.h"
#include "model/KxPartsContainer.h"
#include "text/BorderDataMng.h"
#include "text/PondrelTextParts.h"

#include <QString>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// Calendar services holding the tables and schedule an input gave.
class LoadedTables : public CalendarServices
{
public:
    LoadedTables() : m_previous(GetCalendarServices()) { InstallCalendarServices(this); }
    ~LoadedTables() override { InstallCalendarServices(&m_previous); }
    const CHoliday& GetHolidayTable() const override { return holidays; }
    const CKyuureki& GetOldCalendar() const override { return oldCalendar; }

    CHoliday holidays;
    CKyuureki oldCalendar;

private:
    CalendarServices& m_previous;
};

void DrawCalendars(int year, int month)
{
    CPondrelDoc doc;
    CKxPartsContainer page(&doc);
    fuzz::AddCalendarParts(page, year, month, std::string());
    fuzz::DrawPageOnThumbnail(doc, &page);
}

void Palette(const std::string& path)
{
    ResetPalette();
    if (!LoadPaletteFile(path))
        return;
    const PaletteTable loaded = GetPalette();
    const std::string again = fuzz::ScratchFolder() + "/again.pal";
    if (!SavePaletteFile(again))
        fuzz::Fail("a palette cannot be saved");
    ResetPalette();
    if (!LoadPaletteFile(again) || GetPalette() != loaded)
        fuzz::Fail("a saved palette reads back differently");
}

void Borders(const std::string& path)
{
    CBorderDataMng borders;
    if (!borders.ReadFile(path))
        return;
    // The first few styles are enough to reach every ring's drawing without slowing the run.
    for (int i = 0; i < borders.GetCount() && i < 2; ++i) {
        BORDER_ENTRY entry;
        if (!borders.GetEntry(i, &entry))
            continue;
        TEXT_STYLE style = fuzz::TextStyle();
        style.outline = entry.outline;
        style.outlineWidthType = entry.outlineWidthType;
        style.outlineWidth = entry.outlineWidth;
        style.outlineColor = entry.outlineColor;
        std::memcpy(&style.ringFlags, &entry.rings, sizeof entry.rings);
        CPondrelDoc doc;
        CKxPartsContainer page(&doc);
        page.AddPart(fuzz::MakeTextPart("\x95\xb6 A", DRect{-300, -100, 300, 100}, style));
        fuzz::DrawPageOnThumbnail(doc, &page);
    }
    const QByteArray first = borders.Write();
    const std::string again = fuzz::WriteScratchFile("again.dat", first.toStdString());
    CBorderDataMng reread;
    if (!reread.ReadFile(again))
        fuzz::Fail("written outline styles do not read back");
    if (reread.Write() != first)
        fuzz::Fail("outline styles read back write differently");
}

// A month the input's last byte picks within the tables' years.
void DrawSomeMonth(const std::uint8_t* data, std::size_t size)
{
    const int pick = size > 0 ? data[size - 1] : 0;
    DrawCalendars(1900 + pick % 200, 1 + pick % 12);
}

void Schedule(const std::string& folder, const std::uint8_t* data, std::size_t size)
{
    CScheduleDataArray schedules(folder);
    schedules.RebuildIndex();
    if (schedules.Names().empty())
        return;
    const std::string name = schedules.Names().front();
    if (!schedules.Load(name))
        return;
    auto current = std::make_unique<CScheduleDataArray>(folder);
    current->RebuildIndex();
    if (!current->Load(name))
        fuzz::Fail("a schedule loads once only");
    LoadedTables tables;
    tables.SetCurrentSchedule(std::move(current));
    // The month of the first entry, where a calendar shows its memo and mark.
    if (!schedules.Entries().empty())
        DrawCalendars(schedules.Entries().front()->m_nYear, schedules.Entries().front()->m_nMonth);
    else
        DrawSomeMonth(data, size);
    if (!schedules.Save(name))
        return;
    const std::string first = fuzz::ReadScratchFile(schedules.GetFilePath(name));
    CScheduleDataArray again(folder);
    again.RebuildIndex();
    if (!again.Load(name) || !again.Save(name))
        fuzz::Fail("a saved schedule does not read back");
    if (fuzz::ReadScratchFile(again.GetFilePath(name)) != first)
        fuzz::Fail("a schedule read back saves differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = static_cast<fuzz::ProgramFile>(data[0] % fuzz::kProgramFileKinds);
    ++data;
    --size;
    switch (kind) {
    case fuzz::kPalette:
        Palette(fuzz::WriteScratchFile("input.pal", data, size));
        break;
    case fuzz::kBorders:
        Borders(fuzz::WriteScratchFile("Border.dat", data, size));
        break;
    case fuzz::kHolidays:
    case fuzz::kOldCalendar: {
        LoadedTables tables;
        const QString path = QString::fromStdString(fuzz::WriteScratchFile("input.ini", data, size));
        if (kind == fuzz::kHolidays ? tables.holidays.Load(path) : tables.oldCalendar.Load(path))
            DrawSomeMonth(data, size);
        break;
    }
    case fuzz::kSchedule: {
        const std::string folder = fuzz::ScratchFolder() + "/schedules";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        fuzz::WriteScratchFile("schedules/input.sdl", data, size);
        Schedule(folder, data, size);
        break;
    }
    default:
        break;
    }
    return 0;
}
