#pragma once

#include <QRect>
#include <QString>

class CSliderCtrl;
class QGroupBox;
class QLabel;
class QWidget;

// The "サイズ" box of the browser sheets: a group box with "小" and "大" over a slider from 0 to 100
// that sets the size of the thumbnail cells, and the sheets' remembered window rectangle.
class CThumbSizeBox
{
public:
    // Control ids.
    static constexpr int kBoxId = 1798;
    static constexpr int kSmallLabelId = 1769;
    static constexpr int kLargeLabelId = 1770;
    static constexpr int kSliderId = 1799;

    // Makes the controls on parent in the slot place (a button's width and height h, below the
    // column of buttons) with the margin m; the box is 3 x h + m high.
    void Create(QWidget* parent, const QRect& place, int m, int position);
    QGroupBox* Box() const { return m_box; }
    QLabel* SmallLabel() const { return m_small; }
    QLabel* LargeLabel() const { return m_large; }
    CSliderCtrl* Slider() const { return m_slider; }

    // The window rectangle stored under value ("left,top,right,bottom" of the frame); false when it
    // is missing, not four integers or empty.
    static bool LoadWindowRect(const char* section, const QString& value, QRect* rect);
    // Stores the window's frame; a maximised window stores its maximised frame.
    static void SaveWindowRect(const char* section, const QString& value, const QWidget& window);

private:
    QGroupBox* m_box = nullptr;
    QLabel* m_small = nullptr;
    QLabel* m_large = nullptr;
    CSliderCtrl* m_slider = nullptr;
};
