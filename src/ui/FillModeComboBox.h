#pragma once

#include <QComboBox>

// A combo box of fill modes shown as pictures. Each item's data is the mode in the high word (0
// transparent, 1 colour, 2 hatch, 3 gradient) and, for a hatch, the hatch kind 0 to 5 in the low word.
class CFillModeComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kItemHeight = 16;
    static constexpr int kPictureWidth = 64;

    explicit CFillModeComboBox(QWidget* parent = nullptr);

    // Adds an item for the data value.
    int AddMode(int data);
    // The six hatch items 0x20000 to 0x20005.
    void AddHatchItems();
};

// The item's picture: the hatch in black over white, a text for the other modes.
QImage FillModePicture(int data);
