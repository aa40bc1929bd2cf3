#include "text/Henkei.h"

#include "platform/gdi/DeviceContext.h"

platform::HGLOBAL CHenkei::GetGlyphOutline(platform::DeviceContext* dc, UINT character, GLYPHMETRICS* metrics,
                                           DWORD* byteSize)
{
    if (byteSize)
        *byteSize = 0;
    if (!dc)
        return nullptr;
    const MAT2 identity = IdentityMat2();
    GLYPHMETRICS local{};
    GLYPHMETRICS* gm = metrics ? metrics : &local;
    const DWORD size = dc->GetGlyphOutline(character, GGO_NATIVE, gm, 0, nullptr, &identity);
    if (size == 0 || size == GDI_ERROR)
        return nullptr;
    platform::GlobalBlock block(platform::GlobalAlloc(size));
    {
        platform::GlobalLockGuard lock(block.get());
        if (!lock)
            return nullptr;
        const DWORD got = dc->GetGlyphOutline(character, GGO_NATIVE, gm, size, lock.data(), &identity);
        if (got == 0 || got == GDI_ERROR)
            return nullptr;
    }
    if (byteSize)
        *byteSize = size;
    return block.release();
}
