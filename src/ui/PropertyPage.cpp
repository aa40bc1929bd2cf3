/*
 * Ties a page's members to its controls through one DoDataExchange, which UpdateData runs in
 * either direction: the default OnInitDialog loads the controls and the default OnKillActive saves
 * them. Controls are found by an id kept as a dynamic property on the widget itself.
 */
#include "ui/PropertyPage.h"

#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

#include <QVariant>

namespace {

constexpr char kIdProperty[] = "pv2ControlId";

} // namespace

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

bool CPropertyPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::DoDataExchange(CDataExchange&) {}

CPropertySheet* CPropertyPage::GetSheet() const
{
    for (QObject* up = parent(); up; up = up->parent()) {
        if (auto* sheet = qobject_cast<CPropertySheet*>(up))
            return sheet;
    }
    return nullptr;
}

void CPropertyPage::SetControlId(QWidget* control, int id)
{
    control->setProperty(kIdProperty, id);
}

int CPropertyPage::GetControlId(const QWidget* control)
{
    const QVariant id = control->property(kIdProperty);
    // 0 stands for a widget that was given no id, so 0 is no use as a control's own id in
    // GetDlgItem.
    return id.isValid() ? id.toInt() : 0;
}

QWidget* CPropertyPage::GetDlgItem(int id) const
{
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (GetControlId(child) == id)
            return child;
    }
    return nullptr;
}

bool CPropertyPage::UpdateData(bool save)
{
    CDataExchange dx(this, save);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CPropertyPage::InitOnce()
{
    if (m_bInitStarted)
        return;
    // Set before OnInitDialog runs, so a nested call during loading returns at once instead of
    // loading a second time.
    m_bInitStarted = true;
    OnInitDialog();
    m_bInitialised = true;
}

void InvalidatePreview(CPropertyPage* page)
{
    QWidget* preview = page ? page->GetDlgItem(kPreviewControlId) : nullptr;
    if (preview)
        preview->update();
}
