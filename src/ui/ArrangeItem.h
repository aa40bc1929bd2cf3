#pragma once

#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QWidget;

// Keeps the child controls of a resizable window in place: each registered control keeps its
// distance to the left (1) or right (2) edge or stretches (3), and likewise to the top (4), bottom
// (8) or both (12). Positions are worked out from the rectangles and the client size at
// registration, so repeated resizes never drift.
class CArrangeItem
{
public:
    struct ControlEntry
    {
        QWidget* control = nullptr; // not owned
        int flags = 0;
        QRect initial; // in the parent's client coordinates
    };

    CArrangeItem() = default;
    virtual ~CArrangeItem();

    // Flags 0 register nothing; the first registration over a non-empty parent takes its size.
    void AddControl(QWidget* control, int flags);
    ControlEntry* FindControl(const QWidget* control);
    // Moves every control for the parent's current size; nothing while it is minimised or before
    // anything was registered.
    void Relayout(QWidget* parent);

    QSize InitialSize() const { return m_initial; }

private:
    std::vector<std::unique_ptr<ControlEntry>> m_entries;
    QSize m_initial{0, 0};
};
