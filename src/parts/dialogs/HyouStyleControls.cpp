/*
 * Builds the fill, frame and rule groups over the matching members of one HYOU_INFO and passes
 * Load, width check and Store on to them. The record must outlive this object, as the groups keep
 * pointers into it.
 */
#include "parts/dialogs/HyouStyleControls.h"

#include "parts/dialogs/HyouFillGroup.h"
#include "parts/dialogs/HyouLineGroup.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>

namespace {

// The grid installs itself as the group box's layout, so its parentWidget() is that box; the
// constructor uses this to parent the controls.
QGridLayout* AddGroup(QBoxLayout* layout, const QString& caption, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    layout->addWidget(group);
    return new QGridLayout(group);
}

} // namespace

HyouStyleControls::HyouStyleControls(HYOU_INFO* record, QBoxLayout* layout, QWidget* parent) : QObject(parent)
{
    QGridLayout* cell = AddGroup(layout, QStringLiteral("セル"), parent);
    m_fill = new HyouFillGroup(&record->fill, cell, 0, cell->parentWidget());
    QGridLayout* frame = AddGroup(layout, QStringLiteral("外枠"), parent);
    m_frame = new HyouLineGroup(&record->frame, frame, 0, frame->parentWidget());
    QGridLayout* rule = AddGroup(layout, QStringLiteral("罫線"), parent);
    m_rule = new HyouLineGroup(&record->rule, rule, 0, rule->parentWidget());
}

void HyouStyleControls::Load()
{
    m_fill->Load();
    m_frame->Load();
    m_rule->Load();
}

bool HyouStyleControls::CheckWidths(QWidget* parent) const
{
    // Both lines go into one call, so at most one message is shown.
    return HyouLineGroup::CheckWidths({m_frame, m_rule}, parent);
}

void HyouStyleControls::Store(bool keepMixedFill) const
{
    m_fill->Store(keepMixedFill);
    m_frame->Store();
    m_rule->Store();
}
