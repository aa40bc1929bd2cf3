/*
 * Keeps the process-wide pointer to the installed services, with a built-in object answering
 * whenever it is null, and runs batch requests through the single-part virtuals.
 */
#include "model/PartServices.h"

namespace {

PartServices* g_installed = nullptr;

} // namespace

const std::string& PartServices::GetProgramFolder() const
{
    static const std::string none;
    return none;
}

void PartServices::AddPartsToObjectList(const std::vector<CKxParts*>& parts)
{
    for (CKxParts* part : parts)
        AddPartToObjectList(part);
}

void PartServices::RemovePartsFromObjectList(const std::vector<CKxParts*>& parts)
{
    for (CKxParts* part : parts)
        RemovePartFromObjectList(part);
    // Purging once, after the loop, serves the whole batch.
    PurgeObjectList();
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
