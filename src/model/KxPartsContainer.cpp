/*
 * Keeps the parts of one page with its background, its selection and the part being edited in
 * place. m_parts owns its parts through raw pointers, while m_selection and m_pEditPart merely
 * point at them, so the removal methods clear those references before deleting a part. Hit tests
 * walk from the front of m_parts, where added parts go, so the front part wins where parts
 * overlap. Attribute changes reach a selected part through an applier registered for its class, or
 * else through its own SetAttribute.
 */
#include "model/KxPartsContainer.h"

#include "model/KxEventDefine.h"
#include "model/KxParts.h"
#include "model/PartServices.h"
#include "model/ViewHost.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

using platform::Archive;
using platform::ArchiveException;

namespace {

constexpr char kClipArtClass[] = "CKxWmfParts";
constexpr char kBackgroundClass[] = "CKxBackGround";

// Ties a part class to the function that sets attributes on its parts in place of their own
// SetAttribute. The class is kept by name, so an entry can be made before the class itself is
// registered.
struct TextAttributeClass
{
    std::string name;
    CKxPartsContainer::TextAttributeApplier apply;
    bool wantsViewDc;
};

std::vector<TextAttributeClass>& textAttributeClasses()
{
    // Built on the first call, so registration works even from a static initialiser in another
    // source file.
    static std::vector<TextAttributeClass> classes;
    return classes;
}

// Classes are looked up when needed, so a class registered after the page code starts to count at once.
const platform::ClassInfo* registeredClass(const std::string& name)
{
    return platform::FindClassByName(name.c_str(), name.size());
}

const TextAttributeClass* textAttributeClassOf(const CKxParts& part)
{
    // The first match in registration order wins. IsKindOf also accepts derived classes, so a base
    // class registered earlier takes the parts of a derived class registered later.
    for (const TextAttributeClass& entry : textAttributeClasses()) {
        const platform::ClassInfo* info = registeredClass(entry.name);
        if (info && part.IsKindOf(*info))
            return &entry;
    }
    return nullptr;
}

DRect quadBounds(const CKxParts& part)
{
    // The frame may be turned, so all four corners count: (2,0), (4,2), (2,4), (0,2) give a box
    // from 0 to 4 both ways.
    DPoint quad[4];
    part.GetQuad(quad, 0.0);
    DRect bounds;
    BoundingDRect(&bounds, quad, 4);
    return bounds;
}

} // namespace

CKxPartsContainer::CKxPartsContainer(CPondrelDoc* owner) : m_pOwner(owner) {}

CKxPartsContainer::~CKxPartsContainer()
{
    DeleteAll();
}

bool CKxPartsContainer::Contains(const CKxParts* part) const
{
    return std::find(m_parts.begin(), m_parts.end(), part) != m_parts.end();
}

void CKxPartsContainer::DeleteBackground()
{
    m_pBackground.reset();
}

// Takes ownership of part and deletes the background it replaces; null just removes the present
// one.
CKxParts* CKxPartsContainer::SetBackground(CKxParts* part)
{
    // Setting the present background again must not delete it.
    if (part != m_pBackground.get())
        m_pBackground.reset(part);
    return part;
}

// The page owns the part once this returns true. On false nothing changed, and a part that is not
// on the page still belongs to the caller.
bool CKxPartsContainer::AddPart(CKxParts* part)
{
    if (!part || Contains(part))
        return false;
    part->SetContainer(this);
    m_parts.push_front(part);
    return true;
}

bool CKxPartsContainer::AddNewSelected(CKxParts* part)
{
    // Only a part that says it belongs here can be here already: the search runs for it alone.
    if (!part || (part->GetContainer() == this && Contains(part)))
        return false;
    part->SetContainer(this);
    m_parts.push_front(part);
    // A hidden part joins the page unselected, the same rule that Select keeps.
    if (part->IsVisible())
        m_selection.push_front(part);
    return true;
}

// With deletePart false the caller becomes the owner. The part keeps its container pointer, so
// that pointer alone does not prove that a part is on the page.
bool CKxPartsContainer::RemovePart(CKxParts* part, bool deletePart)
{
    const auto it = std::find(m_parts.begin(), m_parts.end(), part);
    if (it == m_parts.end())
        return false;
    m_selection.remove(part);
    m_parts.erase(it);
    // The in-place editor cannot stay on a part that left the page.
    if (m_pEditPart == part)
        m_pEditPart = nullptr;
    if (deletePart)
        delete part;
    return true;
}

// Returns how many parts left the page: with A, B, C on it, passing B, B and a foreign X returns
// 1. The pointers passed in are only compared; deletion works from the parts found in m_parts.
std::size_t CKxPartsContainer::RemoveParts(const std::vector<CKxParts*>& parts, bool deletePart)
{
    const std::unordered_set<const CKxParts*> leaving(parts.begin(), parts.end());
    const auto leaves = [&leaving](const CKxParts* part) { return leaving.count(part) != 0; };
    // Only parts found on the page go, each once, whatever the caller passed.
    std::vector<CKxParts*> removed;
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        if (!leaves(*it)) {
            ++it;
            continue;
        }
        removed.push_back(*it);
        it = m_parts.erase(it);
    }
    m_selection.remove_if(leaves);
    if (m_pEditPart && leaves(m_pEditPart))
        m_pEditPart = nullptr;
    if (deletePart) {
        for (CKxParts* part : removed)
            delete part;
    }
    return removed.size();
}

