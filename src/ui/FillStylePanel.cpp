/*
 * Edits one TEXT_FILL in place through kind radios, two colour buttons, a hatch list, a grid of
 * gradient presets and a set of colour samples. A change is written to the record, mostly by
 * StoreControls or ApplyGradient, then the views are refreshed and changed() is emitted. The kinds
 * share the two colour buttons, so LoadColorButtons has to fill them for a kind before
 * StoreControls writes them back under it. The sample buttons point into m_colorSamples and must
 * be set again whenever it is rebuilt. Drawing works on copies of the gradient in which unknown
 * values have been replaced.
 */
#include "ui/FillStylePanel.h"

#include "image/DIB.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/DeviceContext.h"
#include "render/GradientSample.h"
#include "ui/ColorButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FillModeComboBox.h"
#include "ui/GradButton.h"
#include "ui/GradSetDialog.h"
#include "ui/ScrollBar.h"
#include "ui/SpinButtonCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCellResolution = 42;
constexpr int kGradientRadio = 2;

// The starting gradient handed to GradientOfTextFill, with the pattern run once.
GRADIENT_STYLE Base()
{
    GRADIENT_STYLE g;
    g.repeatCount = 1;
    return g;
}

// Names a radio by its fill kind, not by its position; kind 1 and any unlisted kind take the solid
// colour's name.
QString RadioName(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("透明");
    case 2:
        return QStringLiteral("パターン");
    case 3:
        return QStringLiteral("グラデーション");
    case 4:
        return QStringLiteral("イメージ");
    default:
        return QStringLiteral("色指定");
    }
}

// An unknown number is held as a value that is not finite; it becomes 0 here so that the drawing
// code can calculate with it.
double Known(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A selection's gradient with its unknown values made drawable: they are shown, never stored.
GRADIENT_STYLE Drawable(const TEXT_FILL& fill)
{
    // A negative shape means unknown and is drawn as shape 0.
    GRADIENT_STYLE g = GradientOfTextFill(fill, Base());
    g.kind = std::max(0, g.kind);
    g.angle = Known(g.angle);
    g.centerX = Known(g.centerX);
    g.centerY = Known(g.centerY);
    return g;
}

} // namespace

void CFillStylePanel::LayoutStyleGrid(int w, int h, int margin, QRect cells[kPresetCount], int* pitch,
                                      int* gridHeight)
{
    // For a panel of 400 by 110, u is about 12.9 and a cell's side 51. Then (110 - 2) / 52 gives 2
    // visible rows, a pitch of 55 and an offset of 2, so the second row starts at 57. The
    // rectangles are in grid coordinates, before any scrolling.
    const double u = w / 31.0;
    const int side = static_cast<int>(4 * u);
    // A low panel still shows one row instead of dividing by nothing.
    const int rows = std::max(1, (h - 2) / (side + 1));
    *pitch = std::max(1, h / rows);
    const int offset = (*pitch - side) / 2;
    *gridHeight = kPresetRows * *pitch + 2 * offset;
    for (int cell = 0; cell < kPresetCount; ++cell) {
        const int r = cell / kPresetColumns;
        const int c = cell % kPresetColumns;
        cells[cell] = QRect(static_cast<int>(5 * c * u + margin), offset + r * *pitch, side, side);
    }
}

