/*
 * Builds the text decoration bar from fixed tables and shows the current font, size and text
 * colour on it. The control ids tie everything together: kTemplate names the controls to make,
 * kLayout places them, and kButtons gives the plain buttons their pictures. SetupBar looks the
 * controls up by id, so they must exist by then; it keeps pointers to the combo boxes and colour
 * buttons. The Show methods write through those pointers and skip a control that was not found.
 */
#include "ui/DecoBar.h"

#include "ui/AppResources.h"
#include "ui/ColorToolButton.h"
#include "ui/DropDownComboBox.h"
#include "ui/FontComboBox.h"
#include "ui/FontSizeCombo.h"
#include "ui/ToolButton.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace {

using Control = CToolButtonBar::TemplateControl;

constexpr int kButtonY = 6;
constexpr int kSeparatorY = 5;

// Has the same 34 ids in the same order as kLayout: 2 combo boxes, 3 colour buttons, 20 plain
// buttons and 9 separators. A control added here needs a row there as well, and a plain button
// also one in kButtons.
constexpr Control kTemplate[] = {
    {1000, Control::kFontComboBox, 10, 6, 140, 22},
    {1001, Control::kComboBox, 156, 6, 54, 22},
    {1002, Control::kColorButton, 216, 6, 25, 24},
    {1751, Control::kSeparator, 246, kSeparatorY, 2, 25},
    {1007, Control::kColorButton, 250, 6, 25, 24},
    {1003, Control::kColorButton, 278, 6, 25, 24},
    {1752, Control::kSeparator, 306, kSeparatorY, 2, 25},
    {32828, Control::kButton, 310, 6, 25, 24},
    {32880, Control::kButton, 338, 6, 25, 24},
    {32881, Control::kButton, 366, 6, 25, 24},
    {32882, Control::kButton, 394, 6, 25, 24},
    {1753, Control::kSeparator, 422, kSeparatorY, 2, 25},
    {32867, Control::kButton, 426, 6, 25, 24},
    {32868, Control::kButton, 454, 6, 25, 24},
    {32869, Control::kButton, 482, 6, 25, 24},
    {32870, Control::kButton, 510, 6, 25, 24},
    {1754, Control::kSeparator, 538, kSeparatorY, 2, 25},
    {32844, Control::kButton, 542, 6, 25, 24},
    {32845, Control::kButton, 570, 6, 25, 24},
    {1755, Control::kSeparator, 598, kSeparatorY, 2, 25},
    {32853, Control::kButton, 602, 6, 25, 24},
    {32854, Control::kButton, 630, 6, 25, 24},
    {1756, Control::kSeparator, 658, kSeparatorY, 2, 25},
    {32861, Control::kButton, 662, 6, 25, 24},
    {32862, Control::kButton, 690, 6, 25, 24},
    {1757, Control::kSeparator, 718, kSeparatorY, 2, 25},
    {32859, Control::kButton, 722, 6, 25, 24},
    {32860, Control::kButton, 750, 6, 25, 24},
    {1758, Control::kSeparator, 778, kSeparatorY, 2, 25},
    {32790, Control::kButton, 782, 6, 25, 24},
    {32877, Control::kButton, 810, 6, 25, 24},
    {32878, Control::kButton, 838, 6, 25, 24},
    {1759, Control::kSeparator, 866, kSeparatorY, 2, 25},
    {33232, Control::kButton, 870, 6, 25, 24},
};

// Buttons share one size and row, so only the id and x vary. Neighbours stand 28 apart, 25 for the
// button and 3 for the gap, as with 312 and 340.
constexpr CToolButtonBar::LayoutRow Button(int id, int x)
{
    return {id, x, kButtonY, 25, 24};
}
constexpr CToolButtonBar::LayoutRow Separator(int id, int x)
{
    return {id, x, -1, 2, 25};
}

