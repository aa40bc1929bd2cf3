#include "document/AppServices.h"

#include "document/SheetStore.h"
#include "document/SplitPrintInfo.h"
#include "platform/profile/Profile.h"

namespace {

// No window exists: nothing is listed or shown, and direct printing keeps its default (off).
class NoAppServices final : public AppServices
{
public:
    bool HasMainWindow() const override { return false; }
    void AddPartToObjectList(CKxParts*) override {}
    void RemovePartFromObjectList(CKxParts*) override {}
    void PurgeObjectList() override {}
    void RebuildObjectList(CKxPartsContainer*) override {}
    void ClearViewPages() override {}
    void InvalidateViews() override {}
    int GetLoadVersion() const override { return RenderServices::GetLoadVersion(); }
    void SetLoadVersion(int version) override { RenderServices::SetLoadVersion(version); }
    bool IsPrinting() const override { return false; }
    bool IsPrintDirectOff(const platform::DeviceContext&) const override { return true; }
};

NoAppServices& builtInServices()
{
    static NoAppServices services;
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
