#pragma once

#include "records/StockParam.h"

#include <memory>
#include <vector>

class CScreen;

// A part's render cache: its last off-screen rendering and the snapshots of the parameters it was made
// from, geometry snapshot first. Each part embeds one; a copied part starts with an empty cache.
class CDrawImage
{
public:
    // The rendering's owner hands its own deleter over with it, so the cache can hold and free a picture
    // whose class it does not need to know.
    using ScreenPtr = std::unique_ptr<CScreen, void (*)(CScreen*)>;

    CDrawImage();
    CDrawImage(const CDrawImage&) = delete;
    CDrawImage& operator=(const CDrawImage&) = delete;
    virtual ~CDrawImage();

    // Deletes the cached picture and every snapshot.
    void Clear();

    bool IsEmpty() const { return !m_pScreen && m_params.empty(); }
    CScreen* GetScreen() const { return m_pScreen.get(); }
    void SetScreen(ScreenPtr screen) { m_pScreen = std::move(screen); }
    const std::vector<std::unique_ptr<CStockParam>>& GetParams() const { return m_params; }
    void AddParam(std::unique_ptr<CStockParam> param) { m_params.push_back(std::move(param)); }

private:
    ScreenPtr m_pScreen;
    std::vector<std::unique_ptr<CStockParam>> m_params;
};
