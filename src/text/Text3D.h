#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"
#include "text/ArtTextBlock.h"

#include <vector>

namespace platform {
class DeviceContext;
}

// The extruded look of art text: the outline polygons pushed back into a solid 80 % the size at the
// back, turned about three axes, seen in perspective, and its side walls painted in six shades far
// to near. The owner paints the front face on the outline handed back.
class CText3D
{
public:
    static constexpr int kMaxPolygons = 300;

    double m_zAngle = 0; // degrees
    WORD m_flip = 0;     // bit 0 mirror horizontally, bit 1 vertically

    void Setup(const ART_TEXT_BLOCK* block, double left, double top, double width, double height,
               const DPoint* extent, const DPoint* offset);
    // Puts the solid's projected bounding box at (left, top): the shift into *offset, its size into
    // *extent (whose incoming value sizes the box). points needs room for twice the point count.
    void Measure(DPoint* offset, const ART_TEXT_BLOCK* block, double left, double top, DPoint* extent,
                 DPoint* points, int* pointCount, int* polygonCounts, int* polygonCount);
    // Paints the walls; points come back as the projected front outline, repeated points dropped.
    bool Draw(platform::DeviceContext* dc, DPoint* points, int* pointCount, int* polygonCounts,
              int* polygonCount);

    // Brush k (1..6) of the side colour: each component less k sixths of it.
    static COLORREF ShadeColor(COLORREF side, int shade);

private:
    struct Point3
    {
        double x, y, z;
    };
    // Drops repeated points, then fills m_front and m_back.
    void BuildSolid(DPoint* points, int* pointCount, int* polygonCounts, int polygonCount);
    Point3 Transform(double x, double y, double z) const;
    DPoint Project(const Point3& p) const;
    DPoint ToPage(const DPoint& projected) const;
    // The walls in the order the painter's algorithm gives them, strips that paint no pixel of another
    // colour in between drawn together.
    void PaintWalls(platform::DeviceContext& dc) const;
    double Depth() const;
    double AngleAt(std::size_t offset) const;

    ART_TEXT_BLOCK m_block{};
    DRect m_box{};
    DPoint m_offset{};
    DRect m_mirror{};
    double m_distance = 1000.0;
    std::vector<Point3> m_front;
    std::vector<Point3> m_back;
    std::vector<int> m_polygons;
};
