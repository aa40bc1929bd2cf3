// The gradient settings dialog on a real X server: grabbed from the screen, its end colours where the
// stop bar shows them, its preview as the widget draws it, and every text in a Japanese face.
#include "ui/GradColorDlg.h"
#include "ui/GradSetDialog.h"
#include "support/ScreenChecks.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

TEST(GradientDialogOnScreen, Kind12ShowsItsColoursAndEveryTextInAJapaneseFace)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    // As in the program, whose main window sets the interface font first.
    const xvfbtest::JapaneseInterfaceFont font;
    CGradSetDialog dialog;
    GRADIENT_STYLE g;
    g.kind = 12;
    g.stopCount = 2;
    g.positions[1] = 100;
    g.colors[0] = RGB(255, 0, 0);
    g.colors[1] = RGB(0, 0, 255);
    g.repeatCount = 1;
    g.centerX = 50;
    g.centerY = 50;
    g.angle = 180;
    g.paramA = 100;
    g.paramB = 20;
    dialog.m_style = g;
    dialog.show();
    xvfbtest::WaitForExposure(&dialog);
    const QImage shot =
        dialog.screen()->grabWindow(dialog.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    shot.save(QDir::current().absoluteFilePath(QStringLiteral("gradient-dialog.png")));
    ASSERT_EQ(shot.size(), dialog.size());

    // The stop bar's run begins with the start colour and ends with the end colour.
    const CGradColorDlg* bar = dialog.StopBar();
    const QPoint barAt = bar->mapTo(&dialog, QPoint(0, 0));
    const QRect run = bar->BarRect().translated(barAt);
    EXPECT_TRUE(Near(shot.pixel(run.left() + 2, run.center().y()), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(run.right() - 2, run.center().y()), qRgb(0, 0, 255)));
    // The preview on the screen is what the dialog draws.
    const QImage drawn = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect preview = dialog.PreviewRect();
    for (const QPoint at :
         {preview.center(), preview.topLeft() + QPoint(3, 3), preview.bottomRight() - QPoint(3, 3),
          QPoint(preview.left() + 3, preview.center().y())}) {
        EXPECT_TRUE(Near(shot.pixel(at), drawn.pixel(at))) << at.x() << "," << at.y();
    }
    // The chevrons of kind 12 (width 100, ratio 20) on the 180-pixel preview: both ends of the ramp at
    // named pixels of the first and the twelfth row of stripes.
    ASSERT_EQ(preview.size(), QSize(180, 180));
    const struct
    {
        QPoint at;
        QRgb color;
    } named[] = {{{20, 4}, qRgb(255, 0, 0)},
                 {{48, 4}, qRgb(0, 0, 255)},
                 {{64, 44}, qRgb(255, 0, 0)},
                 {{4, 44}, qRgb(0, 0, 255)}};
    for (const auto& [at, color] : named) {
        const QRgb seen = shot.pixel(preview.topLeft() + at);
        EXPECT_TRUE(Near(seen, color)) << at.x() << "," << at.y() << " shows " << std::hex << seen;
    }

    // The sharp-border box is the one with half-width katakana ("ｼｬｰﾌﾟ").
    ASSERT_NE(dialog.SharpBox(), nullptr);
    EXPECT_TRUE(dialog.SharpBox()->text().contains(QChar(0xFF7C)));

    int texts = 0;
    const QStringList problems = xvfbtest::CheckWidgetTexts(dialog, false, &texts);
    EXPECT_GE(texts, 10); // the labels, the check box with its half-width katakana, the buttons
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
