#pragma once

#include <QRect>

class QPainter;
struct BORDER_ENTRY;

// What a border button asks of the window it sits on: a sample character drawn with an outline
// style. The outline-style load dialog implements it through its font sheet.
class BorderSampleSource
{
public:
    virtual ~BorderSampleSource() = default;
    // Draws the sample into r; false when there is nothing to draw with.
    virtual bool DrawBorderSample(QPainter& painter, const QRect& r, const BORDER_ENTRY& style) = 0;
};
