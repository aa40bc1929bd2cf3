#include "image/DIBEX2.h"

#include "image/DibFunctions.h"
#include "platform/codecs/TransparencyInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.41421356237309504880;

bool FitsImage(const DibView& image, const DibView& mask)
{
    return image && mask && mask.bitCount() == 8 && mask.width() == image.width() &&
           mask.height() == image.height();
}

bool IsIndexed(const DibView& image)
{
    return image.bitCount() == 1 || image.bitCount() == 4 || image.bitCount() == 8;
}

// How a per-index value meets the mask byte: replaces it, or is and-ed into it (0 clears, 255 keeps).
enum class MapMode
{
    Set,
    And,
};

template <MapMode Mode> inline void Put(BYTE& dst, BYTE value)
{
    if constexpr (Mode == MapMode::Set)
        dst = value;
    else
        dst &= value;
}

// Writes map[pixel index] into the mask row by row. Rows of 1 and 4 bits go a source byte at a time
// through a table of that byte's 8 or 2 mask bytes.
template <int Bits, MapMode Mode>
void MapIndexRows(const DibView& image, const DibView& mask, const BYTE* map)
{
    const int width = image.width();
    if constexpr (Bits == 8) {
        for (int r = 0; r < image.height(); ++r) {
            const BYTE* src = image.row(r);
            BYTE* dst = mask.row(r);
            for (int x = 0; x < width; ++x)
                Put<Mode>(dst[x], map[src[x]]);
        }
    } else {
        constexpr int perByte = 8 / Bits;
        constexpr int lowBits = (1 << Bits) - 1;
        std::array<std::array<BYTE, perByte>, 256> expand{};
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < perByte; ++k)
                expand[b][k] = map[(b >> (8 - Bits * (k + 1))) & lowBits];
        const int whole = width / perByte;
        const int rest = width % perByte;
        for (int r = 0; r < image.height(); ++r) {
            const BYTE* src = image.row(r);
            BYTE* dst = mask.row(r);
            for (int i = 0; i < whole; ++i, dst += perByte) {
                const auto& e = expand[src[i]];
                for (int k = 0; k < perByte; ++k)
                    Put<Mode>(dst[k], e[k]);
            }
            for (int k = 0; k < rest; ++k)
                Put<Mode>(dst[k], expand[src[whole]][k]);
        }
    }
}

template <MapMode Mode> void MapIndexes(const DibView& image, const DibView& mask, const BYTE* map)
{
    switch (image.bitCount()) {
    case 1:
        MapIndexRows<1, Mode>(image, mask, map);
        break;
    case 4:
        MapIndexRows<4, Mode>(image, mask, map);
        break;
    default:
        MapIndexRows<8, Mode>(image, mask, map);
        break;
    }
}

// Clears the mask where the pixel index is the given one.
void ClearIndex(const DibView& image, const DibView& mask, int index)
{
    std::array<BYTE, 256> keep;
    keep.fill(255);
    keep[static_cast<std::size_t>(index)] = 0;
    MapIndexes<MapMode::And>(image, mask, keep.data());
}

