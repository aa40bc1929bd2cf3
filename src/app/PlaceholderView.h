#pragma once

#include <QWidget>

// Stands in for a view that does not exist yet: an empty area in the frame.
class PlaceholderView : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderView(QWidget* parent = nullptr);
};
