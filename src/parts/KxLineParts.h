#pragma once

#include "model/KxRectParts.h"
#include "parts/CompositedDraw.h"
#include "records/StyleRecords.h"

// A straight line between two points (start, end) with a line style and optional arrowheads. It rides on
// the rectangle base for its stored form only: its angle stays 0 and every transform acts on the two
// points themselves.
class CKxLineParts : public CKxRectParts, public CompositedDrawing
{
    PV2_DECLARE_SERIAL(CKxLineParts)

public:
    // Both points at the origin, default line and arrow records.
    CKxLineParts();
    CKxLineParts(const CKxLineParts& other);
    ~CKxLineParts() override;

    const LINE_STYLE& GetLineStyle() const { return m_line; }
    const ARROW_STYLE& GetArrowStyle() const { return m_arrow; }
    // The angle field of the rectangle base, which a line keeps at 0.
    double GetStoredAngle() const { return m_dAngle; }

    void Serialize(platform::Archive& ar) override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    // Turns the line about its middle so that it points in the given direction.
    bool SetAngle(double degrees) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    void AddPoint(double x, double y) override;
    void RemoveLastPoint(bool all) override;
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    bool ConstrainsToAxis() const override;
    bool IsRotated() const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    bool CanScaleFreely(CKxEventDefine* ctx) override;
    // Direction from start to end in degrees, [0, 360), counter-clockwise on the screen.
    double GetAngle() const override;
    DPoint* GetPoints() override;
    void RecalcRotated() override;
    void Normalize(bool recompute) override;
    void GetQuad(DPoint out[4], double margin) const override;
    bool CreateRegion(platform::Region& region, CKxEventDefine* ctx, bool toDevice) override;
    // The points' box grown by the larger of margin and the stroke with its arrowheads.
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    void ResetShape() override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;

    CScreen* FindCachedScreen(int width, int height) override;
    BOOL StoreRenderCache(const CScreen& screen, int width, int height) override;

private:
    // The four corners of the hit shape: the segment laid horizontal, grown by 1.5 handle sizes at
    // each end and side, turned back.
    void HitQuad(CKxEventDefine* ctx, DPoint quad[4]);

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
};
