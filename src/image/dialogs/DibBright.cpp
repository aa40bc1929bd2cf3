/*
 * Edits brightness, contrast, gamma, blur, colourising and mosaic straight in the record behind
 * m_pEffect, so a change takes effect there before the page is left. OnInitDialog fills the
 * controls from the record; after that each handler stores its value, brings the partner controls
 * into line and calls RefreshPreview. Text, slider and spin show the same number, and setting one
 * from code can raise another's signal, so handlers compare with the current value before acting.
 * DrawPreview processes a clone of the working image and keeps it until ClearCache drops it.
 * OnKillActive checks the typed numbers when the page is left.
 */
#include "image/dialogs/DibBright.h"

#include "image/DIB.h"
#include "platform/gdi/DeviceContext.h"
#include "records/ImageEffect.h"
#include "ui/ColorButton.h"
#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBrightnessSlider = 1435;
constexpr int kContrastSlider = 1436;
constexpr int kGammaSlider = 1440;
constexpr int kFirstBlur = 1525;
constexpr int kFirstColorize = 630;
constexpr int kColorButton = 758;
constexpr int kMosaicCheck = 1619;
constexpr int kFirstMosaicSize = 1620;
constexpr int kMosaicCombo = 1522;
// A COLORREF holds blue in the high byte and red in the low one, so this is red 192, green 128,
// blue 64.
constexpr COLORREF kSepia = 0x004080C0;

// Returns 0 with *ok set to false for empty or non-numeric text. As 0 is also a valid tone value,
// callers must test ok before using the result.
int ParsedInt(const QString& text, bool* ok)
{
    return text.trimmed().toInt(ok);
}

// Numbers the radios twice: control ids run on from firstId, as DoDataExchange expects, while
// group ids start at 0, so idClicked delivers the choice index itself. The order of names
// therefore fixes the meaning of each index. The caller still has to place the returned box in a
// layout.
QGroupBox* RadioRow(QWidget* parent, const QString& title, int firstId, const QStringList& names,
                    QButtonGroup* group)
{
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    for (int i = 0; i < names.size(); ++i) {
        auto* radio = new QRadioButton(names[i], box);
        CPropertyPage::SetControlId(radio, firstId + i);
        group->addButton(radio, i);
        row->addWidget(radio);
    }
    return box;
}

} // namespace

