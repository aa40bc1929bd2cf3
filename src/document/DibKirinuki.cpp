#include "document/DibKirinuki.h"

#include "document/PondrelDoc.h"
#include "forms/FormData.h"
#include "forms/FormRecords.h"
#include "platform/math/MulDiv.h"
#include "records/ImageEffect.h"

#include <algorithm>
#include <cmath>

namespace {

RECT Normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

int Round(double v)
{
    return static_cast<int>(v + 0.5);
}

LONG Trunc(double v)
{
    return static_cast<LONG>(std::trunc(std::clamp(v, -1e9, 1e9)));
}

} // namespace

void CDibKirinuki::AddArea(int shapeCode, const RECT& rect)
{
    WORD kind = 3;
    bool normalise = false;
    switch (shapeCode) {
    case 0:
    case 4:
        kind = 0;
        normalise = true;
        break;
    case 7:
        kind = 1;
        break;
    case 6:
        kind = 2;
        break;
    case 8:
        kind = 4;
        normalise = true;
        break;
    case 9:
        kind = 5;
        normalise = true;
        break;
    default:
        break;
    }
    m_areas.push_back(Area{kind, normalise ? Normalised(rect) : rect});
}

void CDibKirinuki::LoadLayoutAreas(const CPondrelDoc& document)
{
    const CKxPartsContainer* page = document.GetCurrentPage();
    const CFormData& form = document.m_formData;
    const FORMDATA_FIXED* fixed = form.IsFixed() ? document.GetFixedLabelRecord(page) : nullptr;
    const FORMDATA_FREE* free = nullptr;
    if (form.IsFree()) {
        try {
            free = document.GetFreeLabelRecord(page);
        } catch (const std::out_of_range&) {
            free = nullptr;
        }
    }
    LoadLayoutAreas(form, fixed, free);
}

void CDibKirinuki::LoadLayoutAreas(const CFormData& form, const FORMDATA_FIXED* fixed,
                                   const FORMDATA_FREE* free)
{
    m_areas.clear();
    if (fixed) {
        const int bleed = static_cast<int>(fixed->bleed / 100);
        AddLabelArea(fixed->shape, fixed->width, fixed->height, bleed);
        AddHoleArea(fixed->hole.diameter, bleed);
        AddDecoAreas(fixed->decos, fixed->width, fixed->height, bleed);
        return;
    }
    if (free) {
        const int bleed = static_cast<int>(free->bleed / 100);
        AddLabelArea(free->shape, free->width, free->height, bleed);
        AddHoleArea(free->hole.diameter, bleed);
        AddDecoAreas(free->decos, free->width, free->height, bleed);
        return;
    }
    AddLabelArea(0, form.m_dSheetWidth, form.m_dSheetHeight, 0);
    AddDecoAreas(form.m_sheetDecos, form.m_dSheetWidth, form.m_dSheetHeight, 0);
}

void CDibKirinuki::AddLabelArea(int shape, double width, double height, int bleed)
{
    const LONG w = Trunc(width);
    const LONG h = Trunc(height);
    RECT r{Trunc(-w / 2.0), Trunc(-h / 2.0), 0, 0};
    r.right = r.left + w;
    r.bottom = r.top + h;
    r.left -= bleed;
    r.top -= bleed;
    r.right += bleed;
    r.bottom += bleed;
    AddArea(shape, r);
}

void CDibKirinuki::AddHoleArea(double diameter, int bleed)
{
    if (!(diameter > 0) || m_areas.empty())
        return;
    const RECT& label = m_areas.front().rect;
    const LONG cx = (label.left + label.right) / 2;
    const LONG cy = (label.top + label.bottom) / 2;
    const double half = diameter / 2;
    RECT r{Trunc(cx - half), Trunc(cy - half), Trunc(cx + half), Trunc(cy + half)};
    r.left += bleed;
    r.top += bleed;
    r.right -= bleed;
    r.bottom -= bleed;
    AddArea(4, r);
}

void CDibKirinuki::AddDecoAreas(const std::vector<FORMDATA_DECO>& decos, double width, double height,
                                int bleed)
{
    for (const FORMDATA_DECO& deco : decos) {
        RECT r{Trunc(deco.x1 - width / 2), Trunc(deco.y1 - height / 2), Trunc(deco.x2 - width / 2),
               Trunc(deco.y2 - height / 2)};
        // The form is already turned: every side moves inward whatever the orientation.
        r.left += bleed;
        r.top += bleed;
        r.right -= bleed;
        r.bottom -= bleed;
        AddArea(deco.kind, r);
    }
}

bool CDibKirinuki::GetAreaBounds(RECT* out) const
{
    bool first = true;
    for (const Area& area : m_areas) {
        if (area.kind == 2)
            continue;
        const RECT r = Normalised(area.rect);
        if (first) {
            *out = r;
            first = false;
            continue;
        }
        out->left = std::min(out->left, r.left);
        out->top = std::min(out->top, r.top);
        out->right = std::max(out->right, r.right);
        out->bottom = std::max(out->bottom, r.bottom);
    }
    return !first;
}

