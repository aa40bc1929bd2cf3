#pragma once

#include "platform/gdi/WinTypes.h"
#include "records/TextRecords.h"

class CPondrelTextParts;

namespace platform {
class DeviceContext;
}

// The text sheet's preview of one text part in a rectangle: fitted into it, or at real size about its
// centre with a scroll offset.
class TextPreview
{
public:
    struct Request
    {
        RECT rect{};
        int inflation = 0; // added to each side after the 2-pixel border; negative for samples
        bool fit = true;
        double offsetX = 0; // 0.1 mm, real size only
        double offsetY = 0;
    };
    // How far a real-size preview can be scrolled, in 0.1 mm.
    struct Ranges
    {
        double x = 0;
        double y = 0;
    };

    static constexpr COLORREF kGreyBackground = 0xA0A0A0;

    // Grey behind a text whose dominant colour is light on white, else white.
    static COLORREF Background(const TEXT_STYLE& style);
    // Draws the background and the part; the part's corners are moved. ranges is left alone when
    // nothing was measured.
    static void Draw(platform::DeviceContext& dc, CPondrelTextParts& part, const Request& request,
                     Ranges* ranges);
};
