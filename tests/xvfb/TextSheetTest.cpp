// The text sheet on a real X server: "文字の設定" on a text, its font page grabbed from the screen, the
// preview in the text's colour, and every text in a Japanese face.
#include "platform/cp932/Cp932.h"
#include "support/RecordingAppServices.h"
#include "platform/fonts/FontconfigSource.h"
#include "text/FontList.h"
#include "ui/DialogIds.h"
#include "ui/FontComboBox.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"
#include "ui/FontStylePage.h"
#include "support/ScreenChecks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

TEST(TextSheetOnScreen, FontPageShowsTheTextInItsColourAndEveryTextInAJapaneseFace)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    const xvfbtest::JapaneseInterfaceFont font;
    QTemporaryDir work;
    RecordingAppServices services;
    services.workFolder = work.path().toStdString();
    // The system's faces as the application holds them; the text names its face by the family's
    // English name, which the list shows under its Japanese one.
    CFontList installed;
    installed.Enumerate(platform::SystemFontSource());
    services.installedFonts = &installed;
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
    int left = preview.right();
    int right = preview.left();
    for (int y = preview.top(); y <= preview.bottom(); ++y) {
        for (int x = preview.left(); x <= preview.right(); ++x) {
            if (qRed(shot.pixel(x, y)) <= 150 || qGreen(shot.pixel(x, y)) >= 60)
                continue;
            ++red;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(red, 100);
    // Fit mode lays the text across 1 / 1.2 of the preview's width.
    EXPECT_GT(right - left, preview.width() * 7 / 10);
    EXPECT_LT(right - left, preview.width() * 9 / 10);

    // The face box shows the text's face, and OK leaves its name as stored.
    const CFontComboBox* faces = sheet.StylePage().FaceCombo();
    ASSERT_GE(faces->currentIndex(), 0);
    const auto shownFace = faces->GetItemFaceName(faces->currentIndex());
    ASSERT_TRUE(shownFace.has_value());
    EXPECT_EQ(installed.Find(*shownFace), installed.Find("IPAGothic"));

    int texts = 0;
    const QStringList problems = xvfbtest::CheckWidgetTexts(sheet, true, &texts);
    EXPECT_GE(texts, 15);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    sheet.SendCommand(IDOK);
    EXPECT_STREQ(sheet.m_style.faceName, "IPAGothic");
    services.installedFonts = nullptr;
}
