/*
 * Holds the pointer to the installed application services, with a built-in object standing in
 * while it is null, and the default bodies that need storage or the profile. Defaults returning
 * references use function-local statics, which are built at first use and outlive the call.
 */
#include "document/AppServices.h"

#include "document/HeadlessAppServices.h"
#include "document/SheetStore.h"
#include "document/SplitPrintInfo.h"
#include "platform/profile/Profile.h"

namespace {

HeadlessAppServices& builtInServices()
{
    static HeadlessAppServices services;
    return services;
}

AppServices* g_installed = nullptr;

} // namespace

SheetStore& AppServices::GetSheetStore()
{
    static SheetStore store;
    return store;
}

void AppServices::GetFrameFigureDefaults(FIGURE_DEFAULTS&) const {}

int AppServices::GetPrintResolution() const
{
    return platform::AppProfile().GetProfileInt("Config", "PrintResolution", 0) == 1 ? 800 : 400;
}

SPLIT_PRINT_INFO& AppServices::GetSplitPrintInfo()
{
    static SPLIT_PRINT_INFO info;
    return info;
}

void AppServices::InsertSheet(int position, const std::string& name)
{
    GetSheetStore().InsertSheet(position, name);
}

AppServices& GetAppServices()
{
    return g_installed ? *g_installed : builtInServices();
}

// Only the pointer is kept, so services must outlive their installation; the returned one lets a
// caller put the earlier state back.
AppServices* SetAppServices(AppServices* services)
{
    AppServices* previous = g_installed;
    g_installed = services;
    InstallRenderServices(services);
    InstallPartServices(services);
    InstallCalendarServices(services);
    return previous;
}

const std::string& AppServices::GetWorkFolder() const
{
    static const std::string none;
    return none;
}
