#pragma once

#include <memory>

class CHoliday;
class CKyuureki;
class CScheduleDataArray;

// What calendar parts need of the application: the holiday table, the old-calendar tables and the
// current schedule. The document level's services extend it; the built-in ones hold empty tables.
class CalendarServices
{
public:
    CalendarServices();
    virtual ~CalendarServices();
    CalendarServices(const CalendarServices&) = delete;
    CalendarServices& operator=(const CalendarServices&) = delete;

    virtual const CHoliday& GetHolidayTable() const;
    virtual const CKyuureki& GetOldCalendar() const;
    // The schedule calendars show the entries of: the one last set, else an empty one.
    virtual const CScheduleDataArray& GetCurrentSchedule() const;
    // Replaces the current schedule (null: none).
    void SetCurrentSchedule(std::unique_ptr<CScheduleDataArray> schedule);

private:
    std::unique_ptr<CScheduleDataArray> m_pCurrentSchedule;
};

// The installed services, or the built-in ones when none are installed.
CalendarServices& GetCalendarServices();
// Installs services for this level (not owned; null: the built-in ones).
void InstallCalendarServices(CalendarServices* services);
