#include "ui/PropertySheet.h"

#include "ui/PropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_nStartPage(startPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    OkButton()->setText(QStringLiteral("OK"));
    CancelButton()->setText(QStringLiteral("キャンセル"));
    ApplyButton()->setText(QStringLiteral("適用(&A)"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, &CPropertySheet::OnApply);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to the caller.
    for (CPropertyPage* page : m_pages) {
        const int index = m_tabs->indexOf(page);
        if (index >= 0)
            m_tabs->removeTab(index);
        page->setParent(nullptr);
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    m_pages.push_back(page);
    const QSignalBlocker blocker(m_tabs);
    m_tabs->addTab(page, page->GetCaption());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_nActive >= 0 ? m_pages[static_cast<std::size_t>(m_nActive)] : nullptr;
}

QPushButton* CPropertySheet::OkButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton* CPropertySheet::CancelButton() const
{
    return m_buttons->button(QDialogButtonBox::Cancel);
}

QPushButton* CPropertySheet::ApplyButton() const
{
    return m_buttons->button(QDialogButtonBox::Apply);
}

bool CPropertySheet::OnInitDialog()
{
    if (m_pages.empty())
        return true;
    const int start = m_nStartPage >= 0 && m_nStartPage < GetPageCount() ? m_nStartPage : 0;
    ActivatePage(start);
    return true;
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        ApplyButton()->setVisible(!m_bNoApply);
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CPropertySheet::ActivatePage(int index)
{
    CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
    m_nActive = index;
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    page->InitOnce();
    page->OnSetActive();
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    if (index == m_nActive)
        return true;
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return false;
    ActivatePage(index);
    return true;
}

void CPropertySheet::OnTabChanged(int index)
{
    if (m_bSwitching)
        return;
    m_bSwitching = true;
    const int previous = m_nActive;
    if (!SetActivePage(index) && previous >= 0) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(previous);
    }
    m_bSwitching = false;
}

void CPropertySheet::OnApply()
{
    if (CPropertyPage* active = GetActivePage())
        active->OnKillActive();
}

void CPropertySheet::accept()
{
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnOK();
    }
    QDialog::accept();
}

void CPropertySheet::reject()
{
    for (CPropertyPage* page : m_pages) {
        if (page->IsInitialised())
            page->OnCancel();
    }
    QDialog::reject();
}
