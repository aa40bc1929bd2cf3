#pragma once

#include <QComboBox>

// A combo box of line kinds shown as pictures: "透明" for none, then solid, dot, dash, dash-dot and
// dash-dot-dot lines. Each item's data is its kind.
class CPenStyleComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kItemHeight = 16;

    explicit CPenStyleComboBox(QWidget* parent = nullptr);

    // Kinds 0 to 3, or 0 to 5 with all; selects item 0.
    void AddItems(bool all);
    // The kind of the selection, -1 without one.
    int GetKind() const;
};