// Keeps the pointer to the caller's record without owning it, so the record must outlive the
// panel. The widgets are made first, then loaded from the record, and the signals that write to
// the record are connected after that. The radios are connected early, but setChecked does not
// emit clicked, so loading them stores nothing.
CFillStylePanel::CFillStylePanel(TEXT_FILL* fill, const FillPanelOptions& options, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_options(options)
{
    const FillPanelPageOptions& page = m_options.page;
    // Four radios by default. A page with its own list has as many as there are entries before the
    // first -1, at most five.
    m_nRadios = 4;
    if (page.radioKinds[0] >= 0)
        m_nRadios = static_cast<int>(std::find(page.radioKinds, page.radioKinds + 5, -1) - page.radioKinds);
    const int step = m_nRadios > 4 ? 88 : 110;
    int left = 10;
    for (int i = 0; i < m_nRadios; ++i) {
        m_radios[i] = new QRadioButton(RadioName(KindOfRadio(i)), this);
        // A caption longer than its step widens the button rather than being cut.
        const int width = std::max(step - 5, m_radios[i]->sizeHint().width());
        m_radios[i]->setGeometry(left, 10, width, 22);
        left += width + 5;
        connect(m_radios[i], &QRadioButton::clicked, this, [this, i] { OnRadio(i); });
    }
    m_faceLabel = new QLabel(this);
    m_faceLabel->setGeometry(10, 40, 90, 22);
    m_face = new CColorButton(this);
    m_face->setGeometry(100, 40, 50, 22);
    m_secondLabel = new QLabel(QStringLiteral("パターン色(&P)"), this);
    m_secondLabel->setGeometry(160, 40, 90, 22);
    m_second = new CColorButton(this);
    m_second->setGeometry(250, 40, 50, 22);
    m_patternLabel = new QLabel(QStringLiteral("パターンタイプ"), this);
    m_patternLabel->setGeometry(10, 70, 90, 22);
    m_pattern = new CFillModeComboBox(this);
    m_pattern->setGeometry(100, 70, 120, 22);
    m_pattern->AddHatchItems();
    m_image = new QPushButton(QStringLiteral("イメージの選択"), this);
    m_image->setGeometry(10, 70, 120, 24);
    m_imageFrame = QRect(140, 40, 160, 120);
    m_styleLabel = new QLabel(QStringLiteral("スタイル"), this);
    m_styleLabel->setGeometry(10, 78, 90, 20);
    m_stylePanel = QRect(10, 100, 400, 110);
    m_styleScroll = new CScrollBar(Qt::Vertical, this);
    m_styleScroll->setGeometry(m_stylePanel.right() + 2, m_stylePanel.top(), 16, m_stylePanel.height());
    m_details = new QPushButton(QStringLiteral("詳細設定"), this);
    m_details->setGeometry(430, 100, 80, 24);
    for (int k = 0; k < kSampleButtons; ++k) {
        m_samples[k] = new CGradButton(this);
        m_samples[k]->m_nFrameWidth = 2;
        m_samples[k]->setGeometry(10 + k % 6 * 66, 220 + k / 6 * 34, 62, 30);
        connect(m_samples[k], &QPushButton::clicked, this, [this, k] { OnSample(k); });
    }
    m_sampleScroll = new CScrollBar(Qt::Vertical, this);
    m_sampleScroll->setGeometry(410, 220, 16, 64);
    m_sampleLabel = new QLabel(QStringLiteral("カラーサンプル"), this);
    m_sampleLabel->setGeometry(430, 220, std::max(90, m_sampleLabel->sizeHint().width()), 20);
    // left is now the larger of the radio row's end and the sample label's end, so the panel's
    // fixed width below grows with captions that are wide in the current font.
    left = std::max(left, m_sampleLabel->geometry().right() + 1);
    m_repeatLabel = new QLabel(QStringLiteral("繰り返し回数"), this);
    m_repeatLabel->setGeometry(430, 130, 90, 20);
    m_repeat = new QLineEdit(this);
    m_repeat->setGeometry(430, 152, 40, 22);
    m_repeatSpin = new CSpinButtonCtrl(this);
    m_repeatSpin->setGeometry(470, 152, 16, 22);
    setFixedSize(kPanelSize.expandedTo(QSize(left + 5, 0)));

    // The samples and the scroll range have to be there before FindCurrentSample looks up the
    // current one and moves the bar.
    m_colorSamples = BuildColorSamples(Drawable(*m_fill));
    // The range counts rows of six, of which two are in view: 13 samples fill three rows and give
    // (13 - 7) / 6 = 1 step, 19 fill four and give 2. Up to 12 samples need no scrolling.
    m_sampleScroll->setRange(
        0, static_cast<int>(m_colorSamples.size() > 12 ? (m_colorSamples.size() - 7) / 6 : 0));
    // A kind that none of the radios stands for falls back to the first radio.
    int radio = 0;
    for (int i = 0; i < m_nRadios; ++i) {
        if (KindOfRadio(i) == m_fill->kind)
            radio = i;
    }
    // A selection of several kinds starts with no radio checked.
    if (!page.undetermined || m_fill->kind != kMixedKind)
        m_radios[radio]->setChecked(true);
    // With an unknown hatch the list shows no selection; otherwise the kind is limited to the six
    // items that AddHatchItems made.
    const bool unknownHatch = page.undetermined && m_fill->hatchKind < 0;
    m_pattern->setCurrentIndex(unknownHatch ? -1 : std::clamp(m_fill->hatchKind, 0, 5));
    LoadColorButtons(m_fill->kind);
    FindCurrentSample();
    // The current cell and the grid's pitch and height must be known before UpdateFillControls,
    // which scrolls the grid to that cell's row.
    FindCurrentPreset();
    LayoutStyleGrid(m_stylePanel.width(), m_stylePanel.height(), m_options.cellMargin, m_cells, &m_nPitch,
                    &m_nGridHeight);
    m_repeat->setText(QString::number(m_fill->gradRepeatCount));
    m_repeatSpin->SetRange(1, 10);
    m_repeatSpin->SetPos(std::clamp<int>(m_fill->gradRepeatCount, 1, 10));
    m_repeatSpin->SetBuddy(m_repeat, true);
    RefreshSampleButtons();
    UpdateFillControls();

    connect(m_face, &QPushButton::clicked, this, [this] { OnColor(m_face); });
    connect(m_second, &QPushButton::clicked, this, [this] { OnColor(m_second); });
    connect(m_pattern, &QComboBox::currentIndexChanged, this, [this] {
        StoreControls();
        emit changed();
    });
    connect(m_details, &QPushButton::clicked, this, &CFillStylePanel::OnDetails);
    connect(m_repeat, &QLineEdit::textChanged, this, &CFillStylePanel::OnRepeat);
    // OnRepeat lets an empty edit stand while the user types, so the count in force is put back
    // when editing ends.
    connect(m_repeat, &QLineEdit::editingFinished, this, [this] {
        if (m_repeat->text().isEmpty())
            ShowRepeat();
    });
    // The arrows step from the count in force, also from one typed since.
    connect(m_repeatSpin, &CSpinButtonCtrl::deltaPos, this, [this](int, int, bool*) {
        // The edit's signals are held back so that a text written through the buddy link while the
        // position is set does not run OnRepeat.
        const QSignalBlocker blocker(m_repeat);
        m_repeatSpin->SetPos(m_fill->gradRepeatCount);
    });
    connect(m_styleScroll, &CScrollBar::scrolled, this, &CFillStylePanel::OnStyleScroll);
    connect(m_sampleScroll, &CScrollBar::scrolled, this, &CFillStylePanel::OnSampleScroll);
    connect(m_image, &QPushButton::clicked, this, &CFillStylePanel::OnChooseImage);
}

CFillStylePanel::~CFillStylePanel()
{
    // Gives up the use counted in SetImageItem. m_pShownImage was never counted and is left alone.
    CKxImageItem::Release(m_pImage);
}

// Returns -1 for no checked radio only on a page that allows an undetermined fill; elsewhere the
// first radio stands in.
int CFillStylePanel::Radio() const
{
    for (int i = 0; i < m_nRadios; ++i) {
        if (m_radios[i]->isChecked())
            return i;
    }
    return m_options.page.undetermined ? -1 : 0;
}

// The page's own list goes before the panel's. The index must be that of a real radio, which is
// why CheckedKind sorts out -1 before calling.
int CFillStylePanel::KindOfRadio(int radio) const
{
    if (m_options.page.radioKinds[0] >= 0)
        return m_options.page.radioKinds[radio];
    return m_options.kindOfRadio[radio];
}

int CFillStylePanel::CheckedKind() const
{
    const int radio = Radio();
    return radio < 0 ? kMixedKind : KindOfRadio(radio);
}

// Whether all the values the grid pictures need are known: 2 to 8 stops, a shape, both end
// colours, an angle from 0 to 360 and a centre from 0 to 100 each way. The finite test also turns
// down the marks for unknown numbers.
bool CFillStylePanel::GradientComplete() const
{
    const auto inRange = [](double v, double high) { return std::isfinite(v) && v >= 0 && v <= high; };
    return m_fill->gradColorNum >= 2 && m_fill->gradColorNum <= 8 && m_fill->gradShape >= 0 &&
           m_face->GetColor() != CColorButton::kNoColor && m_second->GetColor() != CColorButton::kNoColor &&
           inRange(m_fill->gradAngle, 360) && inRange(m_fill->gradOffsetX, 100) &&
           inRange(m_fill->gradOffsetY, 100);
}

// Shows the record's colours for the given kind, as the counterpart of StoreControls: a change to
// the mapping in one needs the same change in the other, or colours would swap places when stored.
// Kinds 0 and 4 leave the buttons as they are, unless the page shares its colours.
void CFillStylePanel::LoadColorButtons(int kind)
{
    const int last = ReadableStopCount(m_fill->gradColorNum) - 1;
    if (m_options.page.sharedColors) {
        m_face->SetColor(m_fill->color);
        m_second->SetColor(m_fill->backColor);
        return;
    }
    // Without swapping, a pattern uses the buttons just as a solid colour does: color on the first
    // and backColor on the second. With swapping, the first button shows the ground behind the
    // pattern.
    if (kind == 2 && !m_options.page.swapPatternColors)
        kind = 1;
    switch (kind) {
    case 1:
        m_face->SetColor(m_fill->color);
        m_second->SetColor(m_fill->backColor);
        break;
    case 2:
        m_face->SetColor(m_fill->backColor);
        m_second->SetColor(m_fill->color);
        break;
    case 3:
        m_face->SetColor(m_fill->gradColorTbl[0]);
        m_second->SetColor(m_fill->gradColorTbl[last]);
        break;
    default:
        break;
    }
}

// Writes the kind, the hatch and the colours from the controls to the record. The kind decides
// which fields the two buttons go to, so the buttons must already hold the colours of the checked
// kind.
void CFillStylePanel::StoreControls()
{
    const FillPanelPageOptions& page = m_options.page;
    m_fill->kind = static_cast<WORD>(CheckedKind());
    // On a page that allows undetermined values, -1 for no selection is stored as an unknown
    // hatch; elsewhere it becomes hatch 0.
    m_fill->hatchKind =
        page.undetermined ? m_pattern->currentIndex() : std::max(0, m_pattern->currentIndex());
    if (page.sharedColors) {
        m_fill->color = m_face->GetColor();
        m_fill->backColor = m_second->GetColor();
        // Unknown stops stay unknown; known ones follow the two colours.
        for (int i = 0; m_fill->gradColorNum >= 2 && i < ReadableStopCount(m_fill->gradColorNum); ++i) {
            if (m_fill->gradColorPos[i] == 0)
                m_fill->gradColorTbl[i] = m_face->GetColor();
            else if (m_fill->gradColorPos[i] == 100)
                m_fill->gradColorTbl[i] = m_second->GetColor();
        }
        return;
    }
    const int kind = m_fill->kind == 2 && !page.swapPatternColors ? 1 : m_fill->kind;
    switch (kind) {
    case 1:
        m_fill->color = m_face->GetColor();
        m_fill->backColor = m_second->GetColor();
        break;
    case 2:
        m_fill->color = m_second->GetColor();
        m_fill->backColor = m_face->GetColor();
        break;
    case 3:
        // Only the stops at positions 0 and 100 follow the buttons. With stops at 0, 50 and 100
        // the middle one keeps its colour.
        for (int i = 0; i < ReadableStopCount(m_fill->gradColorNum); ++i) {
            if (m_fill->gradColorPos[i] == 0)
                m_fill->gradColorTbl[i] = m_face->GetColor();
            else if (m_fill->gradColorPos[i] == 100)
                m_fill->gradColorTbl[i] = m_second->GetColor();
        }
        break;
    default:
        break;
    }
}

// Shows the controls that belong to the checked kind and hides the others. Kind 0 has no controls
// of its own, so it also serves for the switched-off state.
void CFillStylePanel::UpdateFillControls()
{
    // While the page's switch is off the panel shows no kind at all.
    const int kind = m_bOn ? CheckedKind() : 0;
    // The array can have more places than the page has radios, and the unused ones are null.
    for (QRadioButton* radio : m_radios) {
        if (radio)
            radio->setVisible(m_bOn);
    }
    if (kind == kMixedKind) {
        UpdateMixedControls();
        return;
    }
    m_faceLabel->setText(kind == 2 ? QStringLiteral("面色(&C)")
                                   : QString::fromUtf8(m_options.solidColorLabel));
    // A page's own captions replace the ones chosen by kind.
    if (!m_options.page.faceLabel.isEmpty())
        m_faceLabel->setText(m_options.page.faceLabel);
    if (!m_options.page.secondLabel.isEmpty())
        m_secondLabel->setText(m_options.page.secondLabel);
    m_faceLabel->setVisible(kind == 1 || kind == 2);
    m_face->setVisible(kind == 1 || kind == 2);
    for (QWidget* w : std::initializer_list<QWidget*>{m_secondLabel, m_second, m_patternLabel, m_pattern})
        w->setVisible(kind == 2);
    const bool gradient = kind == 3;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_styleScroll, m_details, m_sampleScroll, m_repeat, m_repeatSpin,
                                         m_styleLabel, m_sampleLabel, m_repeatLabel})
        w->setVisible(gradient);
    // Overrides the loop above: the bar appears only when there are more samples than buttons.
    m_sampleScroll->setVisible(gradient && m_colorSamples.size() > kSampleButtons);
    // SetUpStyleScroll shows the bar itself, so it may run only for a gradient. It brings the
    // current preset's row into view, or the top when there is none.
    if (gradient)
        SetUpStyleScroll(m_nCurrentCell < 0 ? -1 : m_nCurrentCell / kPresetColumns);
    RefreshSampleButtons();
    m_image->setVisible(kind == 4);
    update();
}

