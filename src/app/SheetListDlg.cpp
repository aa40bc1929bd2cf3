/*
 * Shows sheet places in a list and lets the user pick one. The entries and the chosen position
 * live in m_places; an arrow or a click changes them there first, and Refill then rebuilds the
 * widget from them. Typed names go to m_strName through a virtual handler that a derived dialog
 * can extend. OK takes the final name and position before it checks the name.
 */
#include "app/SheetListDlg.h"

#include "ui/Cp932LengthValidator.h"
#include "ui/DialogOpeners.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kSameName = QStringLiteral("同名のｼｰﾄがあります。");

} // namespace

SheetListDlg::SheetListDlg(QWidget* parent, const QString& title, const std::vector<std::string>& names,
                           SheetPositionList places, bool withName, const QString& prompt)
    : QDialog(parent), m_names(names), m_places(std::move(places))
{
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    int row = 0;
    if (!prompt.isEmpty())
        grid->addWidget(new QLabel(prompt, this), row++, 0, 1, 2);
    if (withName) {
        grid->addWidget(new QLabel(QStringLiteral("シート名(&N)"), this), row++, 0, 1, 2);
        m_nameEdit = new QLineEdit(this);
        m_nameEdit->setObjectName(QStringLiteral("name"));
        // The limit counts CP932 bytes, and a kanji takes two: 40 bytes hold 20 of them.
        m_nameEdit->setValidator(new Cp932LengthValidator(kMaxNameBytes, m_nameEdit));
        grid->addWidget(m_nameEdit, row++, 0, 1, 2);
        // The handler is virtual, so the signal reaches a derived class's override once that class
        // is constructed.
        connect(m_nameEdit, &QLineEdit::textChanged, this, &SheetListDlg::OnNameEdited);
    }
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    // The list spans two grid rows, one beside each arrow. With a name and no prompt it takes rows
    // 2 and 3, and the buttons go to row 4.
    grid->addWidget(m_list, row, 0, 2, 1);
    m_up = new QPushButton(QStringLiteral("▲"), this);
    m_down = new QPushButton(QStringLiteral("▼"), this);
    // Push buttons in a dialog are auto-default, so Enter could press an arrow instead of OK.
    m_up->setAutoDefault(false);
    m_down->setAutoDefault(false);
    grid->addWidget(m_up, row, 1);
    grid->addWidget(m_down, row + 1, 1, Qt::AlignTop);
    row += 2;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    grid->addWidget(buttons, row, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &SheetListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SheetListDlg::reject);
    connect(m_up, &QPushButton::clicked, this, [this] { OnArrow(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnArrow(false); });
    // Follows the current row, so moving through the list by keyboard counts as a click too.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int r) { OnListClick(r); });
    m_nPosition = m_places.Position();
    Refill();
}

void SheetListDlg::SetName(const QString& name)
{
    // Set directly as well, because setText sends no signal when the text is unchanged, and there
    // may be no edit.
    m_strName = name;
    if (m_nameEdit)
        m_nameEdit->setText(name);
}

void SheetListDlg::Refill()
{
    // clear and setCurrentRow change the current row; unblocked, they would call OnListClick,
    // which comes back here.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const QString& entry : m_places.Entries())
        m_list->addItem(entry);
    m_nPosition = m_places.Position();
    m_list->setCurrentRow(m_nPosition);
}

void SheetListDlg::OnArrow(bool up)
{
    if (up ? m_places.Up() : m_places.Down())
        Refill();
}

void SheetListDlg::OnListClick(int row)
{
    m_places.Click(row);
    Refill();
}

void SheetListDlg::OnNameEdited(const QString& text)
{
    m_strName = text;
}

void SheetListDlg::accept()
{
    if (m_nameEdit)
        m_strName = m_nameEdit->text();
    m_nPosition = m_places.Position();
    if (m_nameEdit && SheetPositionList::IsNameTaken(m_names, m_strName, -1)) {
        DialogOpeners::ShowMessage(this, kSameName);
        return;
    }
    QDialog::accept();
}
