/*
 * Turns a blur preset into a grey picture and shows it on a button. BokashiPicture makes a square
 * mask, resizes it to the wanted size and copies its grey values pixel by pixel; the button calls
 * it at each paint with the area left inside its frame, and asks for the light version when
 * disabled.
 */
#include "ui/BokashiButton.h"

#include "image/DIB.h"
#include "image/DIBEX2.h"
#include "image/ImageResult.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/gdi/WinTypes.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMaskSide = 64;

// Rounds to the nearest whole number for values that are not negative: 255 * 75 / 100 is (19125 +
// 50) / 100 = 191. The product is taken in 64 bits so that it cannot overflow.
int MulDiv(int a, int b, int c)
{
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

} // namespace

QImage BokashiPicture(const PATTERN_BLUR& preset, QSize size, bool lightened)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    // The flag is set in a copy, because the preset belongs to the caller.
    PATTERN_BLUR inverted = preset;
    inverted.flags |= 1;
    platform::HGLOBAL mask = CDIBEX2::MakeVignetteMask(inverted, kMaskSide, kMaskSide);
    if (!mask)
        return QImage();
    CDIB dib;
    if (dib.Attach(mask) != IMAGE_OK) {
        // Only when Attach fails is the mask still this function's to free.
        platform::GlobalFree(mask);
        return QImage();
    }
    if (!dib.Resize(size.width(), size.height()))
        return QImage();
    const int light = MulDiv(255, 75, 100);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            int v = GetRValue(dib.GetPixelColor(x, y));
            // Squeezes 0..255 into 191..255: v = 0 gives 191, v = 128 gives 191 + 32 = 223 and v =
            // 255 stays 255.
            if (lightened)
                v = std::clamp(light + MulDiv(255 - light, v, 255), 0, 255);
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return picture;
}

CBokashiButton::CBokashiButton(QWidget* parent) : QPushButton(parent) {}

void CBokashiButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    const bool disabled = !isEnabled();
    if (!disabled && m_nSelected) {
        const QRect frame = r.adjusted(0, 0, 0, -1);
        painter.fillRect(frame, QColor(0, 0, 255));
        painter.fillRect(frame.adjusted(m_nFrameWidth, m_nFrameWidth, -m_nFrameWidth, -m_nFrameWidth),
                         Qt::white);
    } else {
        painter.fillRect(r, Qt::white);
    }
    // One pixel more than the frame leaves a white gap around the picture. The inset is the same
    // without a frame, so the picture does not move when the choice changes.
    const int inset = m_nFrameWidth + 1;
    r.adjust(inset, inset, -inset, -inset);
    if (!m_pPreset)
        return;
    const QImage picture = BokashiPicture(*m_pPreset, r.size(), disabled);
    if (!picture.isNull())
        painter.drawImage(r.topLeft(), picture);
}