// Shows the controls for all the kinds found in a mixed selection. In kindsSeen, bit 2 stands for
// a pattern and bit 4 for a gradient, while either of bits 1 and 2 brings up the first colour. A
// value of 6 therefore shows both colour buttons, with captions that name the pattern and the
// gradient's ends together.
void CFillStylePanel::UpdateMixedControls()
{
    const WORD seen = m_options.page.kindsSeen;
    const bool face = seen & 3;
    const bool hatch = seen & 2;
    const bool gradient = seen & 4;
    m_faceLabel->setText(gradient && face ? QStringLiteral("面,開始色(&C)") : QStringLiteral("面色(&C)   "));
    m_secondLabel->setText(gradient && hatch ? QStringLiteral("ﾊﾟﾀｰﾝ,終了色(&P)     ")
                                             : QStringLiteral("パターン色(&C)"));
    m_faceLabel->setVisible(face);
    m_face->setVisible(face);
    for (QWidget* w : std::initializer_list<QWidget*>{m_secondLabel, m_second, m_patternLabel, m_pattern})
        w->setVisible(hatch);
    for (QWidget* w : std::initializer_list<QWidget*>{m_styleScroll, m_details, m_repeat})
        w->setVisible(gradient);
    m_sampleScroll->setVisible(gradient && m_colorSamples.size() > kSampleButtons);
    m_image->setVisible(false);
    RefreshSampleButtons();
    update();
}

