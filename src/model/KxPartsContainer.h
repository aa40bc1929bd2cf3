#pragma once

#include "model/PartList.h"
#include "platform/geometry/Geometry.h"

#include <cstddef>
#include <memory>
#include <vector>

class CKxEventDefine;
class CKxParts;
class CPondrelDoc;

namespace platform {
class Archive;
class DeviceContext;
} // namespace platform

// One page: a label area of a label sheet or the whole paper of a plain sheet. It owns its top-level
// parts in z-order (head front-most) and its background, keeps the selection (head most recently
// selected; every selected part is a visible part of the page) and the part being edited in place.
class CKxPartsContainer
{
public:
    // How parts of a class that takes text attributes through its own operation apply one; value and
    // extra are those given to ApplyToSelection.
    using TextAttributeApplier = bool (*)(CKxParts& part, platform::DeviceContext* dc, int kind,
                                          const void* value, const void* extra);

    explicit CKxPartsContainer(CPondrelDoc* owner = nullptr);
    CKxPartsContainer(const CKxPartsContainer&) = delete;
    CKxPartsContainer& operator=(const CKxPartsContainer&) = delete;
    ~CKxPartsContainer();

    CPondrelDoc* GetOwner() const { return m_pOwner; }
    void SetOwner(CPondrelDoc* owner) { m_pOwner = owner; }
    // The part whose in-place editor is open (one of the page's parts), or null.
    CKxParts* GetEditPart() const { return m_pEditPart; }
    void SetEditPart(CKxParts* part) { m_pEditPart = part; }

    // The parts, front-most first. Code that rearranges them (grouping, ungrouping, z-order commands)
    // keeps the page's rules: each part once, with this page as its container and no parent group.
    const CKxPartList& GetParts() const { return m_parts; }
    CKxPartList& GetParts() { return m_parts; }
    // The selected parts, most recently selected first.
    const CKxPartList& GetSelection() const { return m_selection; }

    bool HasBackground() const { return m_pBackground != nullptr; }
    CKxParts* GetBackground() const { return m_pBackground.get(); }
    // Deletes the current background; part (owned from now on) becomes the new one, null clears it.
    CKxParts* SetBackground(CKxParts* part);
    // Fits the background, when there is one, to the rectangle.
    void SetBackgroundRect(const DRect& rect);

    // Takes the part as the front-most one; false for null or a part already on the page.
    bool AddPart(CKxParts* part);
    // Takes a part that is on no page yet (freshly read or made) as the front-most one and selects it
    // when it is visible, without searching the page; false for null or a part already on this page.
    // Large pastes would otherwise search the page once for every part.
    bool AddNewSelected(CKxParts* part);
    // Takes the part out of the selection and the page, deleting it when deletePart is set; false when
    // it is not on the page.
    bool RemovePart(CKxParts* part, bool deletePart);
    // RemovePart for each of the parts in one pass over the page: the others keep their order. Parts
    // not on the page are left alone; answers how many left it.
    std::size_t RemoveParts(const std::vector<CKxParts*>& parts, bool deletePart);
    // Deletes the background and every part; true when there was a background.
    bool DeleteAll();

    // The front-most visible part under the point.
    CKxParts* HitPart(double x, double y, CKxEventDefine* ctx) const;
    // The most recently selected part with a handle under the point (its number in *handle).
    CKxParts* HitSelectedHandle(double x, double y, int* handle, CKxEventDefine* ctx) const;
    // The most recently selected part with a table rule under the point (its number in *rule).
    CKxParts* HitSelectedCell(double x, double y, int* rule, CKxEventDefine* ctx) const;

    bool IsSelected(const CKxParts* part) const;
    // Adds a visible part of the page to the selection (true), or with toggle takes a selected part out
    // of it (true); false when nothing changed.
    bool Select(CKxParts* part, bool toggle);
    // Select without toggle for every part, front-most first, in one pass; answers the parts newly
    // selected in that order.
    std::vector<CKxParts*> SelectAll();
    // Takes a part out of the selection (null: every part); true when the selection changed.
    bool Deselect(CKxParts* part);
    // Rubber-band selection: the parts touched by rect (wholly inside it with contain) become the
    // selection and are offered to the object list. Answers the parts whose selection changed: those
    // selected before, then the newly selected ones. When several parts end up selected, parts that
    // must be selected alone are dropped.
    CKxPartList SelectInRect(const DRect& rect, bool contain, CKxEventDefine* ctx);
    // The union of the selected parts' frames; all zero without a selection.
    DRect GetSelectionBounds() const;

    // Applies an attribute change to every selected part, most recent first, invalidating each one
    // before and, when it changed, after. Text classes registered with RegisterTextAttributeClass take
    // it through their own operation, every other part through SetAttribute. Without
    // continueOnRefusal the walk stops at the first part that refuses. True when any part changed.
    bool ApplyToSelection(bool continueOnRefusal, int kind, const void* value, const void* extra,
                          CKxEventDefine* ctx, platform::DeviceContext* dc);
    // Called by a text class when it registers. With wantsViewDc, a part of the class that is given no
    // device context gets one of the context's view for the call.
    static void RegisterTextAttributeClass(const char* className, TextAttributeApplier apply,
                                           bool wantsViewDc);

    // Whether some top-level part is clip art (parts inside groups are not examined).
    bool HasWmfParts() const;
    // Whether some top-level part is of the registered class of that name or derived from it; false
    // while no class of that name is registered.
    bool HasPartsOfClass(const char* className) const;
    // Empties the render cache of every top-level part (group children keep theirs).
    void FlushRenderCaches();

    // Storing: the parts, front-most first, as a list of parts; DWORD has-background; the background's
    // own record. Loading appends the stored parts, reads the background, takes the archive's document
    // as owner and drops the parts that are empty. A page whose loading fails keeps the parts read so
    // far.
    void Serialize(platform::Archive& ar);

private:
    bool Contains(const CKxParts* part) const;
    void DeleteBackground();
    void ReadBackground(platform::Archive& ar);
    bool ApplyToPart(CKxParts& part, int kind, const void* value, const void* extra, CKxEventDefine* ctx,
                     platform::DeviceContext* dc);

    CPondrelDoc* m_pOwner = nullptr;
    CKxParts* m_pEditPart = nullptr;
    std::unique_ptr<CKxParts> m_pBackground;
    CKxPartList m_parts;
    CKxPartList m_selection;
};