RECT CDibKirinuki::GetAreaRect(int index, const RECT& target, const RECT& bounds) const
{
    const Area& area = m_areas.at(static_cast<std::size_t>(index));
    const LONG boundsWidth = bounds.right - bounds.left;
    if (area.kind == 2 || boundsWidth == 0)
        return RECT{};
    const double s = static_cast<double>(target.right - target.left) / boundsWidth;
    const RECT& a = area.rect;
    const LONG left = static_cast<LONG>(std::lround(s * (a.left - bounds.left)));
    const LONG top = static_cast<LONG>(std::lround(s * (a.top - bounds.top)));
    return RECT{left, top, left + static_cast<LONG>(std::lround(s * (a.right - a.left))),
                top + static_cast<LONG>(std::lround(s * (a.bottom - a.top)))};
}

bool CDibKirinuki::MakeAreaRegion(RECT* region, const RECT& target, const RECT& bounds, RECT* last) const
{
    bool made = false;
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        const WORD kind = m_areas[i].kind;
        if (kind == 2)
            continue;
        if (made && kind != 0)
            break;
        *last = Normalised(PlaceByOffset(GetAreaRect(static_cast<int>(i), target, bounds)));
        if (!made) {
            *region = *last;
            made = true;
        }
        if (kind != 0 && kind != 4 && kind != 5)
            break;
    }
    return made;
}

RECT CDibKirinuki::ScaleBySize(const RECT& full) const
{
    const int w = full.right - full.left;
    const int h = full.bottom - full.top;
    const int pw = m_pEffect ? m_pEffect->clipWidthPct : 100;
    const int ph = m_pEffect ? m_pEffect->clipHeightPct : 100;
    return RECT{0, 0, platform::MulDiv(w, pw, 100), platform::MulDiv(h, ph, 100)};
}

RECT CDibKirinuki::PlaceByOffset(const RECT& r) const
{
    const int boxW = m_areaBox.right - m_areaBox.left;
    const int boxH = m_areaBox.bottom - m_areaBox.top;
    const int ox = m_pEffect ? platform::MulDiv(boxW, m_pEffect->clipOffsetXPct, 100) : 0;
    const int oy = m_pEffect ? platform::MulDiv(boxH, m_pEffect->clipOffsetYPct, 100) : 0;
    const LONG cx = (m_areaBox.left + m_areaBox.right) / 2 + ox;
    const LONG cy = (m_areaBox.top + m_areaBox.bottom) / 2 + oy;
    const LONG dx = cx - (r.left + r.right) / 2;
    const LONG dy = cy - (r.top + r.bottom) / 2;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void CDibKirinuki::LayoutPreview(const RECT& box)
{
    m_areaBox = GetImageBox(box, m_imageSize);
    RECT bounds{};
    if (!GetAreaBounds(&bounds))
        bounds = m_areaBox;
    const RECT full = FitAspectRect(bounds, m_areaBox);
    m_fullFrame = PlaceByOffset(full);
    m_cropFrame = m_savedFrame = PlaceByOffset(ScaleBySize(full));
}

RECT FitAspectRect(const RECT& bounds, const RECT& box)
{
    const double bw = bounds.right - bounds.left;
    const double bh = bounds.bottom - bounds.top;
    const int boxW = box.right - box.left;
    const int boxH = box.bottom - box.top;
    if (bw <= 0 || bh <= 0 || boxW <= 0 || boxH <= 0)
        return RECT{0, 0, std::max(0, boxW), std::max(0, boxH)};
    const double a = bw / bh;
    if (bw / boxW >= bh / boxH)
        return RECT{0, 0, boxW, Round(boxW / a)};
    return RECT{0, 0, Round(boxH * a), boxH};
}

SIZE FitSizeInside(int boxW, int boxH, int w, int h)
{
    if (boxW <= 0 || boxH <= 0 || w <= 0 || h <= 0 || (w <= boxW && h <= boxH))
        return SIZE{w, h};
    const double s = std::min(static_cast<double>(boxW) / w, static_cast<double>(boxH) / h);
    return SIZE{Round(w * s), Round(h * s)};
}

RECT CenterFitRect(const RECT& box, int width, int height)
{
    const int boxW = box.right - box.left;
    const int boxH = box.bottom - box.top;
    const SIZE fitted = FitSizeInside(boxW, boxH, width, height);
    const LONG left = box.left + (boxW - fitted.cx) / 2;
    const LONG top = box.top + (boxH - fitted.cy) / 2;
    return RECT{left, top, left + fitted.cx, top + fitted.cy};
}

RECT GetImageBox(const RECT& r, SIZE picture)
{
    const RECT shrunk{r.left + 10, r.top + 10, r.right - 10, r.bottom - 10};
    if (picture.cx <= 0 || picture.cy <= 0)
        return CenterFitRect(shrunk, shrunk.right - shrunk.left, shrunk.bottom - shrunk.top);
    return CenterFitRect(shrunk, picture.cx, picture.cy);
}
