/*
 * Edits the drop shadow in m_style: a check box switches it, and each axis has a slider, an edit
 * field and a spin button that show the same offset. A change in the text or the slider goes into
 * m_style first and then invalidates the preview, which is painted from that style. m_bWriting
 * marks values set by the code itself, so that the controls do not answer each other. The fill
 * controls come from the base page and are switched together with the offsets.
 */
#include "ui/FontShadowPage.h"

#include "ui/FontPreviewPane.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

constexpr int kLimit = 50;

} // namespace

CFontShadowPage::CFontShadowPage(QWidget* parent)
    : CTextFillPage(QStringLiteral(" 影 "), &TEXT_STYLE::shadowFill, FillPanelOptions(), parent)
{
    QGridLayout* grid = TopRow();
    m_check = new QCheckBox(QStringLiteral("付ける"), this);
    SetControlId(m_check, 1640);
    grid->addWidget(m_check, 0, 0, 1, 4);
    const int sliderIds[2] = {1637, 1638};
    const int editIds[2] = {1642, 1478};
    const int spinIds[2] = {1643, 1485};
    const char* names[2] = {"水平(&H)", "垂直(&V)"};
    for (int axis = 0; axis < 2; ++axis) {
        grid->addWidget(new QLabel(QString::fromUtf8(names[axis]), this), 1 + axis, 0);
        m_sliders[axis] = new QSlider(Qt::Horizontal, this);
        SetControlId(m_sliders[axis], sliderIds[axis]);
        m_sliders[axis]->setRange(-kLimit, kLimit);
        m_sliders[axis]->setTickInterval(10);
        grid->addWidget(m_sliders[axis], 1 + axis, 1);
        m_edits[axis] = new QLineEdit(QStringLiteral("0"), this);
        SetControlId(m_edits[axis], editIds[axis]);
        grid->addWidget(m_edits[axis], 1 + axis, 2);
        m_spins[axis] = new CSpinButtonCtrl(this);
        SetControlId(m_spins[axis], spinIds[axis]);
        m_spins[axis]->SetRange(-kLimit, kLimit);
        m_spins[axis]->SetBuddy(m_edits[axis], true);
        grid->addWidget(m_spins[axis], 1 + axis, 3);
        connect(m_edits[axis], &QLineEdit::textChanged, this, [this, axis] { OnOffsetText(axis); });
        connect(m_sliders[axis], &QSlider::valueChanged, this, [this, axis] { OnOffsetSlider(axis); });
    }
    connect(m_check, &QCheckBox::clicked, this, &CFontShadowPage::OnShadowCheck);
}

// Gives a reference into m_style, so the handlers can read and write either axis with the same
// code; 0 is horizontal, any other value vertical.
std::int16_t& CFontShadowPage::Offset(int axis)
{
    return axis == 0 ? m_style.shadowOffsetX : m_style.shadowOffsetY;
}

bool CFontShadowPage::OnInitDialog()
{
    CTextFillPage::OnInitDialog();
    m_bWriting = true;
    m_check->setChecked(m_style.shadowOn == 1);
    for (int axis = 0; axis < 2; ++axis)
        SetOffset(axis, Offset(axis));
    m_bWriting = false;
    EnableOffsets();
    return true;
}

// Changes the controls only; storing the offset in m_style is left to the caller. The earlier flag
// value is put back instead of false, because OnInitDialog calls this while it holds the flag
// itself.
void CFontShadowPage::SetOffset(int axis, int value)
{
    const bool writing = m_bWriting;
    m_bWriting = true;
    m_sliders[axis]->setValue(value);
    m_spins[axis]->SetPos(value);
    m_edits[axis]->setText(QString::number(value));
    m_bWriting = writing;
}

void CFontShadowPage::EnableOffsets()
{
    const bool on = m_style.shadowOn != 0;
    for (int axis = 0; axis < 2; ++axis) {
        m_sliders[axis]->setEnabled(on);
        m_edits[axis]->setEnabled(on);
        m_spins[axis]->setEnabled(on);
    }
    Panel()->SetOn(on);
}

void CFontShadowPage::OnShadowCheck()
{
    m_style.shadowOn = m_check->isChecked() ? 1 : 0;
    EnableOffsets();
    // Validate switches a shadow with two zero offsets off again, so a newly enabled one starts at
    // 7 and 7. If one axis is already set, both are left as they are.
    if (m_style.shadowOn && m_style.shadowOffsetX == 0 && m_style.shadowOffsetY == 0) {
        for (int axis = 0; axis < 2; ++axis) {
            Offset(axis) = kDefaultOffset;
            SetOffset(axis, kDefaultOffset);
        }
    }
    Preview()->Invalidate();
}

void CFontShadowPage::OnOffsetText(int axis)
{
    if (m_bWriting || !isVisible())
        return;
    bool ok = false;
    const int value = m_edits[axis]->text().toInt(&ok);
    // Unfinished or out-of-range text leaves the last good offset in place. Typing -20 into an
    // empty field passes "-" (ignored), then -2 and -20 (both stored).
    if (!ok || value < -kLimit || value > kLimit)
        return;
    // The slider follows the text under the flag, so OnOffsetSlider does not write back into the
    // field being typed in.
    m_bWriting = true;
    m_sliders[axis]->setValue(value);
    m_bWriting = false;
    if (value == Offset(axis))
        return;
    Offset(axis) = static_cast<std::int16_t>(value);
    Preview()->Invalidate();
}

void CFontShadowPage::OnOffsetSlider(int axis)
{
    if (m_bWriting)
        return;
    const int value = m_sliders[axis]->value();
    if (m_edits[axis]->text().toInt() == value)
        return;
    Offset(axis) = static_cast<std::int16_t>(value);
    SetOffset(axis, value);
    Preview()->Invalidate();
}

bool CFontShadowPage::Validate()
{
    if (m_style.shadowOn && m_style.shadowOffsetX == 0 && m_style.shadowOffsetY == 0) {
        m_style.shadowOn = 0;
        // setChecked does not emit clicked, so OnShadowCheck does not run and the dependent
        // controls are updated by hand.
        m_check->setChecked(false);
        EnableOffsets();
        return true;
    }
    if (!m_style.shadowOn)
        return true;
    return CheckImage();
}

// A refused check ends here, before the base page's own deactivation runs.
bool CFontShadowPage::OnKillActive()
{
    return Validate() && CTextFillPage::OnKillActive();
}
