// The layout view's printing, export and redraw on the one print loop.
#include "app/FrameTestSupport.h"
#include "app/LayoutViewPrinter.h"
#include "app/PrintTestSupport.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using namespace printtest;

constexpr COLORREF kRed = RGB(200, 30, 30);

// Opens a frame with one coloured square on its page and sends printing to a recording device. The
// device is declared before the print services because these take its address, and members are
// initialised in the order of declaration.
class LayoutViewPrintTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame = Open();
        ASSERT_NE(frame, nullptr);
        view = frame->GetLayoutView();
        ASSERT_NE(view->GetPage(), nullptr);
        // A square of 100 mm in the middle of the A4 paper.
        view->GetPage()->AddPart(new ColourRectPart(DRect{-500.0, -500.0, 500.0, 500.0}, kRed));
    }
    // Also fails the test when the frame does not know the command at all, so a false result means
    // known but disabled.
    bool Enabled(int id)
    {
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(frame->UpdateCommandState(id, &enabled, &checked));
        return enabled;
    }

    CMainFrame* frame = nullptr;
    CPondrelView* view = nullptr;
    RecordingPrintDevice device;
    FakePrintServices print{services, &device};
    FakeRunner runner;
};

TEST_F(LayoutViewPrintTest, PrintingDirectlyPutsThePaperOnThePrinter)
{
    frame->ExecuteCommand(ViewPrinter::kPrintDirectCommand);
    EXPECT_EQ(device.Count("StartDoc"), 1);
    EXPECT_EQ(device.log.back(), "EndDoc");
    ASSERT_EQ(device.pages.size(), 1u);
    // The paper centre lies at the centre of the printable A4 area; the square's corners 100 mm apart.
    EXPECT_TRUE(Near(device.pages[0].pixel(206, 292), kRed, 8));
    // Half the side, 50 mm, ends between 95 and 103 pixels from the centre. The corner at 95 is
    // therefore still red, and 103 to the right is already white paper.
    EXPECT_TRUE(Near(device.pages[0].pixel(206 + 95, 292 + 95), kRed, 8));
    EXPECT_TRUE(Near(device.pages[0].pixel(206 + 103, 292), RGB(255, 255, 255), 8));
    // The printing state is switched on once and off again once the job is over.
    EXPECT_EQ(print.printingLog, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ViewPrinter::LastCommandPrinted());
}

TEST_F(LayoutViewPrintTest, ThePrintCommandRunsTheOptionSheetAndItsCopies)
{
    // Without a runner for the option sheet the print command is disabled, and executing it anyway
    // sends nothing to the device. Direct printing needs no sheet and stays available.
    EXPECT_FALSE(Enabled(ViewPrinter::kPrintCommand));
    EXPECT_TRUE(Enabled(ViewPrinter::kPrintDirectCommand));
    EXPECT_TRUE(Enabled(ViewPrinter::kRedrawCommand));
    frame->ExecuteCommand(ViewPrinter::kPrintCommand);
    EXPECT_TRUE(device.log.empty());

    print.runner = &runner;
    // The first number is the count of copies: two copies make two pages inside one print job.
    runner.result = PrintOptionResult{2, 0};
    EXPECT_TRUE(Enabled(ViewPrinter::kPrintCommand));
    frame->ExecuteCommand(ViewPrinter::kPrintCommand);
    EXPECT_EQ(runner.runs, 1);
    EXPECT_FALSE(runner.lastRequest.showSheetChoice);
    EXPECT_EQ(runner.lastRequest.doc, Document());
    EXPECT_EQ(device.Count("StartDoc"), 1);
    EXPECT_EQ(device.Count("StartPage"), 2);

    // A sheet that is not confirmed starts no job, so the count stays at the one from before, and
    // the last command no longer counts as printed.
    runner.ok = false;
    frame->ExecuteCommand(ViewPrinter::kPrintCommand);
    EXPECT_EQ(device.Count("StartDoc"), 1);
    EXPECT_FALSE(ViewPrinter::LastCommandPrinted());
}