CDibBright::CDibBright(QWidget* parent) : CDibPage(QStringLiteral("画質調整 "), parent)
{
    auto* grid = new QGridLayout(this);
    const char* titles[2] = {"明るさ", "コントラスト"};
    const int sliders[2] = {kBrightnessSlider, kContrastSlider};
    const int edits[2] = {1524, 1523};
    const int spins[2] = {1438, 1439};
    // Index 0 is brightness and 1 is contrast in all the tone arrays. The slider runs from 0 to
    // 200 and the spin from -100 to 100, so the slider position is the value plus 100: -30 sits at
    // 70.
    for (int i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(QString::fromUtf8(titles[i]), this);
        auto* row = new QHBoxLayout(box);
        row->addWidget(new QLabel(i == 0 ? QStringLiteral("暗") : QStringLiteral("弱"), box));
        m_toneSliders[i] = MakeSlider(sliders[i], 0, 200, 10);
        row->addWidget(m_toneSliders[i]);
        row->addWidget(new QLabel(i == 0 ? QStringLiteral("明") : QStringLiteral("強"), box));
        m_toneEdits[i] = MakeEdit(edits[i]);
        row->addWidget(m_toneEdits[i]);
        m_toneSpins[i] = MakeSpin(spins[i], -100, 100, m_toneEdits[i]);
        row->addWidget(m_toneSpins[i]);
        row->addWidget(new QLabel(QStringLiteral("%"), box));
        grid->addWidget(box, i, 0);
        // Copied into the lambdas by value, because the loop variable is gone by the time a signal
        // arrives.
        const bool contrast = i == 1;
        connect(m_toneEdits[i], &QLineEdit::textChanged, this, [this, contrast] { OnToneText(contrast); });
        connect(m_toneSliders[i], &CSliderCtrl::scrolled, this, [this, contrast] { OnToneScroll(contrast); });
        connect(m_toneSpins[i], &CSpinButtonCtrl::deltaPos, this,
                [this, contrast](int, int delta, bool*) { OnToneSpin(contrast, delta); });
    }
    auto* gammaBox = new QGroupBox(QStringLiteral("ガンマ補正"), this);
    auto* gammaRow = new QHBoxLayout(gammaBox);
    gammaRow->addWidget(new QLabel(QStringLiteral("弱"), gammaBox));
    // Slider and spin hold gamma in hundredths: 1 to 500 stands for 0.01 to 5.00.
    m_gammaSlider = MakeSlider(kGammaSlider, 1, 500, 25, 25);
    gammaRow->addWidget(m_gammaSlider);
    gammaRow->addWidget(new QLabel(QStringLiteral("強"), gammaBox));
    m_gammaEdit = MakeEdit(1434);
    gammaRow->addWidget(m_gammaEdit);
    m_gammaSpin = MakeSpin(1437, 1, 500, m_gammaEdit);
    gammaRow->addWidget(m_gammaSpin);
    grid->addWidget(gammaBox, 2, 0);
    connect(m_gammaSlider, &CSliderCtrl::scrolled, this, &CDibBright::OnGammaScroll);
    connect(m_gammaSpin, &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool*) { OnGammaSpin(delta); });
    connect(m_gammaEdit, &QLineEdit::textChanged, this, &CDibBright::OnGammaText);

    auto* blurGroup = new QButtonGroup(this);
    QGroupBox* blurBox =
        RadioRow(this, QStringLiteral("ぼかし"), kFirstBlur,
                 {QStringLiteral("なし"), QStringLiteral("弱"), QStringLiteral("中"), QStringLiteral("強")},
                 blurGroup);
    // The blur row is hidden and disabled, yet it still takes part in DoDataExchange, and a blur
    // level already in the record still shows in the preview.
    for (QAbstractButton* radio : blurGroup->buttons()) {
        radio->setVisible(false);
        radio->setEnabled(false);
    }
    blurBox->setVisible(false);
    grid->addWidget(blurBox, 3, 0);
    // QButtonGroup emits idClicked for a user's click and not for setChecked, so checking a radio
    // from code does not run the handler.
    connect(blurGroup, &QButtonGroup::idClicked, this, &CDibBright::OnBlur);

    auto* colorGroup = new QButtonGroup(this);
    QGroupBox* colorBox = RadioRow(
        this, QStringLiteral("単色効果"), kFirstColorize,
        {QStringLiteral("なし"), QStringLiteral("白黒"), QStringLiteral("セピア"), QStringLiteral("色")},
        colorGroup);
    m_color = Make(kColorButton, new CColorButton(colorBox));
    m_color->setText(QStringLiteral("色付ボタン"));
    colorBox->layout()->addWidget(m_color);
    grid->addWidget(colorBox, 4, 0);
    connect(colorGroup, &QButtonGroup::idClicked, this, &CDibBright::OnColorize);
    connect(m_color, &QPushButton::clicked, this, &CDibBright::OnColorButton);

    // Check box, size radios and combo are three views of one mosaic choice. The combo index is
    // the one turned into the record's size; the other two handlers feed it.
    auto* mosaicBox = new QGroupBox(QStringLiteral("モザイク"), this);
    auto* mosaicRow = new QHBoxLayout(mosaicBox);
    auto* check = Make(kMosaicCheck, new QCheckBox(QStringLiteral("モザイク変換する"), mosaicBox));
    mosaicRow->addWidget(check);
    auto* sizeGroup = new QButtonGroup(this);
    const char* sizes[5] = {"4×4", "8×8", "16×16", "24×24", "32×32"};
    for (int i = 0; i < 5; ++i) {
        auto* radio = Make(kFirstMosaicSize + i, new QRadioButton(QString::fromUtf8(sizes[i]), mosaicBox));
        sizeGroup->addButton(radio, i);
        mosaicRow->addWidget(radio);
    }
    m_mosaic = Make(kMosaicCombo, new QComboBox(mosaicBox));
    m_mosaic->addItems({QStringLiteral("変換しない"), QStringLiteral("4 x 4"), QStringLiteral("8 x 8"),
                        QStringLiteral("16 x 16"), QStringLiteral("24 x 24"), QStringLiteral("32 x 32")});
    mosaicRow->addWidget(m_mosaic);
    for (QWidget* hidden : std::initializer_list<QWidget*>{check, m_mosaic}) {
        hidden->setVisible(false);
        hidden->setEnabled(hidden == m_mosaic);
    }
    for (QAbstractButton* radio : sizeGroup->buttons()) {
        radio->setVisible(false);
        radio->setEnabled(false);
    }
    mosaicBox->setVisible(false);
    grid->addWidget(mosaicBox, 5, 0);
    connect(m_mosaic, &QComboBox::activated, this, &CDibBright::OnMosaicChange);
    connect(check, &QCheckBox::clicked, this, &CDibBright::OnMosaicCheck);
    connect(sizeGroup, &QButtonGroup::idClicked, this, &CDibBright::OnMosaicSize);

    grid->addWidget(MakePreview(QSize(220, 220)), 0, 1, 5, 1);
    auto* reset = Make(1137, new QPushButton(QStringLiteral("リセット"), this));
    grid->addWidget(reset, 5, 1);
    connect(reset, &QPushButton::clicked, this, &CDibBright::Reset);
}

