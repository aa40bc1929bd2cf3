/*
 * Edits a background's fill, picture tiling and soft edge, with a live preview. The fill goes
 * through a working record: OnInitDialog converts the background's fill into m_work, the panel
 * edits that record, and StoreFill converts it back. Tiling and softness are written straight from
 * their controls to the background, and the preview is then updated. m_pBackground has to be set
 * before OnInitDialog, because the panel is created there and the handlers that store values do
 * nothing without a background.
 */
#include "ui/BackGroundColorPage.h"

#include "parts/KxBackGround.h"
#include "ui/BackGroundFillWork.h"
#include "ui/BackGroundPreview.h"
#include "ui/DialogOpeners.h"
#include "ui/FillImageOpeners.h"
#include "ui/FillStylePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Offers all four working kinds. The pattern's colours are taken as they stand, unlike on the
// frame page, which swaps them.
FillPanelOptions PanelOptions()
{
    FillPanelOptions options;
    const int kinds[4] = {1, 2, 3, 4};
    std::copy(kinds, kinds + 4, options.page.radioKinds);
    options.cellMargin = 4;
    options.page.swapPatternColors = false;
    options.page.faceLabel = QStringLiteral("面色(&C)   ");
    options.page.secondLabel = QStringLiteral("パターン色(&P)");
    return options;
}

} // namespace

// Builds the fixed controls and leaves row 0 of the left column free for the fill panel, which
// cannot exist until there is a background to read.
CBackGroundColorPage::CBackGroundColorPage() : CPropertyPage(QStringLiteral(" 塗り色 "))
{
    auto* grid = new QGridLayout(this);
    m_adjust = new QPushButton(QStringLiteral("イメージ調整"), this);
    SetControlId(m_adjust, 1030);
    grid->addWidget(m_adjust, 1, 0);

    auto* tiling = new QGroupBox(QStringLiteral("表示オプション"), this);
    SetControlId(tiling, 1510);
    auto* tilingLayout = new QHBoxLayout(tiling);
    m_tile = new QCheckBox(QStringLiteral("並べて表示"), tiling);
    SetControlId(m_tile, 1509);
    tilingLayout->addWidget(m_tile);
    auto* sizes = new QButtonGroup(this);
    const char* names[] = {"標準", "小さい", "もっと小さい"};
    for (int i = 0; i < 3; ++i) {
        m_tileSize[i] = new QRadioButton(QString::fromUtf8(names[i]), tiling);
        SetControlId(m_tileSize[i], 1511 + i);
        // The button's id in the group equals its index in m_tileSize and the value kept in
        // tileCount.
        sizes->addButton(m_tileSize[i], i);
        tilingLayout->addWidget(m_tileSize[i]);
    }
    m_alternate = new QCheckBox(QStringLiteral("交互に並べる"), tiling);
    SetControlId(m_alternate, 1514);
    tilingLayout->addWidget(m_alternate);
    grid->addWidget(tiling, 2, 0);

    auto* soft = new QGroupBox(QStringLiteral("フチぼかし"), this);
    SetControlId(soft, 1630);
    auto* softLayout = new QHBoxLayout(soft);
    m_softEdge = new QCheckBox(QStringLiteral("背景のフチをぼかす"), soft);
    SetControlId(m_softEdge, 1761);
    softLayout->addWidget(m_softEdge);
    m_strengthGroup = new QGroupBox(QStringLiteral("強度"), soft);
    SetControlId(m_strengthGroup, 1647);
    auto* strengthLayout = new QHBoxLayout(m_strengthGroup);
    strengthLayout->addWidget(new QLabel(QStringLiteral("弱"), m_strengthGroup));
    m_strength = new QSlider(Qt::Horizontal, m_strengthGroup);
    SetControlId(m_strength, 1036);
    strengthLayout->addWidget(m_strength);
    strengthLayout->addWidget(new QLabel(QStringLiteral("強"), m_strengthGroup));
    softLayout->addWidget(m_strengthGroup);
    grid->addWidget(soft, 3, 0);

    auto* previewGroup = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QHBoxLayout(previewGroup);
    m_preview = new CBackGroundPreview(previewGroup);
    previewLayout->addWidget(m_preview);
    grid->addWidget(previewGroup, 0, 1, 4, 1);

    // The clicked signal comes from the user and not from setChecked, so filling in the boxes in
    // OnInitDialog stores nothing back.
    connect(m_tile, &QCheckBox::clicked, this, [this] {
        StoreTiling();
        UpdateControls();
    });
    connect(sizes, &QButtonGroup::idClicked, this, [this] { StoreTiling(); });
    connect(m_alternate, &QCheckBox::clicked, this, [this] { StoreTiling(); });
    connect(m_softEdge, &QCheckBox::clicked, this, [this](bool on) {
        if (m_pBackground)
            m_pBackground->m_nEdgeSoft = on ? 1 : 0;
        UpdateControls();
        m_preview->update();
    });
    // Unlike clicked, valueChanged also reports changes made by code, so nothing is stored before
    // the page is initialised. The division drops the remainder: positions 35 to 39 all give
    // softness 7.
    connect(m_strength, &QSlider::valueChanged, this, [this](int position) {
        // Five trackbar units make one step of the part's edge softness.
        if (m_pBackground && IsInitialised())
            m_pBackground->SetSoftness(position / 5);
        m_preview->update();
    });
    connect(m_adjust, &QPushButton::clicked, this, &CBackGroundColorPage::OnAdjustImage);
}

