#pragma once

#include "platform/gdi/WinTypes.h"
#include "calendar/dialogs/CalendarPage.h"

class CCalendarPreview;
class CCalendarSheet;
class CColorButton;
class CFontComboBox;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;

// "文字": the weekday row and the date cells of a calendar: row height, font, size, emphasis, the
// place of the text in its cell, the text colours, the background and the rules.
class CCalendarStyle : public CCalendarPage
{
    Q_OBJECT
public:
    CCalendarStyle(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void FillBackgroundLists();
    void UpdateBackgroundControls();
    void ChooseWeekdayImage();
    void ChooseDateImage();

    QSlider* Slider(int id) const;
    CColorButton* ColorButton(int id) const;
    CFontComboBox* FontBox(int id) const;
    CCalendarPreview* Preview() const { return m_preview; }

private:
    void OnFont(int id);
    void OnCheck(int id);
    void OnSlider(int id);
    void OnPosition(int id);
    void OnColor(int id);
    void OnBackground(int id);
    std::int32_t* SliderField(int id) const;
    std::int32_t* CheckField(int id) const;
    COLORREF* ColorField(int id) const;
    bool ChooseCellImage(bool weekday);

    CCalendarPreview* m_preview = nullptr;
};
