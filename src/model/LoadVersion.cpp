#include "model/LoadVersion.h"

namespace {
int g_loadVersion = kCurrentLoadVersion;
}

int GetLoadVersion()
{
    return g_loadVersion;
}

void SetLoadVersion(int version)
{
    g_loadVersion = version;
}
