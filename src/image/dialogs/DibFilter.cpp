/*
 * Edits the effect kind and its parameters in the record behind m_pEffect and draws the result on
 * a copy of the picture. Choosing a row stores the kind, gives it default values, refills the
 * controls and then fits their ranges and visibility to the kind. Typed text is checked and stored
 * by the text handlers; the sliders only change the text and so pass through the same check.
 * LayoutOf is the one source for which controls a kind shows and what size range it accepts, and
 * OnKillActive checks against it again before the page is left. m_pEffect must be set before
 * OnInitDialog.
 */
#include "image/dialogs/DibFilter.h"

#include "image/DIB.h"
#include "image/ReducedEffect.h"
#include "platform/gdi/DeviceContext.h"
#include "records/ImageEffect.h"
#include "ui/ColorButton.h"
#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kList = 2267;
constexpr int kSizeEdit = 2269;
constexpr int kStrengthEdit = 2273;
// A COLORREF holds blue, green and red from the high byte down, so this is pure green.
constexpr COLORREF kGreen = 0x0000FF00;

// Indexed by effect kind, which is also the row in the list; the order must agree with the case
// numbers in LayoutOf, SetKindDefaults and Reset.
constexpr const char* kKindNames[CDibFilter::kKindCount] = {
    "なし",       "淡色",       "油絵風",       "水彩風",       "ぼかし",          "にじみ",
    "カラー",     "レンズ",     "ズーム",       "エンボス",     "モザイク",        "ネガティブ",
    "ポスター風", "曇りガラス", "シャープネス", "アウトライン", "ソラリゼーション"};

} // namespace

// Values follow the member order of KindLayout: parameters, colour, size, strength, then the size
// range, unit and title. Members left out keep their defaults, so kind 6 shows colour and strength
// but no size. Kinds without a case get an empty layout, which hides the whole parameter group.
CDibFilter::KindLayout CDibFilter::LayoutOf(int kind)
{
    switch (kind) {
    case 4:
    case 5:
        return {true, false, true, false, 1, 10, "ピクセル"};
    case 6:
        return {true, true, false, true};
    case 7:
        return {true, true, true, true, 1, 100, "% 画像比", "直径(&D)"};
    case 8:
        return {true, false, true, false, 1, 100, "%"};
    case 10:
        return {true, false, true, false, 2, 32, "ピクセル"};
    case 12:
        return {true, false, true, false, 2, 16, "レベル"};
    case 13:
        return {true, false, true, true, 1, 10, "ピクセル"};
    default:
        return {};
    }
}

QString CDibFilter::KindName(int kind)
{
    // Kinds outside the table give an empty name instead of reading past the array.
    return kind >= 0 && kind < kKindCount ? QString::fromUtf8(kKindNames[kind]) : QString();
}

