/*
 * Keeps the name of the current schedule in the profile and the loaded schedule in the application
 * services. Editing stores the chosen name, loads the schedule again through that name and
 * repaints the layout view.
 */
#include "app/MainFrame.h"

#include "app/PondrelView.h"
#include "calendar/ScheduleDataArray.h"
#include "calendar/dialogs/ScheduleDlg.h"
#include "document/AppServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"

#include <memory>

namespace {

std::string CurrentScheduleName()
{
    return platform::AppProfile().GetProfileString("Schedule", "Calendar",
                                                   platform::FromUtf8("スケジュール"));
}

} // namespace

void CMainFrame::LoadCurrentSchedule()
{
    AppServices& services = GetAppServices();
    auto schedule = std::make_unique<CScheduleDataArray>(services.GetWorkFolder());
    // A schedule that cannot be read leaves the calendars without entries.
    schedule->Load(CurrentScheduleName());
    // The services take ownership, and the new schedule is set whether or not Load succeeded.
    services.SetCurrentSchedule(std::move(schedule));
}

void CMainFrame::EditSchedule()
{
    AppServices& services = GetAppServices();
    CScheduleDlg dialog(services.GetWorkFolder(), services.GetProgramFolder());
    dialog.m_strScheduleName = CurrentScheduleName();
    // A runScheduleDlg function, when set, takes the place of the modal dialog and decides whether
    // the result counts as accepted.
    const bool accepted = runScheduleDlg ? runScheduleDlg(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    // Must come before the load, which reads the name from the profile and not from the dialog.
    platform::AppProfile().WriteProfileString("Schedule", "Calendar", dialog.m_strScheduleName);
    LoadCurrentSchedule();
    if (m_pLayoutView)
        m_pLayoutView->viewport()->update();
}
