#include "calendar/dialogs/CalendarPage.h"

#include "calendar/dialogs/CalendarSheet.h"
#include "ui/FontComboBox.h"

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