CDibFilter::CDibFilter(QWidget* parent) : CDibPage(QStringLiteral("特殊効果"), parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("種類(&K)"), this), 0, 0);
    m_list = Make(kList, new QListWidget(this));
    for (int kind = 0; kind < kKindCount; ++kind)
        m_list->addItem(KindName(kind));
    grid->addWidget(m_list, 1, 0);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDibFilter::OnKindChange);

    m_parameters = Make(2271, new QGroupBox(QStringLiteral("パラメータ"), this));
    auto* parameters = new QVBoxLayout(m_parameters);
    auto* colorRow = new QHBoxLayout;
    m_colorLabel = Make(1094, new QLabel(QStringLiteral("色(&C)"), m_parameters));
    colorRow->addWidget(m_colorLabel);
    m_color = Make(2268, new CColorButton(m_parameters));
    m_color->setText(QStringLiteral("色付ボタン"));
    colorRow->addWidget(m_color);
    parameters->addLayout(colorRow);
    connect(m_color, &QPushButton::clicked, this, &CDibFilter::OnColorButton);

    m_sizeBox = Make(2272, new QGroupBox(QStringLiteral("サイズ(&S)"), m_parameters));
    auto* sizeRow = new QHBoxLayout(m_sizeBox);
    m_sizeSlider = MakeSlider(1799, 1, 10, 1);
    m_sizeEdit = MakeEdit(kSizeEdit);
    m_sizeSpin = MakeSpin(2270, 1, 10, m_sizeEdit);
    m_sizeSpin->SetBuddy(m_sizeEdit, true);
    m_sizeRange = Make(2274, new QLabel(QStringLiteral("(1～10 ピクセル)"), m_sizeBox));
    for (QWidget* w : std::initializer_list<QWidget*>{m_sizeSlider, m_sizeEdit, m_sizeSpin, m_sizeRange})
        sizeRow->addWidget(w);
    parameters->addWidget(m_sizeBox);

    m_strengthBox = Make(1172, new QGroupBox(QStringLiteral("透過率(&T)"), m_parameters));
    auto* strengthRow = new QHBoxLayout(m_strengthBox);
    m_strengthSlider = MakeSlider(2161, 0, 100, 10);
    m_strengthEdit = MakeEdit(kStrengthEdit);
    m_strengthSpin = MakeSpin(1625, 0, 100, m_strengthEdit);
    m_strengthSpin->SetBuddy(m_strengthEdit, true);
    m_strengthRange = Make(2275, new QLabel(QStringLiteral("(1～10 ピクセル)"), m_strengthBox));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_strengthSlider, m_strengthEdit, m_strengthSpin, m_strengthRange})
        strengthRow->addWidget(w);
    parameters->addWidget(m_strengthBox);
    grid->addWidget(m_parameters, 2, 0);

    connect(m_sizeEdit, &QLineEdit::textChanged, this, &CDibFilter::OnSizeText);
    connect(m_strengthEdit, &QLineEdit::textChanged, this, &CDibFilter::OnStrengthText);
    connect(m_sizeSlider, &CSliderCtrl::scrolled, this, &CDibFilter::OnSizeScroll);
    connect(m_strengthSlider, &CSliderCtrl::scrolled, this, &CDibFilter::OnStrengthScroll);

    grid->addWidget(MakePreview(QSize(220, 220)), 0, 1, 3, 1);
    m_reset = Make(1137, new QPushButton(QStringLiteral("リセット"), this));
    grid->addWidget(m_reset, 3, 1);
    connect(m_reset, &QPushButton::clicked, this, &CDibFilter::Reset);
}

// Defined here, where CDIB is a complete type, as the unique_ptr members need for deleting their
// images.
CDibFilter::~CDibFilter() = default;

// Kind 10 keeps its size in effectBlock, the others in effectParam. The choice follows the
// record's kind at the moment of the call, so effectKind must be updated before the size is read
// or written.
std::int32_t& CDibFilter::SizeField()
{
    return m_pEffect->effectKind == 10 ? m_pEffect->effectBlock : m_pEffect->effectParam;
}

void CDibFilter::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kSizeEdit, m_strSize);
    dx.Text(kStrengthEdit, m_strStrength);
    // With no row selected currentRow() is -1, which OnKindChange turns away. On loading, the row
    // is set only when it differs, so a plain refresh of the texts leaves the selection alone.
    if (dx.IsSaving())
        m_nKind = m_list->currentRow();
    else if (m_list->currentRow() != m_nKind)
        m_list->setCurrentRow(m_nKind);
}

bool CDibFilter::OnInitDialog()
{
    // Clamped for the list only, so a kind of 20 selects row 16 while the record keeps its 20.
    m_nKind = std::clamp(m_pEffect->effectKind, 0, kKindCount - 1);
    {
        // Selecting the first row must not count as a choice of the user, which would go through
        // OnKindChange.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(m_nKind);
    }
    FillValues();
    LayOut();
    // Images kept from an earlier showing may belong to another picture; DrawPreview builds them
    // again when needed.
    m_pScaled.reset();
    m_pWork.reset();
    return true;
}

void CDibFilter::FillValues()
{
    m_color->SetColor(m_pEffect->effectColor);
    m_strSize = QString::number(SizeField());
    m_strStrength = QString::number(m_pEffect->effectStrength);
    // The texts come from the record, so their change notices are held back; otherwise the text
    // handlers would check and store them again.
    const QSignalBlocker sizeBlocker(m_sizeEdit);
    const QSignalBlocker strengthBlocker(m_strengthEdit);
    UpdateData(false);
}

