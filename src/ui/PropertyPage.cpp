#include "ui/PropertyPage.h"

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

bool CPropertyPage::OnInitDialog()
{
    return true;
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return true;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::InitOnce()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    OnInitDialog();
}
