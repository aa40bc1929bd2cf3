#pragma once

#include <QTreeWidget>

// A narrow tree whose long or deeply nested names scroll sideways rather than being cut: the column is
// as wide as its widest name, and an item scrolled to is brought in with its name.
class CSidewaysTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CSidewaysTree(QWidget* parent = nullptr);

protected:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};
