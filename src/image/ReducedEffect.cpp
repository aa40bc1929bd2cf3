#include "image/ReducedEffect.h"

#include "image/DIB.h"
#include "image/DibFunctions.h"
#include "records/ImageEffect.h"

#include <algorithm>
#include <cmath>

namespace {

// Reach effects on an image enlarged at most this much to give a reach below one pixel.
constexpr double kMaxReachEnlargement = 4.0;

bool HasReach(int kind)
{
    return kind == 4 || kind == 5 || kind == 13;
}

// Takes a resized block and the mask resized to match; false (the image unchanged) without a block.
bool TakeResized(CDIB& image, platform::HGLOBAL block, int w, int h)
{
    if (!block)
        return false;
    MASK_INFO mask = ResizeMaskInfo(image.m_mask, w, h);
    if (image.Attach(block, &mask) != IMAGE_OK) {
        platform::GlobalFree(block);
        platform::GlobalFree(mask.handle);
        return false;
    }
    return true;
}

} // namespace

bool ResizeSmooth(CDIB& image, int w, int h)
{
    return TakeResized(image, ResizeDibSmooth(image.m_hDib, w, h), w, h);
}

bool ResizeShown(CDIB& image, int w, int h)
{
    return TakeResized(image, ResizeDibShown(image.m_hDib, w, h), w, h);
}

void ApplySpecialEffectReduced(CDIB& image, const IMAGE_EFFECT& effect, int sourceWidth)
{
    if (sourceWidth <= image.m_width || image.m_width <= 0) {
        image.ApplySpecialEffect(effect);
        return;
    }
    const double scale = static_cast<double>(image.m_width) / sourceWidth;
    IMAGE_EFFECT scaled = effect;
    if (effect.effectKind == 10 && effect.effectBlock > 1)
        scaled.effectBlock = std::max(1, static_cast<int>(std::lround(effect.effectBlock * scale)));
    if (!HasReach(effect.effectKind) || effect.effectParam < 1 || image.m_bitCount != 24) {
        image.ApplySpecialEffect(scaled);
        return;
    }
    // Reaches are whole pixels: one that is not is taken whole on an enlarged copy, which then shrinks
    // back with smoothing.
    const double reach = effect.effectParam * scale;
    const int whole = std::max(1, static_cast<int>(std::ceil(reach - 1e-6)));
    const double enlargement = std::min(kMaxReachEnlargement, whole / reach);
    scaled.effectParam = whole;
    const int w = image.m_width;
    const int h = image.m_height;
    const int wide = static_cast<int>(std::lround(w * enlargement));
    const int high = static_cast<int>(std::lround(h * enlargement));
    if (wide <= w || !ResizeSmooth(image, wide, high)) {
        image.ApplySpecialEffect(scaled);
        return;
    }
    image.ApplySpecialEffect(scaled);
    ResizeSmooth(image, w, h);
}
