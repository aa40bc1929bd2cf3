#include "render/LoadVersion.h"

#include "render/RenderServices.h"

// The application holds the version; these are the short names nested readers use.
int GetLoadVersion()
{
    return GetRenderServices().GetLoadVersion();
}

void SetLoadVersion(int version)
{
    GetRenderServices().SetLoadVersion(version);
}
