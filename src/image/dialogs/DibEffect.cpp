/*
 * Connects sliders, a check box and linked edit, spin and slider rows to two records that the
 * caller owns and must set before OnInitDialog runs. OnInitDialog copies the records into the
 * controls with the edits' signals blocked. After that each handler writes its change straight
 * into the record, so no separate step stores the page. An offset can arrive from the edit or from
 * the slider, and the handler for one brings the other into line. Arrays indexed by axis, 0 for
 * horizontal and 1 for vertical, let both offset rows share one set of handlers.
 */
#include "image/dialogs/DibEffect.h"

#include "calendar/PondrelPhotoParts.h"
#include "ui/ColorButton.h"
#include "ui/DataExchange.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Record units per slider step. Positions 0 to 9 give transparencies 0 to 99, and a stored 50
// shows at position 4 because the division drops the remainder.
constexpr int kTransparencyStep = 11;
// Positions 0 to 10 give softness values 0 to 40.
constexpr int kSoftnessStep = 4;
// Offsets run from -50 to 50 percent; sliders, spins and the check of typed text share this bound.
constexpr int kLimit = 50;

} // namespace

CDibEffect::CDibEffect(QWidget* parent) : CDibPage(QStringLiteral("効果"), parent)
{
    auto* grid = new QGridLayout(this);
    auto* partBox = new QGroupBox(this);
    auto* partGrid = new QGridLayout(partBox);
    partGrid->addWidget(new QLabel(QStringLiteral("透過(&T)"), partBox), 0, 0);
    partGrid->addWidget(new QLabel(QStringLiteral("無"), partBox), 0, 1);
    m_transparency = MakeSlider(1035, 0, 9, 1, 1);
    partGrid->addWidget(m_transparency, 0, 2);
    partGrid->addWidget(new QLabel(QStringLiteral("最大"), partBox), 0, 3);
    partGrid->addWidget(new QLabel(QStringLiteral("ボカシ(&E)"), partBox), 1, 0);
    partGrid->addWidget(new QLabel(QStringLiteral("弱"), partBox), 1, 1);
    m_softness = MakeSlider(1036, 0, 10, 1, 1);
    partGrid->addWidget(m_softness, 1, 2);
    partGrid->addWidget(new QLabel(QStringLiteral("強"), partBox), 1, 3);
    grid->addWidget(partBox, 0, 0);
    connect(m_transparency, &CSliderCtrl::scrolled, this, &CDibEffect::OnPartScroll);
    connect(m_softness, &CSliderCtrl::scrolled, this, &CDibEffect::OnPartScroll);

    auto* shadowBox = new QGroupBox(this);
    auto* shadowGrid = new QGridLayout(shadowBox);
    m_shadowCheck = Make(1718, new QCheckBox(QStringLiteral("影をつける(&S)"), shadowBox));
    shadowGrid->addWidget(m_shadowCheck, 0, 0, 1, 2);
    connect(m_shadowCheck, &QCheckBox::clicked, this, &CDibEffect::OnShadowCheck);
    shadowGrid->addWidget(Make(1720, new QLabel(QStringLiteral("色(&R)"), shadowBox)), 1, 0);
    m_color = Make(1719, new CColorButton(shadowBox));
    m_color->setText(QStringLiteral("色付ボタン"));
    shadowGrid->addWidget(m_color, 1, 1);
    connect(m_color, &QPushButton::clicked, this, &CDibEffect::OnColorButton);
    // Control ids by axis. The edit ids must match those in DoDataExchange, and the ids of both
    // rows must also stand in kShadowControls, or a control would stay visible when the shadow is
    // off.
    const int labels[2] = {1819, 1820};
    const char* names[2] = {"水平(&H)", "垂直(&V)"};
    const int sliders[2] = {1637, 1638};
    const int edits[2] = {1642, 1478};
    const int spins[2] = {1643, 1485};
    const int units[2] = {1821, 1822};
    for (int axis = 0; axis < 2; ++axis) {
        shadowGrid->addWidget(Make(labels[axis], new QLabel(QString::fromUtf8(names[axis]), shadowBox)),
                              2 + axis, 0);
        m_offsetSliders[axis] = MakeSlider(sliders[axis], -kLimit, kLimit, 10);
        shadowGrid->addWidget(m_offsetSliders[axis], 2 + axis, 1);
        m_offsetEdits[axis] = MakeEdit(edits[axis]);
        shadowGrid->addWidget(m_offsetEdits[axis], 2 + axis, 2);
        m_offsetSpins[axis] = MakeSpin(spins[axis], -kLimit, kLimit, m_offsetEdits[axis]);
        m_offsetSpins[axis]->SetBuddy(m_offsetEdits[axis], true);
        shadowGrid->addWidget(m_offsetSpins[axis], 2 + axis, 3);
        shadowGrid->addWidget(Make(units[axis], new QLabel(QStringLiteral("%"), shadowBox)), 2 + axis, 4);
        connect(m_offsetEdits[axis], &QLineEdit::textChanged, this, [this, axis] { OnOffsetText(axis); });
        connect(m_offsetSliders[axis], &CSliderCtrl::scrolled, this, [this, axis] { OnOffsetScroll(axis); });
    }
    grid->addWidget(shadowBox, 1, 0);
    // The template's preview frame and its group stay hidden: this page shows no preview.
    auto* previewGroup = new QGroupBox(QStringLiteral("プレビュー"), this);
    previewGroup->setVisible(false);
    MakePreview(QSize(1, 1))->setVisible(false);
    grid->setRowStretch(2, 1);
}