void CDibFilter::LayOut()
{
    // Ranges and positions follow the texts; the edits' own notices would store them back.
    const QSignalBlocker sizeBlocker(m_sizeEdit);
    const QSignalBlocker strengthBlocker(m_strengthEdit);
    const KindLayout layout = LayoutOf(m_pEffect->effectKind);
    m_parameters->setVisible(layout.parameters);
    m_colorLabel->setVisible(layout.color);
    m_color->setVisible(layout.color);
    m_sizeBox->setVisible(layout.size);
    m_strengthBox->setVisible(layout.strength);
    m_sizeBox->setTitle(QString::fromUtf8(layout.title));
    // Ranges are set before positions, because a new value may lie outside the former range: going
    // from kind 4 to kind 7 changes the size range from 1 to 10 into 1 to 100 and the size to 80.
    m_sizeSpin->SetRange(layout.min, layout.max);
    m_sizeSlider->SetRange(layout.min, layout.max);
    // Fewer than 16 values get a tick each, longer ranges one every 10. The range 2 to 16 has 15
    // values and gets single ticks, while 2 to 32 has 31 and gets steps of 10.
    m_sizeSlider->SetTicFreq(layout.max - layout.min + 1 < 16 ? 1 : 10);
    m_strengthSpin->SetRange(0, 100);
    m_strengthSlider->SetRange(0, 100);
    m_strengthSlider->SetTicFreq(10);
    m_sizeSlider->SetPos(m_strSize.toInt());
    m_strengthSlider->SetPos(m_strStrength.toInt());
    m_sizeSpin->SetPos(m_strSize.toInt());
    m_strengthSpin->SetPos(m_strStrength.toInt());
    // Writes the member texts once more, so the edits show these whatever the spins put there
    // while being positioned.
    UpdateData(false);
    m_sizeRange->setText(QString::asprintf("(%d～%d %s)", layout.min, layout.max, layout.unit));
    m_strengthRange->setText(QStringLiteral("(0～100 %)"));
    // Kinds without parameters have nothing to reset, and Reset returns early for them.
    m_reset->setEnabled(layout.parameters);
}

// Sets only the fields listed for the kind and leaves the others as the previous kind had them.
// Each size given here must lie within the range LayoutOf names for the kind, or OnKillActive
// would refuse the untouched default.
void CDibFilter::SetKindDefaults(int kind)
{
    IMAGE_EFFECT& e = *m_pEffect;
    switch (kind) {
    case 4:
        e.effectParam = 4;
        break;
    case 5:
        e.effectParam = 2;
        break;
    case 6:
        e.effectStrength = 50;
        break;
    case 7:
        e.effectStrength = 50;
        e.effectParam = 80;
        break;
    case 8:
        e.effectParam = 50;
        break;
    case 10:
        e.effectBlock = 8;
        break;
    case 12:
        e.effectParam = 8;
        break;
    case 13:
        e.effectParam = 5;
        e.effectStrength = 50;
        break;
    default:
        break;
    }
}

void CDibFilter::OnKindChange()
{
    if (!IsInitialised())
        return;
    UpdateData(true);
    // Staying on the recorded kind returns here, so its adjusted parameters are not replaced by
    // defaults.
    if (m_nKind < 0 || m_nKind == m_pEffect->effectKind)
        return;
    // The order matters: the defaults go in after the kind, FillValues picks the size field by
    // that kind, and LayOut positions the sliders from the texts FillValues made.
    m_pEffect->effectKind = m_nKind;
    SetKindDefaults(m_nKind);
    FillValues();
    LayOut();
    InvalidatePreview(this);
}

void CDibFilter::RangeMessage(int min, int max)
{
    DialogOpeners::ShowMessage(this, QString::asprintf("%d～%d の数字を入力してください。", min, max));
}

void CDibFilter::OnSizeText()
{
    // Text changes made while the page is loading or not shown must neither store a value nor
    // bring up a message.
    if (!IsInitialised() || !isVisible())
        return;
    UpdateData(true);
    const KindLayout layout = LayoutOf(m_pEffect->effectKind);
    bool ok = false;
    const int value = m_strSize.trimmed().toInt(&ok);
    // A refused text stays in the edit while the record keeps its last good value. For kind 10,
    // with the range 2 to 32, typing 4 stores 4; a following 0 makes it 40, which shows the
    // message and leaves 4 stored.
    if (!ok || value < layout.min || value > layout.max) {
        RangeMessage(layout.min, layout.max);
        return;
    }
    SizeField() = value;
    InvalidatePreview(this);
    m_sizeSlider->SetPos(value);
}

void CDibFilter::OnStrengthText()
{
    if (!IsInitialised() || !isVisible())
        return;
    UpdateData(true);
    bool ok = false;
    const int value = m_strStrength.trimmed().toInt(&ok);
    // The strength range is 0 to 100 for each kind that shows it, so no layout is looked up.
    if (!ok || value < 0 || value > 100) {
        RangeMessage(0, 100);
        return;
    }
    m_pEffect->effectStrength = value;
    InvalidatePreview(this);
    m_strengthSlider->SetPos(value);
}

