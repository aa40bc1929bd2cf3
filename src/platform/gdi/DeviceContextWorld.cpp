// The world transform of DeviceContext.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DcState.h"

#include <cmath>

namespace platform {

namespace {

// A NaN compares false with 1e-12, so the determinant tests below would let one through; this
// check has to come first.
bool Finite(const XFORM& x)
{
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// Both types multiply a row vector by the matrix, so the elements go over in the same order with
// no transposing.
QTransform ToTransform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

} // namespace

// Returns the previous mode, or 0 with nothing changed for an unknown mode. Going back to
// GM_COMPATIBLE drops the world transform, and the setters refuse to work in that mode, so a
// compatible context keeps the identity.
int DeviceContext::SetGraphicsMode(int mode)
{
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED)
        return 0;
    DcAttributes& a = m_dc->attr;
    if (mode == GM_COMPATIBLE)
        a.world.reset();
    return std::exchange(a.graphicsMode, mode);
}

int DeviceContext::GetGraphicsMode() const
{
    return m_dc->attr.graphicsMode;
}

bool DeviceContext::SetWorldTransform(const XFORM& xform)
{
    DcAttributes& a = m_dc->attr;
    if (a.graphicsMode != GM_ADVANCED || !Finite(xform))
        return false;
    const QTransform t = ToTransform(xform);
    // A transform that flattens the plane cannot be turned back into logical units.
    if (!t.isInvertible() || std::abs(t.determinant()) < 1e-12)
        return false;
    a.world = t;
    return true;
}

bool DeviceContext::ModifyWorldTransform(const XFORM* xform, DWORD mode)
{
    DcAttributes& a = m_dc->attr;
    if (a.graphicsMode != GM_ADVANCED)
        return false;
    if (mode == MWT_IDENTITY) {
        a.world.reset();
        return true;
    }
    if (!xform || !Finite(*xform))
        return false;
    const QTransform t = ToTransform(*xform);
    QTransform combined;
    // The left factor acts first. With a world that moves by 10 and a t that scales by 2, x = 1
    // goes to 12 by left multiplication and to 22 by right.
    if (mode == MWT_LEFTMULTIPLY)
        combined = t * a.world;
    else if (mode == MWT_RIGHTMULTIPLY)
        combined = a.world * t;
    else
        return false;
    // The product is tested, not t alone, and stored only once it passes: a refused call leaves
    // the old world in place.
    if (!combined.isInvertible() || std::abs(combined.determinant()) < 1e-12)
        return false;
    a.world = combined;
    return true;
}

bool DeviceContext::GetWorldTransform(XFORM* xform) const
{
    if (!xform)
        return false;
    const QTransform& t = m_dc->attr.world;
    *xform = XFORM{static_cast<float>(t.m11()), static_cast<float>(t.m12()), static_cast<float>(t.m21()),
                   static_cast<float>(t.m22()), static_cast<float>(t.dx()),  static_cast<float>(t.dy())};
    return true;
}

} // namespace platform
