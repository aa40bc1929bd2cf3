#include "calendar/dialogs/CalendarPaintPage.h"

#include "calendar/KxCalendarParts.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "parts/KxImageItem.h"
#include "render/GradientPresets.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FillStylePanel.h"
#include "ui/FillImageOpeners.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstPasteRadio = 1767;
constexpr int kImageFill = 4;
// The page's radio of each of the panel's ("色指定", "イメージ", "グラデーション", "パターン", "透明").
constexpr int kPageOfPanel[5] = {0, 1, 3, 4, 2};

// The fill kind of each page radio.
constexpr int kKindOfRadio[5] = {1, 4, 0, 3, 2};

GRADIENT_STYLE BaseGradient()
{
    GRADIENT_STYLE g;
    g.repeatCount = 1;
    return g;
}

} // namespace

CCalendarPaintPage::CCalendarPaintPage(QWidget* parent)
    : CCalendarPage(QStringLiteral("カレンダー背景"), parent)
{
    auto* layout = new QGridLayout(this);
    m_pasteGroup = new QGroupBox(QStringLiteral("貼り付け方"), this);
    SetControlId(m_pasteGroup, 1771);
    auto* paste = new QVBoxLayout(m_pasteGroup);
    m_pasteRadios = new QButtonGroup(this);
    const char* names[] = {"縦フィット", "横フィット", "ジャストフィット", "縦横フィット"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]), m_pasteGroup);
        SetControlId(radio, kFirstPasteRadio + i);
        m_pasteRadios->addButton(radio, i);
        paste->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this, i] { OnPasteType(i); });
    }
    layout->addWidget(m_pasteGroup, 1, 0);
    auto* transparency = new QGroupBox(QStringLiteral("透過"), this);
    auto* row = new QGridLayout(transparency);
    row->addWidget(new QLabel(QStringLiteral("無し"), transparency), 0, 0);
    m_transparency = new QSlider(Qt::Horizontal, transparency);
    SetControlId(m_transparency, 1035);
    m_transparency->setRange(0, 10);
    row->addWidget(m_transparency, 0, 1);
    row->addWidget(new QLabel(QStringLiteral("最大"), transparency), 0, 2);
    layout->addWidget(transparency, 2, 0);
    connect(m_transparency, &QSlider::valueChanged, this, &CCalendarPaintPage::OnTransparency);
    m_preview = new CCalendarPreview(this);
    SetControlId(m_preview, 1075);
    m_preview->setMinimumSize(200, 200);
    m_preview->beforeDraw = [this] { WriteToPart(); };
    SetPreview(m_preview);
    layout->addWidget(m_preview, 0, 1, 3, 1);
}

QRadioButton* CCalendarPaintPage::PasteRadio(int type) const
{
    return Item<QRadioButton>(kFirstPasteRadio + type);
}

void CCalendarPaintPage::InitFromFill(const FILL_STYLE& fill, CKxImageItem* item, int imageType)
{
    m_nInitialKind = fill.kind >= 0 && fill.kind <= 4 ? fill.kind : 1;
    m_fill = TEXT_FILL{};
    m_fill.kind = static_cast<WORD>(m_nInitialKind);
    m_fill.hatchKind = fill.hatchKind;
    // The panel keeps a hatch's lines in color and its ground in backColor.
    m_fill.color = fill.kind == 2 ? fill.hatchColor : fill.color;
    m_fill.backColor = fill.kind == 2 ? fill.color : fill.hatchColor;
    GRADIENT_STYLE g = GradientOfFill(fill);
    // The page shows the doubles as whole numbers.
    g.angle = std::trunc(g.angle);
    g.centerX = std::trunc(g.centerX);
    g.centerY = std::trunc(g.centerY);
    SetGradientOfTextFill(m_fill, g);
    m_pImageItem = item;
    m_nImageType = imageType;
}

