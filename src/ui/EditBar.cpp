/*
 * Describes the figure bar in three constant tables and hands them to the base class. The template
 * creates the controls, the layout gives each its final rectangle and the button table gives the
 * buttons their pictures. Rows belong together by control id, so a new button needs a row in all
 * three tables and a separator in the first two.
 */
#include "ui/EditBar.h"

#include "ui/AppResources.h"
#include "ui/ToolButton.h"

namespace {

using Control = CToolButtonBar::TemplateControl;

// The template before the layout: controls in one column at the positions the layout table then
// confirms or adjusts.
constexpr Control kTemplate[] = {
    {32803, Control::kButton, 7, 10, 78, 26},   {1751, Control::kSeparator, 7, 40, 80, 2},
    {32806, Control::kButton, 7, 44, 78, 26},   {32814, Control::kButton, 7, 71, 78, 26},
    {32807, Control::kButton, 7, 98, 78, 26},   {32809, Control::kButton, 7, 125, 78, 26},
    {32810, Control::kButton, 7, 152, 78, 26},  {32811, Control::kButton, 7, 179, 78, 26},
    {1755, Control::kSeparator, 7, 209, 80, 2}, {33228, Control::kButton, 7, 213, 78, 26},
    {1756, Control::kSeparator, 7, 243, 80, 2}, {32994, Control::kButton, 7, 247, 78, 26},
};

// Shifts the template's places slightly: button 32806 goes from (7, 44) at 78 by 26 to (8, 46) at
// 77 by 25.
constexpr CToolButtonBar::LayoutRow kLayout[] = {
    {32803, 8, 12, 77, 25},  {1751, 8, 41, 79, 2},    {32806, 8, 46, 77, 25},  {32814, 8, 73, 77, 25},
    {32807, 8, 100, 77, 25}, {32809, 8, 127, 77, 25}, {32810, 8, 154, 77, 25}, {32811, 8, 181, 77, 25},
    {1755, 8, 210, 79, 2},   {33228, 8, 215, 77, 25}, {1756, 8, 244, 79, 2},   {32994, 8, 249, 77, 25},
};

// Each button takes five consecutive picture ids, and 829 is the same in every row. The separators
// 1751, 1755 and 1756 have no row here.
constexpr CToolButtonBar::ButtonRow kButtons[] = {
    {32803, {830, 831, 832, 833, 834}, 829}, {32806, {835, 836, 837, 838, 839}, 829},
    {32814, {840, 841, 842, 843, 844}, 829}, {32807, {845, 846, 847, 848, 849}, 829},
    {32809, {850, 851, 852, 853, 854}, 829}, {32810, {855, 856, 857, 858, 859}, 829},
    {32811, {860, 861, 862, 863, 864}, 829}, {33228, {865, 866, 867, 868, 869}, 829},
    {32994, {870, 871, 872, 873, 874}, 829},
};

} // namespace

CEditBar::CEditBar(QWidget* parent) : CToolButtonBar(parent)
{
    setWindowTitle(LoadResString(32944));
}

void CEditBar::Create()
{
    CToolButtonBar::Create(kTemplate);
}

void CEditBar::SetupBar()
{
    SetupButtons(kLayout, kButtons, 77, 25);
    // Tips are looked up by the command id that a button carries in its controlId property.
    for (CToolButton* button : Buttons())
        button->setToolTip(CommandTip(button->property("controlId").toInt()));
}

std::span<const CToolButtonBar::LayoutRow> CEditBar::Layout()
{
    return kLayout;
}

std::span<const CToolButtonBar::ButtonRow> CEditBar::ButtonTable()
{
    return kButtons;
}
