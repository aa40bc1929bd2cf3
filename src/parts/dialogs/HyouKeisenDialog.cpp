/*
 * Edits a single LINE_STYLE, m_line, through one line group that holds a pointer to it. Defaults
 * go in at construction, the caller may overwrite them, and the first show loads them into the
 * controls. OK stores kind and width after the width check.
 */
#include "parts/dialogs/HyouKeisenDialog.h"

#include "parts/dialogs/HyouLineGroup.h"
#include "render/KxFDC.h"
#include "ui/AppHelp.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

CHyouKeisenDialog::CHyouKeisenDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("罫線の設定"));
    SetDefaultStyles(&m_line, nullptr, nullptr);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_group = new HyouLineGroup(&m_line, grid, 0, this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    m_buttons->addButton(AppHelp::MakeHelpButton(this), QDialogButtonBox::HelpRole);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CHyouKeisenDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CHyouKeisenDialog::reject);
}

void CHyouKeisenDialog::showEvent(QShowEvent* event)
{
    // Typed values survive hiding and showing again because the record is loaded once.
    if (!m_bLoaded) {
        m_bLoaded = true;
        m_group->Load();
    }
    QDialog::showEvent(event);
}

void CHyouKeisenDialog::accept()
{
    // The check has to come first, since Store writes the number it reads without testing its
    // range.
    if (!HyouLineGroup::CheckWidths({m_group}, this))
        return;
    m_group->Store();
    QDialog::accept();
}