// Gives a selection with unknown stops a plain gradient from the first button's colour at 0 to the
// second's at 100. It does nothing if stops are known already or either colour is unknown.
void CFillStylePanel::StartTwoStopGradient()
{
    if (!m_options.page.undetermined || m_fill->gradColorNum >= 2 ||
        m_face->GetColor() == CColorButton::kNoColor || m_second->GetColor() == CColorButton::kNoColor)
        return;
    m_fill->gradColorNum = 2;
    m_fill->gradColorPos[0] = 0;
    m_fill->gradColorTbl[0] = m_face->GetColor();
    m_fill->gradColorPos[1] = 100;
    m_fill->gradColorTbl[1] = m_second->GetColor();
}

void CFillStylePanel::OnRadio(int radio)
{
    // The order matters. The buttons are loaded for the new kind first, because StoreControls
    // writes them to that kind's fields: going from gradient to solid without it would put the
    // gradient's end colours into color and backColor. The two stops are made in between, from the
    // loaded buttons and before the views are rebuilt.
    const int kind = KindOfRadio(radio);
    if (kind != 4)
        LoadColorButtons(kind);
    if (kind == 3)
        StartTwoStopGradient();
    StoreControls();
    UpdateFillControls();
    if (kind == 3)
        RefreshGradientViews();
    emit changed();
}

