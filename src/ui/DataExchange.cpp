/*
 * Copies values between variables and a page's controls, in the direction fixed when the object
 * was made. A page calls the same methods in the same order for loading and saving. The failed
 * flag links the calls: once one has failed, the later ones do nothing, so the user sees one
 * message and the focus stays on the first bad control. Controls that are absent, or of a kind a
 * method does not handle, are passed over.
 */
#include "ui/DataExchange.h"

#include "ui/DialogOpeners.h"
#include "ui/PropertyPage.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QString ControlText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return QString();
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Setting a line edit's text moves the cursor and clears the selection and undo history,
        // so equal text is left alone.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

} // namespace

void CDataExchange::Fail(int id, const QString& message)
{
    // Keeps the first failure's message and focus.
    if (m_bFailed)
        return;
    m_bFailed = true;
    DialogOpeners::ShowMessage(m_page, message);
    if (QWidget* control = m_page->GetDlgItem(id))
        control->setFocus();
}

void CDataExchange::Text(int id, QString& value)
{
    QWidget* control = m_page->GetDlgItem(id);
    if (!control || m_bFailed)
        return;
    if (m_bSave)
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void CDataExchange::Text(int id, int& value)
{
    QWidget* control = m_page->GetDlgItem(id);
    if (!control || m_bFailed)
        return;
    if (!m_bSave) {
        SetControlText(control, QString::number(value));
        return;
    }
    bool ok = false;
    const int read = ControlText(control).trimmed().toInt(&ok);
    // Empty text fails here too. The value is assigned only after a good conversion, so a failed
    // save leaves the old number in place.
    if (!ok) {
        Fail(id, QStringLiteral("整数を入力してください。"));
        return;
    }
    value = read;
}

void CDataExchange::Text(int id, double& value)
{
    QWidget* control = m_page->GetDlgItem(id);
    if (!control || m_bFailed)
        return;
    if (!m_bSave) {
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        SetControlText(control, QString::number(value, 'g', 15));
        return;
    }
    bool ok = false;
    const double read = ControlText(control).trimmed().toDouble(&ok);
    if (!ok) {
        Fail(id, QStringLiteral("数値を入力してください。"));
        return;
    }
    value = read;
}

void CDataExchange::Check(int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(m_page->GetDlgItem(id));
    if (!box || m_bFailed)
        return;
    if (m_bSave) {
        // The reverse of the load below, where a value other than 1 or 2 clears the box.
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return;
    }
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CDataExchange::Radio(int firstId, int count, int& value)
{
    if (m_bFailed)
        return;
    // Stays -1 when no button turns out to be checked.
    if (m_bSave)
        value = -1;
    for (int i = 0; i < count; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(m_page->GetDlgItem(firstId + i));
        // A gap in the ids still counts: with firstId 100 and no control 101, a checked 102 gives
        // 2.
        if (!button)
            continue;
        if (m_bSave) {
            if (button->isChecked())
                value = i;
        } else {
            button->setChecked(i == value);
        }
    }
}

void CDataExchange::ComboIndex(int id, int& value)
{
    auto* combo = qobject_cast<QComboBox*>(m_page->GetDlgItem(id));
    if (!combo || m_bFailed)
        return;
    if (m_bSave)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value);
}

void CDataExchange::Position(int id, int& value)
{
    auto* slider = qobject_cast<QAbstractSlider*>(m_page->GetDlgItem(id));
    if (!slider || m_bFailed)
        return;
    if (m_bSave)
        value = slider->value();
    else
        slider->setValue(value);
}

void CDataExchange::MinMax(int id, int value, int minimum, int maximum)
{
    // Both limits are allowed. Call it after the Text call for the same id: if that one failed,
    // the flag stops this check from judging the old value. An out-of-range number is already
    // stored in the caller's variable by then, so the caller has to look at Failed().
    if (!m_bSave || m_bFailed || (value >= minimum && value <= maximum))
        return;
    Fail(id, QStringLiteral("%1 から %2 までの整数を入力してください。").arg(minimum).arg(maximum));
}
