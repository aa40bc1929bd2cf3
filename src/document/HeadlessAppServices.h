#pragma once

#include "document/AppServices.h"

// The services of a process without windows: nothing is listed or shown, and direct printing keeps
// its default (off). Tools derive from it for what they do provide.
class HeadlessAppServices : public AppServices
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
