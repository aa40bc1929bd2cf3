// The image-effect sheet on a real X server: the properties of a photo part in the sample document,
// its cut-out and final-image pages grabbed from the screen.
#include "app/MainFrame.h"
#include "app/PondrelView.h"
#include "calendar/PondrelPhotoParts.h"
#include "image/dialogs/DibCheck.h"
#include "image/dialogs/DibFrame.h"
#include "image/dialogs/DibSheet.h"
#include "model/KxPartsContainer.h"
#include "support/AppTestSupport.h"
#include "support/ModalTestSupport.h"
#include "support/ScreenChecks.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <set>

namespace {

using apptest::AppTest;

// Reads the window back from the X screen by its native id, so the image holds what the server
// shows, not a fresh rendering by the widget. Pixel (0, 0) is the window's own top left corner.
QImage Grab(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Samples every second pixel in both directions, so the result is a lower bound: a 10 by 10 area
// gives at most 25. An area wholly outside the image gives 0.
int DistinctColours(const QImage& image, const QRect& rect)
{
    std::set<QRgb> colours;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// A photograph-like picture: sky, hills and a sun, saved where the photo part loads it from.
std::string PhotoFile(const std::string& folder)
{
    QImage photo(640, 420, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(200, 225, 250));
    p.fillRect(photo.rect(), sky);
    p.setBrush(QColor(250, 210, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(480, 110), 50, 50);
    p.setBrush(QColor(60, 140, 70));
    // The hills are ellipses that run past the picture's edges: this one spans y 240 to 640 in a
    // picture 420 high, so only its upper part shows.
    p.drawEllipse(QRectF(-200, 240, 700, 400));
    p.setBrush(QColor(90, 170, 80));
    p.drawEllipse(QRectF(250, 280, 600, 300));
    // The painter lets go of the image before it is written to disk.
    p.end();
    const QString path = QDir(QString::fromStdString(folder)).absoluteFilePath(QStringLiteral("hills.png"));
    photo.save(path);
    return path.toStdString();
}

TEST_F(AppTest, ThePhotoPropertiesShowTheEffectSheetWithTheFinalImage)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    const QString data = QStringLiteral(PV2_FIXTURES_DIR "/../../data");
    const std::string sample = QDir(data).absoluteFilePath(QStringLiteral("sample2010.pv1")).toStdString();
    // Taken before InitInstance, which can change the current directory; the callback below saves
    // its pictures here.
    const QString here = QDir::currentPath();
    auto app = MakeApp();
    app->SetProgramFolder(QDir(data).absolutePath().toStdString());
    ASSERT_TRUE(app->InitInstance({QString::fromStdString(sample)}));
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    CPondrelView* view = frame->GetLayoutView();
    xvfbtest::WaitForExposure(frame);
    CKxPartsContainer* page = view->GetPage();
    ASSERT_NE(page, nullptr);

    auto* photo = new CPondrelPhotoParts;
    ASSERT_TRUE(photo->LoadFile(PhotoFile(home)));
    // 1000 by 656 units, a ratio of 1.524, which matches the 640 by 420 picture, so the photo is
    // not stretched.
    const DPoint corners[2] = {{-600, -400}, {400, 256}};
    photo->SetStoredPoints(corners, 2);
    photo->RecalcRotated();
    photo->m_shadow.on = 1;
    page->AddPart(photo);
    // The properties command works on the selection, so the photo has to be the only part in it.
    view->DeselectAll();
    page->Select(photo, false);

    bool shown = false;
    // Registered before the command runs, because the command returns only once the sheet is
    // closed; the checks therefore happen inside this callback, which must end by closing the
    // sheet.
    modaltest::WhenShown<CDibSheet>([&](CDibSheet& sheet) {
        shown = true;
        xvfbtest::WaitForExposure(&sheet);
        sheet.SetActivePage(1);
        // Lets the newly chosen page paint itself before the screen is grabbed.
        QCoreApplication::processEvents();
        const QImage cutout = Grab(&sheet);
        cutout.save(QDir(here).absoluteFilePath(QStringLiteral("image-effect-cutout.png")));
        sheet.SetActivePage(sheet.GetPageCount() - 2);
        QCoreApplication::processEvents();
        const QImage final = Grab(&sheet);
        final.save(QDir(here).absoluteFilePath(QStringLiteral("image-effect-sheet.png")));
        const QWidget* preview = sheet.CheckPage().Preview();
        // The preview's rectangle is mapped to the sheet's coordinates, which are those of the
        // grabbed image.
        const QRect area(preview->mapTo(&sheet, QPoint(0, 0)), preview->size());
        // The sky's gradient alone yields many shades, while an empty or flat preview would stay
        // far below 100.
        EXPECT_GT(DistinctColours(final, area), 100);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("写真"));
        sheet.reject();
    });
    frame->ExecuteCommand(CPondrelView::kPropertiesCommand);
    // Without this check the test would pass when no sheet opens, since none of the callback's
    // expectations would run.
    EXPECT_TRUE(shown);
    frame->close();
    app->ExitInstance();
}

} // namespace
