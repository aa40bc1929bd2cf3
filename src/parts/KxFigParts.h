#pragma once

#include "model/KxRectParts.h"
#include "platform/gdi/WinTypes.h"
#include "records/StyleRecords.h"

#include <memory>
#include <vector>

class CKxFDC;
class CKxImageItem;
class CScreen;

// Shape kinds of a figure.
constexpr int KXFIG_RECTANGLE = 0;
constexpr int KXFIG_ROUNDRECT = 1;
constexpr int KXFIG_POLYGON = 2; // regular polygon or star
constexpr int KXFIG_ELLIPSE = 3;
constexpr int KXFIG_SECTOR = 4;
constexpr int KXFIG_CHORD = 5;
constexpr int KXFIG_ARC = 6;

// Attribute kinds only a figure answers: 11 writes an int, 3 for a gradient fill and 2 otherwise;
// 12 writes a COLORREF, the fill colour for index 0, the hatch colour for index 1 and 0 for others.
constexpr int KXATTR_FILL_GRADIENT_CHOICE = 11;
constexpr int KXATTR_FILL_COLORS = 12;

// The roundness handle of a rounded rectangle, after the eight box handles.
constexpr int KXFIG_ROUNDNESS_HANDLE = 8;
// The arc direction handle that the rectangle tool drags while an arc figure is being created.
constexpr int KXFIG_ARC_HANDLE = -1;

// One closed or open outline inside a turnable box: rectangle, rounded rectangle, regular polygon or
// star, ellipse, sector, chord or arc, stroked with the line record and filled with the fill record
// (fill kind 4 paints the image item). The arc kinds are made in three steps: the box, then the start
// direction, then the end direction.
class CKxFigParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxFigParts)

public:
    // Kind 1 with the default records, a five-vertex polygon setting and a star ratio of 38 %.
    CKxFigParts();
    // Copies the records and the kind; the arc step starts at 0 and the image item is not taken over
    // (Clone decides about sharing).
    CKxFigParts(const CKxFigParts& other);
    ~CKxFigParts() override;

    const LINE_STYLE& GetLineStyle() const { return m_line; }
    const ARROW_STYLE& GetArrowStyle() const { return m_arrow; }
    const FILL_STYLE& GetFillStyle() const { return m_fill; }
    const SHAPE_STYLE& GetShapeStyle() const { return m_shape; }
    int GetShapeKind() const { return m_nKind; }
    // The property sheet chooses among the arc kinds this way.
    void SetShapeKind(int kind) { m_nKind = kind; }
    int GetArcStep() const { return m_nArcStep; }
    CKxImageItem* GetImageItem() const { return m_pImageItem; }

    // The same item: nothing. Another item: the current one is let go of and the new one taken with use
    // count 1. Null: the current one is let go of.
    void SetImageItem(CKxImageItem* item);
    void ReleaseImageItem();

    void Serialize(platform::Archive& ar) override;
    // Handle -1: the arc end direction towards the point (dx, dy) and arc step 0. Handle 8: the
    // roundness. Others: the box handles.
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    // Width and height become the smaller of the two; the top-left corner of the bounds stays put.
    void MakeSquare() override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    // Arc step 0 starts a new box; steps 1 and 2 set the arc start direction towards the point.
    void AddPoint(double x, double y) override;
    void RemoveLastPoint(bool all) override;
    // Cycles sector, chord and arc and answers 0; other kinds stay and answer kind - 6.
    int ToggleClosed() override;
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    DPoint GetOppositeHandle(CKxEventDefine* ctx, int handle) override;
    // The arc kinds: with advance 0 the arc step moves on (0, 1, 2, 0) first; the answer is whether
    // the step is above 0. Other kinds answer false.
    bool InCreationStage(int advance) override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    // The box grown by 0.6 line widths, and by the arrowhead for an arc with arrowheads, or by margin
    // when that is larger.
    void GetOuterQuad(DPoint out[4], double margin) const override;
    // Null when the copy or its own copy of the image item cannot be made.
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    // The arc kinds become a full ellipse again, ready for a new creation.
    void ResetShape() override;
    // 10 fill, 11 and 12 (above), 20 line; everything else, the shape record included, answers false.
    bool GetAttribute(int kind, void* data, int extra) override;
    // 10 fill, 13 colour map over the line, fill and hatch colours, 20 line, 30 arrow, 40 shape
    // record (not the kind); everything else answers false.
    bool SetAttribute(int kind, const void* data, const void* extra) override;

    // The handle under (x, y), tried from the last to the first; a box flat in height keeps looking and
    // reports the lowest-numbered hit. False for a locked part.
    virtual bool FindHandleAt(double x, double y, int* handle, CKxEventDefine* ctx);

    // Draws the outline of the shape kind with the drawing context's current styles: box turned by
    // angle (degrees) about centre, the box's own centre when centre is null.
    void BuildOutline(CKxFDC& fdc, const DRect& box, double angle, const DPoint* centre) const;
    // The polygon or star vertices (2 x vertex count for a star), vertex 0 at the top middle of the box,
    // then clockwise on the page. Answers the count; 0 when they cannot be had.
    int MakePolygonPoints(std::vector<DPoint>& out, const DRect& box, double angle,
                          const DPoint* centre) const;
    DPoint GetRoundnessHandle() const;
    // The direction from the box centre to (x, y) as a vector of length 1000; (0, 100) at the centre.
    DPoint ArcDirection(double x, double y) const;

    // The render cache of the composited drawing: the cached rendering when every snapshot still
    // matches, and the store that replaces it (false, cache left empty, when the copy fails).
    CScreen* FindCachedScreen(int width, int height);
    bool StoreRenderCache(const CScreen& screen, int width, int height);

    // More vertices than this count as a polygon whose memory cannot be had: the ellipse stands in.
    static constexpr int kMaxVertexCount = 10000;

private:
    void BuildOutlineWith(CKxFDC& fdc, const DRect& box, double angle, const DPoint* centre,
                          const SHAPE_STYLE& shape) const;
    int PolygonPointsWith(std::vector<DPoint>& out, const DRect& box, double angle, const DPoint* centre,
                          const SHAPE_STYLE& shape) const;
    // The roundness that dragging handle 8 by (dx, dy) gives; the current one when the box has no
    // width or height.
    DPoint DraggedRoundness(double dx, double dy) const;
    DRect StoredBox() const;
    // Draws outlines with the tracking style in the context's feedback overlay.
    void DrawFeedbackOutline(CKxEventDefine* ctx, const DRect& box, double angle,
                             const SHAPE_STYLE& shape) const;

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    SHAPE_STYLE m_shape{};
    CKxImageItem* m_pImageItem = nullptr; // shared through its use count
    int m_nKind = KXFIG_ROUNDRECT;
    int m_nArcStep = 0; // not stored
};
