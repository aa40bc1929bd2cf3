#pragma once

class CHoliday;
class CKyuureki;
class CScheduleDataArray;

// What calendar parts need of the application: the holiday table, the old-calendar tables and the
// current schedule. The document level's services extend it; the built-in ones hold empty tables.
class CalendarServices
{
public:
    virtual ~CalendarServices() = default;

    virtual const CHoliday& GetHolidayTable() const;
    virtual const CKyuureki& GetOldCalendar() const;
    // The schedule calendars show the entries of.
    virtual const CScheduleDataArray& GetCurrentSchedule() const;
};

// The installed services, or the built-in ones when none are installed.
CalendarServices& GetCalendarServices();
// Installs services for this level (not owned; null: the built-in ones).
void InstallCalendarServices(CalendarServices* services);
