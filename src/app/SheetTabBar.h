#pragma once

#include <QTabBar>

// The tab row of the sheet-tab view: each tab's text and print tick box are drawn by the main frame's
// tab drawing, and where the box landed is kept with the sheet for the tick click.
class SheetTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit SheetTabBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