CDibBright::~CDibBright() = default;

// Maps 0, 25 and 50 to 0, 1 and 2. Both 75 and 100 give 3, since 100 / 25 = 4 is clamped, and a
// negative level ends at 0.
int CDibBright::BlurChoice(int blurLevel)
{
    return std::clamp(blurLevel / 25, 0, 3);
}

int CDibBright::MosaicChoice(int mosaicSize)
{
    // Two divisors are needed because the sizes step by 4 up to 8 and by 8 from 16 on: 8 / 4 = 2,
    // 16 / 8 + 1 = 3, 32 / 8 + 1 = 5. Sizes under 4 count as no mosaic, and larger ones than 32
    // stay at 5.
    const int index = mosaicSize > 15 ? mosaicSize / 8 + 1 : mosaicSize / 4;
    return std::clamp(index, 0, 5);
}

int CDibBright::MosaicSizeOf(int choice)
{
    static constexpr int kSizes[6] = {0, 4, 8, 16, 24, 32};
    // The range test also guards the table access, so -1 for no selection gives 0, which means no
    // mosaic.
    return choice >= 1 && choice <= 5 ? kSizes[choice] : 0;
}

// Returns a reference into the record, so assigning to the result changes the record at once.
// m_pEffect must be set before the call.
std::int32_t& CDibBright::Tone(bool contrast)
{
    return contrast ? m_pEffect->contrast : m_pEffect->brightness;
}

// One list serves both directions: UpdateData(true) reads the controls into these members and
// UpdateData(false) writes the members out. A member changed in code must be written out before
// the next read, or the control's old state replaces it. Sliders and spins are not in the list and
// have to be set by hand.
void CDibBright::DoDataExchange(CDataExchange& dx)
{
    dx.Text(1523, m_strContrast);
    dx.Text(1524, m_strBrightness);
    dx.Text(1434, m_dGamma);
    dx.Radio(kFirstBlur, 4, m_nBlur);
    dx.Radio(kFirstColorize, 4, m_nColorize);
    dx.ComboIndex(kMosaicCombo, m_nMosaic);
    dx.Check(kMosaicCheck, m_nMosaicCheck);
    dx.Radio(kFirstMosaicSize, 5, m_nMosaicSize);
}