DWORD ReadDword(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Cosine and sine of a turn, with the quarter turns exact so that mirrored anchors give mirrored masks.
void TurnFactors(double angle, double& c, double& s)
{
    c = std::cos(angle);
    s = std::sin(angle);
    if (std::fabs(c) < 1e-12)
        c = 0.0;
    if (std::fabs(s) < 1e-12)
        s = 0.0;
}

// Mask value for distance d against reference length r: opaque below the start, transparent beyond the
// end, a straight ramp between. A zero reference length or an end not beyond the start leaves no ramp to
// divide by.
BYTE RampValue(double d, double r, double startPct, double transparentPct)
{
    if (!(r > 0.0))
        return 255;
    const double start = r * startPct / 100.0;
    const double end = r * (100.0 - transparentPct) / 100.0;
    if (d < start)
        return 255;
    if (end <= start || d > end)
        return 0;
    const double t = std::clamp(100.0 * (end - d) / (end - start), 0.0, 100.0);
    return static_cast<BYTE>(static_cast<int>(2.55 * t));
}

// Fills the mask from the visual top: pixel (x, y) is the point (x - W/2, y - H/2); ramp(px, py, d, r)
// gives its distance and reference length.
template <typename Ramp>
void FillVignette(const DibView& mask, const PATTERN_BLUR& blur, bool invert, Ramp ramp)
{
    const int w = mask.width();
    const int h = mask.height();
    const double startPct = blur.startPct;
    const double transparentPct = blur.transparentPct;
    const BYTE flip = invert ? 255 : 0;
    for (int y = 0; y < h; ++y) {
        BYTE* row = mask.row(h - 1 - y);
        const double py = y - h / 2.0;
        for (int x = 0; x < w; ++x) {
            double d = 0.0;
            double r = 0.0;
            ramp(x - w / 2.0, py, d, r);
            row[x] = static_cast<BYTE>(RampValue(d, r, startPct, transparentPct) ^ flip);
        }
    }
}

void FillConstant(const DibView& mask, BYTE value)
{
    for (int r = 0; r < mask.height(); ++r)
        std::memset(mask.row(r), value, static_cast<std::size_t>(mask.width()));
}

// Anchor point of an anchor 0..7 on a W x H image centred at the origin (y down); false outside 0..7.
bool AnchorPoint(int anchor, double w, double h, double& ax, double& ay)
{
    static constexpr int kX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    if (anchor < 0 || anchor > 7)
        return false;
    ax = kX[anchor] * w / 2.0;
    ay = kY[anchor] * h / 2.0;
    return true;
}

struct Figure
{
    double ax = 0.0; // centre
    double ay = 0.0;
    double sx = 0.0; // ellipse radii or rectangle half sizes
    double sy = 0.0;
};

// Centre and size of the ellipse or rectangle; false for an anchor outside 0..7 (no figure).
bool PlaceFigure(const PATTERN_BLUR& blur, double w, double h, bool ellipse, Figure& f)
{
    const double k = ellipse ? kSqrt2 : 1.0;
    if (blur.subKind == 9) {
        f = Figure{0.0, 0.0, w * k / 2.0, h * k / 2.0};
        return true;
    }
    if (!AnchorPoint(blur.anchor, w, h, f.ax, f.ay))
        return false;
    switch (blur.anchor) {
    case 1:
    case 5:
        f.sx = w * k / 2.0;
        f.sy = h * k;
        break;
    case 3:
    case 7:
        f.sx = w * k;
        f.sy = h * k / 2.0;
        break;
    default:
        f.sx = w * k;
        f.sy = h * k;
        break;
    }
    return true;
}

bool FillElliptical(const DibView& mask, const PATTERN_BLUR& blur, bool invert)
{
    Figure f;
    if (!PlaceFigure(blur, mask.width(), mask.height(), true, f))
        return false;
    const double rx2 = f.sx * f.sx;
    const double ry2 = f.sy * f.sy;
    FillVignette(mask, blur, invert, [&](double px, double py, double& d, double& r) {
        const double dx = px - f.ax;
        const double dy = py - f.ay;
        d = std::sqrt(dx * dx + dy * dy);
        if (dx == 0.0) {
            r = f.sy;
            return;
        }
        // Where the ray from the centre through p meets the ellipse.
        const double m2 = (dy / dx) * (dy / dx);
        r = std::sqrt(rx2 * ry2 * (1.0 + m2) / (ry2 + m2 * rx2));
    });
    return true;
}

bool FillRectangular(const DibView& mask, const PATTERN_BLUR& blur, bool invert)
{
    Figure f;
    if (!PlaceFigure(blur, mask.width(), mask.height(), false, f))
        return false;
    FillVignette(mask, blur, invert, [&](double px, double py, double& d, double& r) {
        const double dx = std::fabs(px - f.ax);
        const double dy = std::fabs(py - f.ay);
        d = std::sqrt(dx * dx + dy * dy);
        // A ray steeper than the corner leaves through the top or bottom edge, else through a side
        // (|hx / cos| and |hy / sin| without the angle itself).
        if (dy * f.sx <= dx * f.sy)
            r = dx > 0.0 ? f.sx * d / dx : f.sx;
        else
            r = f.sy * d / dy;
    });
    return true;
}

bool FillLinear(const DibView& mask, const PATTERN_BLUR& blur, bool invert)
{
    const double w = mask.width();
    const double h = mask.height();
    const bool mirrored = blur.subKind == 9;
    double turn = 0.0;
    double frame = 0.0;
    switch (blur.anchor) {
    case 7:
    case 3:
        turn = blur.anchor == 7 ? 0.0 : kPi;
        frame = w;
        break;
    case 1:
    case 5:
        turn = blur.anchor == 1 ? kPi / 2.0 : 3.0 * kPi / 2.0;
        frame = h;
        break;
    case 0:
    case 2:
    case 4:
    case 6: {
        double ax = 0.0;
        double ay = 0.0;
        AnchorPoint(blur.anchor, w, h, ax, ay);
        const double cornerAngle = std::atan2(-ay, ax); // y pointing up
        turn = std::fmod((mirrored ? kPi / 2.0 : kPi) - cornerAngle + 4.0 * kPi, 2.0 * kPi);
        frame = std::sqrt(w * w + h * h);
        break;
    }
    default:
        return false;
    }
    double c = 0.0;
    double s = 0.0;
    TurnFactors(turn, c, s);
    const double half = frame / 2.0;
    const double reference = mirrored ? half : frame;
    FillVignette(mask, blur, invert, [&](double px, double py, double& d, double& r) {
        // x of p turned counter-clockwise on the screen about the centre, from the frame's start edge.
        d = px * c + py * s + half;
        if (mirrored)
            d = std::fabs(d - half);
        r = reference;
    });
    return true;
}

} // namespace

