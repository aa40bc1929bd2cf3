#pragma once

#include <vector>

class CKxParts;

// What the object list asks of the main frame: the page's selection, visibility and z-order, the
// properties of a part and the commands of its menu.
class PartsDlgBarHost
{
public:
    virtual ~PartsDlgBarHost() = default;

    virtual void SetPartSelection(CKxParts* part, bool select) = 0;
    // Shows or hides the part on the page; no undo point.
    virtual void SetPartVisible(CKxParts* part, bool visible) = 0;
    virtual void OpenPartProperties(CKxParts* part) = 0;
    // The page's parts in this order, front first (the background not among them).
    virtual void SetPartOrder(const std::vector<CKxParts*>& order) = 0;
    virtual bool IsCommandEnabled(int id) = 0;
    virtual void PostCommand(int id) = 0;
};
