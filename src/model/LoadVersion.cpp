#include "model/LoadVersion.h"

#include "model/AppServices.h"

// The application holds the version; these are the short names nested readers use.
int GetLoadVersion()
{
    return GetAppServices().GetLoadVersion();
}

void SetLoadVersion(int version)
{
    GetAppServices().SetLoadVersion(version);
}
