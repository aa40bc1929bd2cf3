// The figure sheet of a rounded rectangle on a real X server, fill page in gradient mode: grabbed from
// the screen, the style cells in distinct colours with a black frame on the current one, and every
// text in a Japanese face.
#include "parts/KxFigParts.h"
#include "render/GradientPresets.h"
#include "ui/FigureSheet.h"
#include "ui/FillStylePanel.h"
#include "support/ScreenChecks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <set>

namespace {

// A two-colour gradient of the preset in cell, red to blue.
void UseGradientOfCell(FILL_STYLE& fill, int cell)
{
    const GradientPreset& preset = *GradientPresetAt(cell);
    fill.kind = 3;
    fill.gradientKind = preset.kind;
    fill.gradientAngle = preset.angle;
    fill.gradientCenter = DPoint{static_cast<double>(preset.centerX), static_cast<double>(preset.centerY)};
    const WORD words[5] = {preset.flags, preset.paramA, preset.paramB, preset.reserved, preset.paramC};
    std::copy(words, words + 5, fill.gradientExParam);
    fill.stopCount = 2;
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = fill.color = RGB(255, 0, 0);
    fill.stopColors[1] = fill.hatchColor = RGB(0, 0, 255);
    fill.repeatCount = 1;
}

} // namespace

TEST(FigureSheetOnScreen, GradientPageOfARoundedRectangle)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    const xvfbtest::JapaneseInterfaceFont font;
    CKxFigParts part;
    const DPoint corners[2] = {{0, 0}, {400, 200}};
    part.SetStoredPoints(corners, 2);
    part.RecalcRotated();
    part.SetShapeKind(KXFIG_ROUNDRECT);
    CFigureSheet sheet(QStringLiteral("四角形"));
    sheet.m_nTypeMask = FIGTYPE_ROUNDRECT;
    sheet.m_line.kind = 1;
    sheet.m_line.width = 5;
    constexpr int kCell = 3;
    UseGradientOfCell(sheet.m_fill, kCell);
    sheet.m_shape.vertexCount = 5;
    sheet.m_dHalfWidth = 200;
    sheet.m_dHalfHeight = 100;
    sheet.SetTemplatePart(&part);
    sheet.AddPagesForMask(true, false);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(1));
    xvfbtest::WaitForExposure(&sheet);
    const QImage shot =
        sheet.screen()->grabWindow(sheet.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    shot.save(QDir::current().absoluteFilePath(QStringLiteral("figure-sheet.png")));

    const CFillStylePanel* panel = sheet.m_paintPage.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    const QPoint at = panel->mapTo(&sheet, QPoint(0, 0));
    std::set<QRgb> centres;
    int cellsShown = 0;
    for (int cell = 0; cell < kPresetCount; ++cell) {
        const QRect r = panel->CellRect(cell).translated(at);
        if (r.isEmpty() || !shot.rect().contains(r))
            continue;
        ++cellsShown;
        centres.insert(shot.pixel(r.center()));
    }
    ASSERT_GE(cellsShown, 6);
    // Each style draws its own picture of the two colours: their middles are not one colour.
    EXPECT_GE(centres.size(), 3u);
    EXPECT_EQ(panel->CurrentCell(), kCell);
    const QRect frame = panel->CellRect(kCell).translated(at).adjusted(-2, -2, 2, 2);
    ASSERT_TRUE(shot.rect().contains(frame));
    bool black = false;
    for (int dx = 0; dx <= 2; ++dx)
        black = black || qGray(shot.pixel(frame.left() + dx, frame.center().y())) < 40;
    EXPECT_TRUE(black);

    int texts = 0;
    const QStringList problems = xvfbtest::CheckWidgetTexts(sheet, true, &texts);
    EXPECT_GE(texts, 8);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