// A separator comes 28 after the button before it and 4 before the next one: 280, 308, 312.
// Inserting a control means moving all those to its right.
constexpr CToolButtonBar::LayoutRow kLayout[] = {
    {1000, 12, 7, 144, 22}, {1001, 160, 7, 56, 22}, Button(1002, 220),    Separator(1751, 248),
    Button(1007, 252),      Button(1003, 280),      Separator(1752, 308), Button(32828, 312),
    Button(32880, 340),     Button(32881, 368),     Button(32882, 396),   Separator(1753, 424),
    Button(32867, 428),     Button(32868, 456),     Button(32869, 484),   Button(32870, 512),
    Separator(1754, 540),   Button(32844, 544),     Button(32845, 572),   Separator(1755, 600),
    Button(32853, 604),     Button(32854, 632),     Separator(1756, 660), Button(32861, 664),
    Button(32862, 692),     Separator(1757, 720),   Button(32859, 724),   Button(32860, 752),
    Separator(1758, 780),   Button(32790, 784),     Button(32877, 812),   Button(32878, 840),
    Separator(1759, 868),   Button(33232, 872),
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kLayout) == 34);

// Has no rows for the three colour buttons, which get their pictures from SetupColorButton.
constexpr CToolButtonBar::ButtonRow kButtons[] = {
    {32828, {3177, 3178, 3179, 3180, 3181}, 3176}, {32880, {3182, 3183, 3184, 3185, 3186}, 3176},
    {32881, {3197, 3198, 3199, 3200, 3201}, 3176}, {32882, {3202, 3203, 3204, 3205, 3206}, 3176},
    {32867, {3207, 3208, 3209, 3210, 3211}, 3176}, {32868, {3212, 3213, 3214, 3215, 3216}, 3176},
    {32869, {3217, 3218, 3219, 3220, 3221}, 3176}, {32870, {3222, 3223, 3224, 3225, 3226}, 3176},
    {32844, {3111, 3112, 3113, 3114, 3115}, 3000}, {32845, {3116, 3117, 3118, 3119, 3120}, 3000},
    {32853, {3141, 3142, 3143, 3144, 3145}, 3000}, {32854, {3146, 3147, 3148, 3149, 3150}, 3000},
    {32861, {3151, 3152, 3153, 3154, 3155}, 3000}, {32862, {3156, 3157, 3158, 3159, 3160}, 3000},
    {32859, {3161, 3162, 3163, 3164, 3165}, 3000}, {32860, {3166, 3167, 3168, 3169, 3170}, 3000},
    {32790, {3086, 3087, 3088, 3089, 3090}, 3000}, {32877, {3091, 3092, 3093, 3094, 3095}, 3000},
    {32878, {3096, 3097, 3098, 3099, 3100}, 3000}, {33232, {3101, 3102, 3103, 3104, 3105}, 3000},
};
static_assert(std::size(kButtons) == 20);

// The colour bar over a colour button's picture (left 3, top 14, right 22, bottom 20).
const QRect kColorBar(3, 14, 19, 6);

} // namespace

CDecoBar::CDecoBar(QWidget* parent) : CToolButtonBar(parent)
{
    setWindowTitle(LoadResString(32943));
}

void CDecoBar::Create()
{
    CToolButtonBar::Create(kTemplate);
}

