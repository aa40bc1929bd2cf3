/*
 * Asks for a new name for one sheet. The constructor fills the edit from the sheet's CP932 name
 * and mirrors later edits into m_strName; OK runs accept, which tests the text against the other
 * names before the dialog closes as accepted.
 */
#include "app/SheetRenameDlg.h"

#include "app/SheetListDlg.h"
#include "app/SheetPositionList.h"
#include "platform/cp932/Cp932.h"
#include "ui/Cp932LengthValidator.h"
#include "ui/DialogOpeners.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSheetRenameDlg::CSheetRenameDlg(const std::vector<std::string>& names, int currentIndex, QWidget* parent)
    : QDialog(parent), m_names(names), m_nCurrent(currentIndex)
{
    setWindowTitle(QStringLiteral("シート名の変更"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("シート名(&N)"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("name"));
    m_edit->setValidator(new Cp932LengthValidator(SheetListDlg::kMaxNameBytes, m_edit));
    // An index outside names leaves the edit empty instead of reading past the vector.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(names.size()))
        m_strName = platform::ToUnicode(names[static_cast<std::size_t>(currentIndex)]);
    m_edit->setText(m_strName);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSheetRenameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSheetRenameDlg::reject);
    // The mirror follows the edit and is not undone by Cancel, so a caller must look at the
    // dialog's result before it uses m_strName.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_strName = text; });
}

void CSheetRenameDlg::accept()
{
    m_strName = m_edit->text();
    if (m_strName.isEmpty())
        return;
    if (SheetPositionList::IsNameTaken(m_names, m_strName, m_nCurrent)) {
        DialogOpeners::ShowMessage(this, QStringLiteral("同名のｼｰﾄがあります。"));
        return;
    }
    QDialog::accept();
}
