/*
 * Draws one sample by giving a temporary CKxFDC the fill and an outline of kind 0, then filling
 * the unrotated rectangle.
 */
#include "render/GradientSample.h"

#include "render/KxFDC.h"

void FillGradientSample(platform::DeviceContext& dc, const QRect& r, const FILL_STYLE& fill)
{
    if (r.isEmpty())
        return;
    const LINE_STYLE line{}; // kind 0: no outline
    CKxFDC fdc(dc);
    fdc.SetStyles(&line, nullptr, &fill, nullptr, nullptr);
    // Left plus width is used because QRect::right() is one less.
    const DRect box{static_cast<double>(r.left()), static_cast<double>(r.top()),
                    static_cast<double>(r.left() + r.width()), static_cast<double>(r.top() + r.height())};
    const DPoint centre{static_cast<double>((r.left() + r.left() + r.width()) / 2),
                        static_cast<double>((r.top() + r.top() + r.height()) / 2)};
    fdc.FillRotatedRect(box, 0.0, centre);
}
