/*
 * Turns what a view draws into a BMP or JPEG file. Run asks for the name and the resolution, keeps
 * a changed resolution and the file type in the profile, and works out the pixel size from the
 * resolution it reads back, so the storing has to come first. Save draws into an image through a
 * device context with its origin at the centre, packs the pixels into a bitmap block and hands
 * that block to the writer for the chosen type.
 */
#include "app/ViewImageExport.h"

#include "document/AppServices.h"
#include "image/DIB.h"
#include "model/KxEventDefine.h"
#include "platform/codecs/JpegCodec.h"
#include "platform/files/Files.h"
#include "platform/framework/UserException.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/math/MulDiv.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/profile/Profile.h"
#include "ui/DialogOpeners.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Lengths here are in 0.1 mm, and an inch is 25.4 mm.
constexpr int kUnitsPerInch = 254;

int StoredDpi(int fallback)
{
    return platform::AppProfile().GetProfileInt("Config", "ImageSaveDPI", fallback);
}

void WriteDpi(int dpi)
{
    platform::AppProfile().WriteProfileInt("Config", "ImageSaveDPI", dpi);
}

// The file type of the last export, kept beside its resolution: 1 for JPEG, 0 for a bitmap.
bool LastTypeWasJpeg()
{
    return platform::AppProfile().GetProfileInt("Config", "ImageSaveType", 0) == 1;
}

// Compares exactly the last four characters, so "a.JPG" counts as JPEG while "a.jpeg" does not,
// and Save turns the latter away with the extension message.
bool IsJpegPath(const QString& path)
{
    return path.right(4).toLower() == QLatin1String(".jpg");
}

// The image as a packed 24-bit bottom-up device-independent bitmap that carries the image's
// resolution, so that other programs print it at its size; an empty block without memory.
platform::GlobalBlock PackDib(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    // Each row is padded to a multiple of four bytes, as the bitmap format demands: 5 pixels take
    // 15 bytes, (120 + 31) / 32 gives 4 words, so the stride is 16.
    const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
    const std::size_t bits = stride * static_cast<std::size_t>(height);
    platform::GlobalBlock block = platform::GlobalBlock::allocate(sizeof(BITMAPINFOHEADER) + bits);
    if (!block)
        return block;
    platform::GlobalLockGuard lock(block.get());
    auto* bytes = lock.as<unsigned char>();
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(bits);
    header.biXPelsPerMeter = image.dotsPerMeterX();
    header.biYPelsPerMeter = image.dotsPerMeterY();
    std::memcpy(bytes, &header, sizeof header);
    unsigned char* rows = bytes + sizeof header;
    for (int y = 0; y < height; ++y) {
        // Reading a row as QRgb needs a 32-bit image, which Save provides with Format_RGB32.
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The positive height in the header means bottom-up rows: image row 0 goes to the last row
        // of the block.
        unsigned char* target = rows + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // A 24-bit bitmap stores blue, green, red in that order.
            target[3 * x] = static_cast<unsigned char>(qBlue(source[x]));
            target[3 * x + 1] = static_cast<unsigned char>(qGreen(source[x]));
            target[3 * x + 2] = static_cast<unsigned char>(qRed(source[x]));
        }
    }
    return block;
}

// Pixels over a length in 0.1 mm as pixels per metre, from the whole resolution in dots per inch they
// were made at: both axes of an export then carry the same figure (300 dpi is 11811).
int DotsPerMetre(int pixels, int tenthsOfMm)
{
    // Rounding to whole dpi first removes the small difference that whole pixel counts leave
    // between the axes. An A3 sheet of 7016 x 9921 pixels gives 600.02 and 599.98, both become 600
    // and then 23622 per metre. The length must not be zero, which Save checks beforehand.
    const long long dpi = std::llround(static_cast<double>(pixels) * kUnitsPerInch / tenthsOfMm);
    return static_cast<int>(std::llround(static_cast<double>(dpi) * 10000.0 / kUnitsPerInch));
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool WriteDib(platform::GlobalBlock block, const QString& path, bool jpeg)
{
    const std::string local = LocalPath(path);
    if (jpeg)
        return platform::SaveJPEG(local, block.get(), 75, 0, 0) == 0;
    // The bitmap object takes the block over once Attach succeeds, so the block is released here
    // to keep it from being freed twice. When Attach fails, it still belongs to this function and
    // is freed on return.
    CDIB dib;
    if (dib.Attach(block.get()) != 0)
        return false;
    block.release();
    return dib.SaveBMP(local) == 0;
}

} // namespace

QString ViewImageExport::FailureText()
{
    return QStringLiteral("他形式ファイルの保存に失敗しました。\n保存の解像度が大きすぎる可能性があります。小"
                          "さくしてお試しください。");
}

QString ViewImageExport::WriteProtectedText(const QString& path)
{
    return QStringLiteral("他形式ファイルの保存に失敗しました。\nファイル「%1」は書き込み禁止です。")
        .arg(QFileInfo(path).fileName());
}

QString ViewImageExport::ExtensionText()
{
    return QStringLiteral("ファイルの拡張子は'bmp'か'jpg'で指定してください。");
}

