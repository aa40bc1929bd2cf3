/*
 * Steps a clamped position with two arrow buttons and copies it to an optional line edit. Arrow
 * clicks go through Step, which asks the owner and then calls SetPos, where the range is applied.
 */
#include "ui/SpinButtonCtrl.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(16, 11);
        layout->addWidget(arrow);
    }
    // The arrows stay together beside their field, however tall the row is.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinButtonCtrl::SetRange(int lower, int upper)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    // Clamps the old position into the new range: with position 80, SetRange(50, 10) stores 10 to
    // 50 and moves the position to 50.
    SetPos(m_pos);
}

void CSpinButtonCtrl::SetPos(int pos)
{
    m_pos = std::clamp(pos, m_lower, m_upper);
    if (m_buddy && m_bAutoBuddy)
        m_buddy->setText(QString::number(m_pos));
}

void CSpinButtonCtrl::SetBuddy(QLineEdit* buddy, bool autoBuddy)
{
    m_buddy = buddy;
    m_bAutoBuddy = autoBuddy;
}

void CSpinButtonCtrl::Step(int delta)
{
    bool refuse = false;
    // The answer is read right after the emit, so the slot must run directly and not through a
    // queued connection.
    emit deltaPos(m_pos, delta, &refuse);
    if (refuse)
        return;
    // A step at a limit is still offered: at 100 of 0 to 100, up gives 101 and SetPos clamps it to
    // 100.
    SetPos(m_pos + delta);
}