bool CDibBright::OnInitDialog()
{
    ShowColorButton();
    m_color->SetColor(m_pEffect->tintColor);
    for (int i = 0; i < 2; ++i) {
        const int value = Tone(i == 1);
        m_toneSliders[i]->SetPos(value + 100);
        m_toneSpins[i]->SetPos(value);
    }
    m_strBrightness = QString::number(m_pEffect->brightness);
    m_strContrast = QString::number(m_pEffect->contrast);
    m_dGamma = m_pEffect->gamma;
    m_gammaSlider->SetPos(static_cast<int>(m_dGamma * 100.0));
    // lround is needed because a product such as 0.29 * 100.0 falls just below 29 in binary;
    // rounding gives the spin 29.
    m_gammaSpin->SetPos(static_cast<int>(std::lround(m_dGamma * 100.0)));
    m_nBlur = BlurChoice(m_pEffect->blurLevel);
    m_nColorize = std::clamp(m_pEffect->colorizeMode, 0, 3);
    m_nMosaic = MosaicChoice(m_pEffect->mosaicSize);
    m_nMosaicCheck = m_nMosaic != 0 ? 1 : 0;
    // The combo has a "none" entry in front that the radios lack, so the radio index is one less:
    // size 16 is combo 3 and radio 2. Without a mosaic, radio 0 (4×4) is preselected.
    m_nMosaicSize = m_nMosaic != 0 ? m_nMosaic - 1 : 0;
    for (int i = 0; i < 5; ++i)
        GetDlgItem(kFirstMosaicSize + i)->setEnabled(m_nMosaic != 0);
    UpdateData(false);
    return true;
}

void CDibBright::ShowColorButton()
{
    // The button belongs to mode 3, the free colour; OnColorize sets fixed tints for modes 1 and
    // 2.
    m_color->setVisible(m_pEffect->colorizeMode == 3);
}

void CDibBright::OnToneText(bool contrast)
{
    // Text changes raised before the page is set up are ignored; reading the controls then would
    // overwrite members with unfilled fields.
    if (!IsInitialised())
        return;
    UpdateData(true);
    bool ok = false;
    const int value = ParsedInt(contrast ? m_strContrast : m_strBrightness, &ok);
    CSliderCtrl* slider = m_toneSliders[contrast ? 1 : 0];
    // Comparing with the slider stops the echo when OnToneScroll writes the text, as the slider
    // already stands at that value. Unfinished or out-of-range text, such as a lone "-" or 150,
    // stays in the edit while the record keeps its last good value.
    if (!ok || value < -100 || value > 100 || value == slider->GetPos() - 100)
        return;
    Tone(contrast) = value;
    slider->SetPos(value + 100);
    RefreshPreview();
}

void CDibBright::OnToneScroll(bool contrast)
{
    const int value = m_toneSliders[contrast ? 1 : 0]->GetPos() - 100;
    if (value == Tone(contrast))
        return;
    Tone(contrast) = value;
    (contrast ? m_strContrast : m_strBrightness) = QString::number(value);
    m_toneSpins[contrast ? 1 : 0]->SetPos(value);
    // Writing the text raises textChanged and so runs OnToneText. By now slider, member and record
    // agree, and that call returns without a second refresh.
    UpdateData(false);
    RefreshPreview();
}

void CDibBright::OnToneSpin(bool contrast, int delta)
{
    const int index = contrast ? 1 : 0;
    const int value = std::clamp(Tone(contrast) + delta, -100, 100);
    // A changed text runs OnToneText before setText returns. That handler normally stores the
    // value and moves the slider, so the test below finds nothing left to do; the remaining steps
    // serve the case where it returned early.
    m_toneEdits[index]->setText(QString::number(value));
    if (value == Tone(contrast))
        return;
    UpdateData(true);
    Tone(contrast) = value;
    m_toneSpins[index]->SetPos(value);
    m_toneSliders[index]->SetPos(value + 100);
    RefreshPreview();
}

void CDibBright::OnGammaScroll()
{
    const double gamma = m_gammaSlider->GetPos() / 100.0;
    if (gamma == m_dGamma)
        return;
    // Set before setText, because the text change runs OnGammaText, which works on the same
    // member.
    m_dGamma = gamma;
    m_pEffect->gamma = gamma;
    m_gammaEdit->setText(QString::asprintf("%.2f", gamma));
    m_gammaSpin->SetPos(static_cast<int>(std::lround(gamma * 100.0)));
    UpdateData(false);
    RefreshPreview();
}

