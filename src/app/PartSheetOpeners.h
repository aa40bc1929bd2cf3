#pragma once

#include <functional>

class CKxCalendarParts;
class CKxImageParts;
class CKxParts;
class CPondrelTextParts;
class CPondrelView;
class CPositionPage;
struct FIGURE_DEFAULTS;
struct TEXT_DEFAULTS;

// The attribute sheets of part kinds whose sheets live elsewhere in the program, installed by their
// owners at start-up. An opener builds its sheet with the position page (filled by the view, flags
// set) added last, runs it modally and answers how to write the sheet back: an empty function when
// the sheet ended with anything but OK. The view records the undo point before it calls the
// write-back and does the no-print, size, angle and position steps after it, so a write-back
// touches only the kind's own data. An opener that is not installed opens nothing.
class PartSheetOpeners
{
public:
    using WriteBack = std::function<void()>;

    // Text parts: mode 0 text, 1 year, 2 month. The write-back writes text, style, layout and frame
    // block, updates the deform flag, swaps the box when the writing direction changed, fits the
    // frame to the text, and (mode 0 only) adds the face to the recent fonts.
    std::function<WriteBack(CPondrelView& view, CPondrelTextParts& part, CPositionPage& page, int mode)> text;
    // Calendar parts: the calendar sheet's four pages; the write-back applies the sheet to the part.
    std::function<WriteBack(CPondrelView& view, CKxCalendarParts& part, CPositionPage& page)> calendar;
    // Line, figure, polyline and Bezier parts: the figure sheet over the merged selection; the
    // write-back applies the changed blocks to the selected figure parts, the transparency (not for
    // lines) and the image fill.
    std::function<WriteBack(CPondrelView& view, CKxParts& part, CPositionPage& page)> figure;
    // Picture (mode 4) and photo (mode 3) parts: the image-effect sheet; the write-back writes the
    // trimming, transparency, soft edge (photo) and the image effect.
    std::function<WriteBack(CPondrelView& view, CKxImageParts& part, CPositionPage& page, int mode)> image;
    // The figure attributes of 32910 (view given) and the frame's defaults of 32884 (view null), with
    // the caption "図形の設定" and no Apply button. attributes holds the defaults to start from; with
    // selection set the opener first gathers the selected figure parts' values. On OK the opener leaves
    // the edited values in attributes; with selection the write-back applies the changed blocks to the
    // selected parts (the view records the undo point first).
    std::function<WriteBack(CPondrelView* view, FIGURE_DEFAULTS& attributes, bool selection)>
        figureAttributes;
    // The text attributes of 32909 when no text part is selected: the text sheet "文字の設定" on the
    // document's text defaults, without text and deformation pages. On OK the opener leaves the edited
    // style and frame in defaults (the layout as it was) and answers true.
    std::function<bool(CPondrelView& view, TEXT_DEFAULTS& defaults)> textDefaults;

    static PartSheetOpeners& Installed();
};
