#include "model/PartServices.h"

namespace {

PartServices* g_installed = nullptr;

} // namespace

const std::string& PartServices::GetProgramFolder() const
{
    static const std::string none;
    return none;
}

PartServices& GetPartServices()
{
    static PartServices builtIn;
    return g_installed ? *g_installed : builtIn;
}

void InstallPartServices(PartServices* services)
{
    g_installed = services;
}
