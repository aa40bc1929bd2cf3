/*
 * Edits the picture's border: on or off, width and colour. The width edit is the hub: slider and
 * up-down only write its text, and OnWidthText stores the number in the record, moves both to
 * match and repaints. Widths are whole tenths of a millimetre from 0 to 200, shown as 0.0 to 20.0.
 * The preview draws the border along the fitted rectangle or, for a cut-out picture, along its
 * shape.
 */
#include "image/dialogs/DibStyle.h"

#include "image/DIB.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Pen.h"
#include "records/ImageEffect.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxWidth = 200;
constexpr int kDefaultWidth = 10; // 1.0 mm
// Shown and hidden together with the border. The check box 1184 is left out, as it must stay
// visible to switch the border on again.
constexpr int kBorderControls[] = {1094, 1095, 1196, 1199, 1193, 1203, 1521};

QString WidthText(int tenths)
{
    return QString::asprintf("%.1f", tenths / 10.0);
}

} // namespace

CDibStyle::CDibStyle(QWidget* parent) : CDibPage(QStringLiteral(" 枠 "), parent)
{
    auto* grid = new QGridLayout(this);
    m_check = Make(1184, new QCheckBox(QStringLiteral("枠をつける(&F)"), this));
    grid->addWidget(m_check, 0, 0, 1, 2);
    grid->addWidget(Make(1094, new QLabel(QStringLiteral("色(&R)"), this)), 1, 0);
    m_color = Make(1095, new CColorButton(this));
    grid->addWidget(m_color, 1, 1);
    auto* widthBox = Make(1193, new QGroupBox(QStringLiteral("太さ(&W)"), this));
    auto* row = new QHBoxLayout(widthBox);
    m_slider = MakeSlider(1521, 0, kMaxWidth, 50);
    m_edit = MakeEdit(1196);
    // The edit has to exist before the up-down, which takes it as its buddy.
    m_spin = MakeSpin(1199, 0, kMaxWidth, m_edit);
    row->addWidget(m_slider);
    row->addWidget(m_edit);
    row->addWidget(m_spin);
    row->addWidget(Make(1203, new QLabel(QStringLiteral("mm"), this)));
    grid->addWidget(widthBox, 2, 0, 1, 2);
    grid->addWidget(MakePreview(QSize(220, 220)), 0, 2, 4, 1);
    grid->setRowStretch(3, 1);
    connect(m_check, &QCheckBox::clicked, this, &CDibStyle::OnBorderCheck);
    connect(m_edit, &QLineEdit::textChanged, this, &CDibStyle::OnWidthText);
    connect(m_spin, &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool* refuse) { OnWidthSpin(delta, refuse); });
    connect(m_slider, &CSliderCtrl::scrolled, this, &CDibStyle::OnWidthScroll);
    connect(m_color, &QPushButton::clicked, this, &CDibStyle::OnColorButton);
}

// Cuts off anything below a tenth: "1.27" gives 12. Empty or unreadable text gives 0, which passes
// as a valid width.
int CDibStyle::TypedWidth() const
{
    return static_cast<int>(std::atof(m_edit->text().toStdString().c_str()) * 10.0);
}

bool CDibStyle::OnInitDialog()
{
    m_color->SetColor(m_pEffect->borderColor);
    m_check->setChecked(m_pEffect->borderOn != 0);
    const int width = std::max(0, m_pEffect->borderWidth);
    {
        // Blocked so that filling the edit does not run OnWidthText as if the user had typed.
        const QSignalBlocker blocker(m_edit);
        m_edit->setText(WidthText(width));
    }
    m_spin->SetPos(width);
    m_slider->SetPos(width);
    ShowBorderControls();
    return true;
}

// Goes by the record and not by the check box, so borderOn must be up to date before the call.
void CDibStyle::ShowBorderControls()
{
    for (int id : kBorderControls) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(m_pEffect->borderOn != 0);
    }
}

void CDibStyle::OnBorderCheck()
{
    if (!isVisible())
        return;
    m_pEffect->borderOn = m_check->isChecked() ? 1 : 0;
    // A border switched on at no width would be a hairline nobody sees: it starts at its default.
    if (m_pEffect->borderOn && m_pEffect->borderWidth <= 0)
        m_edit->setText(WidthText(kDefaultWidth));
    ShowBorderControls();
    RefreshPreview();
}

void CDibStyle::OnWidthText()
{
    if (!isVisible())
        return;
    const int value = TypedWidth();
    // A number out of range is not stored: the record keeps the last good width while the user
    // types, and OnKillActive reports what is left. An equal value, such as "1.0" made "1.00",
    // needs no repaint.
    if (value == m_pEffect->borderWidth || value < 0 || value > kMaxWidth)
        return;
    m_pEffect->borderWidth = value;
    m_spin->SetPos(value);
    m_slider->SetPos(value);
    RefreshPreview();
}

void CDibStyle::OnWidthSpin(int delta, bool* refuse)
{
    // The edit's change handler moves the up-down.
    *refuse = true;
    const int old = TypedWidth();
    const int value = std::clamp(old + delta, 0, kMaxWidth);
    // A result of 0 is written even when nothing changed, which turns an empty edit into "0.0".
    if (value != old || value == 0)
        m_edit->setText(WidthText(value));
}

void CDibStyle::OnWidthScroll()
{
    const int position = std::clamp(m_slider->GetPos(), 0, kMaxWidth);
    // Compares text, not numbers: at position 15 an edit reading "1.55" becomes "1.5", though both
    // count as 15.
    if (m_edit->text() != WidthText(position))
        m_edit->setText(WidthText(position));
}

void CDibStyle::OnColorButton()
{
    if (!isVisible() || !m_color->Pick())
        return;
    m_pEffect->borderColor = m_color->GetColor();
    RefreshPreview();
}

bool CDibStyle::OnKillActive()
{
    const int width = TypedWidth();
    // Checks the typed text, since the record never receives an out-of-range width from it: "25"
    // reads as 250 and is refused. With the border off the width does not matter and the page may
    // be left.
    if (m_pEffect->borderOn && (width < 0 || width > kMaxWidth)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("太さは0.0～20.0の間で指定してください。"));
        return false;
    }
    return true;
}

void CDibStyle::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pDib || !m_pEffect)
        return;
    const RECT fitted = FitInto(area, m_pDib->m_width, m_pDib->m_height);
    if (m_pEffect->clipShape != 0) {
        DrawInShape(dc, fitted);
        return;
    }
    m_pDib->Draw(dc, fitted, false, false);
    if (!m_pEffect->borderOn)
        return;
    // The preview uses one pixel for each full millimetre: a width of 25 tenths gives a pen of 2.
    const platform::Pen oldPen =
        dc.SelectObject(platform::Pen(PS_SOLID, m_pEffect->borderWidth / 10, m_pEffect->borderColor));
    // The null brush leaves the rectangle unfilled; a filled one would cover the picture just
    // drawn.
    const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
    dc.Rectangle(fitted);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CDibStyle::DrawInShape(platform::DeviceContext& dc, const RECT& fitted)
{
    // A cut-out picture shows, and is bordered, along its shape, as on the page.
    IMAGE_EFFECT shown = *m_pEffect;
    shown.transparentOn = 0;
    m_pDib->DrawEx(dc, fitted, &shown, 0, 0, false, false, false, 0, false, false);
    if (!shown.borderOn)
        return;
    // Reduced only after DrawEx has had the full record, and by the same tenth as the pen in
    // DrawPreview.
    shown.borderWidth /= 10;
    m_pDib->DrawBorder(dc, fitted, shown, 0, 0);
}