void CDibBright::OnGammaSpin(int delta)
{
    // One spin step is a hundredth, counted from the current gamma and not from the slider: 1.00
    // with delta 5 becomes 1.05. The clamp holds the result within the range OnKillActive accepts.
    const double gamma = std::clamp(m_dGamma + delta / 100.0, 0.01, 5.00);
    m_gammaEdit->setText(QString::asprintf("%.2f", gamma));
    if (gamma == m_dGamma)
        return;
    // This reloads m_dGamma from the two-decimal text, so the computed value has to be assigned
    // after it.
    UpdateData(true);
    m_dGamma = gamma;
    m_pEffect->gamma = gamma;
    m_gammaSpin->SetPos(static_cast<int>(std::lround(gamma * 100.0)));
    m_gammaSlider->SetPos(static_cast<int>(gamma * 100.0));
    RefreshPreview();
}

void CDibBright::OnGammaText()
{
    if (!IsInitialised() || !isVisible())
        return;
    // A text that is not (yet) a number is left to the check on leaving the page.
    bool ok = false;
    const double typed = m_gammaEdit->text().trimmed().toDouble(&ok);
    if (!ok)
        return;
    // A number outside the range is kept here without moving slider or spin, and OnKillActive then
    // refuses to leave the page.
    m_dGamma = typed;
    if (typed >= 0.01 && typed <= 5.00) {
        m_gammaSpin->SetPos(static_cast<int>(std::lround(typed * 100.0)));
        m_gammaSlider->SetPos(static_cast<int>(typed * 100.0));
        // Two decimals are kept, counted from the first digit of gamma x 100.
        const QString cut = QString::asprintf("%f", typed * 100.0).left(3);
        // Typing 1.239 gives "123.900000", cut to "123", so 1.23 is kept: the third decimal is
        // dropped, not rounded. Text that already equals its cut form is not rewritten.
        const double kept = cut.toDouble() / 100.0;
        if (kept != m_dGamma) {
            m_dGamma = kept;
            UpdateData(false);
        }
    }
    m_pEffect->gamma = m_dGamma;
    RefreshPreview();
}

void CDibBright::OnBlur(int choice)
{
    UpdateData(true);
    // The inverse of BlurChoice for each of the four radios: 50 reads back as 2, and 100 as 3.
    static constexpr int kLevels[4] = {0, 25, 50, 100};
    m_pEffect->blurLevel = kLevels[std::clamp(choice, 0, 3)];
    RefreshPreview();
}

void CDibBright::OnColorize(int choice)
{
    UpdateData(true);
    m_nColorize = choice;
    m_pEffect->colorizeMode = choice;
    // Modes 0 and 3 leave the tint alone, so switching from sepia to the free colour starts with
    // the sepia tint, and from black and white with 0.
    if (choice == 1)
        m_pEffect->tintColor = 0;
    else if (choice == 2)
        m_pEffect->tintColor = kSepia;
    m_color->SetColor(m_pEffect->tintColor);
    ShowColorButton();
    RefreshPreview();
}

void CDibBright::OnColorButton()
{
    // When Pick returns false the record keeps its tint and no refresh is asked for.
    if (!isVisible() || !m_color->Pick())
        return;
    m_pEffect->tintColor = m_color->GetColor();
    RefreshPreview();
}

// The shared last step of the mosaic handlers. It reads m_nMosaic back from the combo, so
// OnMosaicCheck and OnMosaicSize must write their new index out with UpdateData(false) first;
// otherwise the combo's old index would win.
void CDibBright::OnMosaicChange()
{
    UpdateData(true);
    m_pEffect->mosaicSize = MosaicSizeOf(m_nMosaic);
    RefreshPreview();
}

void CDibBright::OnMosaicCheck()
{
    UpdateData(true);
    for (int i = 0; i < 5; ++i)
        GetDlgItem(kFirstMosaicSize + i)->setEnabled(m_nMosaicCheck != 0);
    // Radio 2 gives combo index 3, which MosaicSizeOf turns into 16; unticking gives 0 and so no
    // mosaic.
    m_nMosaic = m_nMosaicCheck ? m_nMosaicSize + 1 : 0;
    UpdateData(false);
    OnMosaicChange();
}

void CDibBright::OnMosaicSize(int index)
{
    m_nMosaicSize = index;
    m_nMosaic = index + 1;
    UpdateData(false);
    OnMosaicChange();
}

