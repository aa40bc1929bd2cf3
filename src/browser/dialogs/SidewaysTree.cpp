#include "browser/dialogs/SidewaysTree.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

CSidewaysTree::CSidewaysTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideNone);
}

void CSidewaysTree::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The view itself scrolls back to the column's start, where a deep item's name lies right of what
    // the narrow tree shows: it goes on sideways to the name, with its expand button if there is room.
    QTreeWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // Items just shown may not have widened the column yet, which limits the sideways scroll.
    header()->resizeSections(QHeaderView::ResizeToContents);
    updateGeometries();
    const int left = visualRect(index).left();
    const int end = left + iconSize().width() + fontMetrics().horizontalAdvance(index.data().toString()) + 8;
    const int width = viewport()->width();
    if (left >= 0 && end <= width)
        return;
    const int least = end - width; // the shift that brings the name's end in
    const int most = left;         // the shift beyond which its start goes out
    const int shift = least > most ? most : std::clamp(left - indentation(), least, most);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
}