// Returns a reference, so the same call reads the offset when the page opens and stores it in the
// handlers. Axis values other than 0 select the vertical offset.
std::int32_t& CDibEffect::Offset(int axis)
{
    return axis == 0 ? m_pShadow->offsetX : m_pShadow->offsetY;
}

void CDibEffect::DoDataExchange(CDataExchange& dx)
{
    dx.Check(1718, m_bShadow);
    dx.Text(1642, m_strOffsetX);
    dx.Text(1478, m_strOffsetY);
}

bool CDibEffect::OnInitDialog()
{
    // Integer division rounds down to the nearest slider step; the record itself is not changed
    // here.
    m_transparency->SetPos(m_pValues->transparency / kTransparencyStep);
    m_softness->SetPos(m_pValues->softness / kSoftnessStep);
    m_shadowColor = m_pShadow->color;
    m_color->SetColor(m_shadowColor);
    m_bShadow = m_pShadow->on ? 1 : 0;
    for (int axis = 0; axis < 2; ++axis) {
        m_offsetSliders[axis]->SetPos(Offset(axis));
        // Setting the spin can change the text of the edit it is tied to. The blocker, renewed for
        // each axis, keeps that from running OnOffsetText while the page is still loading.
        const QSignalBlocker blocker(m_offsetEdits[axis]);
        m_offsetSpins[axis]->SetPos(Offset(axis));
    }
    m_strOffsetX = QString::number(m_pShadow->offsetX);
    m_strOffsetY = QString::number(m_pShadow->offsetY);
    ShowShadowControls();
    // These blockers last until the function returns, so the texts written by UpdateData do not
    // come back through OnOffsetText. The members must be filled before that call, since it copies
    // them into the controls.
    const QSignalBlocker x(m_offsetEdits[0]);
    const QSignalBlocker y(m_offsetEdits[1]);
    UpdateData(false);
    return true;
}

void CDibEffect::ShowShadowControls()
{
    // The list holds the colour label and button and five controls for each axis. The check box is
    // left out, so the shadow can be switched on again.
    for (int id : kShadowControls) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(m_bShadow != 0);
    }
}

void CDibEffect::OnShadowCheck()
{
    // Reads the check box into m_bShadow first, because both the visibility and the stored flag
    // are taken from that member.
    UpdateData(true);
    ShowShadowControls();
    m_pShadow->on = m_bShadow;
}

void CDibEffect::OnOffsetText(int axis)
{
    if (!IsInitialised() || !isVisible())
        return;
    QString& text = axis == 0 ? m_strOffsetX : m_strOffsetY;
    // Read before UpdateData(true), which overwrites this same member with the new text.
    const int old = text.toInt();
    UpdateData(true);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is no number or lies beyond the limit leaves slider and record as they were.
    // Typing 12 and then a further 3 gives 123, which is refused, and the record keeps 12.
    if (!ok || value < -kLimit || value > kLimit)
        return;
    m_offsetSliders[axis]->SetPos(value);
    if (value != old)
        Offset(axis) = value;
}

void CDibEffect::OnPartScroll()
{
    // Either slider brings both here, so both fields are rewritten from the positions. Position 3
    // stores a transparency of 33, and position 3 on the other slider a softness of 12.
    m_pValues->transparency = m_transparency->GetPos() * kTransparencyStep;
    m_pValues->softness = m_softness->GetPos() * kSoftnessStep;
}

void CDibEffect::OnOffsetScroll(int axis)
{
    const int position = m_offsetSliders[axis]->GetPos();
    // Slider and edit already agree, so there is nothing to pass on; this also ends the exchange
    // between the two handlers.
    if (position == m_offsetEdits[axis]->text().toInt())
        return;
    m_offsetSpins[axis]->SetPos(position);
    (axis == 0 ? m_strOffsetX : m_strOffsetY) = QString::number(position);
    Offset(axis) = position;
    UpdateData(false);
}

void CDibEffect::OnColorButton()
{
    if (!isVisible() || !m_color->Pick())
        return;
    m_shadowColor = m_color->GetColor();
    m_pShadow->color = m_shadowColor;
}
