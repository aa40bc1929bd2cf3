#pragma once

#include "calendar/dialogs/CalendarPage.h"

class CCalendarPreview;
class CCalendarSheet;
class CColorTextButton;
class CKxCalendarParts;
class CSpinButtonCtrl;
class QButtonGroup;
class QGroupBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "書式": the date shown, the number of calendars to make, the layout and unit, the weekday labels,
// the placement of the weekday row and date cells, the five-week display and the date options. Every
// change goes at once into the sheet's working part.
class CCalendarFormat : public CCalendarPage
{
    Q_OBJECT
public:
    CCalendarFormat(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void FillWeekdayPlacementList();
    void FillDatePlacementList();
    void UpdateControls();

    // The count of calendars, read by the insert road.
    QString m_strCount = QStringLiteral("1");

    QLineEdit* Edit(int id) const;
    CSpinButtonCtrl* Spin(int id) const;
    CCalendarPreview* Preview() const { return m_preview; }

private:
    void OnYear();
    void OnMonth();
    void OnDay();
    void OnCount();
    void OnLayout();
    void OnList(int id);
    void OnCheck(int id);
    void OnSplit(int style);
    void OnRadioGroup(int id, int value);
    void OnPlace();
    void OnLineColor();
    void SetDayRange();
    QLineEdit* AddNumber(int editId, int spinId, int maxLength);

    CCalendarPreview* m_preview = nullptr;
    CColorTextButton* m_lineColor = nullptr;
    QPushButton* m_place = nullptr;
    QGroupBox* m_fiveWeekGroup = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_placementLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
};
