/*
 * Hands out the calendar tables and the current schedule. GetCalendarServices picks the installed
 * services, else a built-in object made on first use, whose empty tables let callers hold a
 * reference without a null check.
 */
#include "calendar/CalendarServices.h"

#include "calendar/Holiday.h"
#include "calendar/Kyuureki.h"
#include "calendar/ScheduleDataArray.h"

namespace {

CalendarServices* g_installed = nullptr;

} // namespace

CalendarServices::CalendarServices() = default;

// Defined here, where CScheduleDataArray is a complete type, because the unique_ptr member has to
// delete it.
CalendarServices::~CalendarServices() = default;

void CalendarServices::SetCurrentSchedule(std::unique_ptr<CScheduleDataArray> schedule)
{
    m_pCurrentSchedule = std::move(schedule);
}

const CHoliday& CalendarServices::GetHolidayTable() const
{
    static const CHoliday empty;
    return empty;
}

const CKyuureki& CalendarServices::GetOldCalendar() const
{
    static const CKyuureki empty;
    return empty;
}

const CScheduleDataArray& CalendarServices::GetCurrentSchedule() const
{
    static const CScheduleDataArray empty{std::string()};
    return m_pCurrentSchedule ? *m_pCurrentSchedule : empty;
}

CalendarServices& GetCalendarServices()
{
    static CalendarServices builtIn;
    return g_installed ? *g_installed : builtIn;
}

void InstallCalendarServices(CalendarServices* services)
{
    g_installed = services;
}
