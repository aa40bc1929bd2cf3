#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/geometry/Geometry.h"
#include "text/ArtPaint.h"
#include "text/ArtTextBlock.h"
#include "text/GlyphBuffers.h"

#include <functional>
#include <vector>

namespace platform {
class DeviceContext;
}

// Art text set along a path: two arcs, two full circles, three straight lines and three Bezier
// curves. Characters are centred at evenly spaced distances along the path and turned to its
// tangent unless the block keeps them upright.
class CTypeAlign : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CTypeAlign)

public:
    static constexpr int kMaxFitRounds = 30;
    static constexpr int kMaxPolygons = 300;
    static constexpr int kMaxPoints = 100000;
    static constexpr int kMaxChars = 64;
    // Path categories.
    static constexpr WORD kArc = 0;
    static constexpr WORD kEllipse = 1;
    static constexpr WORD kLine = 2;
    static constexpr WORD kBezier = 3;
    static constexpr WORD kNoPath = 4; // a path kind above 9

    // A character's centre on the path and the path's direction there.
    struct Place
    {
        DPoint point;
        DPoint tangent;
    };

    CTypeAlign() = default;
    ~CTypeAlign() override = default;

    void Setup(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block, double unitsPerInch);
    // Rebuilds the path only when the path kind changed.
    void Update(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block);
    void SetupPath();
    void Layout(platform::DeviceContext* dc);
    // Scales the path (and with scaleFont the font) until the display extent fits the target.
    void FitToSize(platform::DeviceContext* dc, double sx, double sy, double targetWidth, double targetHeight,
                   bool scaleFont);
    // angle in degrees about centre, flip bits mirrored about centre. False when the 3-D limits or
    // memory ran out.
    bool Draw(platform::DeviceContext* dc, double left, double top, double angle, WORD flip,
              const DPoint* centre);
    void Serialize(platform::Archive& ar) override;
    // Everything but the block.
    void CopyFrom(const CTypeAlign& source);
    // Hands a changed block over without laying anything out.
    void ReplaceBlock(const ART_TEXT_BLOCK& block) { m_block = block; }

    double GetPathLength() const;
    // The characters the engine walks: at most 64, up to the NUL, inside the 64 text bytes.
    int CharacterCount() const;
    // Distances of the characters' centres from the start of the path.
    std::vector<double> Distribute() const;
    std::vector<Place> GetCharPositions() const;
    // Radians counter-clockwise on the screen.
    double GetGlyphAngle(const DPoint& tangent) const;

    const ART_TEXT_BLOCK& Block() const { return m_block; }
    double UnitsPerInch() const { return m_unitsPerInch; }
    WORD Category() const { return m_category; }
    BYTE Reverse() const { return m_reverse; }
    const DRect& EllipseBox() const { return m_ellipse; }
    const DPoint* ArcEnds() const { return m_arc; }
    const DPoint* LineEnds() const { return m_line; }
    const DPoint* Curve() const { return m_curve; }
    DPoint Size() const { return m_size; }
    DPoint OffsetToOrigin() const { return m_offsetToOrigin; }
    DPoint DisplayExtent() const { return m_display; }
    DPoint Extent3D() const { return m_extent3D; }
    DPoint Offset3D() const { return m_offset3D; }
    // Of the last 3-D drawing.
    int PolygonCount() const { return m_polygonCount; }

protected:
    // The extent FitToSize aims at; a test may answer one that never fits.
    virtual DPoint FitExtent() const { return m_display; }

private:
    struct Geometry
    {
        DRect ellipse;
        DPoint arc[2];
        DPoint line[2];
        DPoint curve[4];
    };

    bool Is3D() const { return m_block.threeD != 0; }
    bool Horizontal() const { return m_block.direction == 1; }
    Geometry SaveGeometry() const;
    void RestoreGeometry(const Geometry& g);
    void ScaleGeometry(double sx, double sy);
    bool GeometryFinite() const;
    // Corners of every character's box, 4 per character.
    void MeasureBounds(const std::vector<Place>& places, std::vector<DPoint>* corners);
    void Measure3D(std::vector<DPoint>& corners);
    std::vector<Place> EllipsePositions(const std::vector<double>& pos) const;
    DPoint EllipseCentre(double* rx, double* ry) const;

    // Drawing. The visitor sees each character's contours with its font selected and the anchor of
    // its cell; false from it stops the walk, and the walk answers false.
    using GlyphVisitor =
        std::function<bool(platform::DeviceContext* dc, const GLYPH_CONTOUR* first, int count, POINT anchor)>;
    bool ForEachGlyph(platform::DeviceContext* dc, DPoint p0, double rot, const DPoint& centre,
                      const GlyphVisitor& visit) const;
    std::vector<ArtFigures> CharacterFigures(platform::DeviceContext* dc, DPoint p0, double rot,
                                             const DPoint& centre) const;
    bool BuildOutlinePolygons(platform::DeviceContext* dc, DPoint p0, std::vector<DPoint>* points,
                              std::vector<int>* counts);
    bool Draw3D(platform::DeviceContext* dc, DPoint p0);

    ART_TEXT_BLOCK m_block{};
    double m_unitsPerInch = 254.0;
    DPoint m_origin{};
    DPoint m_size{};
    DPoint m_offsetToOrigin{};
    DPoint m_display{};
    WORD m_category = kNoPath;
    BYTE m_reverse = 0;
    DRect m_ellipse{};
    DPoint m_arc[2]{};
    DPoint m_line[2]{};
    DPoint m_curve[4]{};
    DPoint m_extent3D{};
    DPoint m_offset3D{};
    WORD m_flip = 0;
    double m_angle = 0.0;
    int m_pointTotal = 0;
    int m_polygonCount = 0;
    int m_polygonPoints[kMaxPolygons]{};
};
