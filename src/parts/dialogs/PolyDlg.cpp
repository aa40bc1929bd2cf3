/*
 * Asks for a corner count, polygon or star, and a ratio, and passes them through three public
 * members. Each show clamps the members and copies them into the controls; OK reads the controls,
 * checks the ranges and writes the members back. Cancel leaves the members as the last show set
 * them. The arrow buttons work on the edit's text alone, so nothing reaches the members before OK.
 */
#include "parts/dialogs/PolyDlg.h"

#include "parts/dialogs/HyouLineGroup.h"
#include "ui/AppHelp.h"
#include "ui/DialogOpeners.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CPolyDlg::CPolyDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("多角形の設定"));
    auto* grid = new QGridLayout;
    m_vertexEdit =
        AddNumberRow(grid, 0, QStringLiteral("多角形の角数"), kMinVertices, kMaxVertices, QString());
    m_polygon = new QRadioButton(QStringLiteral("多角形"), this);
    m_star = new QRadioButton(QStringLiteral("星形"), this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(m_polygon);
    choice->addWidget(m_star);
    grid->addLayout(choice, 1, 0, 1, 4);
    m_ratioEdit = AddNumberRow(grid, 2, QStringLiteral("比率"), 0, kMaxRatio, QStringLiteral("%"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->addButton(AppHelp::MakeHelpButton(this), QDialogButtonBox::HelpRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPolyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPolyDlg::reject);
}

// Builds a labelled edit with its two arrows and returns the edit, the one part the dialog needs
// later. The range binds the arrows alone; typed text is checked in accept.
QLineEdit* CPolyDlg::AddNumberRow(QGridLayout* grid, int row, const QString& label, int low, int high,
                                  const QString& unit)
{
    auto* edit = new QLineEdit(this);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addLayout(arrows, row, 2);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, this), row, 3);
    // The arrows step within the range from what the edit holds.
    const auto step = [edit, low, high](int delta) {
        // The held value is brought into range before the step: with 3 to 60, a typed 80 counts as
        // 60, so down gives 59. Clamping just the sum, 79, would give 60. An empty text counts as
        // 3, so up gives 4.
        const int value = std::clamp(HyouLineGroup::LeadingInt(edit->text()), low, high);
        edit->setText(QString::number(std::clamp(value + delta, low, high)));
    };
    connect(up, &QToolButton::clicked, edit, [step] { step(1); });
    connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
    return edit;
}

void CPolyDlg::UpdateControls()
{
    // The members themselves are clamped, so the initial count of 0 becomes 3, while a ratio of 0
    // is in range and stays.
    m_nVertexCount = std::clamp(m_nVertexCount, kMinVertices, kMaxVertices);
    m_nRatio = std::clamp(m_nRatio, 0, kMaxRatio);
    m_vertexEdit->setText(QString::number(m_nVertexCount));
    m_ratioEdit->setText(QString::number(m_nRatio));
    // The two radio buttons share this dialog as parent and are therefore exclusive: checking one
    // clears the other.
    m_polygon->setChecked(m_nStar == 0);
    m_star->setChecked(m_nStar == 1);
}

void CPolyDlg::showEvent(QShowEvent* event)
{
    // Done at every show, so text typed before a Cancel gives way to the members' values when the
    // dialog opens again.
    UpdateControls();
    QDialog::showEvent(event);
}

void CPolyDlg::accept()
{
    const int vertices = HyouLineGroup::LeadingInt(m_vertexEdit->text());
    const int ratio = HyouLineGroup::LeadingInt(m_ratioEdit->text());
    // An empty count reads as 0 and is refused here, whereas an empty ratio reads as 0 and passes
    // the check below.
    if (vertices < kMinVertices || vertices > kMaxVertices) {
        DialogOpeners::ShowMessage(this, QStringLiteral("角数は３～６０の間で指定してください。"));
        return;
    }
    // The ratio is checked for a polygon as well as for a star.
    if (ratio < 0 || ratio > kMaxRatio) {
        DialogOpeners::ShowMessage(this, QStringLiteral("比率は０～１００の間で指定してください。"));
        return;
    }
    // The members are written after both checks, so a refused OK leaves all three untouched.
    m_nVertexCount = vertices;
    m_nRatio = ratio;
    m_nStar = m_star->isChecked() ? 1 : 0;
    QDialog::accept();
}