bool CCalendarPaintPage::OnInitDialog()
{
    CCalendarSheet* sheet = Sheet();
    if (!sheet)
        return true;
    FillPanelOptions options;
    options.cellMargin = 4;
    const int kinds[5] = {1, 4, 3, 2, 0};
    std::copy(kinds, kinds + 5, options.page.radioKinds);
    options.solidColorLabel = "面色(&C)   ";
    m_panel = new CFillStylePanel(&m_fill, options, this);
    static_cast<QGridLayout*>(layout())->addWidget(m_panel, 0, 0);
    connect(m_panel, &CFillStylePanel::changed, this, &CCalendarPaintPage::OnPanelChanged);
    connect(m_panel, &CFillStylePanel::imageRequested, this, &CCalendarPaintPage::OnChooseImage);
    CKxCalendarParts& part = sheet->WorkingPart();
    m_preview->SetPart(&part);
    m_nTransparency = part.GetTransparency();
    {
        const QSignalBlocker blocker(m_transparency);
        m_transparency->setValue(m_nTransparency / 10);
    }
    if (m_nImageType >= 0 && m_nImageType < 4)
        PasteRadio(m_nImageType)->setChecked(true);
    UpdatePasteControls();
    return true;
}

int CCalendarPaintPage::KindRadio() const
{
    if (m_panel) {
        for (int i = 0; i < 5; ++i) {
            if (m_panel->Radio(i)->isChecked())
                return kPageOfPanel[i];
        }
        return 0;
    }
    for (int radio = 0; radio < 5; ++radio) {
        if (kKindOfRadio[radio] == m_nInitialKind)
            return radio;
    }
    return -1;
}

bool CCalendarPaintPage::ShowsImageWithoutItem() const
{
    return KindRadio() == kImageRadio && !m_pImageItem;
}

void CCalendarPaintPage::WriteToPart()
{
    CCalendarSheet* sheet = Sheet();
    const int radio = KindRadio();
    if (!sheet || !m_panel || radio < 0)
        return;
    FILL_STYLE& fill = sheet->WorkingPart().m_fill;
    fill.kind = kKindOfRadio[radio];
    if (radio == kTransparentRadio)
        return;
    const COLORREF face = m_panel->FaceButton()->GetColor();
    const COLORREF second = m_panel->SecondButton()->GetColor();
    if (face != CColorButton::kNoColor)
        fill.color = face;
    if ((radio == kPatternRadio || radio == kGradientRadio) && second != CColorButton::kNoColor)
        fill.hatchColor = second;
    if (radio == kPatternRadio)
        fill.hatchKind = m_fill.hatchKind;
    if (radio == kGradientRadio) {
        GRADIENT_STYLE gradient = GradientOfTextFill(m_fill, BaseGradient());
        gradient.repeatCount = m_fill.gradRepeatCount;
        SetGradientOfFill(fill, gradient);
    }
    sheet->WorkingPart().SetImageItem(m_pImageItem);
    if (m_nImageType >= 0)
        sheet->WorkingPart().m_nImageType = m_nImageType;
}

void CCalendarPaintPage::UpdatePasteControls()
{
    m_pasteGroup->setVisible(KindRadio() == kImageRadio);
}

void CCalendarPaintPage::OnPanelChanged()
{
    UpdatePasteControls();
    Redraw();
    Notify(true);
}

void CCalendarPaintPage::OnChooseImage()
{
    CKxImageItem* item = FillImageOpeners::ChooseImageItem(this, true);
    if (!item)
        return;
    // The working part holds the one item: the old one goes when the new one is set.
    Sheet()->WorkingPart().SetImageItem(item);
    m_pImageItem = item;
    Redraw();
    Notify(true);
}

void CCalendarPaintPage::OnTransparency(int position)
{
    CCalendarSheet* sheet = Sheet();
    if (!sheet || !m_panel)
        return;
    m_nTransparency = position * 10;
    sheet->WorkingPart().SetTransparency(m_nTransparency);
    Redraw();
    Notify(true);
}

void CCalendarPaintPage::OnPasteType(int type)
{
    const bool changed = type != m_nImageType;
    m_nImageType = type;
    Redraw();
    Notify(changed);
}

bool CCalendarPaintPage::OnKillActive()
{
    if (ShowsImageWithoutItem()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("塗り潰しに使うイラストの指定がありません。"));
        return false;
    }
    WriteToPart();
    return true;
}