TEST_F(LayoutViewPrintTest, PrintingLeavesTheModifiedFlagAsItWas)
{
    print.runner = &runner;
    runner.result = PrintOptionResult{1, 0};
    for (bool modified : {false, true}) {
        for (int id : {ViewPrinter::kPrintDirectCommand, ViewPrinter::kPrintCommand}) {
            SCOPED_TRACE(testing::Message() << modified << " " << id);
            Document()->SetModifiedFlag(modified);
            // Idle work runs before and after the print, so a flag disturbed on the way would show
            // in the window's caption as well as in the document.
            frame->OnIdle();
            frame->ExecuteCommand(id);
            frametest::ProcessEvents();
            ASSERT_TRUE(ViewPrinter::LastCommandPrinted());
            EXPECT_EQ(Document()->IsModified(), modified);
            frame->OnIdle();
            EXPECT_EQ(frame->isWindowModified(), modified);
        }
    }
}

TEST_F(LayoutViewPrintTest, ExportWritesThePageWithItsParts)
{
    QTemporaryDir out;
    for (const char* name : {"page.bmp", "page.jpg"}) {
        SCOPED_TRACE(name);
        // JPEG is lossy, so its colours may differ by up to 12; the bitmap has to match exactly.
        const bool jpeg = QByteArray(name).endsWith(".jpg");
        const QString path = out.filePath(QString::fromLatin1(name));
        // 1240 x 1754 pixels over A4: 150 dpi.
        EXPECT_TRUE(
            view->GetPrinter().SaveAsImage(path, 1240, 1754, 2100, 2970, RECT{-1050, -1485, 1050, 1485}));
        const QImage image(path);
        ASSERT_EQ(image.size(), QSize(1240, 1754));
        EXPECT_TRUE(Near(image.pixel(620, 877), kRed, jpeg ? 12 : 0));
        EXPECT_TRUE(Near(image.pixel(5, 5), RGB(255, 255, 255), jpeg ? 12 : 0));
        // The file carries its resolution: other programs print it at the page's size.
        EXPECT_EQ(std::lround(image.dotsPerMeterX() * 0.0254), 150);
        // One inch is 0.0254 m, so 5906 pixels per metre give 150.01, which rounds to 150.
        EXPECT_EQ(std::lround(image.dotsPerMeterY() * 0.0254), 150);
    }
}

// The print has no outline round the page, and neither has the export: every pixel of its four edges is
// the paper's white, at 300 dpi as at 150. A bitmap at 300 dpi says 11811 pixels per metre on both axes.
TEST_F(LayoutViewPrintTest, AnExportedPageHasNoFrameAndOneResolution)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("page.bmp"));
    // The order matters: both sizes go to the same path, and the header check after the loop
    // expects the 150 dpi file written last.
    for (const QSize size : {QSize(2480, 3508), QSize(1240, 1754)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(view->GetPrinter().SaveAsImage(path, size.width(), size.height(), 2100, 2970,
                                                   RECT{-1050, -1485, 1050, 1485}));
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), size);
        // Counts pixels that are not white, masking off the alpha byte. The first loop covers the
        // top and bottom rows, the second the left and right columns. Corners are visited twice,
        // which is harmless as the sum must be zero.
        int framed = 0;
        for (int x = 0; x < image.width(); ++x)
            framed += (image.pixel(x, 0) & 0xFFFFFF) != 0xFFFFFF || (image.pixel(x, image.height() - 1) & 0xFFFFFF) != 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y)
            framed += (image.pixel(0, y) & 0xFFFFFF) != 0xFFFFFF || (image.pixel(image.width() - 1, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_EQ(framed, 0);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A bitmap starts with a 14-byte file header and a 40-byte info header, 54 bytes together. The
    // horizontal resolution lies 24 bytes into the second, at 14 + 24 = 38, and the vertical one
    // follows it.
    const QByteArray header = file.read(54);
    ASSERT_EQ(header.size(), 54);
    std::int32_t perMetre[2] = {};
    std::memcpy(perMetre, header.constData() + 38, sizeof perMetre);
    // The last export was at 150 dpi.
    EXPECT_EQ(perMetre[0], 5906);
    // 150 / 0.0254 = 5905.5, rounded up to 5906. At 300 dpi the quotient is 11811.02, hence 11811
    // below.
    EXPECT_EQ(perMetre[1], 5906);
    ASSERT_TRUE(view->GetPrinter().SaveAsImage(path, 2480, 3508, 2100, 2970, RECT{-1050, -1485, 1050, 1485}));
    // Closing and opening again puts the read position back to the start, on the newly written
    // contents.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::memcpy(perMetre, file.read(54).constData() + 38, sizeof perMetre);
    EXPECT_EQ(perMetre[0], 11811);
    EXPECT_EQ(perMetre[1], 11811);
}

} // namespace
