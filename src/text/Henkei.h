#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/geometry/Geometry.h"
#include "platform/glyphs/GlyphTypes.h"
#include "platform/memory/GlobalMemory.h"
#include "text/ArtTextBlock.h"
#include "text/DeformOutline.h"

#include <vector>

namespace platform {
class DeviceContext;
}

// The envelope deformation engine of art text: the text bent between a top and a bottom curve (or
// a left and a right one) chosen from the envelope shapes and stretched with the part's frame.
class CHenkei : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CHenkei)

public:
    static constexpr int kMaxFitRounds = 30;
    static constexpr int kMax3DPoints = 100000;
    static constexpr int kMax3DPolygons = 300;

    CHenkei() = default;
    ~CHenkei() override = default;

    // The native outline of the character in dc's font, through the identity matrix: an unlocked
    // movable block of *byteSize bytes, or null for a blank glyph or a failure.
    static platform::HGLOBAL GetGlyphOutline(platform::DeviceContext* dc, UINT character,
                                             GLYPHMETRICS* metrics, DWORD* byteSize);

    // A new text: the block's shape scaled to its text extent.
    void SetBlockAndScale(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block, double unitsPerInch);
    // A changed text: another shape is loaded at the current size; the same shape keeps its curves.
    void SetBlock(platform::DeviceContext* dc, const ART_TEXT_BLOCK* block);
    // Scales the envelope until its display extent is width x height, within 0.9..1.05.
    void FitToSize(platform::DeviceContext* dc, double sx, double sy, double width, double height);
    void Recalc(platform::DeviceContext* dc);
    // Hands a changed block over without laying anything out.
    void ReplaceBlock(const ART_TEXT_BLOCK& block) { m_block = block; }
    // Draws the text with the top-left of its display extent at (x, y), turned by angle degrees and
    // mirrored by flip about centre. False when memory or the 3-D limits run out.
    bool Draw(platform::DeviceContext* dc, double x, double y, double angle, short flip,
              const DPoint* centre);
    // The characters' outlines mapped into the envelope, in the envelope's coordinates plus the
    // origin; empty for a text without extent.
    std::vector<CDeformOutline> MapCharacters(platform::DeviceContext* dc) const;
    // Everything but the block.
    void CopyFrom(const CHenkei* other);
    void Serialize(platform::Archive& ar) override;

    // The shape row a block's shape number selects.
    static int ShapeRow(WORD shape);

    const ART_TEXT_BLOCK& Block() const { return m_block; }
    const DPoint* TopCurve() const { return m_top; }
    const DPoint* BottomCurve() const { return m_bottom; }
    DPoint Size() const { return m_size; }
    DPoint OffsetToOrigin() const { return m_offsetToOrigin; }
    DPoint DisplayExtent() const { return m_display; }
    DPoint Extent3D() const { return m_extent3D; }
    DPoint Offset3D() const { return m_offset3D; }
    double UnitsPerInch() const { return m_unitsPerInch; }

protected:
    // The extent FitToSize aims at; a test may answer one that never fits.
    virtual DPoint FitExtent() const { return m_display; }

private:
    void LoadShape(double fx, double fy);
    // The points of one contour as drawn: turned, mirrored and rounded.
    std::vector<POINT> ScreenPoints(const std::vector<DPoint>& points, const DPoint& centre) const;
    bool Draw3D(platform::DeviceContext* dc, const std::vector<CDeformOutline>& glyphs, double x, double y);
    void FillGradient(platform::DeviceContext* dc, const std::vector<std::vector<POINT>>& polygons,
                      bool beziers) const;
    void PaintFace(platform::DeviceContext* dc, const std::vector<std::vector<POINT>>& polygons,
                   bool beziers) const;
    bool Is3D() const { return m_block.threeD != 0; }

    ART_TEXT_BLOCK m_block{};
    double m_unitsPerInch = 254.0;
    DPoint m_origin{};
    DPoint m_size{};
    DPoint m_offsetToOrigin{};
    DPoint m_display{};
    short m_flip = 0;
    double m_angle = 0;
    DPoint m_top[4]{};
    DPoint m_bottom[4]{};
    DPoint m_extent3D{};
    DPoint m_offset3D{};
};