int ViewImageExport::ProposedDpi(int screenDpiX, int screenDpiY)
{
    // With a value stored both reads return it; the larger screen resolution counts when there is
    // none.
    const int dpi = std::max(StoredDpi(screenDpiX), StoredDpi(screenDpiY));
    if (dpi >= kMinDpi)
        return dpi;
    // Run writes the dialog's figure when it differs from the proposal, so an accepted minimum
    // would otherwise never reach the profile and the old, smaller value would set the pixel size.
    WriteDpi(kMinDpi);
    return kMinDpi;
}

DialogOpeners::FileRequest ViewImageExport::Request(const QString& folder)
{
    DialogOpeners::FileRequest request;
    request.save = true;
    request.title = QStringLiteral("他形式で保存");
    request.folder = folder;
    // The preselected filter must match an entry of the filter list exactly, hence the shared
    // strings.
    const QString bitmap = QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)");
    const QString jpeg = QStringLiteral("JPEG (*.jpg *.JPG)");
    request.filter = bitmap + QStringLiteral(";;") + jpeg;
    request.defaultSuffix = QStringLiteral("bmp");
    // The dialog comes back with the type last exported.
    request.selectedFilter = LastTypeWasJpeg() ? jpeg : bitmap;
    return request;
}

void ViewImageExport::Run(QWidget* parent, int screenDpiX, int screenDpiY, const Area& area, const Draw& draw)
{
    const DialogOpeners::FileRequest request =
        Request(QString::fromStdString(GetAppServices().GetUserFolder()));
    const int proposed = ProposedDpi(screenDpiX, screenDpiY);
    int dpi = proposed;
    const QString path = DialogOpeners::AskSaveImage(parent, request, &dpi);
    if (path.isEmpty())
        return;
    // If nothing was stored and the proposal is accepted, nothing is written, and each axis below
    // falls back to its own screen resolution.
    if (dpi != proposed)
        WriteDpi(dpi);
    platform::AppProfile().WriteProfileInt("Config", "ImageSaveType", IsJpegPath(path) ? 1 : 0);
    // MulDiv rounds to the nearest pixel: 2970 units (297 mm) at 600 dpi give 7015.7, so 7016.
    const int width = platform::MulDiv(area.width, StoredDpi(screenDpiX), kUnitsPerInch);
    const int height = platform::MulDiv(area.height, StoredDpi(screenDpiY), kUnitsPerInch);
    if (!Save(parent, path, width, height, area, draw))
        DialogOpeners::ShowMessage(
            parent, platform::IsWriteProtected(LocalPath(path)) ? WriteProtectedText(path) : FailureText());
}

bool ViewImageExport::Save(QWidget* parent, const QString& path, int pixelWidth, int pixelHeight,
                           const Area& area, const Draw& draw)
{
    const QString extension = path.right(4).toLower();
    const bool jpeg = IsJpegPath(path);
    if (!jpeg && extension != QLatin1String(".bmp")) {
        DialogOpeners::ShowMessage(parent, ExtensionText());
        // True although nothing was written: the user has already been told, and false would make
        // Run show a second message.
        return true;
    }
    // The file keeps its protection as a save keeps it; nothing is drawn for a file that cannot be written.
    if (platform::IsWriteProtected(LocalPath(path)))
        return false;
    // The product is taken in 64 bits because 50000 x 50000 would overflow an int. The area's
    // sides are divisors in DotsPerMetre, so zero is refused here as well.
    if (pixelWidth <= 0 || pixelHeight <= 0 || area.width <= 0 || area.height <= 0 ||
        static_cast<std::int64_t>(pixelWidth) * pixelHeight > kMaxPixels)
        return false;
    QImage image(pixelWidth, pixelHeight, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // The device answers the export's own resolution, so that hairlines and fonts scale with it; the
    // file keeps it too.
    image.setDotsPerMeterX(DotsPerMetre(pixelWidth, area.width));
    image.setDotsPerMeterY(DotsPerMetre(pixelHeight, area.height));
    image.fill(Qt::white);
    bool drawn = true;
    {
        // The inner scope ends the device context before the image is packed and released.
        platform::DeviceContext dc(image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportExt(pixelWidth, pixelHeight);
        // Logical (0, 0) falls on the middle pixel and the window extent spans the whole image:
        // with 2970 units on 7016 pixels, x = -1485 lands on 0 and x = 0 on 3508.
        dc.SetViewportOrg(pixelWidth / 2, pixelHeight / 2);
        dc.SetWindowExt(area.width, area.height);
        dc.SetWindowOrg(0, 0);
        if (area.context)
            area.context->SetHideHandles(1);
        platform::Brush desk;
        desk.CreateSolidBrush(area.deskColor);
        dc.FillRect(area.rect, desk);
        // The exception is held back as a flag so that the handles are shown again and the device
        // context is put back before Save reports failure.
        try {
            draw(dc);
        } catch (const platform::UserException&) {
            drawn = false;
        }
        if (area.context)
            area.context->SetHideHandles(0);
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        dc.Flush();
    }
    if (!drawn)
        return false;
    platform::GlobalBlock block = PackDib(image);
    if (!block)
        return false;
    // The block now holds the pixels. Dropping the image first frees up to 300 MB (75 million
    // pixels of four bytes) before the file is encoded.
    image = QImage();
    return WriteDib(std::move(block), path, jpeg);
}
