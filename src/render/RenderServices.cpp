#include "render/RenderServices.h"

#include "render/LoadVersion.h"

namespace {

// Every built-in service object of every level shares this one version.
int g_builtInLoadVersion = kCurrentLoadVersion;

RenderServices* g_installed = nullptr;

} // namespace

int RenderServices::GetLoadVersion() const
{
    return g_builtInLoadVersion;
}

void RenderServices::SetLoadVersion(int version)
{
    g_builtInLoadVersion = version;
}

RenderServices& GetRenderServices()
{
    static RenderServices builtIn;
    return g_installed ? *g_installed : builtIn;
}

void InstallRenderServices(RenderServices* services)
{
    g_installed = services;
}
