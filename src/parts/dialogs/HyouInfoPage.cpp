/*
 * Lets the user set the size and line styles of a whole table, with m_info as the record behind
 * the controls. OnInitDialog fills the controls from the record, so the caller's values must be in
 * it by then. OnKillActive reads the count edits back, checks them and the line widths, and then
 * writes the record; a false answer means nothing but picked colours has changed.
 */
#include "parts/dialogs/HyouInfoPage.h"

#include "parts/KxHyouParts.h"
#include "parts/dialogs/HyouLineGroup.h"
#include "parts/dialogs/HyouStyleControls.h"
#include "ui/DialogOpeners.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CHyouInfoPage::CHyouInfoPage(QWidget* parent) : CPropertyPage(QStringLiteral("表罫線"), parent)
{
    CKxHyouParts::GetDefaultInfo(&m_info);
    m_info.rows = 2;
    m_info.columns = 2;
    // cellCount goes with the counts above, 2 * 2 = 4; OnKillActive works it out anew in the same
    // way.
    m_info.cellCount = 4;
    auto* layout = new QVBoxLayout(this);
    auto* counts = new QGridLayout;
    layout->addLayout(counts);
    m_rows = AddCount(counts, 0, QStringLiteral("行数"));
    m_columns = AddCount(counts, 1, QStringLiteral("列数"));
    m_styles = new HyouStyleControls(&m_info, layout, this);
}

QLineEdit* CHyouInfoPage::AddCount(QGridLayout* grid, int row, const QString& label)
{
    auto* edit = new QLineEdit(this);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(up, row, 2);
    grid->addWidget(down, row, 3);
    // The up-down control keeps to the counts a table can have.
    const auto step = [edit](int delta) {
        // Text without a leading number reads as 0, so up gives 1, and down gives -1, which is
        // raised to 1.
        const int n = std::clamp(HyouLineGroup::LeadingInt(edit->text()) + delta, 1, kHyouMaxCount);
        edit->setText(QString::number(n));
    };
    // The edit is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    connect(up, &QToolButton::clicked, edit, [step] { step(1); });
    connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
    return edit;
}

bool CHyouInfoPage::OnInitDialog()
{
    m_rows->setText(QString::number(m_info.rows));
    m_columns->setText(QString::number(m_info.columns));
    m_styles->Load();
    return true;
}

bool CHyouInfoPage::OnKillActive()
{
    const int rows = HyouLineGroup::LeadingInt(m_rows->text());
    const int columns = HyouLineGroup::LeadingInt(m_columns->text());
    // An empty edit reads as 0 and therefore fails the lower bound.
    if (rows < 1 || rows > kHyouMaxCount || columns < 1 || columns > kHyouMaxCount) {
        DialogOpeners::ShowMessage(this, QStringLiteral("行数は%1～%2,列数は%3～%4の範囲で指定して下さい。")
                                             .arg(1)
                                             .arg(kHyouMaxCount)
                                             .arg(1)
                                             .arg(kHyouMaxCount));
        return false;
    }
    if (!m_styles->CheckWidths(this))
        return false;
    // All checks are done by now, so the counts and the styles change together or not at all.
    m_info.rows = rows;
    m_info.columns = columns;
    m_info.cellCount = rows * columns;
    // With false, an indeterminate fill leaves the record's kind as it was.
    m_styles->Store(false);
    return true;
}
