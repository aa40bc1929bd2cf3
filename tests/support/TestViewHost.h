#pragma once

#include "model/ViewHost.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Region.h"
#include "platform/geometry/Geometry.h"

#include <QImage>

#include <optional>
#include <vector>

// A view over a white QImage that maps document units with the page origin at the image centre, at a
// chosen zoom and screen resolution, and records what is asked of it. With 254 dots per inch and zoom
// 100 one pixel is one document unit.
class TestViewHost : public ViewHost
{
public:
    explicit TestViewHost(int width = 400, int height = 400, double zoom = 100.0, int dotsPerInch = 96)
        : m_image(width, height, QImage::Format_RGB32), m_zoom(zoom), m_dotsPerInch(dotsPerInch)
    {
        m_image.fill(Qt::white);
    }

    platform::DeviceContext GetClientDC() override
    {
        ++m_openDCs;
        return platform::DeviceContext(m_image);
    }
    void ReleaseClientDC(platform::DeviceContext&) override { --m_openDCs; }
    void PrepareDC(platform::DeviceContext& dc) override
    {
        // 100 inches of document units onto their pixels at the zoom.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(0, 0);
        dc.SetWindowExt(25400, 25400);
        const int pixels = RoundToInt(m_dotsPerInch * m_zoom);
        dc.SetViewportExt(pixels, pixels);
        dc.SetViewportOrg(m_image.width() / 2, m_image.height() / 2);
    }
    CRect GetClientRect() const override { return CRect(0, 0, m_image.width(), m_image.height()); }
    double GetZoom() const override { return m_zoom; }

    void InvalidateRect(const RECT* rect, bool erase) override
    {
        rects.push_back(rect ? std::optional<CRect>(CRect(*rect)) : std::nullopt);
        erases.push_back(erase);
    }
    void InvalidateRgn(const platform::Region& region, bool erase) override
    {
        regions.push_back(region);
        erases.push_back(erase);
    }

    ViewHost* SetCapture() override
    {
        ViewHost* previous = captured ? this : nullptr;
        captured = true;
        return previous;
    }
    void ReleaseCapture() override { captured = false; }

    QImage& image() { return m_image; }
    // Device contexts handed out and not yet released.
    int openDCs() const { return m_openDCs; }
    // A document-unit device context on the image, as the view would prepare it for drawing.
    platform::DeviceContext documentDC()
    {
        platform::DeviceContext dc(m_image);
        PrepareDC(dc);
        return dc;
    }

    // Invalidations in the order asked: rectangles (nullopt for the whole view) and regions.
    std::vector<std::optional<CRect>> rects;
    std::vector<platform::Region> regions;
    std::vector<bool> erases;
    bool captured = false;

private:
    QImage m_image;
    double m_zoom;
    int m_dotsPerInch;
    int m_openDCs = 0;
};
