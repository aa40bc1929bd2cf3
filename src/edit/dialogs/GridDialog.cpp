/*
 * Builds the grid settings dialog and carries its values between public members and controls. The
 * members are set before opening, and showEvent copies them into the controls. On OK, accept reads
 * the controls back and closes the dialog only when ViewGrid::ParsePitchText accepts the pitch.
 */
#include "edit/dialogs/GridDialog.h"

#include "edit/ViewGrid.h"
#include "ui/AppResources.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CGridDialog::CGridDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("グリッドの設定"));
    m_pitchEdit = new QLineEdit(this);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    m_snapCheck = new QCheckBox(QStringLiteral("吸着する"), this);
    m_showCheck = new QCheckBox(QStringLiteral("表示する"), this);
    m_styleGroup = new QGroupBox(QStringLiteral("表示方法"), this);
    // Both radio buttons have the group box as parent; Qt makes sibling radio buttons exclusive,
    // so checking one clears the other.
    m_lines = new QRadioButton(QStringLiteral("線"), m_styleGroup);
    m_dots = new QRadioButton(QStringLiteral("点"), m_styleGroup);
    auto* styleLayout = new QHBoxLayout(m_styleGroup);
    styleLayout->addWidget(m_lines);
    styleLayout->addWidget(m_dots);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* pitchRow = new QHBoxLayout;
    pitchRow->addWidget(m_pitchEdit);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    pitchRow->addLayout(arrows);
    pitchRow->addWidget(new QLabel(QStringLiteral("mm"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pitchRow);
    layout->addWidget(m_snapCheck);
    layout->addWidget(m_showCheck);
    layout->addWidget(m_styleGroup);
    layout->addWidget(buttons);

    connect(up, &QToolButton::clicked, this, [this] { StepPitch(1); });
    connect(down, &QToolButton::clicked, this, [this] { StepPitch(-1); });
    // clicked is not emitted by setChecked, which is why UpdateControls has to call
    // UpdateStyleEnabling itself.
    connect(m_showCheck, &QCheckBox::clicked, this, [this] { UpdateStyleEnabling(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CGridDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGridDialog::reject);
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
}

void CGridDialog::UpdateControls()
{
    m_pitchEdit->setText(QString::number(m_pitch));
    m_snapCheck->setChecked(m_snap != 0);
    m_showCheck->setChecked(m_show != 0);
    // With the default style of -1 a new dialog has neither button checked, and accept then
    // returns -1 again.
    m_lines->setChecked(m_style == 0);
    m_dots->setChecked(m_style == 1);
    UpdateStyleEnabling();
}

void CGridDialog::showEvent(QShowEvent* event)
{
    // Runs at each show event, so typed values that were not taken over into the members are
    // replaced.
    UpdateControls();
    QDialog::showEvent(event);
}

void CGridDialog::StepPitch(int delta)
{
    // Unusable text falls back to the last accepted pitch: with m_pitch 25, "abc" and the up arrow
    // give 26. The clamp keeps 100 at 100 and 1 at 1.
    const int current = ViewGrid::ParsePitchText(m_pitchEdit->text().toStdString()).value_or(m_pitch);
    m_pitchEdit->setText(
        QString::number(std::clamp(current + delta, ViewGrid::kMinPitchMm, ViewGrid::kMaxPitchMm)));
}

void CGridDialog::UpdateStyleEnabling()
{
    const bool shown = m_showCheck->isChecked();
    m_styleGroup->setEnabled(shown);
    // The buttons are disabled individually too, so enabling the group alone would not bring them
    // back; keep the three calls together.
    m_lines->setEnabled(shown);
    m_dots->setEnabled(shown);
}

void CGridDialog::accept()
{
    // These members take the controls' state before the pitch is checked, so they change even when
    // OK is refused. m_pitch waits for a valid value, which lets StepPitch rely on it as a
    // fallback.
    m_pitchText = m_pitchEdit->text();
    m_snap = m_snapCheck->isChecked() ? 1 : 0;
    m_show = m_showCheck->isChecked() ? 1 : 0;
    m_style = m_dots->isChecked() ? 1 : m_lines->isChecked() ? 0 : -1;
    const std::optional<int> pitch = ViewGrid::ParsePitchText(m_pitchText.toStdString());
    if (!pitch) {
        if (showMessage)
            showMessage(LoadResString(ViewGrid::kPitchRangeMessage));
        return;
    }
    m_pitch = *pitch;
    QDialog::accept();
}