MASK_INFO CDIBEX2::MakeMask(platform::HGLOBAL hDib, platform::HGLOBAL hTransparency, int gifIndex)
{
    if (!hTransparency && gifIndex < 0)
        return {};
    DibView image(hDib, DibView::Standard);
    if (!image)
        return {};
    platform::GlobalBlock mask(CreateMaskDib(image.width(), image.height(), true));
    if (!mask)
        return {};
    DWORD size = 0;
    {
        DibView maskView(mask.get(), DibView::Bits8);
        bool ok = false;
        if (hTransparency) {
            platform::GlobalLockGuard spec(hTransparency);
            ok = spec && ApplyMaskSpec(image, maskView, spec.data(), platform::GlobalSize(hTransparency));
        } else {
            ok = MaskTransparentIndex(image, maskView, gifIndex);
        }
        if (!ok)
            return {};
        size = static_cast<DWORD>(maskView.totalSize());
    }
    return MASK_INFO{mask.release(), size, image.width(), image.height()};
}

bool CDIBEX2::ApplyMaskSpec(const DibView& image, const DibView& mask, const void* spec, std::size_t specSize)
{
    if (!spec || specSize < kTransparencyHeaderSize)
        return false;
    const BYTE* data = TransparencyData(spec);
    const std::size_t dataSize = specSize - kTransparencyHeaderSize;
    const auto kind = static_cast<std::int32_t>(ReadDword(static_cast<const BYTE*>(spec)));
    switch (kind) {
    case TRANSPARENCY_COLOR_KEY:
        return dataSize >= 4 && MaskColorKey(image, mask, ReadDword(data));
    case TRANSPARENCY_PALETTE_INDEX:
        return dataSize >= 4 && MaskPaletteIndex(image, mask, ReadDword(data));
    case TRANSPARENCY_ALPHA_TABLE:
        return dataSize >= kTransparencyAlphaTableSize && MaskAlphaTable(image, mask, data);
    case TRANSPARENCY_ALPHA_PLANE:
        return MaskAlphaPlane(image, mask, data, dataSize);
    default:
        return false;
    }
}

bool CDIBEX2::MaskColorKey(const DibView& image, const DibView& mask, DWORD key)
{
    if (!FitsImage(image, mask) || image.bitCount() != 24)
        return false;
    const BYTE blue = static_cast<BYTE>(key);
    const BYTE green = static_cast<BYTE>(key >> 8);
    const BYTE red = static_cast<BYTE>(key >> 16);
    const int width = image.width();
    for (int r = 0; r < image.height(); ++r) {
        const BYTE* src = image.row(r);
        BYTE* dst = mask.row(r);
        for (int x = 0; x < width; ++x, src += 3)
            if (src[0] == blue && src[1] == green && src[2] == red)
                dst[x] = 0;
    }
    return true;
}

bool CDIBEX2::MaskPaletteIndex(const DibView& image, const DibView& mask, DWORD value)
{
    if (!FitsImage(image, mask) || image.bitCount() != 8)
        return false;
    if (value > 255)
        return true; // no pixel byte can equal it
    ClearIndex(image, mask, static_cast<int>(value));
    return true;
}

bool CDIBEX2::MaskAlphaTable(const DibView& image, const DibView& mask, const BYTE* table)
{
    if (!table || !FitsImage(image, mask) || !IsIndexed(image))
        return false;
    MapIndexes<MapMode::Set>(image, mask, table);
    return true;
}

bool CDIBEX2::MaskAlphaPlane(const DibView& image, const DibView& mask, const BYTE* plane,
                             std::size_t planeSize)
{
    if (!plane || !FitsImage(image, mask) || image.bitCount() != 24)
        return false;
    const auto width = static_cast<std::size_t>(image.width());
    if (planeSize / width < static_cast<std::size_t>(image.height()))
        return false;
    for (int r = 0; r < image.height(); ++r)
        std::memcpy(mask.row(r), plane + static_cast<std::size_t>(r) * width, width);
    return true;
}

bool CDIBEX2::MaskTransparentIndex(const DibView& image, const DibView& mask, int index)
{
    if (!FitsImage(image, mask) || !IsIndexed(image) || index < 0 || index >= image.numColors())
        return false;
    ClearIndex(image, mask, index);
    return true;
}

platform::HGLOBAL CDIBEX2::MakeVignetteMask(const PATTERN_BLUR& blur, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    platform::GlobalBlock block(CreateMaskDib(width, height, false));
    DibView mask(block.get(), DibView::Bits8);
    if (!mask)
        return nullptr;
    const bool invert = (blur.flags & 1) != 0;
    bool placed = false;
    switch (blur.family) {
    case 2:
        placed = FillElliptical(mask, blur, invert);
        break;
    case 3:
        placed = FillRectangular(mask, blur, invert);
        break;
    default:
        placed = FillLinear(mask, blur, invert);
        break;
    }
    // An anchor outside 0..7 has no reference length: nothing fades.
    if (!placed)
        FillConstant(mask, invert ? 0 : 255);
    return block.release();
}
