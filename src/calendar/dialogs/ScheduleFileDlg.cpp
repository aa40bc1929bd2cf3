/*
 * Shows the schedule names in a list and keeps m_strName equal to the selected row while names are
 * added, copied or deleted. Fill() builds the rows at the first show from the names m_pSchedule
 * knows; from then on the list is the working record, because a name that was only added is kept
 * nowhere else. Add and Copy both end in AppendAndSelect(), and OnSelect() carries a changed row
 * to m_strName and the read-only name field. Rows hold Unicode and m_strName holds CP932, so names
 * are converted on the way in and out.
 */
#include "calendar/dialogs/ScheduleFileDlg.h"

#include "calendar/ScheduleDataArray.h"
#include "calendar/dialogs/ScheduleNameDlg.h"
#include "platform/cp932/Cp932.h"
#include "ui/DialogOpeners.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

CScheduleFileDlg::CScheduleFileDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ファイルの編集"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("スケジュール名(&N)"), this), 0, 0);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setReadOnly(true);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("スケジュール一覧(&L)"), this), 1, 0);
    m_list = new QListWidget(this);
    grid->addWidget(m_list, 2, 0, 4, 2);
    auto* add = new QPushButton(QStringLiteral("追加(&A)"), this);
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    auto* copy = new QPushButton(QStringLiteral("コピー(&C)"), this);
    grid->addWidget(add, 2, 2);
    grid->addWidget(m_delete, 3, 2);
    grid->addWidget(copy, 4, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    grid->addWidget(buttons, 0, 2, 2, 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleFileDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleFileDlg::reject);
    connect(add, &QPushButton::clicked, this, &CScheduleFileDlg::OnAdd);
    connect(copy, &QPushButton::clicked, this, &CScheduleFileDlg::OnCopy);
    connect(m_delete, &QPushButton::clicked, this, &CScheduleFileDlg::OnDelete);
    connect(m_list, &QListWidget::currentRowChanged, this, &CScheduleFileDlg::OnSelect);
}

void CScheduleFileDlg::showEvent(QShowEvent* event)
{
    // A second show must not fill again: rows added without a file would be lost.
    if (!m_bFilled)
        Fill();
    QDialog::showEvent(event);
}

void CScheduleFileDlg::Fill()
{
    m_bFilled = true;
    // Keeps OnSelect() from running, and m_strName from changing, while the rows are built; the
    // name field is therefore set by hand below.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    int selected = -1;
    if (m_pSchedule) {
        for (const std::string& name : m_pSchedule->Names()) {
            m_list->addItem(platform::ToUnicode(name));
            // The last of equal names is the one chosen.
            if (name == m_strName)
                selected = m_list->count() - 1;
        }
    }
    // A name that is not stored yet still gets a row, so the list is never empty after filling.
    // With stored names A and B and m_strName C, the rows are A, B, C and row 2 is selected.
    if (selected < 0) {
        m_list->addItem(platform::ToUnicode(m_strName));
        selected = m_list->count() - 1;
    }
    m_list->setCurrentRow(selected);
    m_nameEdit->setText(platform::ToUnicode(m_strName));
    UpdateDeleteButton();
}

void CScheduleFileDlg::UpdateDeleteButton()
{
    m_delete->setEnabled(m_list->count() > 1);
}

// Takes the name over at the moment of selection, so m_strName has moved on even if the dialog is
// then cancelled. Without a current row the last name stays.
void CScheduleFileDlg::OnSelect()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    m_strName = platform::FromUnicode(item->text());
    m_nameEdit->setText(item->text());
}

bool CScheduleFileDlg::IsListed(const QString& name) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == name)
            return true;
    }
    return false;
}

QString CScheduleFileDlg::AskName()
{
    if (askName)
        return askName(this);
    CScheduleNameDlg dialog(this);
    return dialog.exec() == QDialog::Accepted ? dialog.m_strName : QString();
}

void CScheduleFileDlg::AppendAndSelect(const QString& name)
{
    m_list->addItem(name);
    m_list->setCurrentRow(m_list->count() - 1);
    OnSelect();
    UpdateDeleteButton();
}

void CScheduleFileDlg::OnAdd()
{
    const QString name = AskName();
    if (name.isEmpty())
        return;
    if (IsListed(name)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("既に同じ名前があります。\n追加できません。"));
        return;
    }
    AppendAndSelect(name);
}

void CScheduleFileDlg::OnCopy()
{
    const QString name = AskName();
    if (name.isEmpty() || !m_pSchedule)
        return;
    if (IsListed(name)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("既に同じ名前があります。\n追加できません。"));
        return;
    }
    // The copy is made from m_strName, so it has to come before AppendAndSelect(), which puts the
    // new name there. A failed copy adds no row.
    if (!m_pSchedule->CopySchedule(m_strName, platform::FromUnicode(name))) {
        DialogOpeners::ShowMessage(this, QStringLiteral("スケジュールをコピーできませんでした。"));
        return;
    }
    AppendAndSelect(name);
}

void CScheduleFileDlg::OnDelete()
{
    if (!m_pSchedule || m_list->count() <= 1)
        return;
    if (!DialogOpeners::AskYesNo(this,
                                 QStringLiteral("選択されたスケジュールを削除します。\nよろしいですか？")))
        return;
    // A schedule never saved has no file yet: only its name goes.
    const bool listed = std::find(m_pSchedule->Names().begin(), m_pSchedule->Names().end(), m_strName) !=
                        m_pSchedule->Names().end();
    if (listed && !m_pSchedule->DeleteSchedule(m_strName)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("スケジュールのファイルを削除できませんでした。"));
        return;
    }
    // The file is deleted first because taking the current row out can move the selection and with
    // it m_strName. takeItem() gives up ownership, hence the delete.
    delete m_list->takeItem(m_list->currentRow());
    m_list->setCurrentRow(0);
    // setCurrentRow() signals nothing when row 0 is already current, so the name is refreshed
    // directly.
    OnSelect();
    UpdateDeleteButton();
}

void CScheduleFileDlg::accept()
{
    if (!m_list->currentItem()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("名前を選択して下さい。"));
        return;
    }
    QDialog::accept();
}
