#pragma once

#include "image/DibTestSupport.h"
#include "image/DibView.h"
#include "parts/KxImageParts.h"
#include "platform/memory/GlobalMemory.h"
#include "records/ImageEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

// The pattern blur's fade mask of a picture as its off-screen drawing asks for it, and a fingerprint of
// it to compare with the masks of an earlier build.
namespace fadetest {

// Device pixels a unit (0.1 mm): on paper at 300 and 600 dpi, on a screen at 100 %.
constexpr double k300Dpi = 300.0 / 254.0;
constexpr double k600Dpi = 600.0 / 254.0;
constexpr double kScreen = 96.0 / 254.0;

constexpr PATTERN_BLUR kLine{1, 8, 7, 30, 0, 0, {}};
constexpr PATTERN_BLUR kCircle{2, 0, 0, 40, 10, 0, {}};
constexpr PATTERN_BLUR kInverted{3, 0, 0, 20, 20, 1, {}};
constexpr PATTERN_BLUR kMirrored{1, 9, 2, 25, 5, 0, {}};

struct Mask
{
    int width = 0;
    int height = 0;
    std::uint64_t print = 0; // FNV-1a of the width, the height and the pixel bytes in stored row order
    bool operator==(const Mask&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Mask& mask)
{
    return out << mask.width << " x " << mask.height << ", 0x" << std::hex << mask.print << std::dec;
}

inline Mask Fingerprint(platform::HGLOBAL block)
{
    const DibView view(block, DibView::Bits8);
    if (!view)
        return {};
    Mask mask{view.width(), view.height(), 14695981039346656037ull};
    auto add = [&mask](const void* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            mask.print ^= static_cast<const unsigned char*>(data)[i];
            mask.print *= 1099511628211ull;
        }
    };
    add(&mask.width, 4);
    add(&mask.height, 4);
    for (int r = 0; r < view.height(); ++r)
        add(view.row(r), static_cast<std::size_t>(view.width()));
    return mask;
}

// The part's box from (100, 200), w x h units, turned by angle, with the border (0: none) and the pattern
// blur; the part must hold a picture.
inline void Shape(CKxImageParts& part, double w, double h, double angle, int border, const PATTERN_BLUR& blur)
{
    const DPoint corners[2] = {{100, 200}, {100 + w, 200 + h}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.SetAngle(angle);
    IMAGE_EFFECT e = part.GetEffect();
    e.patternBlur = blur;
    if (border) {
        e.borderOn = 1;
        e.borderWidth = border;
    }
    ASSERT_TRUE(part.SetAttribute(KXATTR_IMAGE_EFFECT, &e, nullptr));
}

// The mask for the rendering of the part's outer box (margin 5, truncated to whole units, as the drawing
// takes it) at pxPerUnit device pixels a unit.
inline Mask FadeMaskAt(const CKxImageParts& part, double pxPerUnit)
{
    DPoint quad[4];
    part.GetOuterQuad(quad, 5.0);
    double l = quad[0].x;
    double t = quad[0].y;
    double r = l;
    double b = t;
    for (const DPoint& p : quad) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    const RECT box{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
    const int width = std::max(1, static_cast<int>(std::lround((box.right - box.left) * pxPerUnit)));
    const int height = std::max(1, static_cast<int>(std::lround((box.bottom - box.top) * pxPerUnit)));
    const platform::GlobalBlock mask(part.MakeFadeMask(box, width, height));
    return Fingerprint(mask.get());
}

} // namespace fadetest
