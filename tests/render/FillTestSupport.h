/*
 * Raises the fill state of a drawing context to public, so that a test can set it directly, and
 * reads back what a drawing left behind. A test sets the state, draws into a recording device
 * context, then checks either the pixels of its image or the log lines of one kind. The helpers
 * compare colours as COLORREF, so image pixels pass through PixelAt first.
 */
#pragma once

#include "image/DibFunctions.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "render/FDC.h"

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

// A drawing context whose fill state the tests set directly.
class FillFDC : public CFDC
{
public:
    using CFDC::CFDC;
    using CFDC::m_fillColor;
    using CFDC::m_fillImage;
    using CFDC::m_fillKind;
    using CFDC::m_fillMask;
    using CFDC::m_gradientAngle;
    using CFDC::m_gradientBlock;
    using CFDC::m_gradientCenterX;
    using CFDC::m_gradientCenterY;
    using CFDC::m_gradientKind;
    using CFDC::m_gradientResolution;
    using CFDC::m_hatchColor;
    using CFDC::m_hatchKind;
    using CFDC::m_imageOffsetPercentX;
    using CFDC::m_imageOffsetPercentY;
    using CFDC::m_imageSizePercentX;
    using CFDC::m_imageSizePercentY;
    using CFDC::m_printInvert;
    using CFDC::m_repeatCount;
    using CFDC::m_stopColors;
    using CFDC::m_stopCount;
    using CFDC::m_stopLookup;
    using CFDC::m_stopPositions;
    using CFDC::SetFillImage;

    // The stop lookup, centre, resolution and repeat count are not touched, so they keep what the
    // context held before.
    void SetGradient(int kind, double angle, COLORREF from, COLORREF to)
    {
        m_fillKind = 3;
        m_fillColor = RGB(255, 255, 255);
        m_gradientKind = kind;
        m_gradientAngle = angle;
        m_stopCount = 2;
        m_stopPositions[0] = 0;
        m_stopPositions[1] = 100;
        m_stopColors[0] = from;
        m_stopColors[1] = to;
    }
};

namespace filltest {

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// QRgb keeps red in its highest colour byte and COLORREF in its lowest, so the channels are
// repacked and the alpha is dropped. The point must lie inside the image.
inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The tolerance is inclusive and counts per channel: with 24, RGB(231, 24, 24) is near kRed and
// RGB(230, 0, 0) is not.
inline bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The log lines that start with kind, e.g. "StretchDIBits".
inline std::vector<std::string> LinesOf(const platform::RecordingDeviceContext& dc, const std::string& kind)
{
    std::vector<std::string> out;
    for (const std::string& line : dc.Lines()) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(kind, 0) == 0)
            out.push_back(line);
    }
    return out;
}

// An image without pixels counts as white.
inline bool AllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) != kWhite)
                return false;
    return true;
}

// Vertical stripes of several colours, so that anything drawn over them, or lost, shows.
inline void PaintStripes(platform::DeviceContext& dc, int width, int height)
{
    const COLORREF colours[] = {RGB(200, 40, 40), RGB(30, 160, 60), RGB(240, 220, 30), RGB(20, 30, 120),
                                RGB(150, 90, 200)};
    // The last stripe may reach past the width: for 95 it spans 90 to 100.
    for (int x = 0, i = 0; x < width; x += 10, ++i)
        dc.FillSolidRect(RECT{x, 0, x + 10, height}, colours[i % 5]);
}

} // namespace filltest
