#pragma once

#include "platform/gdi/WinTypes.h"

// The records of text output: font metrics, glyph metrics and the native glyph outline format
// (contour headers and curve records of 16.16 fixed-point points, y growing upwards).

constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_NATIVE = 2;

// Contour and curve record types of the native outline.
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;

// Text alignment: the reference point is the top left of the first character cell.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;

// A fixed-point number: value + fract / 65536.
struct FIXED
{
    WORD fract;
    std::int16_t value;
};
static_assert(sizeof(FIXED) == 4);

struct POINTFX
{
    FIXED x;
    FIXED y;
};
static_assert(sizeof(POINTFX) == 8);

struct MAT2
{
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};
static_assert(sizeof(MAT2) == 16);

// A contour: cb bytes including this header, then curve records up to its end.
struct TTPOLYGONHEADER
{
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};
static_assert(sizeof(TTPOLYGONHEADER) == 16);

// A curve record: type, point count and that many points (the array runs past the struct).
struct TTPOLYCURVE
{
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
static_assert(sizeof(TTPOLYCURVE) == 12);

// Glyph metrics in device units; the origin and the cell increment are y-up like the outline.
struct GLYPHMETRICS
{
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    std::int16_t gmCellIncX;
    std::int16_t gmCellIncY;
};
static_assert(sizeof(GLYPHMETRICS) == 20);

// Font metrics in logical units.
struct TEXTMETRIC
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRIC) == 56);

// The 16.16 bits of v, rounded half away from zero.
constexpr std::int32_t ToFixedRaw(double v)
{
    return static_cast<std::int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
}
constexpr FIXED FixedOfRaw(std::int32_t raw)
{
    return FIXED{static_cast<WORD>(raw & 0xFFFF), static_cast<std::int16_t>(raw >> 16)};
}
constexpr FIXED ToFixed(double v)
{
    return FixedOfRaw(ToFixedRaw(v));
}
constexpr double FixedToDouble(FIXED f)
{
    return f.value + f.fract / 65536.0;
}
// The identity transformation that outlines are fetched through.
constexpr MAT2 IdentityMat2()
{
    return MAT2{FIXED{0, 1}, FIXED{0, 0}, FIXED{0, 0}, FIXED{0, 1}};
}
