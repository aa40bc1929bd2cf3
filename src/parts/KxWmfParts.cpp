/*
 * Holds a metafile and plays it into the rectangle between points 0 and 1, turned by the part's
 * angle. Draw either plays it straight into the DC through PlayRotated or, for transparency and
 * soft edges, has the render cache call PlayRotated on a memory DC and keep the result. The sizing
 * methods take the proportions from NaturalSize and set point 1 through SetBottomRight, with point
 * 0 as the fixed corner. The metafile pointer may be null, and the methods that use it check for
 * that.
 */
#include "parts/KxWmfParts.h"

#include "image/WMF.h"
#include "model/GeometrySnapshot.h"
#include "parts/PartRenderCache.h"
#include "parts/StockParamWmfParts.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "render/RenderCache.h"
#include "render/RenderServices.h"
#include "render/Screen.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxWmfParts, CKxRectParts, 0)

namespace {

constexpr int kAttrFaceNames = 1;
constexpr double kFarAway = 1.0e8;

// Clamped before the cast, since a double outside the range of LONG has no defined conversion.
LONG Whole(double v)
{
    return static_cast<LONG>(std::clamp(v, -kFarAway, kFarAway));
}

} // namespace

CKxWmfParts::CKxWmfParts() = default;

CKxWmfParts::CKxWmfParts(const CKxWmfParts& other) : CKxRectParts(other)
{
    if (!other.m_pWmf)
        return;
    auto copy = std::unique_ptr<CWMF>(new (std::nothrow) CWMF);
    // A constructor cannot report failure, so a failed copy leaves m_pWmf null; Clone compares the
    // two parts to notice it.
    if (copy && copy->Copy(*other.m_pWmf))
        m_pWmf = std::move(copy);
}

CKxWmfParts::~CKxWmfParts() = default;

bool CKxWmfParts::LoadFile(const std::string& path)
{
    // The old metafile is freed before the new one is allocated, so both are never held at once,
    // and a failed load does not bring it back.
    m_pWmf.reset();
    m_pWmf.reset(new (std::nothrow) CWMF);
    if (!m_pWmf)
        return false;
    return m_pWmf->Load(path) == IMAGE_OK;
}

void CKxWmfParts::Serialize(platform::Archive& ar)
{
    CKxRectParts::Serialize(ar);
    if (ar.IsStoring()) {
        // Readers always expect a metafile record here.
        if (m_pWmf) {
            m_pWmf->Serialize(ar);
        } else {
            CWMF empty;
            empty.Serialize(ar);
        }
        return;
    }
    // The new metafile is adopted only once it has been read whole. If reading throws, the part is
    // left without one.
    m_pWmf.reset();
    auto metafile = std::make_unique<CWMF>();
    metafile->Serialize(ar);
    m_pWmf = std::move(metafile);
}

void CKxWmfParts::Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy)
{
    if (!IsLocked())
        CKxRectParts::Scale(ctx, sx, sy, ox, oy);
}

void CKxWmfParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (!IsLocked())
        CKxRectParts::MoveHandle(ctx, handle, dx, dy);
}

void CKxWmfParts::Move(double dx, double dy)
{
    if (!IsLocked())
        CKxRectParts::Move(dx, dy);
}

void CKxWmfParts::Rotate(double degrees, const DPoint*)
{
    // Going through SetAngle keeps the angle handling in one place; the second parameter has no
    // name because the centre is ignored.
    if (!IsLocked())
        SetAngle(GetAngle() + degrees);
}

bool CKxWmfParts::SetAngle(double degrees)
{
    return !IsLocked() && CKxRectParts::SetAngle(degrees);
}

// On false the outputs are left untouched. On true both are positive, so callers can divide by
// them.
bool CKxWmfParts::NaturalSize(double& width, double& height) const
{
    if (!m_pWmf || m_pWmf->GetWidth() <= 0 || m_pWmf->GetHeight() <= 0)
        return false;
    width = m_pWmf->GetWidth();
    height = m_pWmf->GetHeight();
    return true;
}

void CKxWmfParts::SetBottomRight(double width, double height)
{
    if (m_nPoints < 2)
        return;
    // Point 0 stays put, and RecalcRotated must follow because the turned shape depends on both
    // points.
    m_pPoints[1].x = m_pPoints[0].x + width;
    m_pPoints[1].y = m_pPoints[0].y + height;
    RecalcRotated();
}

