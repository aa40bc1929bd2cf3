/*
 * Repositions registered child controls after their parent has changed size. AddControl stores
 * each control's geometry and, once, the parent's size; Relayout takes the difference between the
 * present and that first size and moves or stretches the stored edges by it. The two low flag bits
 * govern the horizontal axis and the next two the vertical one, independently.
 */
#include "ui/ArrangeItem.h"

#include <QWidget>

CArrangeItem::~CArrangeItem() = default;

void CArrangeItem::AddControl(QWidget* control, int flags)
{
    if (flags == 0 || !control)
        return;
    auto entry = std::make_unique<ControlEntry>();
    entry->control = control;
    entry->flags = flags;
    entry->initial = control->geometry();
    m_entries.push_back(std::move(entry));
    // A parent still without width or height leaves the size unset, so the next registration tries
    // again; until one succeeds Relayout returns at once.
    if ((m_initial.width() == 0 || m_initial.height() == 0) && control->parentWidget())
        m_initial = control->parentWidget()->rect().size();
}

CArrangeItem::ControlEntry* CArrangeItem::FindControl(const QWidget* control)
{
    for (const auto& entry : m_entries) {
        if (entry->control == control)
            return entry.get();
    }
    return nullptr;
}

void CArrangeItem::Relayout(QWidget* parent)
{
    if (m_initial.width() == 0 || m_initial.height() == 0 || !parent || parent->isMinimized())
        return;
    // Growth since registration, not since the last call: registered at 400 wide and now 500, dx
    // is 100, and an 80 wide control first at 300 with flag 2 goes to 400.
    const int dx = parent->rect().width() - m_initial.width();
    const int dy = parent->rect().height() - m_initial.height();
    for (const auto& entry : m_entries) {
        const QRect current = entry->control->geometry();
        parent->update(current);
        int left = current.left();
        // Edges are exclusive here, since QRect::right() is one less than left plus width.
        int right = current.left() + current.width();
        int top = current.top();
        int bottom = current.top() + current.height();
        const QRect& first = entry->initial;
        const int firstRight = first.left() + first.width();
        const int firstBottom = first.top() + first.height();
        switch (entry->flags & 3) {
        case 3:
            left = first.left();
            right = firstRight + dx;
            break;
        case 2:
            right = firstRight + dx;
            left = right - current.width();
            break;
        case 1:
            left = first.left();
            right = left + current.width();
            break;
        default:
            break;
        }
        switch (entry->flags & 12) {
        case 12:
            top = first.top();
            bottom = firstBottom + dy;
            break;
        case 8:
            bottom = firstBottom + dy;
            top = bottom - current.height();
            break;
        case 4:
            top = first.top();
            bottom = top + current.height();
            break;
        default:
            break;
        }
        entry->control->setGeometry(left, top, right - left, bottom - top);
    }
}