void CDibFilter::OnSizeScroll()
{
    const int position = m_sizeSlider->GetPos();
    // Equal values mean the slider was moved to follow the text, or has not left its step; nothing
    // is passed on.
    if (position == m_strSize.toInt())
        return;
    m_strSize = QString::number(position);
    // The record is not written here: the new text raises textChanged, and OnSizeText checks it,
    // stores it and refreshes the preview.
    m_sizeEdit->setText(m_strSize);
}

void CDibFilter::OnStrengthScroll()
{
    const int position = m_strengthSlider->GetPos();
    if (position == m_strStrength.toInt())
        return;
    m_strStrength = QString::number(position);
    // As with the size, storing is left to the text handler.
    m_strengthEdit->setText(m_strStrength);
}

void CDibFilter::OnColorButton()
{
    if (!m_color->Pick())
        return;
    m_pEffect->effectColor = m_color->GetColor();
    InvalidatePreview(this);
}

// Unlike SetKindDefaults, this writes size, strength, colour and block together, whichever of them
// the kind shows. The kind itself stays, and for kinds without parameters the record is not
// touched.
void CDibFilter::Reset()
{
    if (!m_pEffect)
        return;
    IMAGE_EFFECT& e = *m_pEffect;
    int param = 0;
    switch (e.effectKind) {
    case 4:
        param = 4;
        break;
    case 5:
        param = 2;
        break;
    case 6:
        param = 3;
        break;
    case 7:
        param = 80;
        break;
    case 8:
        param = 50;
        break;
    case 10:
        param = 3;
        break;
    case 12:
        param = 8;
        break;
    case 13:
        param = 5;
        break;
    default:
        return;
    }
    e.effectParam = param;
    e.effectStrength = 50;
    e.effectColor = kGreen;
    e.effectBlock = 8;
    FillValues();
    LayOut();
    InvalidatePreview(this);
}

void CDibFilter::OnCancel()
{
    // Takes the same path as the reset button, so a record whose kind has parameters ends with
    // their defaults and keeps its kind.
    Reset();
}

bool CDibFilter::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    const KindLayout layout = LayoutOf(m_pEffect->effectKind);
    bool ok = false;
    const int size = m_strSize.trimmed().toInt(&ok);
    // isHidden() tells only of the edit's own state and not of the box around it, so the layout is
    // asked as well. A size left over from another kind therefore does not hold the user on the
    // page.
    if (!m_sizeEdit->isHidden() && layout.size && (!ok || size < layout.min || size > layout.max)) {
        RangeMessage(layout.min, layout.max);
        m_sizeEdit->setFocus();
        return false;
    }
    // This reuses ok, which is sound because the size check is finished by now. Nothing is stored
    // here; the text handlers have already written the accepted values.
    const int strength = m_strStrength.trimmed().toInt(&ok);
    if (layout.strength && (!ok || strength < 0 || strength > 100)) {
        RangeMessage(0, 100);
        m_strengthEdit->setFocus();
        return false;
    }
    return true;
}

void CDibFilter::DrawPreview(platform::DeviceContext& dc)
{
    if (!m_pDib || !m_pEffect)
        return;
    const RECT fitted = FitInto(PreviewArea(), m_pDib->m_width, m_pDib->m_height);
    const int w = fitted.right - fitted.left;
    const int h = fitted.bottom - fitted.top;
    // A picture larger than its box is shrunk once and kept, so later repaints start from the
    // small copy. If shrinking fails, the full picture is used instead.
    if (!m_pScaled && (m_pDib->m_width > w || m_pDib->m_height > h)) {
        m_pScaled = m_pDib->Clone();
        if (m_pScaled && !ResizeShown(*m_pScaled, w, h))
            m_pScaled.reset();
    }
    // The effect changes the pixels it works on, so each repaint starts from a fresh copy;
    // otherwise effects would pile up, and the working image could be altered.
    m_pWork = (m_pScaled ? *m_pScaled : *m_pDib).Clone();
    if (!m_pWork)
        return;
    ApplySpecialEffectReduced(*m_pWork, *m_pEffect, SourceWidth());
    m_pWork->Draw(dc, fitted, false, false);
}
