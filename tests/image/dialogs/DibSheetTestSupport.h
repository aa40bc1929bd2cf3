#pragma once

#include "image/DIB.h"
#include "image/DibTestSupport.h"
#include "image/ImageResult.h"
#include "image/dialogs/DibSheet.h"
#include "ui/DialogOpeners.h"
#include "ui/PropertyPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace dibsheettest {

// A 24-bit picture of w x h whose pixel (x, y from the top) is colour(x, y) as 0xRRGGBB.
inline std::unique_ptr<CDIB> Picture(int w, int h, const std::function<std::uint32_t(int, int)>& colour)
{
    auto block = dibtest::MakeDib(w, h, 24, [&](int x, int row) { return colour(x, h - 1 - row); });
    auto dib = std::make_unique<CDIB>();
    if (dib->Attach(block.get()) == IMAGE_OK)
        block.release();
    return dib;
}

// A picture with distinct, smoothly varying colours.
inline std::unique_ptr<CDIB> Gradient(int w, int h)
{
    return Picture(w, h, [w, h](int x, int y) {
        const std::uint32_t r = static_cast<std::uint32_t>(40 + 180 * x / std::max(1, w - 1));
        const std::uint32_t g = static_cast<std::uint32_t>(30 + 200 * y / std::max(1, h - 1));
        const std::uint32_t b = static_cast<std::uint32_t>((x * 7 + y * 3) % 256);
        return (r << 16) | (g << 8) | b;
    });
}

// COLORREF of a QImage pixel.
inline COLORREF ColorAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The bounding box of the pixels that are not white, inside within (the whole image when empty).
inline QRect InkBox(const QImage& image, QRect within = QRect())
{
    if (within.isEmpty())
        within = image.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A mouse move over widget with the left button held, as a drag delivers it.
inline void DragMove(QWidget* widget, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Collects what would be shown in message boxes.
class Messages
{
public:
    Messages() : m_opener([this](QWidget*, const QString& text) { m_texts << text; }) {}
    QStringList Take()
    {
        QStringList texts = m_texts;
        m_texts.clear();
        return texts;
    }

private:
    QStringList m_texts;
    DialogOpeners::ScopedMessageOpener m_opener;
};

// A sheet shown without a modal run over a picture, closed again at the end.
class SheetFixture : public ::testing::Test
{
protected:
    void Open(int mode, int w = 100, int h = 50)
    {
        picture = Gradient(w, h);
        OpenOn(mode);
    }
    void OpenOn(int mode)
    {
        sheet = std::make_unique<CDibSheet>(QStringLiteral("テスト"), mode);
        sheet->m_pSourceDib = picture.get();
        sheet->m_effect = effect;
    }
    void Show()
    {
        sheet->show();
        QApplication::processEvents();
    }
    // Shows the sheet on the page; false when that page is not on it.
    bool ShowPage(CPropertyPage& page)
    {
        if (!sheet->isVisible())
            Show();
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            if (sheet->GetPage(i) == &page) {
                const bool active = sheet->SetActivePage(i);
                QApplication::processEvents();
                return active;
            }
        }
        return false;
    }
    void TearDown() override
    {
        if (sheet && sheet->isVisible())
            sheet->reject();
        sheet.reset();
    }

    IMAGE_EFFECT effect = DefaultImageEffect();
    std::unique_ptr<CDIB> picture;
    std::unique_ptr<CDibSheet> sheet;
};

} // namespace dibsheettest
