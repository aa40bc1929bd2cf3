// The text sheet on a real X server: "文字の設定" on a text, its font page grabbed from the screen, the
// preview in the text's colour, and every text in a Japanese face.
#include "platform/cp932/Cp932.h"
#include "support/RecordingAppServices.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"
#include "ui/FontStylePage.h"
#include "xvfb/ScreenChecks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <cstring>

TEST(TextSheetOnScreen, FontPageShowsTheTextInItsColourAndEveryTextInAJapaneseFace)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    const xvfbtest::JapaneseInterfaceFont font;
    QTemporaryDir work;
    RecordingAppServices services;
    services.workFolder = work.path().toStdString();
    CFontSheet sheet(CFontSheet::kCaptionText, nullptr, 1);
    sheet.m_strText = platform::FromUnicode(QStringLiteral("ペルノバ２の文字"));
    std::strcpy(sheet.m_style.faceName, "IPAGothic");
    sheet.m_style.size = 240;
    sheet.m_style.condensedRatio = 100;
    sheet.m_style.flattenedRatio = 100;
    sheet.m_style.faceFill.kind = 1;
    sheet.m_style.faceFill.color = RGB(200, 0, 0);
    sheet.m_frame.direction = 1;
    sheet.m_bNewPart = 1;
    sheet.show();
    xvfbtest::WaitForExposure(&sheet);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("文字の設定"));
    const QImage shot =
        sheet.screen()->grabWindow(sheet.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    shot.save(QDir::current().absoluteFilePath(QStringLiteral("text-sheet.png")));

    const CFontPreviewPane* pane = sheet.StylePage().Preview();
    const QRect preview = pane->PreviewRect().translated(pane->mapTo(&sheet, QPoint(0, 0)));
    int red = 0;
    for (int y = preview.top(); y <= preview.bottom(); ++y)
        for (int x = preview.left(); x <= preview.right(); ++x)
            red += qRed(shot.pixel(x, y)) > 150 && qGreen(shot.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(red, 100);

    int texts = 0;
    const QStringList problems = xvfbtest::CheckWidgetTexts(sheet, true, &texts);
    EXPECT_GE(texts, 15);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
