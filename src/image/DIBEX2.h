#pragma once

#include "image/DIB.h"
#include "image/DibView.h"
#include "image/MaskInfo.h"
#include "platform/memory/GlobalMemory.h"
#include "records/ImageEffect.h"

#include <cstddef>

// The image object that makes 8-bit transparency masks (255 opaque, 0 transparent): from the
// transparency data a decoder hands over beside an image, and the soft-edged masks of the pattern blur.
// It adds no data to CDIB and shares its runtime class and archive form.
class CDIBEX2 : public CDIB
{
public:
    CDIBEX2() = default;
    ~CDIBEX2() override = default;

    // A mask of the image's size from a TRANSPARENCY_INFO block (null when there is none) or, without
    // one, from a GIF transparent index (-1 for none). An all-zero record when no mask results: no data,
    // an unusable image, a kind that does not fit the image's depth, or no memory. The caller keeps and
    // frees the transparency block.
    static MASK_INFO MakeMask(platform::HGLOBAL hDib, platform::HGLOBAL hTransparency, int gifIndex);

    // Writers into an opaque mask of the image's size. spec is the locked TRANSPARENCY_INFO block of
    // specSize bytes. Each returns false, changing nothing, when the image's depth, the mask's size or
    // the data do not fit.
    static bool ApplyMaskSpec(const DibView& image, const DibView& mask, const void* spec,
                              std::size_t specSize);
    // 24 bits: pixels whose blue, green and red are the key's low, second and third byte.
    static bool MaskColorKey(const DibView& image, const DibView& mask, DWORD key);
    // 8 bits: pixels whose byte equals value.
    static bool MaskPaletteIndex(const DibView& image, const DibView& mask, DWORD value);
    // 1, 4 or 8 bits: mask = table[pixel index], table of 256 bytes.
    static bool MaskAlphaTable(const DibView& image, const DibView& mask, const BYTE* table);
    // 24 bits: each mask row, bottom first, is the next width bytes of the plane.
    static bool MaskAlphaPlane(const DibView& image, const DibView& mask, const BYTE* plane,
                               std::size_t planeSize);
    // 1, 4 or 8 bits and an index below the colour-table size: pixels of that index.
    static bool MaskTransparentIndex(const DibView& image, const DibView& mask, int index);

    // A new soft-edged 8-bit mask of width x height for the pattern blur (opaque near the anchor,
    // transparent towards the far end; the flag's bit 0 inverts it); returned unlocked, null when the
    // size is not positive or memory runs out.
    static platform::HGLOBAL MakeVignetteMask(const PATTERN_BLUR& blur, int width, int height);
};
