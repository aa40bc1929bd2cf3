#include "calendar/dialogs/CalendarPage.h"

#include "calendar/dialogs/CalendarSheet.h"
#include "ui/FontComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

QCheckBox* CCalendarPage::Check(int id) const
{
    return Item<QCheckBox>(id);
}

QComboBox* CCalendarPage::Combo(int id) const
{
    return Item<QComboBox>(id);
}

QRadioButton* CCalendarPage::Radio(int id) const
{
    return Item<QRadioButton>(id);
}

bool CCalendarPage::TakeRecords()
{
    CCalendarSheet* sheet = Sheet();
    if (!sheet)
        return false;
    CKxCalendarParts& part = sheet->WorkingPart();
    m_pStyle = &part.m_style;
    m_pStyle2 = &part.m_style2;
    m_pStyle3 = &part.m_style3;
    m_pStyle5 = &part.m_style5;
    m_pStyle6 = &part.m_style6;
    m_bLoaded = true;
    return true;
}

CCalendarSheet* CCalendarPage::Sheet() const
{
    return qobject_cast<CCalendarSheet*>(GetSheet());
}

void CCalendarPage::Notify(bool changed)
{
    if (changed && Sheet())
        Sheet()->OnPageChanged();
}

void CCalendarPage::Redraw()
{
    if (m_pPreview)
        m_pPreview->update();
}

void CCalendarPage::InitFontCombo(CFontComboBox* box, std::string_view face)
{
    box->SetDroppedWidth(260);
    box->SetItemHeight(24);
    box->EnumFonts();
    box->FillFonts(std::nullopt, CFontComboBox::kAllFaces, nullptr);
    box->setCurrentIndex(box->FindFace(face));
}
