/*
 * Fills, reads and writes the 152-byte image effect record, whose defaults are split at offset
 * 104. DefaultImageEffect applies both parts to a zeroed record, while ReadImageEffect applies
 * only the tail, so head defaults are up to its caller. Reading and writing both check the two
 * doubles.
 */
#include "records/ImageEffect.h"

#include "platform/archive/Archive.h"

PATTERN_BLUR DefaultPatternBlur()
{
    PATTERN_BLUR blur{};
    blur.startPct = 50;
    return blur;
}

void SetImageEffectHeadDefaults(IMAGE_EFFECT& effect)
{
    effect.borderOn = 0;
    effect.borderColor = 0;
    effect.borderWidth = 0;
    effect.transparentOn = 0;
    effect.transparentColors[0] = 0x00FFFFFF;
    // Only slot 0 starts with a colour, white; the rest are marked empty.
    for (int i = 1; i < 4; ++i)
        effect.transparentColors[i] = kNoTransparentColor;
    effect.clipShape = 0;
    effect.clipWidthPct = 100;
    effect.clipHeightPct = 100;
    effect.clipOffsetXPct = 0;
    effect.clipOffsetYPct = 0;
    effect.cropAngle = 0.0;
    effect.brightness = 0;
    effect.contrast = 0;
    effect.gamma = 1.0;
    effect.fadeOn = 0;
    effect.fadePct = 50;
    effect.blurLevel = 0;
    effect.colorizeMode = 0;
    effect.tintColor = 0;
    effect.mosaicSize = 0;
}

void SetImageEffectTailDefaults(IMAGE_EFFECT& effect)
{
    effect.patternBlur = DefaultPatternBlur();
    effect.effectKind = 0;
    effect.effectParam = 3;
    effect.effectStrength = 50;
    effect.effectColor = 0x0000FF00;
    effect.effectBlock = 8;
}

IMAGE_EFFECT DefaultImageEffect()
{
    // The braces also zero the padding, which WriteImageEffect stores with everything else.
    IMAGE_EFFECT effect{};
    SetImageEffectHeadDefaults(effect);
    SetImageEffectTailDefaults(effect);
    return effect;
}

int ReadImageEffect(platform::Archive& ar, IMAGE_EFFECT& effect)
{
    SetImageEffectTailDefaults(effect);
    ar.Read(&effect, sizeof effect);
    // Raw bytes can form any double, so the check follows the read.
    platform::RequireFinite({effect.cropAngle, effect.gamma});
    return 1;
}

void WriteImageEffect(platform::Archive& ar, const IMAGE_EFFECT& effect)
{
    platform::RequireFiniteToStore({effect.cropAngle, effect.gamma});
    ar.Write(&effect, sizeof effect);
}
