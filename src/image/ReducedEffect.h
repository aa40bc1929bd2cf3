#pragma once

class CDIB;
struct IMAGE_EFFECT;

// Resizes image (24 bits only) with smoothing, and its mask by nearest neighbour; false leaves the image
// as it was.
bool ResizeSmooth(CDIB& image, int w, int h);
// Resizes image as every picture shown smaller is reduced (ResizeDibShown), its mask by nearest
// neighbour; false leaves the image as it was.
bool ResizeShown(CDIB& image, int w, int h);

// The record's special effect as it shows on a picture sourceWidth pixels wide reduced to image: the
// reach of the blur, bleed, frosted-glass and mosaic effects, counted in the picture's pixels, shrinks
// with it. A reach below a whole pixel is taken on an enlarged copy, which may leave image larger.
void ApplySpecialEffectReduced(CDIB& image, const IMAGE_EFFECT& effect, int sourceWidth);
