#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"
#include "records/DrawImage.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CKxEventDefine;
class CKxPartsContainer;

namespace platform {
class Archive;
class DeviceContext;
class Region;
} // namespace platform

// Attribute kinds of GetAttribute and SetAttribute, with the data each one passes.
constexpr int KXATTR_FACENAMES = 1;     // FaceNameList
constexpr int KXATTR_FILL = 10;         // FILL_STYLE
constexpr int KXATTR_COLORMAP = 13;     // ColorMap
constexpr int KXATTR_LINE = 20;         // LINE_STYLE
constexpr int KXATTR_ARROW = 30;        // ARROW_STYLE
constexpr int KXATTR_SHAPE = 40;        // SHAPE_STYLE
constexpr int KXATTR_IMAGE_EFFECT = 60; // IMAGE_EFFECT

// Face names as CP932 bytes.
using FaceNameList = std::vector<std::string>;
// (old colour, new colour) pairs.
using ColorMap = std::vector<std::pair<COLORREF, COLORREF>>;

// Bit 0 of the flags word: the part is hidden. The other bits are carried unchanged.
constexpr WORD KXPARTS_HIDDEN = 0x0001;

// The base of every part on a page: its points in document units and the state all parts share. The
// virtual operations are how tools, views, property sheets and the page drawing act on any part; the
// base behaviour is that of a simple polyline.
class CKxParts : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CKxParts)

