#pragma once

#include "calendar/CalendarRecords.h"
#include "ui/PropertyPage.h"

#include <string_view>

class CCalendarSheet;
class CFontComboBox;
class QCheckBox;
class QComboBox;
class QRadioButton;

// What the calendar sheet's pages share: their sheet, the change notice, the guard against the
// notices the controls raise while a page fills them, and the redraw of the page's preview.
class CCalendarPage : public CPropertyPage
{
    Q_OBJECT
public:
    using CPropertyPage::CPropertyPage;

    QCheckBox* Check(int id) const;
    QComboBox* Combo(int id) const;
    QRadioButton* Radio(int id) const;

protected:
    // Points the record members at the sheet's working part; false without a sheet.
    bool TakeRecords();
    CCalendarSheet* Sheet() const;
    // Tells the sheet when a setting changed.
    void Notify(bool changed);
    // Control notices to be ignored: the page is filling its controls or has no working part yet.
    bool Ignored() const { return m_nFilling > 0 || !m_bLoaded; }
    void Redraw();
    void SetPreview(QWidget* preview) { m_pPreview = preview; }
    // The installed faces, the stored face selected (none when it is not installed).
    static void InitFontCombo(CFontComboBox* box, std::string_view face);

    // Set once the page holds the working part's records.
    bool m_bLoaded = false;
    CALENDAR_STYLE* m_pStyle = nullptr;
    CALENDAR_STYLE2* m_pStyle2 = nullptr;
    CALENDAR_STYLE3* m_pStyle3 = nullptr;
    CALENDAR_STYLE5* m_pStyle5 = nullptr;
    CALENDAR_STYLE6* m_pStyle6 = nullptr;
    // Fills in progress.
    int m_nFilling = 0;

private:
    QWidget* m_pPreview = nullptr;
};
