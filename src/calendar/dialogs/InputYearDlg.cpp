#include "calendar/dialogs/InputYearDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kMonthLabels[12] = {"１月", "２月", "３月", "４月",   "５月",   "６月",
                                      "７月", "８月", "９月", "１０月", "１１月", "１２月"};

// The leading decimal number of the text, 0 when it has none (as the edit's integer reading).
int ReadYear(const QString& text)
{
    const QString trimmed = text.trimmed();
    long long value = 0;
    int i = 0;
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    if (negative || trimmed.startsWith(QLatin1Char('+')))
        i = 1;
    for (; i < trimmed.size() && trimmed[i].isDigit() && value < 100000000; ++i)
        value = value * 10 + trimmed[i].digitValue();
    return static_cast<int>(negative ? -value : value);
}

} // namespace

CInputYearDlg::CInputYearDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("年月を指定してください"));
    m_yearEdit = new QLineEdit(this);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(m_yearEdit);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    yearRow->addLayout(arrows);
    yearRow->addWidget(new QLabel(QStringLiteral("年"), this));
    auto* monthGrid = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        m_months[i] = new QRadioButton(QString::fromUtf8(kMonthLabels[i]), this);
        monthGrid->addWidget(m_months[i], i / 6, i % 6);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addLayout(monthGrid);
    layout->addWidget(buttons);

    connect(up, &QToolButton::clicked, this, [this] { StepYear(1); });
    connect(down, &QToolButton::clicked, this, [this] { StepYear(-1); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputYearDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInputYearDlg::reject);
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
}

bool CInputYearDlg::Ask(QWidget* parent, int& year, int& month)
{
    CInputYearDlg dialog(parent);
    dialog.m_nYear = year;
    dialog.m_nMonth = month;
    dialog.UpdateControls();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    year = dialog.m_nYear;
    month = dialog.m_nMonth;
    return true;
}

void CInputYearDlg::UpdateControls()
{
    m_yearEdit->setText(QString::number(m_nYear));
    m_months[std::clamp(m_nMonth, 1, 12) - 1]->setChecked(true);
}

void CInputYearDlg::showEvent(QShowEvent* event)
{
    UpdateControls();
    QDialog::showEvent(event);
}

void CInputYearDlg::StepYear(int delta)
{
    const int year = std::clamp(ReadYear(m_yearEdit->text()) + delta, kFirstYear, kLastYear);
    m_yearEdit->setText(QString::number(year));
}

void CInputYearDlg::accept()
{
    const int year = ReadYear(m_yearEdit->text());
    if (year < kFirstYear || year > kLastYear) {
        showMessage(
            QStringLiteral("年は %1 ～ %2 までの間で指定して下さい。").arg(kFirstYear).arg(kLastYear));
        m_yearEdit->setFocus();
        return;
    }
    m_nYear = year;
    for (int i = 0; i < 12; ++i) {
        if (m_months[i]->isChecked())
            m_nMonth = i + 1;
    }
    QDialog::accept();
}
