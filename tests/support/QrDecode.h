#pragma once

#include <QImage>
#include <QPoint>

#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>

namespace qrtest {

struct Decoded
{
    std::string bytes;
    // The symbol's own corners in the image: top-left, top-right, bottom-right (the one without a
    // finder pattern), bottom-left.
    QPoint corners[4];
};

// The one QR or Micro QR symbol in the image, as ZXing reads it; none when nothing decodes.
inline std::optional<Decoded> DecodeQrSymbol(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    Decoded out;
    out.bytes.assign(bytes.begin(), bytes.end());
    const auto& p = result.position();
    const ZXing::PointI corners[4] = {p.topLeft(), p.topRight(), p.bottomRight(), p.bottomLeft()};
    for (int i = 0; i < 4; ++i)
        out.corners[i] = QPoint(corners[i].x, corners[i].y);
    return out;
}

// The bytes of the one symbol in the image; none when nothing decodes.
inline std::optional<std::string> DecodeQr(const QImage& image)
{
    const auto symbol = DecodeQrSymbol(image);
    if (!symbol)
        return std::nullopt;
    return symbol->bytes;
}

// A white image of the size and resolution given.
inline QImage WhiteImage(int width, int height, int dpi = 96)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace qrtest
