#include "ui/FillStylePanel.h"

#include "platform/gdi/DeviceContext.h"
#include "render/GradientSample.h"
#include "ui/ColorButton.h"
#include "ui/FillModeComboBox.h"
#include "ui/GradButton.h"
#include "ui/GradSetDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCellResolution = 42;
constexpr int kGradientRadio = 2;

GRADIENT_STYLE Base()
{
    GRADIENT_STYLE g;
    g.repeatCount = 1;
    return g;
}

} // namespace

void CFillStylePanel::LayoutStyleGrid(int w, int h, int margin, QRect cells[kPresetCount], int* pitch,
                                      int* gridHeight)
{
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

CFillStylePanel::CFillStylePanel(TEXT_FILL* fill, const FillPanelOptions& options, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_options(options)
{
    const char* names[] = {"色指定", "イメージ", "グラデーション", "パターン"};
    m_nRadios = m_options.transparentRadio ? 5 : 4;
    for (int i = 0; i < m_nRadios; ++i) {
        const QString name = i < 4 ? QString::fromUtf8(names[i]) : QStringLiteral("透明");
        m_radios[i] = new QRadioButton(name, this);
        const int pitch = m_nRadios == 5 ? 100 : 110;
        m_radios[i]->setGeometry(10 + i * pitch, 10, pitch - 5, 22);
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
    m_stylePanel = QRect(10, 100, 400, 110);
    m_styleScroll = new QScrollBar(Qt::Vertical, this);
    m_styleScroll->setGeometry(m_stylePanel.right() + 2, m_stylePanel.top(), 16, m_stylePanel.height());
    m_details = new QPushButton(QStringLiteral("詳細設定"), this);
    m_details->setGeometry(430, 100, 80, 24);
    for (int k = 0; k < kSampleButtons; ++k) {
        m_samples[k] = new CGradButton(this);
        m_samples[k]->m_nFrameWidth = 2;
        m_samples[k]->setGeometry(10 + k % 6 * 66, 220 + k / 6 * 34, 62, 30);
        connect(m_samples[k], &QPushButton::clicked, this, [this, k] { OnSample(k); });
    }
    m_sampleScroll = new QScrollBar(Qt::Vertical, this);
    m_sampleScroll->setGeometry(410, 220, 16, 64);
    m_repeat = new QLineEdit(this);
    m_repeat->setGeometry(430, 140, 40, 22);
    setFixedSize(520, 300);

    m_colorSamples = BuildColorSamples(GradientOfTextFill(*m_fill, Base()));
    m_sampleScroll->setRange(
        0, static_cast<int>(m_colorSamples.size() > 12 ? (m_colorSamples.size() - 7) / 6 : 0));
    int radio = 0;
    for (int i = 0; i < m_nRadios; ++i) {
        if (KindOfRadio(i) == m_fill->kind)
            radio = i;
    }
    m_radios[radio]->setChecked(true);
    m_pattern->setCurrentIndex(std::clamp(m_fill->hatchKind, 0, 5));
    LoadColorButtons(m_fill->kind);
    FindCurrentSample();
    FindCurrentPreset();
    LayoutStyleGrid(m_stylePanel.width(), m_stylePanel.height(), m_options.cellMargin, m_cells, &m_nPitch,
                    &m_nGridHeight);
    m_styleScroll->setRange(0, std::max(0, m_nGridHeight - m_stylePanel.height()));
    m_styleScroll->setPageStep(m_stylePanel.height());
    m_repeat->setText(QString::number(m_fill->gradRepeatCount));
    RefreshSampleButtons();
    UpdateFillControls();

    connect(m_face, &QPushButton::clicked, this, [this] { OnColor(m_face); });
    connect(m_second, &QPushButton::clicked, this, [this] { OnColor(m_second); });
    connect(m_pattern, &QComboBox::currentIndexChanged, this, [this] {
        StoreControls();
        emit changed();
    });
    connect(m_details, &QPushButton::clicked, this, &CFillStylePanel::OnDetails);
    connect(m_image, &QPushButton::clicked, this, &CFillStylePanel::imageRequested);
    connect(m_repeat, &QLineEdit::textChanged, this, &CFillStylePanel::OnRepeat);
    connect(m_styleScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_nScroll = m_nPitch * (value / m_nPitch);
        update(m_stylePanel);
    });
    connect(m_sampleScroll, &QScrollBar::valueChanged, this, [this](int row) {
        m_nFirstVisible = 6 * row;
        RefreshSampleButtons();
    });
}

int CFillStylePanel::KindOfRadio(int radio) const
{
    return radio < 4 ? m_options.kindOfRadio[radio] : 0;
}

int CFillStylePanel::Radio() const
{
    for (int i = 0; i < m_nRadios; ++i) {
        if (m_radios[i]->isChecked())
            return i;
    }
    return 0;
}

void CFillStylePanel::LoadColorButtons(int kind)
{
    const int last = ReadableStopCount(m_fill->gradColorNum) - 1;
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

void CFillStylePanel::StoreControls()
{
    m_fill->kind = static_cast<WORD>(KindOfRadio(Radio()));
    m_fill->hatchKind = std::max(0, m_pattern->currentIndex());
    switch (m_fill->kind) {
    case 1:
        m_fill->color = m_face->GetColor();
        m_fill->backColor = m_second->GetColor();
        break;
    case 2:
        m_fill->color = m_second->GetColor();
        m_fill->backColor = m_face->GetColor();
        break;
    case 3:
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

void CFillStylePanel::UpdateFillControls()
{
    const int kind = KindOfRadio(Radio());
    const QString colorLabel =
        m_options.colorLabel.isEmpty() ? QStringLiteral("影の色(&C)") : m_options.colorLabel;
    m_faceLabel->setText(kind == 2 ? QStringLiteral("面色(&C)") : colorLabel);
    m_faceLabel->setVisible(kind == 1 || kind == 2);
    m_face->setVisible(kind == 1 || kind == 2);
    for (QWidget* w : std::initializer_list<QWidget*>{m_secondLabel, m_second, m_patternLabel, m_pattern})
        w->setVisible(kind == 2);
    const bool gradient = kind == 3;
    for (QWidget* w : std::initializer_list<QWidget*>{m_styleScroll, m_details, m_sampleScroll, m_repeat})
        w->setVisible(gradient);
    m_sampleScroll->setVisible(gradient && m_colorSamples.size() > kSampleButtons);
    RefreshSampleButtons();
    m_image->setVisible(kind == 4);
    update();
}

void CFillStylePanel::OnRadio(int radio)
{
    const int kind = KindOfRadio(radio);
    if (kind != 4)
        LoadColorButtons(kind);
    StoreControls();
    UpdateFillControls();
    if (kind == 3)
        RefreshGradientViews();
    emit changed();
}

void CFillStylePanel::OnColor(CColorButton* button)
{
    if (!button->Pick())
        return;
    StoreControls();
    RefreshGradientViews();
    emit changed();
}

void CFillStylePanel::RefreshGradientViews()
{
    update(m_stylePanel);
    m_colorSamples = BuildColorSamples(GradientOfTextFill(*m_fill, Base()));
    RefreshSampleButtons();
}

void CFillStylePanel::RefreshSampleButtons()
{
    const bool gradient = KindOfRadio(Radio()) == 3;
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
    m_nSelectedSample = FindColorSample(m_colorSamples, GradientOfTextFill(*m_fill, Base()));
    if (m_nSelectedSample >= m_nFirstVisible + kSampleButtons || m_nSelectedSample < m_nFirstVisible) {
        const int row = std::max(0, m_nSelectedSample) / 6;
        m_nFirstVisible = std::min(row * 6, std::max(0, static_cast<int>(m_colorSamples.size()) - 12));
        const QSignalBlocker blocker(m_sampleScroll);
        m_sampleScroll->setValue(row);
    }
}

void CFillStylePanel::FindCurrentPreset()
{
    WORD words[5];
    GradientWords(GradientOfTextFill(*m_fill, Base()), words);
    m_nCurrentCell = FindGradientPreset(m_fill->gradShape, words);
}

QRect CFillStylePanel::CellRect(int cell) const
{
    if (cell < 0 || cell >= kPresetCount)
        return QRect();
    return m_cells[cell].translated(m_stylePanel.topLeft() - QPoint(0, m_nScroll));
}

void CFillStylePanel::ApplyGradient(const GRADIENT_STYLE& gradient)
{
    const WORD repeat = m_fill->gradRepeatCount;
    SetGradientOfTextFill(*m_fill, gradient);
    m_fill->gradRepeatCount = repeat;
    const int last = ReadableStopCount(gradient.stopCount) - 1;
    m_face->SetColor(gradient.colors[0]);
    m_second->SetColor(gradient.colors[last]);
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
    dialog.m_style = GradientOfTextFill(*m_fill, Base());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyGradient(dialog.m_style);
    FindCurrentSample();
    RefreshGradientViews();
    emit changed();
}

void CFillStylePanel::OnRepeat()
{
    bool ok = false;
    const int repeat = m_repeat->text().toInt(&ok);
    if (!ok || repeat < 1 || repeat > 10) {
        if (m_options.restoreRepeat && !m_repeat->text().isEmpty()) {
            const QSignalBlocker blocker(m_repeat);
            m_repeat->setText(QString::number(m_fill->gradRepeatCount));
        }
        return;
    }
    if (repeat == m_fill->gradRepeatCount)
        return;
    m_fill->gradRepeatCount = static_cast<WORD>(repeat);
    emit changed();
}

void CFillStylePanel::mousePressEvent(QMouseEvent* event)
{
    if (m_fill->kind != 3 || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    for (int cell = 0; cell < kPresetCount; ++cell) {
        if (!CellRect(cell).contains(point))
            continue;
        m_nCurrentCell = cell;
        GRADIENT_STYLE g = GradientOfTextFill(*m_fill, Base());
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

void CFillStylePanel::paintEvent(QPaintEvent* event)
{
    if (KindOfRadio(Radio()) != 3)
        return;
    QImage panel(m_stylePanel.size(), QImage::Format_RGB32);
    panel.fill(Qt::white);
    const GRADIENT_STYLE current = GradientOfTextFill(*m_fill, Base());
    const int count = ReadableStopCount(current.stopCount);
    {
        platform::DeviceContext dc(panel);
        for (int cell = 0; cell < kPresetCount; ++cell) {
            const QRect shown = m_cells[cell].translated(0, -m_nScroll);
            // Only cells inside the repainted area are drawn again.
            if (!shown.intersects(panel.rect()) ||
                !event->region().intersects(shown.translated(m_stylePanel.topLeft())))
                continue;
            GRADIENT_STYLE g = current;
            ApplyGradientPreset(*GradientPresetAt(cell), g);
            g.positions[0] = 0;
            g.colors[0] = m_face->GetColor();
            g.positions[count - 1] = 100;
            g.colors[count - 1] = m_second->GetColor();
            FillGradientSample(dc, shown, MakeGradientFill(g, kCellResolution));
            ++m_nCellFills;
        }
    }
    QPainter painter(this);
    painter.setClipRect(m_stylePanel);
    painter.setClipRegion(event->region(), Qt::IntersectClip);
    painter.drawImage(m_stylePanel.topLeft(), panel, QRect(QPoint(0, 0), m_stylePanel.size()));
    if (m_nCurrentCell < 0)
        return;
    for (int cell = 0; cell < kPresetCount; ++cell) {
        painter.setPen(QPen(cell == m_nCurrentCell ? Qt::black : Qt::white, 2));
        painter.drawRect(CellRect(cell).adjusted(-2, -2, 2, 2));
    }
}
