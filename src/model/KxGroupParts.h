#pragma once

#include "model/KxParts.h"

#include <memory>
#include <vector>

// A part that owns other parts and passes the transforms on to them. The children run from the
// back-most (first) to the front-most (last); each has the group as parent and no container. The
// group's own two points are the corners of its children's bounds.
class CKxGroupParts : public CKxParts
{
    PV2_DECLARE_SERIAL(CKxGroupParts)

public:
    using ChildList = std::vector<std::unique_ptr<CKxParts>>;

    CKxGroupParts();
    // Clones every child; keeps lock, no-print, hidden flag, transparency and softness.
    CKxGroupParts(const CKxGroupParts& other);
    ~CKxGroupParts() override;

    const ChildList& GetChildren() const { return m_children; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CKxParts* GetChild(int index) const { return m_children[static_cast<std::size_t>(index)].get(); }
    // Appends a child in front of the others; it gets the group as parent and no container.
    void AddChild(std::unique_ptr<CKxParts> child);
    // Hands the children over, back-most first, with their parent links cleared.
    ChildList TakeChildren();

    // Moves every selected part of the page into this group (keeping their z-order) and takes them out
    // of the page and the object list; the caller then adds the group to the page.
    void GroupSelection(CKxPartsContainer* container);
    // Puts the children back into the page at the group's place, selects them and deletes the group.
    // Nothing when the group is not in the page.
    void Ungroup(CKxPartsContainer* container);

    void Serialize(platform::Archive& ar) override;
    void FreePoints() override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Move(double dx, double dy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    bool SetAngle(double degrees) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    void AddPoint(double x, double y) override;
    void RemoveLastPoint(bool all) override;
    int GetHandleCount(CKxEventDefine* ctx) override;
    DPoint GetHandlePos(CKxEventDefine* ctx, int handle) override;
    bool CanFlip() const override;
    bool IsRotated() const override;
    bool CanResetRatio() const override;
    bool IsDateDependent() const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawHandleFeedback(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    void DrawOutline(platform::DeviceContext& dc, const DPoint* rubber) override;
    bool CanScaleFreely(CKxEventDefine* ctx) override;
    double GetAngle() const override;
    void RecalcRotated() override;
    void GetQuad(DPoint out[4], double margin) const override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;

private:
    using QuadOf = void (CKxParts::*)(DPoint*, double) const;

    CKxGroupParts(const CKxGroupParts& other, bool share);
    // The union of the children's quads (as quadOf gives them) as four corners; all zero without children.
    void ChildrenBounds(QuadOf quadOf, DPoint out[4], double margin) const;
    // The fixed corner and factors of a handle drag; false for a handle outside 0..7.
    bool HandleScale(int handle, double dx, double dy, DPoint* fixed, double* sx, double* sy) const;

    ChildList m_children;
};

// Calls visit with part, or, for a group, with every part it holds that is no group, however deeply
// nested. With unlockedOnly a locked part is passed over, a locked group with all it holds.
template <typename Visit> void ForEachLeafPart(CKxParts& part, bool unlockedOnly, Visit&& visit)
{
    if (unlockedOnly && part.IsLocked())
        return;
    if (const auto* group = dynamic_cast<const CKxGroupParts*>(&part)) {
        for (const auto& child : group->GetChildren())
            ForEachLeafPart(*child, unlockedOnly, visit);
        return;
    }
    visit(part);
}