// Sets the neutral state in record, members and controls alike. Position 100 means 0 on a tone
// slider but 1.00 on the gamma slider and spin.
void CDibBright::Reset()
{
    m_pEffect->contrast = 0;
    m_pEffect->brightness = 0;
    m_strContrast = QStringLiteral("0");
    m_strBrightness = QStringLiteral("0");
    for (int i = 0; i < 2; ++i) {
        m_toneSliders[i]->SetPos(100);
        m_toneSpins[i]->SetPos(0);
    }
    m_nBlur = 0;
    m_pEffect->blurLevel = 0;
    m_nColorize = 0;
    m_pEffect->colorizeMode = 0;
    m_pEffect->tintColor = 0;
    m_color->SetColor(0);
    m_nMosaic = 0;
    m_pEffect->mosaicSize = 0;
    m_nMosaicCheck = 0;
    for (int i = 0; i < 5; ++i)
        GetDlgItem(kFirstMosaicSize + i)->setEnabled(false);
    m_dGamma = 1.0;
    m_pEffect->gamma = 1.0;
    m_gammaSpin->SetPos(100);
    m_gammaSlider->SetPos(100);
    m_color->setVisible(false);
    UpdateData(false);
    RefreshPreview();
}

// Returns to the neutral settings, not to those the page was opened with. The test is needed
// because Reset writes through m_pEffect.
void CDibBright::OnCancel()
{
    if (m_pEffect)
        Reset();
}

bool CDibBright::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    bool ok = false;
    const int contrast = ParsedInt(m_strContrast, &ok);
    if (!ok || contrast < -100 || contrast > 100) {
        DialogOpeners::ShowMessage(this, QStringLiteral("ｺﾝﾄﾗｽﾄは -100 ～ 100 の間で指定してください。"));
        return false;
    }
    const int brightness = ParsedInt(m_strBrightness, &ok);
    if (!ok || brightness < -100 || brightness > 100) {
        DialogOpeners::ShowMessage(this, QStringLiteral("明るさは -100 ～ 100 の間で指定してください。"));
        return false;
    }
    if (m_dGamma < 0.01 || m_dGamma > 5.00) {
        DialogOpeners::ShowMessage(this, QStringLiteral("ｶﾞﾝﾏ補正値は0.01～5.00の間で指定してください。"));
        return false;
    }
    // Stored after all three checks have passed, so a refusal for one value does not leave the
    // others half stored by this method.
    m_pEffect->contrast = contrast;
    m_pEffect->brightness = brightness;
    m_pEffect->gamma = m_dGamma;
    return true;
}

void CDibBright::ClearCache()
{
    // An empty m_pPreview is the sign for DrawPreview to process the image anew.
    m_pPreview.reset();
}

void CDibBright::DrawPreview(platform::DeviceContext& dc)
{
    const RECT area = PreviewArea();
    dc.FillSolidRect(area, RGB(255, 255, 255));
    if (!m_pDib || !m_pEffect)
        return;
    if (!m_pPreview) {
        // The effects change pixels in place, so they run on a clone and m_pDib stays as it was.
        // They follow a fixed order of tone, blur, colourising and mosaic, each working on the
        // result of the one before. Later paints draw the finished clone without repeating this.
        m_pPreview = m_pDib->Clone();
        if (!m_pPreview)
            return;
        const IMAGE_EFFECT& e = *m_pEffect;
        m_pPreview->AdjustTone(e.contrast, e.brightness, e.gamma, 0, e.fadePct);
        // Of the levels the page sets, 25 blurs with 0.5, 50 with 1.0 and 100 with 5.0.
        if (e.blurLevel > 0)
            m_pPreview->SoftBlur(e.blurLevel < 50 ? 0.5 : e.blurLevel < 75 ? 1.0 : 5.0);
        if (e.colorizeMode != 0)
            m_pPreview->Colorize(GetRValue(e.tintColor), GetGValue(e.tintColor), GetBValue(e.tintColor));
        if (e.mosaicSize > 0)
            m_pPreview->MosaicBlocks(PreviewBlock(e.mosaicSize, m_pPreview->m_width));
    }
    m_pPreview->Draw(dc, FitInto(area, m_pPreview->m_width, m_pPreview->m_height), false, false);
}