public:
    CKxParts();
    // Copies the points and state; the copy belongs to no group and starts with an empty render cache.
    CKxParts(const CKxParts& other);
    CKxParts& operator=(const CKxParts&) = delete;
    ~CKxParts() override;

    void SetContainer(CKxPartsContainer* container) { m_pContainer = container; }
    CKxPartsContainer* GetContainer() const { return m_pContainer; }
    void SetParentGroup(CKxParts* group) { m_pParentGroup = group; }
    CKxParts* GetParentGroup() const { return m_pParentGroup; }
    // The outermost group holding the part; null for a top-level part.
    CKxParts* GetRootGroup() const;
    // The new colour of the first pair whose old colour is color; color itself when none is.
    static COLORREF MapColor(const ColorMap& pairs, COLORREF color);

    int GetPointCount() const { return m_nPoints; }
    // The stored points (GetPoints may answer a derived array instead).
    const DPoint* GetStoredPoints() const { return m_pPoints.get(); }
    // Replaces the stored points; count 0 leaves them null.
    void SetStoredPoints(const DPoint* points, int count);

    int GetNoPrint() const { return m_bNoPrint; }
    void SetNoPrint(int noPrint) { m_bNoPrint = noPrint; }
    WORD GetFlags() const { return m_wFlags; }
    void SetFlags(WORD flags) { m_wFlags = flags; }
    int GetTransparency() const { return m_nTransparency; }
    void SetTransparency(int percent) { m_nTransparency = percent; }
    int GetSoftness() const { return m_nSoftness; }
    void SetSoftness(int softness) { m_nSoftness = softness; }
    int GetHandleState() const { return m_nHandleState; }
    CDrawImage& GetDrawImage() { return m_drawImage; }
    const CDrawImage& GetDrawImage() const { return m_drawImage; }

    // Virtual operations in slot order (the run-time class query and the destructor come first).

    void Serialize(platform::Archive& ar) override;
    virtual void FreePoints();
    virtual void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy);
    virtual void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy);
    virtual void Move(double dx, double dy);
    // Counter-clockwise on the screen; a null centre means the centre of the part's bounding box.
    virtual void Rotate(double degrees, const DPoint* centre);
    // True when the angle was set.
    virtual bool SetAngle(double degrees);
    virtual void MakeSquare();
    virtual bool SetSize(double cx, double cy, CKxEventDefine* ctx);
    // anchor non-null keeps the left-top corner of the bounds, null their centre.
    virtual void FitAspect(int mode, const DPoint* anchor);
    virtual void Flip(CKxEventDefine* ctx, bool horizontal);
    virtual void AdjustHandleDrag(CKxEventDefine* ctx, UINT keyFlags, int* handle, DPoint* offset,
                                  DPoint start);
    virtual void AddPoint(double x, double y);
    virtual void RemoveLastPoint(bool all);
    virtual int ToggleClosed();
    virtual bool BeginEdit(CKxPartsContainer* container, CKxEventDefine* ctx);
    virtual void FocusEdit(CKxPartsContainer* container);
    virtual CKxPartsContainer* EndEdit(CKxPartsContainer* container);
    virtual void CancelEdit(CKxPartsContainer* container);
    virtual void MoveEditor(CKxPartsContainer* container, CKxEventDefine* ctx);
    virtual int GetHandleCount(CKxEventDefine* ctx);
    virtual DPoint GetHandlePos(CKxEventDefine* ctx, int handle);
    virtual bool HitHandle(double x, double y, int* handle, CKxEventDefine* ctx);
    virtual bool IntersectsRect(const DRect& rect, CKxEventDefine* ctx, bool contain);
    virtual bool HitTest(double x, double y, CKxEventDefine* ctx);
    virtual DPoint GetOppositeHandle(CKxEventDefine* ctx, int handle);
    virtual bool IsFreehand() const;
    virtual bool ConstrainsToAxis() const;
    virtual bool CanFlip() const;
    virtual bool IsFreeForm() const;
    virtual bool IsRotated() const;
    virtual bool AppliesFinalDrag() const;
    virtual bool InCreationStage(int advance);
    virtual bool EditsAfterCreate() const;
    virtual bool IsEmpty() const;
    virtual bool CanResetRatio() const;
    virtual bool SelectsAfterCreate() const;
    virtual bool IsExclusiveSelection() const;
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible);
    virtual int IsLocked() const;
    virtual void SetLocked(int locked);
    virtual bool IsDateDependent() const;
    virtual void Invalidate(CKxEventDefine* ctx, bool erase);
    virtual void DrawHandles(platform::DeviceContext& dc, CKxEventDefine* ctx, CKxPartsContainer* container,
                             int flag);
    virtual void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy);
    virtual void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy);
    virtual void DrawRotateFeedback(CKxEventDefine* ctx, double degrees);
    virtual void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx);
    virtual void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber);
    virtual bool CanScaleFreely(CKxEventDefine* ctx);
    virtual double GetAngle() const;
    // Scales the first GetPointCount() points of the array about (ox, oy).
    virtual void ScalePoints(double ox, double oy, DPoint* points, double sx, double sy);
    // The array the transforms act on (GetPointCount() points).
    virtual DPoint* GetPoints();
    virtual void RecalcRotated();
    virtual void Normalize(bool recompute);
    // The frame as four corners (top-left, top-right, bottom-right, bottom-left), grown by margin.
    virtual void GetQuad(DPoint out[4], double margin) const;
    // Attaches the hit and invalidation region to region; false when none could be made.
    virtual bool CreateRegion(platform::Region& region, CKxEventDefine* ctx, bool toDevice);
    virtual void GetOuterQuad(DPoint out[4], double margin) const;
    virtual void GetSelectQuad(DPoint out[4], double margin) const;
    // share: the copy shares the part's image items instead of copying them. Null when no copy
    // could be made.
    virtual std::unique_ptr<CKxParts> Clone(bool share) const;
    virtual void ResetShape();
    virtual bool GetAttribute(int kind, void* data, int extra);
    virtual bool SetAttribute(int kind, const void* data, const void* extra);
    virtual int ReservedQuery66() const;
    virtual bool IsCellMode(CKxEventDefine* ctx);
    virtual int ReservedQuery68() const;
    virtual int GetCellFlag() const;
    virtual int ReservedQuery70() const;
    // A closed outline of five points; *count is set to 5.
    virtual std::unique_ptr<DPoint[]> GetOutline(CKxEventDefine* ctx, int* count, bool upright);
    virtual bool HitRule(double x, double y, int* rule, CKxEventDefine* ctx);

protected:
    // The points' bounding box (all zero without points).
    DRect PointsBounds() const;
    // Draws a closed dotted outline through points with the inverting feedback pen on the context's
    // view; nothing without a view.
    static void DrawFeedbackPolyline(CKxEventDefine* ctx, const DPoint* points, int count, bool closed);

    int m_nPoints = 0;
    std::unique_ptr<DPoint[]> m_pPoints;
    int m_bLocked = 0;
    int m_bNoPrint = 0;
    WORD m_wFlags = 0;
    CKxParts* m_pParentGroup = nullptr;
    CKxPartsContainer* m_pContainer = nullptr;
    int m_nTransparency = 0;
    int m_nSoftness = 0;
    CDrawImage m_drawImage;
    int m_nHandleState = 0;
};
