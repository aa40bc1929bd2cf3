/*
 * Edits the fill, frame and rule of one HYOU_INFO through style controls that point straight at
 * m_info. The constructor puts defaults into m_info, the caller may change them, and the first
 * show loads the record into the controls. OK checks the widths before it stores; a picked colour
 * is in the record from the moment of the pick.
 */
#include "parts/dialogs/HyouCellDialog.h"

#include "parts/KxHyouParts.h"
#include "parts/dialogs/HyouStyleControls.h"
#include "ui/AppHelp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CHyouCellDialog::CHyouCellDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("罫線とセルの設定"));
    CKxHyouParts::GetDefaultInfo(&m_info);
    m_info.rows = 2;
    m_info.columns = 2;
    m_info.cellCount = 4;
    // The fill check starts indeterminate.
    m_info.fill.kind = kHyouMixedKind;
    auto* layout = new QVBoxLayout(this);
    m_styles = new HyouStyleControls(&m_info, layout, this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    m_buttons->addButton(AppHelp::MakeHelpButton(this), QDialogButtonBox::HelpRole);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CHyouCellDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CHyouCellDialog::reject);
}

void CHyouCellDialog::showEvent(QShowEvent* event)
{
    // A later show must not load again, as that would replace typed but unstored values with the
    // record's.
    if (!m_bLoaded) {
        m_bLoaded = true;
        m_styles->Load();
    }
    QDialog::showEvent(event);
}

void CHyouCellDialog::accept()
{
    if (!m_styles->CheckWidths(this))
        return;
    // With true, a fill check still indeterminate is written back as the mixed marker.
    m_styles->Store(true);
    QDialog::accept();
}
