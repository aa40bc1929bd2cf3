/*
 * Paints art text by recording all figures as one path, which is then either stroked and filled or
 * turned into a clip region for a gradient. FillArtGradient brackets its changes with SaveDC and
 * RestoreDC. PaintArtFigures puts back the pen and brush but leaves the background colour and mode
 * changed; an ArtDrawState around the call restores those.
 */
#include "text/ArtPaint.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "records/StyleRecords.h"
#include "render/KxFDC.h"
#include "text/ArtShared.h"

namespace {

// The contours share one path so that an inner contour can cut a hole by the fill mode; filled one
// by one, the inside of a letter O would be painted over.
void AddFigures(platform::DeviceContext* dc, const ArtFigures& figures, bool beziers)
{
    dc->BeginPath();
    for (const std::vector<POINT>& p : figures) {
        if (beziers)
            dc->PolyBezier(p.data(), static_cast<int>(p.size()));
        else
            dc->Polygon(p.data(), static_cast<int>(p.size()));
        dc->CloseFigure();
    }
    dc->EndPath();
}

} // namespace

ArtDrawState::ArtDrawState(platform::DeviceContext& dc)
    : m_dc(dc), m_pen(dc.SelectObject(platform::Pen::Stock(NULL_PEN))),
      m_brush(dc.SelectObject(platform::Brush::Null())), m_background(dc.GetBkColor()), m_mode(dc.GetBkMode())
{
}

ArtDrawState::~ArtDrawState()
{
    m_dc.SetBkColor(m_background);
    m_dc.SetBkMode(m_mode);
    m_dc.SelectObject(m_pen);
    m_dc.SelectObject(m_brush);
}

void FillArtGradient(platform::DeviceContext* dc, const ART_STYLE& style, const ArtFigures& figures,
                     bool beziers)
{
    if (!dc || figures.empty())
        return;
    const int saved = dc->SaveDC();
    AddFigures(dc, figures, beziers);
    platform::Region region;
    RECT bounds{};
    if (dc->PathToRegion(region) && region.GetRgnBox(&bounds) != 0 && !region.IsEmpty()) {
        // The region box is in device units, while the fill below draws in logical ones.
        dc->DPtoLP(&bounds);
        // RGN_AND keeps the clipping already in force; RestoreDC takes the added clip away.
        dc->ExtSelectClipRgn(&region, RGN_AND);
        FILL_STYLE fill{};
        CArtShared::GetDrawStyles(nullptr, &fill, &style, dc->IsPrinting());
        CKxFDC fdc(*dc);
        fdc.SetStyles(nullptr, nullptr, &fill, nullptr, nullptr);
        DRect area{double(bounds.left), double(bounds.top), double(bounds.right), double(bounds.bottom)};
        NormalizeDRect(area);
        fdc.FillRotatedRect(area, 0, area.CenterPoint());
    } else {
        dc->AbortPath();
    }
    dc->RestoreDC(saved);
}

void PaintArtFigures(platform::DeviceContext* dc, const ART_STYLE& style, const ArtFigures& figures,
                     bool beziers)
{
    if (!dc || figures.empty())
        return;
    // These null objects stay in use when the style calls for no outline or no plain brush, as for
    // gradient fill kind 3, where only the outline is drawn here.
    platform::Pen pen = platform::Pen::Stock(NULL_PEN);
    platform::Brush brush = platform::Brush::Null();
    CArtShared::CreateStylePen(&pen, &style);
    CArtShared::CreateStyleBrush(&brush, &style);
    const platform::Pen oldPen = dc->SelectObject(pen);
    const platform::Brush oldBrush = dc->SelectObject(brush);
    if (style.fillKind == 2) {
        // In opaque mode GDI fills the gaps between hatch lines with the background colour.
        dc->SetBkColor(style.fillColor);
        dc->SetBkMode(OPAQUE);
    } else if (style.fillKind == 1) {
        dc->SetBkMode(TRANSPARENT);
    }
    AddFigures(dc, figures, beziers);
    dc->StrokeAndFillPath();
    dc->AbortPath();
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