// The result tells whether there was a background, not whether parts were deleted.
bool CKxPartsContainer::DeleteAll()
{
    const bool hadBackground = HasBackground();
    DeleteBackground();
    m_selection.clear();
    m_pEditPart = nullptr;
    CKxPartList parts;
    // Emptying m_parts first means that no destructor can meet a half-deleted list through the
    // page.
    parts.swap(m_parts);
    for (CKxParts* part : parts)
        delete part;
    return hadBackground;
}

CKxParts* CKxPartsContainer::HitPart(double x, double y, CKxEventDefine* ctx) const
{
    for (CKxParts* part : m_parts) {
        if (part->IsVisible() && part->HitTest(x, y, ctx))
            return part;
    }
    return nullptr;
}

CKxParts* CKxPartsContainer::HitSelectedHandle(double x, double y, int* handle, CKxEventDefine* ctx) const
{
    for (CKxParts* part : m_selection) {
        if (part->HitHandle(x, y, handle, ctx))
            return part;
    }
    return nullptr;
}

CKxParts* CKxPartsContainer::HitSelectedCell(double x, double y, int* rule, CKxEventDefine* ctx) const
{
    for (CKxParts* part : m_selection) {
        if (part->HitRule(x, y, rule, ctx))
            return part;
    }
    return nullptr;
}

bool CKxPartsContainer::IsSelected(const CKxParts* part) const
{
    return std::find(m_selection.begin(), m_selection.end(), part) != m_selection.end();
}

// Returns true when the selection changed. Selecting a selected part again removes it with toggle
// and does nothing without it.
bool CKxPartsContainer::Select(CKxParts* part, bool toggle)
{
    if (IsSelected(part)) {
        if (!toggle)
            return false;
        m_selection.remove(part);
        return true;
    }
    // A part that is not on the page would stay selected after its owner deleted it.
    if (!part || !part->IsVisible() || !Contains(part))
        return false;
    m_selection.push_front(part);
    return true;
}

// Returns only the parts newly selected. With A, B, C on the page and B selected, the selection
// becomes C, A, B and the result is A, C.
std::vector<CKxParts*> CKxPartsContainer::SelectAll()
{
    std::unordered_set<const CKxParts*> selected(m_selection.begin(), m_selection.end());
    std::vector<CKxParts*> added;
    for (CKxParts* part : m_parts) {
        if (!part->IsVisible() || selected.count(part) != 0)
            continue;
        m_selection.push_front(part);
        added.push_back(part);
    }
    return added;
}

// Null clears the whole selection; the result tells whether anything was deselected.
bool CKxPartsContainer::Deselect(CKxParts* part)
{
    if (!part) {
        const bool hadSelection = !m_selection.empty();
        m_selection.clear();
        return hadSelection;
    }
    const auto it = std::find(m_selection.begin(), m_selection.end(), part);
    if (it == m_selection.end())
        return false;
    m_selection.erase(it);
    return true;
}

CKxPartList CKxPartsContainer::SelectInRect(const DRect& rect, bool contain, CKxEventDefine* ctx)
{
    // Starts with the old selection, since those parts may lose their selected state. A part
    // selected both before and after is therefore listed twice.
    CKxPartList changed(m_selection.begin(), m_selection.end());
    m_selection.clear();

    for (CKxParts* part : m_parts) {
        if (part->IntersectsRect(rect, ctx, contain) && Select(part, false)) {
            GetPartServices().AddPartToObjectList(part);
            changed.push_back(part);
        }
    }

    // An exclusive part cannot share a selection. The size is tested once, before the loop, so two
    // exclusive parts caught together both go.
    if (m_selection.size() > 1) {
        for (auto it = m_selection.end(); it != m_selection.begin();) {
            --it;
            if (!(*it)->IsExclusiveSelection())
                continue;
            // Drops one entry only. A newly caught part vanishes from the result, as its state did
            // not change, while one selected earlier keeps its other entry because it is now
            // deselected.
            const auto entry = std::find(changed.begin(), changed.end(), *it);
            if (entry != changed.end())
                changed.erase(entry);
            it = m_selection.erase(it);
        }
    }
    return changed;
}

DRect CKxPartsContainer::GetSelectionBounds() const
{
    DRect bounds;
    bool first = true;
    for (const CKxParts* part : m_selection) {
        const DRect frame = quadBounds(*part);
        // The first frame is copied rather than united, which keeps the default rectangle out of
        // the result. An empty selection returns that default.
        if (first)
            bounds = frame;
        else
            UnionDRect(&bounds, bounds, frame);
        first = false;
    }
    return bounds;
}

