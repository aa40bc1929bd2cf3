#pragma once

#include <QComboBox>

// A combo box that tells its owner when its list is about to drop down, so that the owner can bring
// the list in line with the box first.
class CDropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CDropDownComboBox(QWidget* parent = nullptr);

    void showPopup() override;

signals:
    void droppingDown();
};