void CKxWmfParts::SetNaturalSize(const DPoint* maximum)
{
    double w = 0;
    double h = 0;
    if (!NaturalSize(w, h))
        return;
    if (maximum && maximum->x > 0 && maximum->y > 0 && (w > maximum->x || h > maximum->y)) {
        // The larger ratio wins so that both sides fit: 400 x 300 into 200 x 200 gives ratios 2
        // and 1.5, so k is 2 and the result 200 x 150. Pictures that already fit are not enlarged,
        // and a maximum with a side of zero or less is ignored.
        const double k = w / maximum->x >= h / maximum->y ? w / maximum->x : h / maximum->y;
        w /= k;
        h /= k;
    }
    // The floor applies to each side separately, so a very thin picture loses its proportions
    // here: 1000 x 5 becomes 1000 x 10.
    SetBottomRight(std::max(w, 10.0), std::max(h, 10.0));
}

void CKxWmfParts::MakeSquare()
{
    double mw = 0;
    double mh = 0;
    if (!NaturalSize(mw, mh) || m_nPoints < 2)
        return;
    double w = m_pPoints[1].x - m_pPoints[0].x;
    double h = m_pPoints[1].y - m_pPoints[0].y;
    const double r = mh / mw;
    // One side is cut to match the picture, never enlarged. For a 400 x 300 picture r is 0.75: a
    // box of 200 x 200 becomes 200 x 150, and one of 400 x 150 becomes 200 x 150. A width of zero
    // takes the other branch, which avoids dividing by it.
    if (w != 0 && h / w > r)
        h = w * r;
    else
        w = h / r;
    SetBottomRight(std::max(w, 1.0), std::max(h, 1.0));
}

// Mode 2 changes nothing, mode 0 keeps the height and any other mode keeps the width. With a 400 x
// 300 picture in a 200 x 100 box, mode 0 gives a width of 133.3 and the others a height of 150. Of
// the anchor only its presence counts: with one, the bounding box keeps its top-left corner,
// without one its centre.
void CKxWmfParts::FitAspect(int mode, const DPoint* anchor)
{
    double mw = 0;
    double mh = 0;
    if (mode == 2 || !NaturalSize(mw, mh) || m_nPoints < 2)
        return;
    auto bounds = [this] {
        DPoint quad[4];
        GetQuad(quad, 0);
        DRect b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
        for (const DPoint& p : quad) {
            b.left = std::min(b.left, p.x);
            b.top = std::min(b.top, p.y);
            b.right = std::max(b.right, p.x);
            b.bottom = std::max(b.bottom, p.y);
        }
        return b;
    };
    // Measured before the size changes, because the new size also moves the centre a turned part
    // rotates about.
    const DRect before = bounds();
    double w = m_pPoints[1].x - m_pPoints[0].x;
    double h = m_pPoints[1].y - m_pPoints[0].y;
    if (mode == 0)
        w = h * mw / mh;
    else
        h = w * mh / mw;
    SetBottomRight(std::max(w, 1.0), std::max(h, 1.0));
    const DRect after = bounds();
    // The base class is called directly: Move does nothing on a locked part, and the size has
    // already changed by now.
    if (anchor)
        CKxRectParts::Move(before.left - after.left, before.top - after.top);
    else
        CKxRectParts::Move((before.left + before.right - after.left - after.right) / 2,
                           (before.top + before.bottom - after.top - after.bottom) / 2);
}

bool CKxWmfParts::IsEmpty() const
{
    return !m_pWmf || !m_pWmf->HasBits();
}

void CKxWmfParts::PlayRotated(platform::DeviceContext& dc, int left, int top, int right, int bottom) const
{
    if (!m_pWmf)
        return;
    // Restoring this level undoes both the graphics mode and the world transform, so the caller's
    // DC comes back as it was.
    const int level = dc.SaveDC();
    const RECT rect{left, top, right, bottom};
    // World transforms work only in advanced mode. Where it cannot be set, the picture is played
    // upright into a rectangle derived from the angle.
    if (dc.SetGraphicsMode(GM_ADVANCED) != 0) {
        const double cx = (left + right) / 2.0;
        const double cy = (top + bottom) / 2.0;
        const double t = -m_dAngle * std::numbers::pi / 180.0;
        const double c = std::cos(t);
        const double s = std::sin(t);
        // The last two values shift the turn so that the centre maps to itself. For 90 degrees and
        // a rectangle 0, 0, 100, 50, c is 0, s is -1 and the shift is 25, 75: the centre 50, 25
        // stays, and the corner 0, 0 goes to 25, 75.
        const XFORM turn{static_cast<float>(c),
                         static_cast<float>(s),
                         static_cast<float>(-s),
                         static_cast<float>(c),
                         static_cast<float>(cx - (c * cx - s * cy)),
                         static_cast<float>(cy - (c * cy + s * cx))};
        // Composed before whatever world transform the caller has, so that it turns in logical units.
        dc.ModifyWorldTransform(&turn, MWT_LEFTMULTIPLY);
        m_pWmf->Play(dc, rect);
    } else {
        DRect fitted;
        FitRotatedRect(&fitted, m_dAngle * std::numbers::pi / 180.0,
                       DRect{double(left), double(top), double(right), double(bottom)});
        m_pWmf->Play(dc,
                     RECT{Whole(fitted.left), Whole(fitted.top), Whole(fitted.right), Whole(fitted.bottom)});
    }
    dc.RestoreDC(level);
}

