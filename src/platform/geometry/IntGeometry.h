#pragma once

#include "platform/gdi/WinTypes.h"

#include <cstdint>
#include <utility>

// Integer points, sizes and rectangles in device or truncated document units, as the drawing code
// hands them to the device context. They derive from the plain records so they pass wherever a
// POINT, SIZE or RECT is expected.

namespace intgeometry_detail {

// Two's-complement wrap-around like the 32-bit machine arithmetic these coordinates come from,
// without signed overflow on absurd input.
constexpr LONG WrapAdd(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr LONG WrapSub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace intgeometry_detail

class CPoint : public POINT
{
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
    constexpr CPoint(const POINT& p) : POINT(p) {}

    friend constexpr bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CSize : public SIZE
{
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    constexpr CSize(const SIZE& s) : SIZE(s) {}

    friend constexpr bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

class CRect : public RECT
{
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}

    constexpr int Width() const { return intgeometry_detail::WrapSub(right, left); }
    constexpr int Height() const { return intgeometry_detail::WrapSub(bottom, top); }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }

    // No area: right <= left or bottom <= top.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Half-open: the right and bottom edges are outside.
    constexpr bool PtInRect(const POINT& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    constexpr void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    constexpr void OffsetRect(int dx, int dy)
    {
        left = intgeometry_detail::WrapAdd(left, dx);
        right = intgeometry_detail::WrapAdd(right, dx);
        top = intgeometry_detail::WrapAdd(top, dy);
        bottom = intgeometry_detail::WrapAdd(bottom, dy);
    }
    constexpr void InflateRect(int dx, int dy)
    {
        left = intgeometry_detail::WrapSub(left, dx);
        right = intgeometry_detail::WrapAdd(right, dx);
        top = intgeometry_detail::WrapSub(top, dy);
        bottom = intgeometry_detail::WrapAdd(bottom, dy);
    }

    // The common area of a and b; false and all zero when they do not overlap or either is empty.
    constexpr bool IntersectRect(const RECT& a, const RECT& b)
    {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty() || rb.IsRectEmpty() || ra.left >= rb.right || rb.left >= ra.right ||
            ra.top >= rb.bottom || rb.top >= ra.bottom) {
            *this = CRect();
            return false;
        }
        *this =
            CRect(ra.left > rb.left ? ra.left : rb.left, ra.top > rb.top ? ra.top : rb.top,
                  ra.right < rb.right ? ra.right : rb.right, ra.bottom < rb.bottom ? ra.bottom : rb.bottom);
        return true;
    }
    // The smallest rectangle holding both; an empty rectangle does not count. False when both are empty.
    constexpr bool UnionRect(const RECT& a, const RECT& b)
    {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            *this = rb.IsRectEmpty() ? CRect() : rb;
            return !IsRectEmpty();
        }
        if (rb.IsRectEmpty()) {
            *this = ra;
            return true;
        }
        *this =
            CRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                  ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
        return true;
    }

    friend constexpr bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
