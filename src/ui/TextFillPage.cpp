#include "ui/TextFillPage.h"

#include "ui/DialogOpeners.h"
#include "ui/FillImageOpeners.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

CTextFillPage::CTextFillPage(const QString& caption, TEXT_FILL TEXT_STYLE::*fill,
                             const FillPanelOptions& options, QWidget* parent)
    : CPropertyPage(caption, parent), m_fill(fill), m_options(options)
{
    auto* row = new QHBoxLayout(this);
    m_column = new QVBoxLayout;
    m_top = new QGridLayout;
    m_column->addLayout(m_top);
    row->addLayout(m_column, 1);
    // The panel comes once the record is there; its place is kept from the start.
    m_panelPlace = new QWidget(this);
    m_panelPlace->setFixedSize(CFillStylePanel::kPanelSize);
    m_column->addWidget(m_panelPlace);
    m_pane = new CFontPreviewPane(this);
    row->addWidget(m_pane, 1);
}

CTextFillPage::~CTextFillPage() = default;

CFontSheet* CTextFillPage::Sheet() const
{
    return dynamic_cast<CFontSheet*>(GetSheet());
}

bool CTextFillPage::OnInitDialog()
{
    // The panel reads the fill as it is made, so it comes after the sheet handed the record over.
    m_panel = new CFillStylePanel(&Fill(), m_options, m_panelPlace);
    m_panel->show();
    m_panel->SetImageItem(m_image.get());
    connect(m_panel, &CFillStylePanel::changed, m_pane, &CFontPreviewPane::Invalidate);
    connect(m_panel, &CFillStylePanel::imageRequested, this, &CTextFillPage::OnImageRequested);
    m_pane->SyncFromSheet();
    return true;
}

bool CTextFillPage::OnSetActive()
{
    m_pane->SyncFromSheet();
    if (CFontSheet* sheet = Sheet(); sheet && sheet->m_pCaretRequest)
        *sheet->m_pCaretRequest = 1;
    return CPropertyPage::OnSetActive();
}

bool CTextFillPage::CheckImage()
{
    if (Fill().kind != 4 || m_image)
        return true;
    DialogOpeners::ShowMessage(this, QStringLiteral("イラストを指定して下さい"));
    return false;
}

void CTextFillPage::OnImageRequested()
{
    // Text fills choose among the backgrounds' pictures too, as the figure fills do.
    OwnedImageItem chosen(FillImageOpeners::ChooseImageItem(this, true));
    if (!chosen)
        return;
    // The page holds the picture once and the panel shares it; the first goes when a second is chosen.
    chosen->m_useCount = std::max(chosen->m_useCount, 1);
    m_panel->SetImageItem(chosen.get());
    m_image = std::move(chosen);
    if (CFontSheet* sheet = Sheet())
        sheet->ClearPreviewCache();
    m_pane->Invalidate();
}