void CKxWmfParts::Draw(platform::DeviceContext& dc, CKxEventDefine*)
{
    if (!IsVisible() && !dc.IsPrinting())
        return;
    if (m_nPoints < 2 || !m_pWmf)
        return;
    const int left = Whole(m_pPoints[0].x);
    const int top = Whole(m_pPoints[0].y);
    const int right = Whole(m_pPoints[1].x);
    const int bottom = Whole(m_pPoints[1].y);
    const bool plain = GetTransparency() == 0 && GetSoftness() == 0;
    // The effects are applied only when IsPrintDirectOff answers true for this DC; otherwise the
    // metafile is played directly without them.
    if (plain || !GetRenderServices().IsPrintDirectOff(dc)) {
        PlayRotated(dc, left, top, right, bottom);
        return;
    }
    // The rendering covers the turned box whole, so that no corner of the picture is cut.
    DPoint quad[4];
    GetOuterQuad(quad, 1.0);
    RECT box{Whole(quad[0].x), Whole(quad[0].y), Whole(quad[0].x), Whole(quad[0].y)};
    for (const DPoint& p : quad) {
        // Rounding goes outwards, floor on the near sides and ceil on the far ones, so a fraction
        // of a unit is not lost: -3.2 becomes -4, where a plain cast would give -3.
        box.left = std::min(box.left, Whole(std::floor(p.x)));
        box.top = std::min(box.top, Whole(std::floor(p.y)));
        box.right = std::max(box.right, Whole(std::ceil(p.x)));
        box.bottom = std::max(box.bottom, Whole(std::ceil(p.y)));
    }
    RenderCacheRequest request;
    request.box = box;
    request.transparency = GetTransparency();
    request.soften = GetSoftness() != 0;
    request.softenPasses = 50;
    request.softenAmount = GetSoftness();
    // The callbacks refer to locals of Draw and to this part, so they are valid only until Draw
    // returns.
    request.render = [&](platform::DeviceContext& memory) { PlayRotated(memory, left, top, right, bottom); };
    request.find = [this](int width, int height) { return FindCachedScreen(width, height); };
    request.store = [this](const CScreen& screen, int width, int height) {
        return StoreRenderCache(screen, width, height);
    };
    DrawThroughRenderCache(dc, request);
}

// A stored rendering is reused only if the angle, the flip and the metafile match.
// StoreRenderCache must record these same snapshots; anything else that comes to affect the
// picture belongs in both.
CScreen* CKxWmfParts::FindCachedScreen(int width, int height)
{
    const CStockParamRectParts rotation(m_dAngle, m_wFlip);
    const CStockParamWmfParts metafile(m_pWmf.get());
    return FindPartRendering(*this, width, height, SnapshotEquals(rotation), SnapshotEquals(metafile));
}

bool CKxWmfParts::StoreRenderCache(const CScreen& screen, int width, int height)
{
    return StorePartRendering(
        *this, screen, width, height,
        std::unique_ptr<CStockParamRectParts>(new (std::nothrow) CStockParamRectParts(m_dAngle, m_wFlip)),
        std::unique_ptr<CStockParamWmfParts>(new (std::nothrow) CStockParamWmfParts(m_pWmf.get())));
}

std::unique_ptr<CKxParts> CKxWmfParts::Clone(bool) const
{
    auto copy = std::unique_ptr<CKxWmfParts>(new (std::nothrow) CKxWmfParts(*this));
    // A part that had a metafile must not yield a clone without one, so running out of memory
    // gives no clone at all.
    if (!copy || (m_pWmf && !copy->m_pWmf))
        return nullptr;
    return copy;
}

bool CKxWmfParts::GetAttribute(int kind, void*, int)
{
    return kind == kAttrFaceNames;
}

bool CKxWmfParts::SetAttribute(int kind, const void*, const void*)
{
    // Setting the face names reports success although nothing is stored.
    return kind == kAttrFaceNames;
}