void CKxPartsContainer::RegisterTextAttributeClass(const char* className, TextAttributeApplier apply,
                                                   bool wantsViewDc)
{
    auto& classes = textAttributeClasses();
    const auto same = [className](const TextAttributeClass& entry) { return entry.name == className; };
    // Registering a name again replaces its entry and moves it to the end of the search order.
    classes.erase(std::remove_if(classes.begin(), classes.end(), same), classes.end());
    classes.push_back(TextAttributeClass{className, apply, wantsViewDc});
}

bool CKxPartsContainer::ApplyToPart(CKxParts& part, int kind, const void* value, const void* extra,
                                    CKxEventDefine* ctx, platform::DeviceContext* dc)
{
    const TextAttributeClass* text = textAttributeClassOf(part);
    if (!text)
        return part.SetAttribute(kind, value, extra);
    ViewHost* view = ctx ? ctx->GetView() : nullptr;
    // A context from the caller is used as it is. Without a view the applier runs with a null
    // context, even if its class wants one.
    if (dc || !text->wantsViewDc || !view)
        return text->apply(part, dc, kind, value, extra);
    // A device context of the view window for this part alone.
    ViewHost::ClientDC viewDc(*view, false);
    return text->apply(part, &viewDc.dc(), kind, value, extra);
}

// Returns true if at least one part changed. When the second of three parts refuses and
// continueOnRefusal is false, the first stays changed, the third is not reached and the result is
// still true.
bool CKxPartsContainer::ApplyToSelection(bool continueOnRefusal, int kind, const void* value,
                                         const void* extra, CKxEventDefine* ctx, platform::DeviceContext* dc)
{
    bool result = false;
    for (CKxParts* part : m_selection) {
        // Invalidated before the change to cover the old area and again afterwards, as the part
        // may then cover a different one.
        part->Invalidate(ctx, true);
        const bool changed = ApplyToPart(*part, kind, value, extra, ctx, dc);
        result = result || changed;
        if (changed)
            part->Invalidate(ctx, true);
        else if (!continueOnRefusal)
            break;
    }
    return result;
}

bool CKxPartsContainer::HasWmfParts() const
{
    return HasPartsOfClass(kClipArtClass);
}

// Parts of derived classes count too; a null or unregistered class name gives false.
bool CKxPartsContainer::HasPartsOfClass(const char* className) const
{
    const platform::ClassInfo* info = className ? registeredClass(className) : nullptr;
    if (!info)
        return false;
    return std::any_of(m_parts.begin(), m_parts.end(),
                       [info](const CKxParts* part) { return part->IsKindOf(*info); });
}

void CKxPartsContainer::FlushRenderCaches()
{
    for (CKxParts* part : m_parts)
        part->GetDrawImage().Clear();
}

void CKxPartsContainer::ReadBackground(Archive& ar)
{
    const platform::ClassInfo* info = registeredClass(kBackgroundClass);
    if (!info || !info->create)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "page backgrounds are not supported yet");
    // Held by a smart pointer until fully read, so an exception from Serialize frees it. The
    // IsKindOf test is what permits the static_cast below.
    std::unique_ptr<platform::ArchiveObject> object(info->create());
    if (!object->IsKindOf(CKxParts::GetThisClass()))
        throw ArchiveException(ArchiveException::Cause::BadClass, "the background class is not a part");
    // The background record stands without an object record of its own.
    object->Serialize(ar);
    m_pBackground.reset(static_cast<CKxParts*>(object.release()));
}

// The record is the part list, a DWORD that is 1 when a background follows, then the background.
// Both directions must keep this order.
void CKxPartsContainer::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        WritePartList(ar, m_parts);
        ar.WriteDword(HasBackground() ? 1 : 0);
        if (m_pBackground)
            m_pBackground->Serialize(ar);
        return;
    }

    // Loaded parts join the page one by one, so a failed load leaves a page that owns what was read.
    std::optional<CKxPartList::iterator> firstLoaded;
    ReadPartList(ar, [this, &firstLoaded](std::unique_ptr<CKxParts> part) {
        part->SetContainer(this);
        // Inserted before release, so the part still has an owner if the insertion throws.
        // Iterators of a list survive later insertions, which keeps firstLoaded valid.
        const auto it = m_parts.insert(m_parts.end(), part.get());
        part.release();
        if (!firstLoaded)
            firstLoaded = it;
    });
    DeleteBackground();
    if (ar.ReadDword() != 0)
        ReadBackground(ar);

    m_pOwner = static_cast<CPondrelDoc*>(ar.m_pDocument);
    if (!firstLoaded)
        return;
    // Only parts from this load are tested for emptiness; those already on the page come before
    // firstLoaded and stay. The iterator moves on before the part is deleted.
    for (auto it = *firstLoaded; it != m_parts.end();) {
        CKxParts* part = *it;
        if (part->IsEmpty()) {
            it = m_parts.erase(it);
            delete part;
        } else {
            ++it;
        }
    }
}

void CKxPartsContainer::SetBackgroundRect(const DRect& rect)
{
    if (!m_pBackground)
        return;
    // Two opposite corners describe the rectangle. RecalcRotated comes after they are stored so
    // that it works from the new points.
    const DPoint corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    m_pBackground->SetStoredPoints(corners, 2);
    m_pBackground->RecalcRotated();
}
