#include "ui/BackGroundSheet.h"

#include "document/PondrelDoc.h"
#include "parts/KxBackGround.h"
#include "ui/BackGroundPreview.h"
#include "ui/DialogIds.h"

#include <QPushButton>
#include <QTabWidget>

CBackGroundSheet::CBackGroundSheet(const QString& caption, int labelKind, QWidget* parent, int startPage)
    : CPSheet(caption, parent, startPage)
{
    m_colorPage.m_nLabelKind = labelKind;
    m_checkPage.m_nLabelKind = labelKind;
    AddPage(&m_colorPage);
    AddPage(&m_framePage);
    AddPage(&m_checkPage);
    SetNoApply(true);
}

CBackGroundSheet::~CBackGroundSheet()
{
    // The window lets go of the pages after this part of the sheet is gone: no page may be activated.
    Tabs()->blockSignals(true);
}

bool CBackGroundSheet::OnInitDialog()
{
    m_colorPage.m_pBackground = m_pBackground;
    m_framePage.m_pBackground = m_pBackground;
    m_checkPage.m_pBackground = m_pBackground;
    m_checkPage.m_pDocument = m_pDocument;
    m_colorPage.m_pDocument = m_pDocument;
    if (m_pDocument) {
        // Both previews show the background on the shape of the page being edited.
        DPoint size;
        m_pDocument->GetPageSize(&size, m_pDocument->GetCurrentPage());
        for (CBackGroundPreview* preview : {m_colorPage.Preview(), m_framePage.Preview()})
            preview->m_pageSize = QSizeF(size.x, size.y);
    }
    CPSheet::OnInitDialog();
    m_pNoBackground = new QPushButton(QStringLiteral("背景無し"), ButtonArea());
    CPropertyPage::SetControlId(m_pNoBackground, kNoBackgroundId);
    const QRect ok = OkButton()->geometry();
    const QRect cancel = CancelButton()->geometry();
    m_pNoBackground->setGeometry(2 * ok.left() - cancel.left(), ok.top(), ok.width(), ok.height());
    m_pNoBackground->setFont(m_colorPage.font());
    m_pNoBackground->show();
    connect(m_pNoBackground, &QPushButton::clicked, this, [this] {
        // The pages' OK handling does not run: the caller drops the background.
        m_bNoBackground = true;
        done(IDOK);
    });
    if (m_pBackground)
        m_pBackground->m_nSmallPreview = 0;
    return true;
}
