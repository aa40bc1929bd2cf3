#pragma once

class CKxEventDefine;
class CKxPartsContainer;

namespace platform {
class DeviceContext;
}

// What the drawing of a whole sheet reads of the view it draws for. The layout view and the sheet view
// implement it; the members with bodies are the sheet view's and answer "none" for the layout view.
class PageDrawView
{
public:
    virtual ~PageDrawView() = default;

    // The editing context handed to the page drawing (may be null).
    virtual CKxEventDefine* GetDrawContext() const = 0;
    // The page being edited (layout view) or the current label's page (sheet view); null for none.
    virtual CKxPartsContainer* GetCurrentDrawPage() const = 0;
    // The view's current label number (sheet view), -1 for none.
    virtual int GetCurrentLabelIndex() const { return -1; }
    // Counts one drawn label in the screen or print counters chosen by dc's printing flag.
    virtual void CountDrawnLabel(platform::DeviceContext& dc, int kind) = 0;
    // The per-page print value that the drawing sets to 0 when it starts.
    virtual void ResetPagePrintValue() = 0;

    // A one-shot request to redraw only the label frames.
    virtual bool IsFramesOnlyRequested() const { return false; }
    virtual void ClearFramesOnlyRequest() {}
    // The label whose old highlight is erased with the frames-only request, -1 for none.
    virtual int GetHighlightIndex() const { return -1; }
};
