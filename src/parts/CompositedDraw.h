#pragma once

#include "platform/gdi/WinTypes.h"

#include <functional>

class CKxEventDefine;
class CKxFDC;
class CKxParts;
class CScreen;

namespace platform {
class DeviceContext;
}

// The stores of the render caches answer success as the other cache stores of the program do.
using BOOL = int;

// The colour corrected by the application's print gamma; with a gamma of exactly 1.0 unchanged, the
// high byte included.
COLORREF ApplyGamma(COLORREF colour);

// A graphic part's own render cache: the lookup answers its cached rendering when every snapshot still
// fits the part, the store replaces the cache with a copy and the part's snapshots.
class CompositedDrawing
{
public:
    virtual ~CompositedDrawing() = default;
    virtual CScreen* FindCachedScreen(int width, int height) = 0;
    virtual BOOL StoreRenderCache(const CScreen& screen, int width, int height) = 0;
};

// The drawing road of the graphic parts: visibility, then straight onto dc when the part is opaque with
// hard edges (or prints directly), else off-screen through the part's render cache with the soften
// arguments given. drawStep draws the part's shape with a prepared drawing context; filled parts get
// the context's print-invert flag. The part sets its print colours and prepares its fill around this
// call.
void DrawPartComposited(CKxParts& part, CompositedDrawing& cache, platform::DeviceContext& dc,
                        CKxEventDefine* ctx, bool filled, const std::function<void(CKxFDC&)>& drawStep,
                        int softenMode, int softenAmount);
