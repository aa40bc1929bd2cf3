#pragma once

#include <QSizeGrip>

// The size box of a resizable window: a grip that stays in its parent's bottom-right corner.
class CSizeBox : public QSizeGrip
{
    Q_OBJECT
public:
    explicit CSizeBox(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceInCorner();
};
