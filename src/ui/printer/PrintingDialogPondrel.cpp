/*
 * Shows a job's progress in four labels and reports Cancel by writing to a flag of the caller: the
 * cancel target when there is one, else userAbort. The dialog is modeless, so a click is heard
 * only when the caller processes events. Both flags must outlive it, and userAbort may not be
 * null, as the constructor clears it.
 */
#include "ui/printer/PrintingDialogPondrel.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CPrintingDialogPondrel::CPrintingDialogPondrel(int* cancelTarget, bool* userAbort, QWidget* parent)
    : QDialog(parent), m_pCancelTarget(cancelTarget), m_pUserAbort(userAbort)
{
    *m_pUserAbort = false;
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        m_items[i] = new QLabel(this);
        m_items[i]->setObjectName(QStringLiteral("item%1").arg(kDocumentItem + i));
        m_items[i]->setMinimumWidth(280);
        layout->addWidget(m_items[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLabel* CPrintingDialogPondrel::Item(int item) const
{
    // Item numbers run on from kDocumentItem; with a number outside the four, setting does nothing
    // and reading gives an empty text.
    const int index = item - kDocumentItem;
    return index >= 0 && index < 4 ? m_items[index] : nullptr;
}

void CPrintingDialogPondrel::SetItemText(int item, const QString& text)
{
    if (QLabel* label = Item(item))
        label->setText(text);
}

QString CPrintingDialogPondrel::GetItemText(int item) const
{
    const QLabel* label = Item(item);
    return label ? label->text() : QString();
}

// Escape and closing the window come here too, so they cancel the job like the button.
void CPrintingDialogPondrel::reject()
{
    if (m_pCancelTarget)
        *m_pCancelTarget = 1;
    else
        *m_pUserAbort = true;
    QDialog::reject();
}