bool CBackGroundColorPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_pBackground)
        return true;
    // The panel receives a pointer to this member, so m_work must be filled before the panel is
    // made and must stay in place while the panel lives.
    m_work = BackGroundFillWork::FromFill(m_pBackground->m_fill);
    m_pPanel = new CFillStylePanel(&m_work, PanelOptions(), this);
    static_cast<QGridLayout*>(layout())->addWidget(m_pPanel, 0, 0);
    connect(m_pPanel, &CFillStylePanel::changed, this, &CBackGroundColorPage::StoreFill);
    connect(m_pPanel, &CFillStylePanel::imageRequested, this, &CBackGroundColorPage::OnChooseImage);
    m_pPanel->SetImageItem(m_pBackground->GetFillImage());
    m_preview->m_pBackground = m_pBackground;
    m_tile->setChecked(m_pBackground->m_fill.tileOn != 0);
    const int size = m_pBackground->m_fill.tileCount;
    // A stored size outside 0 to 2 checks no button, and StoreTiling then leaves that value as it
    // is.
    if (size >= 0 && size <= 2)
        m_tileSize[size]->setChecked(true);
    m_alternate->setChecked(m_pBackground->m_fill.tileShift != 0);
    m_softEdge->setChecked(m_pBackground->m_nEdgeSoft != 0);
    {
        // Both setRange and setValue can emit valueChanged, which must not be taken for a user's
        // change during set-up.
        const QSignalBlocker blocker(m_strength);
        m_strength->setRange(0, 100);
        m_strength->setPageStep(10);
        m_strength->setTickInterval(10);
        m_strength->setTickPosition(QSlider::TicksBelow);
        // The inverse of the division in the slider's handler: softness 7 puts the slider at 35,
        // which reads back as 7.
        m_strength->setValue(m_pBackground->GetSoftness() * 5);
    }
    UpdateControls();
    return true;
}

// Brings the dependent controls into line with the current choices. Disabled tile sizes keep their
// check mark, and hiding the strength group leaves the softness value alone.
void CBackGroundColorPage::UpdateControls()
{
    for (QRadioButton* radio : m_tileSize)
        radio->setEnabled(m_tile->isChecked());
    m_alternate->setEnabled(m_tile->isChecked());
    m_strengthGroup->setVisible(m_softEdge->isChecked());
    // The working record counts kinds from 1, so 4 is the image kind here, one more than in the
    // background's own fill.
    const bool image = m_work.kind == 4;
    m_adjust->setVisible(image);
    m_adjust->setEnabled(m_pBackground && m_pBackground->GetFillImage() && FillImageOpeners::CanAdjust());
}

void CBackGroundColorPage::StoreFill()
{
    if (!m_pBackground)
        return;
    // The conversion comes first because the preview draws from the background, not from m_work.
    BackGroundFillWork::ToFill(m_work, m_pBackground->m_fill);
    UpdateControls();
    m_preview->update();
}

void CBackGroundColorPage::StoreTiling()
{
    if (!m_pBackground)
        return;
    m_pBackground->m_fill.tileOn = m_tile->isChecked() ? 1 : 0;
    // tileCount changes just when a button is checked, so without a choice the earlier value
    // survives.
    for (int i = 0; i < 3; ++i) {
        if (m_tileSize[i]->isChecked())
            m_pBackground->m_fill.tileCount = i;
    }
    m_pBackground->m_fill.tileShift = m_alternate->isChecked() ? 1 : 0;
    m_preview->update();
}

void CBackGroundColorPage::OnChooseImage()
{
    CKxImageItem* item = FillImageOpeners::ChooseImageItem(this, true);
    // A null item means that nothing was chosen, and the present picture stays.
    if (!item || !m_pBackground)
        return;
    // The panel lets go first: the part counts the picture it takes as held once.
    m_pPanel->SetImageItem(nullptr);
    m_pBackground->SetFillImageItem(item);
    // The panel is given what the background now reports as its picture, so both refer to the same
    // item.
    m_pPanel->SetImageItem(m_pBackground->GetFillImage());
    UpdateControls();
    m_preview->update();
}

void CBackGroundColorPage::OnAdjustImage()
{
    if (!m_pBackground || !m_pBackground->GetFillImage())
        return;
    // The dialog works on a copy of the effect, which replaces the background's own one after it
    // succeeds; otherwise the old settings stay.
    IMAGE_EFFECT copy = m_pBackground->m_effect;
    DialogOpeners::EffectRequest request;
    request.effect = &copy;
    request.background = m_pBackground;
    request.labelKind = m_nLabelKind;
    request.document = m_pDocument;
    if (!FillImageOpeners::AdjustImage(this, m_pBackground->GetFillImage(), request))
        return;
    m_pBackground->m_effect = copy;
    m_preview->update();
}

// Stores the tiling once more, then checks the fill. The kind is compared in the background's
// numbering, not the working record's.
bool CBackGroundColorPage::Validate()
{
    if (!m_pBackground)
        return true;
    StoreTiling();
    if (m_pBackground->m_fill.kind == BGKIND_PICTURE && !m_pBackground->GetFillImage()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("イラストを指定して下さい"));
        return false;
    }
    return true;
}

bool CBackGroundColorPage::OnKillActive()
{
    // A failed check ends the expression, so the base class is not asked and the page refuses to
    // be left.
    return Validate() && CPropertyPage::OnKillActive();
}
