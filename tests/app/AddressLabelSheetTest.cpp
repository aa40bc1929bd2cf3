// An address-label sheet from the shipped template: labels picked in the sheet view get their own
// text, and the print shows each text inside its own label.
#include "app/PrintTestSupport.h"
#include "app/SheetViewFixture.h"
#include "app/ViewPrinter.h"
#include "platform/cp932/Cp932.h"
#include "text/PondrelTextParts.h"
#include "text/TextPartsTestSupport.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include <optional>

#if defined(PV2_TEMPLATE_FOLDER)

namespace {

using sheetviewtest::SheetViewFixture;

// The template's labels: 86.4 x 42.3 mm from (18.6, 21.6) mm, two columns and six rows.
DRect AddressLabelRect(int label)
{
    const double left = 186.0 + 864.0 * (label % 2);
    const double top = 216.0 + 423.0 * (label / 2);
    return DRect{left, top, left + 864.0, top + 423.0};
}

class AddressLabelSheetTest : public SheetViewFixture
{
protected:
    void OpenTemplate()
    {
        Open(doctest::PlainForm());
        const QString path =
            QDir(QStringLiteral(PV2_TEMPLATE_FOLDER)).filePath(QStringLiteral("宛名 12面 (86.4×42.3).pvt"));
        ASSERT_NE(app.OpenDocumentFile(path.toStdString()), nullptr);
        frame->ShowSheetTabView();
        frametest::ProcessEvents();
        tabs = dynamic_cast<CTabCtrlView*>(frame->GetSheetTabSide());
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(View(), nullptr);
    }

    // Double-clicks the label in the sheet view and writes the text, in the colour, on the page the
    // layout view then edits; back to the sheet view.
    void WriteOnLabel(int label, const char* utf8, COLORREF colour)
    {
        const DRect r = AddressLabelRect(label);
        const QPoint at = OnPaper((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
        frametest::ProcessEvents();
        ASSERT_TRUE(frame->IsLayoutViewShown());
        CKxPartsContainer* page = frame->GetLayoutView()->GetPage();
        ASSERT_EQ(page, Document()->GetPage(label));
        auto text = texttest::MakeText(platform::FromUnicode(QString::fromUtf8(utf8)), -380, -150, 300, -40);
        TEXT_STYLE style = texttest::DefaultStyle();
        style.size = 240;
        style.faceFill.kind = 1;
        style.faceFill.color = colour;
        text->SetCharStyle(style, TextFillImages{});
        text->RecalcRotated();
        page->AddPart(text.release());
        frame->ToggleLayoutSheetView();
        frametest::ProcessEvents();
        ASSERT_FALSE(frame->IsLayoutViewShown());
    }

    // The printed page's pixels of the colour, in 0.1 mm from the paper's top-left; empty when none.
    static std::optional<DRect> InkOf(const QImage& page, int dpi, bool (*matches)(QRgb))
    {
        std::optional<DRect> ink;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (!matches(page.pixel(x, y)))
                    continue;
                const double l = x * 254.0 / dpi;
                const double t = y * 254.0 / dpi;
                const DRect pixel{l, t, l + 254.0 / dpi, t + 254.0 / dpi};
                if (!ink)
                    ink = pixel;
                ink->left = std::min(ink->left, pixel.left);
                ink->top = std::min(ink->top, pixel.top);
                ink->right = std::max(ink->right, pixel.right);
                ink->bottom = std::max(ink->bottom, pixel.bottom);
            }
        }
        return ink;
    }
};

bool Red(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool Blue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90;
}

TEST_F(AddressLabelSheetTest, TwoLabelsPickedInTheSheetViewPrintEachItsOwnTextInsideItself)
{
    OpenTemplate();
    ASSERT_EQ(Document()->GetPageCount(), 12);
    WriteOnLabel(0, "佐藤　一郎　様", RGB(220, 0, 0));
    // The next label by the arrow key, then opened with a double click as the user does.
    QTest::keyClick(Viewport(), Qt::Key_Down);
    EXPECT_EQ(View()->GetSelectedIndex(), 1);
    WriteOnLabel(1, "鈴木　花子　様", RGB(0, 0, 220));
    EXPECT_EQ(Document()->GetPage(0)->GetParts().size(), 1u);
    EXPECT_EQ(Document()->GetPage(1)->GetParts().size(), 1u);
    EXPECT_TRUE(Document()->GetPage(2)->GetParts().empty());

    constexpr int kDpi = 100;
    RecordingPrintDevice::Setup setup;
    setup.dpi = kDpi;
    setup.paperWidth = setup.printableWidth = 827;
    setup.paperHeight = setup.printableHeight = 1169;
    RecordingPrintDevice device(setup);
    services.metrics = PrinterMetrics{0, 0, 2100, 2970};
    printtest::FakePrintServices printing(services, &device);
    printtest::FakeRunner runner;
    runner.result = PrintOptionResult{1, CSheetViewPrinter::kCurrentSheet};
    printing.runner = &runner;
    frame->ExecuteCommand(ViewPrinter::kPrintCommand);
    ASSERT_EQ(device.pages.size(), 1u);

    const std::optional<DRect> red = InkOf(device.pages[0], kDpi, Red);
    const std::optional<DRect> blue = InkOf(device.pages[0], kDpi, Blue);
    ASSERT_TRUE(red.has_value());
    ASSERT_TRUE(blue.has_value());
    const DRect first = AddressLabelRect(0);
    const DRect second = AddressLabelRect(1);
    EXPECT_GE(red->left, first.left);
    EXPECT_LE(red->right, first.right);
    EXPECT_GE(red->top, first.top);
    EXPECT_LE(red->bottom, first.bottom);
    EXPECT_GE(blue->left, second.left);
    EXPECT_LE(blue->right, second.right);
    EXPECT_GE(blue->top, second.top);
    EXPECT_LE(blue->bottom, second.bottom);
    // Each a line of text, not a stray dot.
    EXPECT_GT(red->right - red->left, 150.0);
    EXPECT_GT(blue->right - blue->left, 150.0);
}

} // namespace

#endif
