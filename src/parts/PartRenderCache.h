#pragma once

#include "model/GeometrySnapshot.h"
#include "model/KxParts.h"
#include "parts/CompositedDraw.h"
#include "render/RenderCache.h"

#include <memory>

// The find and store of a graphic part's render cache. Snapshots follow the geometry one in a fixed
// order per part kind; each kind snapshot compares itself with the part's present state.

// The part's cached rendering when it was made at width × height from its present geometry and every
// further snapshot, in order, satisfies its check; null otherwise.
template <class... Checks>
CScreen* FindPartRendering(const CKxParts& part, int width, int height, const Checks&... checks)
{
    const CDrawImage& cache = part.GetDrawImage();
    const auto& params = cache.GetParams();
    if (!cache.GetScreen() || params.size() != 1 + sizeof...(checks))
        return nullptr;
    if (!MatchesGeometrySnapshot(params[0].get(), part, width, height))
        return nullptr;
    std::size_t index = 1;
    const bool same = (checks(params[index++].get()) && ...);
    return same ? cache.GetScreen() : nullptr;
}

// A check for FindPartRendering: the stored snapshot is a Snapshot that equals now.
template <class Snapshot> auto SnapshotEquals(const Snapshot& now)
{
    return [&now](const CStockParam* stored) {
        const auto* typed = dynamic_cast<const Snapshot*>(stored);
        return typed && *typed == now;
    };
}

// Replaces the part's cache with a copy of screen, the geometry snapshot and the kind snapshots given;
// false, with the cache left empty, when the copy or a snapshot could not be made.
template <class... Snapshots>
bool StorePartRendering(CKxParts& part, const CScreen& screen, int width, int height,
                        std::unique_ptr<Snapshots>... kindSnapshots)
{
    CDrawImage& cache = part.GetDrawImage();
    cache.Clear();
    auto copy = CopyScreenForCache(screen);
    auto geometry = MakeGeometrySnapshot(part, width, height);
    if (!copy || !geometry || (!kindSnapshots || ...))
        return false;
    cache.AddParam(std::move(geometry));
    (cache.AddParam(std::move(kindSnapshots)), ...);
    cache.SetScreen(std::move(copy));
    return true;
}

// The composited road's view of a part kind whose FindCachedScreen and StoreRenderCache are its own.
template <class Part> class PartRenderCache : public CompositedDrawing
{
public:
    explicit PartRenderCache(Part& part) : m_part(part) {}
    CScreen* FindCachedScreen(int width, int height) override
    {
        return m_part.FindCachedScreen(width, height);
    }
    BOOL StoreRenderCache(const CScreen& screen, int width, int height) override
    {
        return m_part.StoreRenderCache(screen, width, height) ? 1 : 0;
    }

private:
    Part& m_part;
};