void CFillStylePanel::OnColor(CColorButton* button)
{
    // When no colour is picked, neither the record nor the views change.
    if (!button->Pick())
        return;
    StoreControls();
    RefreshGradientViews();
    emit changed();
}

// Repaints the grid and rebuilds the samples, which depend on the current gradient.
// RefreshSampleButtons has to follow at once, since the buttons still point at elements of the
// list just replaced.
void CFillStylePanel::RefreshGradientViews()
{
    update(m_stylePanel);
    m_colorSamples = BuildColorSamples(Drawable(*m_fill));
    RefreshSampleButtons();
}

// Hands each button the sample at its place after m_nFirstVisible. Buttons past the end of the
// list, or without a gradient to show, get a null style and are hidden.
void CFillStylePanel::RefreshSampleButtons()
{
    const int kind = CheckedKind();
    const bool gradient = m_bOn && (kind == 3 || (kind == kMixedKind && (m_options.page.kindsSeen & 4)));
    for (int k = 0; k < kSampleButtons; ++k) {
        const int i = m_nFirstVisible + k;
        CGradButton* button = m_samples[k];
        const bool shown = gradient && i < static_cast<int>(m_colorSamples.size());
        button->m_pStyle = shown ? &m_colorSamples[static_cast<std::size_t>(i)] : nullptr;
        button->m_nSelected = shown && i == m_nSelectedSample;
        button->setVisible(shown);
        button->update();
    }
}

void CFillStylePanel::FindCurrentSample()
{
    // With fewer than two known stops there is nothing to compare, so no sample is marked.
    const bool unknownStops = m_options.page.undetermined && m_fill->gradColorNum < 2;
    m_nSelectedSample =
        unknownStops ? -1 : FindColorSample(m_colorSamples, GradientOfTextFill(*m_fill, Base()));
    // The list moves only if the sample is out of view, and without a match it goes back to the
    // top.
    if (m_nSelectedSample >= m_nFirstVisible + kSampleButtons || m_nSelectedSample < m_nFirstVisible) {
        const int row = std::max(0, m_nSelectedSample) / 6;
        // The first visible sample stays at least 12 before the end, so that the buttons remain
        // filled. With 20 samples and number 19 selected, row 3 would start at 18, but the limit
        // makes it 8.
        m_nFirstVisible = std::min(row * 6, std::max(0, static_cast<int>(m_colorSamples.size()) - 12));
        const QSignalBlocker blocker(m_sampleScroll);
        m_sampleScroll->setValue(row);
    }
}

