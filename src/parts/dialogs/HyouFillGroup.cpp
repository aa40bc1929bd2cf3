/*
 * Keeps the fill check box, its colour button and a FILL_STYLE record in step through one state
 * number. Load derives the state from the record, a click changes it, and ShowState puts it on the
 * box and enables or disables the colour. Store turns the state back into a kind, so Load has to
 * run before it for the state to reflect the record.
 */
#include "parts/dialogs/HyouFillGroup.h"

#include "parts/HyouRecords.h"
#include "ui/ColorButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

HyouFillGroup::HyouFillGroup(FILL_STYLE* record, QGridLayout* grid, int row, QWidget* parent)
    : QObject(parent), m_record(record)
{
    m_check = new QCheckBox(QStringLiteral("セルを塗りつぶす"), parent);
    m_colorLabel = new QLabel(QStringLiteral("色"), parent);
    m_color = new CColorButton(parent);
    m_color->setFixedSize(40, 22);
    grid->addWidget(m_check, row, 0, 1, 5);
    grid->addWidget(m_colorLabel, row, 5);
    grid->addWidget(m_color, row, 6);
    connect(m_check, &QCheckBox::clicked, this, &HyouFillGroup::OnClicked);
    connect(m_color, &QPushButton::clicked, this, &HyouFillGroup::PickColor);
}

void HyouFillGroup::Load()
{
    // A non-zero kind other than the marker counts as checked, and Store writes it back as 1.
    m_nState = m_record->kind == kHyouMixedKind ? 2 : m_record->kind != 0 ? 1 : 0;
    // A mixed colour has no single value to show, so the button keeps the one it had.
    if (m_record->color != kHyouMixedColor)
        m_color->SetColor(m_record->color);
    ShowState();
}

void HyouFillGroup::ShowState()
{
    // Tristate is on just while the state is indeterminate. setCheckState does not emit clicked,
    // so calling this from OnClicked does not start another round.
    m_check->setTristate(m_nState == 2);
    m_check->setCheckState(m_nState == 2   ? Qt::PartiallyChecked
                           : m_nState == 1 ? Qt::Checked
                                           : Qt::Unchecked);
    UpdateEnabling();
}

void HyouFillGroup::OnClicked()
{
    // The negation of the state before the click: indeterminate and checked become unchecked.
    m_nState = m_nState == 0 ? 1 : 0;
    ShowState();
}

void HyouFillGroup::UpdateEnabling()
{
    m_colorLabel->setEnabled(m_nState != 0);
    m_color->setEnabled(m_nState != 0);
}

void HyouFillGroup::Store(bool keepMixed) const
{
    if (m_nState == 2) {
        if (keepMixed)
            m_record->kind = kHyouMixedKind;
        return;
    }
    m_record->kind = m_nState;
}

void HyouFillGroup::PickColor()
{
    if (m_color->Pick())
        m_record->color = m_color->GetColor();
}