QWidget* CDecoBar::CreateControl(const TemplateControl& control)
{
    // The font box is told by its kind, but the size box by its id, as its template kind is the
    // general combo box. The rest is left to the base.
    if (control.kind == TemplateControl::kFontComboBox)
        return new CFontComboBox(this);
    if (control.id == kSizeComboId) {
        auto* combo = new CDropDownComboBox(this);
        // Editable, so that a size outside the list can be typed; NoInsert keeps typed sizes from
        // being added to the list.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    return CToolButtonBar::CreateControl(control);
}

void CDecoBar::SetupColorButton(int id, int firstPicture)
{
    auto* button = qobject_cast<CColorToolButton*>(GetControl(id));
    if (!button)
        return;
    // The five pictures have consecutive ids: 3342 stands for 3342 to 3346, which is why the next
    // button's start at 3347.
    const int pictures[5] = {firstPicture, firstPicture + 1, firstPicture + 2, firstPicture + 3,
                             firstPicture + 4};
    button->SetPictures(LoadPictures(pictures, QSize(25, 24), devicePixelRatioF()));
    button->SetColorBar(kColorBar);
    button->setToolTip(CommandTip(id));
}

void CDecoBar::SetupBar()
{
    // The cast gives null for a missing control or one of another type, and the code that uses
    // these pointers tests for it.
    m_fontCombo = qobject_cast<CFontComboBox*>(GetControl(kFontComboId));
    m_sizeCombo = qobject_cast<QComboBox*>(GetControl(kSizeComboId));
    if (m_fontCombo) {
        m_fontCombo->SetDroppedWidth(280);
        m_fontCombo->SetItemHeight(24);
    }
    SetupColorButton(kTextColorId, 3342);
    SetupColorButton(kLineColorId, 3347);
    SetupColorButton(kFillColorId, 3352);
    m_textColor = GetColorButton(kTextColorId);
    m_lineColor = GetColorButton(kLineColorId);
    m_fillColor = GetColorButton(kFillColorId);
    if (m_fontCombo) {
        m_fontCombo->EnumFonts();
        m_fontCombo->FillFonts(std::nullopt, CFontComboBox::kAllFaces, nullptr);
    }
    FillFontSizeCombo(m_sizeCombo);
    // The layout covers the whole bar, the button table only the plain buttons. The size matches
    // the 25 x 24 of the rows.
    SetupButtons(kLayout, kButtons, 25, 24);
    // Each button carries its id in the dynamic property "controlId". A button without it would
    // ask for the tip of command 0.
    for (CToolButton* button : Buttons())
        button->setToolTip(CommandTip(button->property("controlId").toInt()));
}

CColorToolButton* CDecoBar::GetColorButton(int id) const
{
    // Answers null for the id of another control, even one that exists on the bar.
    if (id != kTextColorId && id != kFillColorId && id != kLineColorId)
        return nullptr;
    return qobject_cast<CColorToolButton*>(GetControl(id));
}

void CDecoBar::ShowFace(std::string_view face, bool allEqual)
{
    if (!m_fontCombo)
        return;
    // An empty face or a mixed selection clears the box, so it never shows a font that holds for
    // only part of the text.
    m_fontCombo->setCurrentIndex(allEqual && !face.empty() ? m_fontCombo->FindFace(face) : -1);
}

void CDecoBar::ShowSizeText(const QString& text)
{
    if (!m_sizeCombo)
        return;
    if (text.isEmpty()) {
        m_sizeCombo->setCurrentIndex(-1);
        m_sizeCombo->setEditText(QString());
        return;
    }
    const int index = m_sizeCombo->findText(text);
    // A size that is not in the list gives index -1, which blanks the edit field. The text is
    // therefore set after the index; in the other order a typed size such as 10.3 would vanish.
    m_sizeCombo->setCurrentIndex(index);
    m_sizeCombo->setEditText(text);
}

void CDecoBar::ShowTextColor(COLORREF color)
{
    // A colour of -1 leaves the bar on the button unpainted.
    if (m_textColor)
        m_textColor->SetColor(color);
}

QString CDecoBar::FormatSizeText(int tenthsOfPoint)
{
    // Whole sizes get no decimal: 120 gives "12", while 105 gives "10.5".
    if (tenthsOfPoint % 10 == 0)
        return QString::number(tenthsOfPoint / 10);
    return QString::asprintf("%.1f", tenthsOfPoint / 10.0);
}

std::span<const CToolButtonBar::LayoutRow> CDecoBar::Layout()
{
    // The span points into a constant table, so it stays valid for as long as the program runs.
    return kLayout;
}

std::span<const CToolButtonBar::ButtonRow> CDecoBar::ButtonTable()
{
    return kButtons;
}
