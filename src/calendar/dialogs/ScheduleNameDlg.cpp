/*
 * Asks for one line of text and hands it over in m_strName; OK runs through accept(), which closes
 * the dialog only for a name that is not empty.
 */
#include "calendar/dialogs/ScheduleNameDlg.h"

#include "ui/DialogOpeners.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CScheduleNameDlg::CScheduleNameDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("スケジュール名入力"));
    auto* form = new QFormLayout(this);
    m_edit = new QLineEdit(this);
    form->addRow(QStringLiteral("スケジュール名(&N)"), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleNameDlg::reject);
}

void CScheduleNameDlg::accept()
{
    // Taken over before the check, so a refused OK leaves m_strName empty. Spaces alone count as a
    // name.
    m_strName = m_edit->text();
    if (m_strName.isEmpty()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("名前を入力して下さい。"));
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}
