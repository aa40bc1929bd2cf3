#pragma once

#include <QRect>

class CDIB;
class CWMF;

namespace platform {
class DeviceContext;
}

// The single-image preview of the browser pages: the image fitted into the thumbnail area over a
// black diagonal-cross hatch, small images enlarged.
class CImagePreview
{
public:
    // Draws bitmap or metafile (either may be null) into area (the page's thumbnail area).
    static void Paint(platform::DeviceContext& dc, const QRect& area, CDIB* bitmap, const CWMF* metafile);
};
