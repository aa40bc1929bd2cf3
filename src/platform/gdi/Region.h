#pragma once

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/WinTypes.h"

#include <QRegion>

namespace platform {

// A region in device units: a set of whole pixels, made of rectangles, as clipping and the hit tests
// of drawn shapes need. Right and bottom edges of the rectangles that make a region are exclusive,
// so the regions of adjacent rectangles meet without overlapping.
class Region
{
public:
    Region() = default;
    explicit Region(const QRegion& region) : m_region(region) {}

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const RECT& rect);
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    bool CreateEllipticRgnIndirect(const RECT& rect);
    bool CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    // within, when given, is the only part of the region its user can draw in (a device's visible
    // box): the polygons are filled there only, so that far corners cost no rows.
    bool CreatePolygonRgn(const POINT* points, int count, int fillMode, const RECT* within = nullptr);
    bool CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode,
                              const RECT* within = nullptr);
    void SetRectRgn(int left, int top, int right, int bottom);

    // this = a mode b; answers NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
    int CombineRgn(const Region& a, const Region& b, int mode);
    int CopyRgn(const Region& source);
    int OffsetRgn(int dx, int dy);
    int GetRgnBox(RECT* rect) const;
    bool PtInRegion(int x, int y) const;
    bool RectInRegion(const RECT& rect) const;
    bool EqualRgn(const Region& other) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    bool IsEmpty() const { return m_region.isEmpty(); }

    const QRegion& ToQRegion() const { return m_region; }

private:
    QRegion m_region;
};

} // namespace platform
