#pragma once

class CPondrelDoc;
class PageDrawView;
class QWidget;

namespace platform {
class DeviceContext;
}

// What the sheet view gives its printer: the document it shows, its initial update and repaint, the
// paper as it draws it and what the sheet drawing reads of it.
class SheetPrintView
{
public:
    virtual ~SheetPrintView() = default;

    virtual CPondrelDoc* GetDocument() const = 0;
    virtual void SetDocument(CPondrelDoc* document) = 0;
    // The view's initial update once more (sheet index, selected label, scroll sizes), then the whole
    // view repaints.
    virtual void RedoInitialUpdate() = 0;
    virtual void InvalidateAll() = 0;
    // The white paper with its drop shadow, in 0.1 mm around the paper's centre.
    virtual void DrawPaper(platform::DeviceContext& dc) = 0;
    // The view as the sheet drawing sees it: editing context, selected label and the label counters
    // (the print set of a printing device context is the printer's GetPrintCounters()).
    virtual PageDrawView& GetPageDrawView() = 0;
    // The colour around the paper.
    virtual unsigned GetDeskColor() const = 0;
    // Parent of the dialogs; its logical resolution is the screen's.
    virtual QWidget* GetWidget() const = 0;
};