// The preset is looked up by shape and the five gradient words, not by colours or stops. A
// negative result means that the gradient matches no cell.
void CFillStylePanel::FindCurrentPreset()
{
    WORD words[5];
    GradientWords(GradientOfTextFill(*m_fill, Base()), words);
    m_nCurrentCell = FindGradientPreset(m_fill->gradShape, words);
}

QRect CFillStylePanel::CellRect(int cell) const
{
    // An index outside the grid gives an empty rectangle, which contains no point.
    if (cell < 0 || cell >= kPresetCount)
        return QRect();
    // From grid to panel coordinates: with the style panel's top at 100 and a scroll of 55, a cell
    // at 57 appears at 102.
    return m_cells[cell].translated(m_stylePanel.topLeft() - QPoint(0, m_nScroll));
}

void CFillStylePanel::ApplyGradient(const GRADIENT_STYLE& gradient)
{
    // The repeat count has its own edit, so it is saved here and put back after the whole gradient
    // has been written.
    const WORD repeat = m_fill->gradRepeatCount;
    SetGradientOfTextFill(*m_fill, gradient);
    m_fill->gradRepeatCount = repeat;
    const int last = ReadableStopCount(gradient.stopCount) - 1;
    // The buttons must take the new end colours too, or the next StoreControls would write the old
    // ones over them.
    m_face->SetColor(gradient.colors[0]);
    m_second->SetColor(gradient.colors[last]);
    if (m_options.page.sharedColors) {
        m_fill->color = gradient.colors[0];
        m_fill->backColor = gradient.colors[last];
    }
}

void CFillStylePanel::OnSample(int k)
{
    const int i = m_nFirstVisible + k;
    if (i >= static_cast<int>(m_colorSamples.size()))
        return;
    m_nSelectedSample = i;
    // The sample's colours over the current gradient; the repeat count stays.
    const GRADIENT_STYLE chosen = m_colorSamples[static_cast<std::size_t>(i)];
    ApplyGradient(chosen);
    RefreshGradientViews();
    emit changed();
}

void CFillStylePanel::OnDetails()
{
    CGradSetDialog dialog(this);
    // The dialog edits a copy, so cancelling leaves the record unchanged.
    dialog.m_style = Drawable(*m_fill);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyGradient(dialog.m_style);
    FindCurrentSample();
    RefreshGradientViews();
    SetUpStyleScroll(m_nCurrentCell < 0 ? -1 : m_nCurrentCell / kPresetColumns);
    emit changed();
}

void CFillStylePanel::ShowRepeat()
{
    // Without the blocker, setting the text would run OnRepeat, which may itself have called this
    // method.
    const QSignalBlocker blocker(m_repeat);
    m_repeat->setText(QString::number(m_fill->gradRepeatCount));
}

// Runs at each change of the text and takes counts from 1 to 10. Typing 10 stores 1 and then 10,
// while 12 stores 1 and then puts the edit back to 1.
void CFillStylePanel::OnRepeat()
{
    bool ok = false;
    const int repeat = m_repeat->text().toInt(&ok);
    if (!ok || repeat < 1 || repeat > 10) {
        // The edit shows the count in force; an empty one is a number still being typed.
        if (!m_repeat->text().isEmpty())
            ShowRepeat();
        return;
    }
    // A text equal to the stored count is no change and is not reported.
    if (repeat == m_fill->gradRepeatCount)
        return;
    m_fill->gradRepeatCount = static_cast<WORD>(repeat);
    emit changed();
}

