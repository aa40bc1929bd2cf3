/*
 * Ties the kind, width and colour controls of one line to a LINE_STYLE owned by the window, which
 * must outlive the group. Load shows the record, with no selection or an empty text standing for
 * values that have no single answer, and Store skips exactly those, so they stay as they were.
 * Callers run CheckWidths before Store. LeadingInt is the shared number reader, also used by other
 * dialogs for their edits.
 */
#include "parts/dialogs/HyouLineGroup.h"

#include "parts/HyouRecords.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/PenStyleComboBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

HyouLineGroup::HyouLineGroup(LINE_STYLE* record, QGridLayout* grid, int row, QWidget* parent)
    : QObject(parent), m_record(record)
{
    m_kind = new CPenStyleComboBox(parent);
    m_kind->AddItems(false);
    m_widthLabel = new QLabel(QStringLiteral("太さ"), parent);
    m_width = new QLineEdit(parent);
    m_width->setMaximumWidth(48);
    auto* upDown = new QVBoxLayout;
    upDown->setSpacing(0);
    m_up = new QToolButton(parent);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(parent);
    m_down->setArrowType(Qt::DownArrow);
    upDown->addWidget(m_up);
    upDown->addWidget(m_down);
    m_unitLabel = new QLabel(QStringLiteral("ﾎﾟｲﾝﾄ"), parent);
    m_colorLabel = new QLabel(QStringLiteral("色"), parent);
    m_color = new CColorButton(parent);
    m_color->setFixedSize(40, 22);
    grid->addWidget(m_kind, row, 0);
    grid->addWidget(m_widthLabel, row, 1);
    grid->addWidget(m_width, row, 2);
    grid->addLayout(upDown, row, 3);
    grid->addWidget(m_unitLabel, row, 4);
    grid->addWidget(m_colorLabel, row, 5);
    grid->addWidget(m_color, row, 6);
    // Selection changes made by code count as well, so the enabling follows the combo without a
    // click.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &HyouLineGroup::UpdateEnabling);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(m_color, &QPushButton::clicked, this, &HyouLineGroup::PickColor);
}

namespace {

// A width out of range (a damaged file) is shown held within what the field takes.
int ShownWidth(double width)
{
    // NaN compares false with both bounds and would pass through clamp, and converting it to int
    // is undefined.
    if (std::isnan(width))
        return 0;
    // The fraction is cut off: 2.8 shows as 2, while 72 shows as 50 and -3 as 0.
    return static_cast<int>(std::clamp(width, 0.0, double(HyouLineGroup::kMaxWidth)));
}

} // namespace

int HyouLineGroup::LeadingInt(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    // Nine digits at most keep the value within int, since 999999999 fits; further digits are
    // ignored, so 1234567890 reads as 123456789.
    while (end < trimmed.size() && trimmed[end].isDigit() && end - digits < 9)
        ++end;
    // A lone sign or no digits gives 0; "12pt" gives 12 and "-3" gives -3.
    return end == digits ? 0 : trimmed.left(end).toInt();
}

void HyouLineGroup::Load()
{
    const bool mixedKind = m_record->kind == kHyouMixedKind;
    // A kind the combo has no entry for is treated like a mixed one: index -1, which Store does
    // not write back.
    m_kind->setCurrentIndex(
        mixedKind || m_record->kind < 0 || m_record->kind >= m_kind->count() ? -1 : m_record->kind);
    m_width->setText(m_record->width == kHyouMixedWidth ? QString()
                                                        : QString::number(ShownWidth(m_record->width)));
    m_color->SetColor(m_record->color);
    UpdateEnabling();
}

void HyouLineGroup::UpdateEnabling()
{
    // Index 0 is the kind none. No selection, -1, counts as on, so width and colour can be changed
    // for lines of mixed kinds.
    const bool on = m_kind->currentIndex() != 0;
    for (QWidget* w :
         {static_cast<QWidget*>(m_widthLabel), static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_up),
          static_cast<QWidget*>(m_down), static_cast<QWidget*>(m_unitLabel),
          static_cast<QWidget*>(m_colorLabel), static_cast<QWidget*>(m_color)})
        w->setEnabled(on);
}

bool HyouLineGroup::IsWidthValid() const
{
    // With the kind none the width edit is disabled, so its text must not hold up OK; an empty
    // text means leave the width alone.
    if (m_kind->currentIndex() == 0 || m_width->text().isEmpty())
        return true;
    const int width = LeadingInt(m_width->text());
    return width >= 0 && width <= kMaxWidth;
}

void HyouLineGroup::Store() const
{
    if (m_kind->currentIndex() >= 0)
        m_record->kind = m_kind->currentIndex();
    if (!m_width->text().isEmpty())
        m_record->width = LeadingInt(m_width->text());
}

void HyouLineGroup::Step(int delta)
{
    // The sum is clamped, so up at 50 stays 50 and a typed 80 drops to 50. An empty text counts as
    // 0, so up gives 1 and a mixed width becomes a definite one.
    const int width = std::clamp(LeadingInt(m_width->text()) + delta, 0, kMaxWidth);
    m_width->setText(QString::number(width));
}

void HyouLineGroup::PickColor()
{
    if (m_color->Pick())
        m_record->color = m_color->GetColor();
}

bool HyouLineGroup::CheckWidths(std::initializer_list<const HyouLineGroup*> groups, QWidget* parent)
{
    // Stops at the first bad group, so one message appears even when several widths are wrong.
    for (const HyouLineGroup* group : groups) {
        if (group->IsWidthValid())
            continue;
        DialogOpeners::ShowMessage(
            parent, QStringLiteral("線の幅は%1～%2の範囲で指定して下さい。").arg(0).arg(kMaxWidth));
        return false;
    }
    return true;
}
