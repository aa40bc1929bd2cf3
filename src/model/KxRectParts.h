#pragma once

#include "model/KxParts.h"

// Flip flags of a rectangle part; the drawing of the derived classes applies them.
constexpr WORD KXRECT_FLIP_HORZ = 0x0001;
constexpr WORD KXRECT_FLIP_VERT = 0x0002;

// A part defined by an upright rectangle (two stored corners, top-left then bottom-right after
// Normalize) turned by an angle about its centre and possibly mirrored. The transforms act on the
// rotated corners and bring the stored corners back into the upright frame.
class CKxRectParts : public CKxParts
{
    PV2_DECLARE_SERIAL(CKxRectParts)

public:
    // Both corners at the origin.
    CKxRectParts();
    CKxRectParts(const CKxRectParts& other);
    ~CKxRectParts() override;

    WORD GetFlipFlags() const { return m_wFlip; }
    void SetFlipFlags(WORD flags) { m_wFlip = flags; }
    // The stored corners turned by the angle (GetPointCount() points); null before the first recompute.
    const DPoint* GetRotatedCorners() const { return m_pRotated.get(); }

    void Serialize(platform::Archive& ar) override;
    void FreePoints() override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Move(double dx, double dy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    bool SetAngle(double degrees) override;
    void MakeSquare() override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    void AddPoint(double x, double y) override;
    void RemoveLastPoint(bool all) override;
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    bool IsRotated() const override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    bool CanScaleFreely(CKxEventDefine* ctx) override;
    double GetAngle() const override;
    DPoint* GetPoints() override;
    void RecalcRotated() override;
    void Normalize(bool recompute) override;
    void GetQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;

    // The quad outline 0-1-2-3-0 and the roof mark from corner 3 over the middle of the top side to
    // corner 2, which shows where the part's top is.
    static void DrawQuadWithRoof(platform::DeviceContext& dc, const DPoint quad[4]);

protected:
    // The rotated corners as Scale and MoveHandle would leave them, on copies.
    void ScaledCorners(CKxEventDefine* ctx, double sx, double sy, double ox, double oy, DPoint* corners);
    void HandleMovedCorners(int handle, double dx, double dy, DPoint* corners) const;
    // The quad of the upright rectangle the given corners stand for, turned by the part's angle.
    void QuadOfCorners(const DPoint* corners, DPoint quad[4]) const;
    // The rotated corners become a copy of the stored ones, sized to them. False, with none left,
    // when there are no points.
    bool CopyPointsToRotated();

    std::unique_ptr<DPoint[]> m_pRotated;
    int m_nRotated = 0;
    double m_dAngle = 0.0;
    WORD m_wFlip = 0;
};