void CFillStylePanel::mousePressEvent(QMouseEvent* event)
{
    // Tests the record's own kind, so a mixed selection takes no clicks on the grid, even where it
    // is drawn.
    if (m_fill->kind != 3 || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Only the grid's own window takes the click.
    if (!m_stylePanel.contains(point))
        return;
    for (int cell = 0; cell < kPresetCount; ++cell) {
        if (!CellRect(cell).contains(point))
            continue;
        m_nCurrentCell = cell;
        GRADIENT_STYLE g = Drawable(*m_fill);
        ApplyGradientPreset(*GradientPresetAt(cell), g);
        // Kind, angle, centre and words only: the stops, colours and repeat stay.
        m_fill->gradShape = g.kind;
        m_fill->gradAngle = g.angle;
        m_fill->gradOffsetX = g.centerX;
        m_fill->gradOffsetY = g.centerY;
        GradientWords(g, m_fill->gradExParam);
        RefreshGradientViews();
        emit changed();
        return;
    }
}

// Draws what the child widgets do not: the picture frame for an image fill and the preset grid for
// a gradient, or for a mixed selection that contains one.
void CFillStylePanel::paintEvent(QPaintEvent* event)
{
    if (!m_bOn)
        return;
    const int kind = CheckedKind();
    if (kind == 4) {
        QPainter painter(this);
        PaintImageFrame(painter);
        return;
    }
    if (kind != 3 && !(kind == kMixedKind && (m_options.page.kindsSeen & 4)))
        return;
    if (m_options.page.gridNeedsCompleteGradient && !GradientComplete())
        return;
    QImage panel(m_stylePanel.size(), QImage::Format_RGB32);
    panel.fill(Qt::white);
    const GRADIENT_STYLE current = Drawable(*m_fill);
    const int count = ReadableStopCount(current.stopCount);
    {
        // The block ends the device context before the painter below reads the image.
        platform::DeviceContext dc(panel);
        for (int cell = 0; cell < kPresetCount; ++cell) {
            const QRect shown = m_cells[cell].translated(0, -m_nScroll);
            // Only cells inside the repainted area are drawn again.
            if (!shown.intersects(panel.rect()) ||
                !event->region().intersects(shown.translated(m_stylePanel.topLeft())))
                continue;
            GRADIENT_STYLE g = current;
            ApplyGradientPreset(*GradientPresetAt(cell), g);
            // Each cell shows the preset's shape with the current gradient's stops, its two ends
            // taken from the colour buttons.
            g.positions[0] = 0;
            g.colors[0] = m_face->GetColor();
            g.positions[count - 1] = 100;
            g.colors[count - 1] = m_second->GetColor();
            FillGradientSample(dc, shown, MakeGradientFill(g, kCellResolution));
            ++m_nCellFills;
        }
    }
    QPainter painter(this);
    // Skipped cells are plain white in the image, so the clip to the repainted region keeps them
    // from covering cells already on screen.
    painter.setClipRect(m_stylePanel);
    painter.setClipRegion(event->region(), Qt::IntersectClip);
    painter.drawImage(m_stylePanel.topLeft(), panel, QRect(QPoint(0, 0), m_stylePanel.size()));
    if (m_nCurrentCell < 0)
        return;
    // Once a preset is current, each cell gets a frame around its picture, black for the current
    // one and white for the rest.
    for (int cell = 0; cell < kPresetCount; ++cell) {
        painter.setPen(QPen(cell == m_nCurrentCell ? Qt::black : Qt::white, 2));
        painter.drawRect(CellRect(cell).adjusted(-2, -2, 2, 2));
    }
}

// The page's switch, the scroll steps of the style grid and the samples, and the image fill.

void CFillStylePanel::SetOn(bool on)
{
    // The record and the checked radio stay as they are, so switching on again brings back the
    // same kind.
    m_bOn = on;
    UpdateFillControls();
}

void CFillStylePanel::SetUpStyleScroll(int row)
{
    const int pitch = m_nPitch;
    const int last = m_nGridHeight - m_stylePanel.height();
    int offset = row < 0 ? 0 : pitch * row;
    // Goes back by whole rows until the grid's end fits. In a grid of 4 rows with pitch 55 and
    // height 224, a panel of 110 allows 114, so row 3 goes from 165 to 110.
    while (offset > last && pitch > 0 && offset > 0)
        offset -= pitch;
    m_nScroll = std::max(0, offset);
    m_styleScroll->SetScrollInfo(0, m_nGridHeight, m_stylePanel.height(), m_nScroll);
    m_styleScroll->show();
    update(m_stylePanel);
}

void CFillStylePanel::OnStyleScroll(int code, int thumb)
{
    const int last = std::max(0, m_nGridHeight - m_stylePanel.height());
    int pos = m_styleScroll->GetScrollPos();
    switch (code) {
    case CScrollBar::SB_LINEUP:
    case CScrollBar::SB_PAGEUP:
        pos -= m_nPitch;
        break;
    case CScrollBar::SB_LINEDOWN:
    case CScrollBar::SB_PAGEDOWN:
        pos += m_nPitch;
        break;
    case CScrollBar::SB_TOP:
        pos = 0;
        break;
    case CScrollBar::SB_BOTTOM:
        pos = last;
        break;
    case CScrollBar::SB_THUMBPOSITION:
    case CScrollBar::SB_THUMBTRACK:
        pos = thumb;
        break;
    default:
        return;
    }
    // The bar keeps the exact position, while the grid moves by whole rows: at pitch 55 a thumb at
    // 80 gives an offset of 55.
    pos = std::clamp(pos, 0, last);
    m_styleScroll->SetScrollPos(pos);
    const int offset = m_nPitch * (pos / m_nPitch);
    // Dragging the thumb within one row redraws nothing.
    if (offset == m_nScroll)
        return;
    m_nScroll = offset;
    RefreshGradientViews();
}

// The bar counts rows of six samples, and a page is the two rows in view. Row 1 starts at sample
// 6.
void CFillStylePanel::OnSampleScroll(int code, int thumb)
{
    const int row = m_sampleScroll->GetScrollPos();
    int next = row;
    switch (code) {
    case CScrollBar::SB_LINEUP:
        next = row - 1;
        break;
    case CScrollBar::SB_LINEDOWN:
        next = row + 1;
        break;
    case CScrollBar::SB_PAGEUP:
        next = row - 2;
        break;
    case CScrollBar::SB_PAGEDOWN:
        next = row + 2;
        break;
    case CScrollBar::SB_TOP:
        next = m_sampleScroll->minimum();
        break;
    case CScrollBar::SB_BOTTOM:
        next = m_sampleScroll->maximum();
        break;
    case CScrollBar::SB_THUMBPOSITION:
    case CScrollBar::SB_THUMBTRACK:
        next = thumb;
        break;
    default:
        return;
    }
    next = std::clamp(next, m_sampleScroll->minimum(), m_sampleScroll->maximum());
    m_sampleScroll->SetScrollPos(next);
    if (6 * next == m_nFirstVisible)
        return;
    m_nFirstVisible = 6 * next;
    RefreshSampleButtons();
}

void CFillStylePanel::SetImageItem(CKxImageItem* item)
{
    // Setting the same item again must stop here: it would otherwise be released before its use is
    // counted again.
    if (item == m_pImage)
        return;
    CKxImageItem::Release(m_pImage);
    m_pImage = item;
    // The panel counts its own use of the item and gives it up on the next change or in the
    // destructor. Null clears the picture.
    if (m_pImage)
        ++m_pImage->m_useCount;
    update(m_imageFrame);
}

void CFillStylePanel::ShowImageItem(CKxImageItem* item)
{
    // This item is only borrowed, so whoever passes it must keep it alive or replace it here
    // first. It shows only while m_pImage is null.
    m_pShownImage = item;
    update(m_imageFrame);
}

void CFillStylePanel::OnChooseImage()
{
    // A page that keeps the fill's picture itself chooses it.
    if (isSignalConnected(QMetaMethod::fromSignal(&CFillStylePanel::imageRequested))) {
        // The listener takes over completely: the panel opens no chooser and does not report a
        // change itself.
        emit imageRequested();
        return;
    }
    CKxImageItem* chosen = nullptr;
    if (!DialogOpeners::ChooseImageItem(this, 1, &chosen) || !chosen)
        return;
    SetImageItem(chosen);
    emit changed();
}

QRect CFillStylePanel::ImageFrameRect() const
{
    // The drawing area within the frame's border: 155 by 115 for the frame of 160 by 120.
    return m_imageFrame.adjusted(2, 2, -3, -3);
}

void CFillStylePanel::PaintImageFrame(QPainter& painter)
{
    const QRect inside = ImageFrameRect();
    CKxImageItem* item = m_pImage ? m_pImage : m_pShownImage;
    CDIB* dib = item ? item->GetDib() : nullptr;
    // Without a usable picture the frame is filled with the button colour; the size test also
    // keeps zero sizes out of the scaling.
    if (!dib || dib->m_width <= 0 || dib->m_height <= 0) {
        painter.fillRect(inside, palette().color(QPalette::Button));
        return;
    }
    QImage frame(inside.size(), QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QRect area = frame.rect().adjusted(2, 2, -2, -2);
    // The largest size that keeps the picture's proportions, centred.
    const QSize fitted = QSize(dib->m_width, dib->m_height).scaled(area.size(), Qt::KeepAspectRatio);
    // In an area of 151 by 111, a picture of 300 by 100 becomes 151 by 50 and starts 30 below the
    // area's top.
    const QRect target(area.left() + (area.width() - fitted.width()) / 2,
                       area.top() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    {
        platform::DeviceContext dc(frame);
        // QRect's right and bottom are the last pixels inside, while a RECT's lie one past them,
        // hence the added 1.
        dib->Draw(dc, RECT{target.left(), target.top(), target.right() + 1, target.bottom() + 1}, true,
                  false);
    }
    painter.drawImage(inside.topLeft(), frame);
}
