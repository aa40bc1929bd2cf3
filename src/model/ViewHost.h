#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/IntGeometry.h"

namespace platform {
class Region;
}

// The window that shows a page, as the model sees it: the editing context draws feedback, converts
// coordinates, invalidates and captures the mouse through it. The application's views implement it;
// the model never sees a widget.
class ViewHost
{
public:
    virtual ~ViewHost() = default;

    // A fresh device context over the client area in device pixels (its own state, MM_TEXT). What is
    // drawn on it lands in the view's feedback overlay, so inverting feedback drawn twice disappears.
    virtual platform::DeviceContext GetClientDC() = 0;
    // Ends the use of a device context from GetClientDC; the view shows what was drawn.
    virtual void ReleaseClientDC(platform::DeviceContext& dc) = 0;
    // Sets the view's screen mapping (zoom and scroll position) so that dc draws in document units.
    virtual void PrepareDC(platform::DeviceContext& dc) = 0;

    virtual CRect GetClientRect() const = 0;
    // Zoom in percent.
    virtual double GetZoom() const = 0;

    // Repaint requests in device pixels; a null rectangle means the whole client area.
    virtual void InvalidateRect(const RECT* rect, bool erase) = 0;
    virtual void InvalidateRgn(const platform::Region& region, bool erase) = 0;

    // Mouse capture: answers the view that held it before, or null.
    virtual ViewHost* SetCapture() = 0;
    virtual void ReleaseCapture() = 0;

    // A client device context for one scope, released when it ends; with documentUnits it is prepared
    // by the view for drawing in document units.
    class ClientDC
    {
    public:
        ClientDC(ViewHost& host, bool documentUnits) : m_host(host), m_dc(host.GetClientDC())
        {
            if (documentUnits)
                m_host.PrepareDC(m_dc);
        }
        ~ClientDC() { m_host.ReleaseClientDC(m_dc); }
        ClientDC(const ClientDC&) = delete;
        ClientDC& operator=(const ClientDC&) = delete;

        platform::DeviceContext& dc() { return m_dc; }

    private:
        ViewHost& m_host;
        platform::DeviceContext m_dc;
    };
};
