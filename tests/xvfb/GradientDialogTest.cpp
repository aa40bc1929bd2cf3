// The gradient settings dialog on a real X server: grabbed from the screen, its end colours where the
// stop bar shows them, its preview as the widget draws it, and every text in a Japanese face.
#include "ui/AppResources.h"
#include "ui/GradColorDlg.h"
#include "ui/GradSetDialog.h"
#include "xvfb/ScreenChecks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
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
    const QFont previous = QApplication::font();
    UseJapaneseInterfaceFont();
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
    // The preview on the screen is what the dialog draws, in both end colours somewhere.
    const QImage drawn = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect preview = dialog.PreviewRect();
    bool red = false;
    bool blue = false;
    for (const QPoint at :
         {preview.center(), preview.topLeft() + QPoint(3, 3), preview.bottomRight() - QPoint(3, 3),
          QPoint(preview.left() + 3, preview.center().y())}) {
        EXPECT_TRUE(Near(shot.pixel(at), drawn.pixel(at))) << at.x() << "," << at.y();
    }
    for (int y = preview.top() + 1; y < preview.bottom(); y += 3) {
        for (int x = preview.left() + 1; x < preview.right(); x += 3) {
            red = red || Near(shot.pixel(x, y), qRgb(255, 0, 0));
            blue = blue || Near(shot.pixel(x, y), qRgb(0, 0, 255));
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);

    QStringList problems;
    int texts = 0;
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        QString shown;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            shown = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown = button->text();
        if (shown.trimmed().isEmpty())
            continue;
        ++texts;
        const QString problem = xvfbtest::CheckText(widget->metaObject()->className(), shown, widget->font());
        if (!problem.isEmpty())
            problems << problem;
    }
    EXPECT_GE(texts, 10); // the labels, the check box with its half-width katakana, the buttons
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    QApplication::setFont(previous);
}
