/*
 * A text-fill page bound to the style's faceFill; leaving it checks the picture first, and a
 * failed check keeps the base class's OnKillActive from running.
 */
#include "ui/FontColorPage.h"

namespace {

FillPanelOptions ColorOptions()
{
    FillPanelOptions options;
    options.solidColorLabel = "文字色(&C)";
    return options;
}

} // namespace

CFontColorPage::CFontColorPage(QWidget* parent)
    : CTextFillPage(QStringLiteral(" 文字色 "), &TEXT_STYLE::faceFill, ColorOptions(), parent)
{
}

bool CFontColorPage::Validate()
{
    return CheckImage();
}

bool CFontColorPage::OnKillActive()
{
    return Validate() && CTextFillPage::OnKillActive();
}

void CFontColorPage::StoreMode()
{
    // Kinds 1 to 4 stay; 0, for example, becomes 1.
    if (Fill().kind < 1 || Fill().kind > 4)
        Fill().kind = 1;
}
