/*
 * Edits one gradient in place: sliders, check box and stop bar write straight into m_style, and
 * each change repaints the preview from it. A row is tied to a field by its slot code:
 * SlotsOfKind() picks the codes, SlotOf() gives label and range, and ShownValue() and StoreValue()
 * convert between field and slider. The kind-dependent controls are built at the first show, so
 * m_style must be filled before that. Cancel doesn't restore m_style, which is why its contents
 * count only after OK.
 */
#include "ui/GradSetDialog.h"

#include "platform/gdi/DeviceContext.h"
#include "render/GradientSample.h"
#include "ui/AppHelp.h"
#include "ui/GradColorDlg.h"
#include "ui/Tips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int kMargin = 10;
constexpr int kPreviewSide = 180;
constexpr int kRowPitch = 36;
constexpr int kLabelWidth = 65;
constexpr int kRowsWidth = 300;

// A slider runs from 0 to maximum with a tick mark at each step of ticks.
struct Slot
{
    const char* label;
    int maximum;
    int ticks;
};

// The kind matters only for code 50, where kind 12 uses a coarse 0 to 10 scale. Code 80 takes the
// default branch.
Slot SlotOf(int code, int kind)
{
    switch (code) {
    case 10:
        return {"横移動", 100, 10};
    case 11:
        return {"縦移動", 100, 10};
    case 20:
        return {"回転", 360, 45};
    case 30:
        return {"拡大", 100, 10};
    case 40:
        return {"色の量", 100, 10};
    case 41:
        return {"割合", 100, 10};
    case 50:
        return kind == 12 ? Slot{"縦横比", 10, 1} : Slot{"縦横比", 100, 10};
    case 60:
        return {"反転間隔", 10, 1};
    case 70:
        return {"放射数", 20, 2};
    default:
        return {"変化間隔", 100, 10};
    }
}

// The reverse of StoreValue(), so a change to one scale needs the same change in the other.
// Division drops the remainder: for code 60 a paramB of 45 shows as 4, which would be stored as
// 40.
int ShownValue(int code, const GRADIENT_STYLE& g)
{
    switch (code) {
    case 10:
        return static_cast<int>(g.centerX);
    case 11:
        return static_cast<int>(g.centerY);
    case 20:
        return static_cast<int>(g.angle);
    case 30:
        return 100 - g.paramA;
    case 41:
        return g.paramA;
    case 50:
        return g.kind == 12 ? g.paramB / 10 : g.paramB;
    case 60:
        return g.paramB / 10;
    case 70:
        return g.paramB / 5;
    default: // 40, 80
        return g.paramB;
    }
}

// Code 30 is stored reversed, so position 70 gives a paramA of 30. Codes 60 and 70 are scaled up:
// position 4 of code 60 stores 40, and position 20 of code 70 stores 100.
void StoreValue(int code, int position, GRADIENT_STYLE& g)
{
    // Clamping first keeps a negative or large value from wrapping round in the cast to WORD.
    const auto word = [](int v) { return static_cast<WORD>(std::clamp(v, 0, 0xFFFF)); };
    switch (code) {
    case 10:
        g.centerX = position;
        break;
    case 11:
        g.centerY = position;
        break;
    case 20:
        g.angle = position;
        break;
    case 30:
        g.paramA = word(100 - position);
        break;
    case 41:
        g.paramA = word(position);
        break;
    case 50:
        g.paramB = word(g.kind == 12 ? position * 10 : position);
        break;
    case 60:
        g.paramB = word(position * 10);
        break;
    case 70:
        g.paramB = word(position * 5);
        break;
    default: // 40, 80
        g.paramB = word(position);
        break;
    }
}

// The kinds that get the check box for bit 0 of flags.
bool HasSharpBorders(int kind)
{
    return kind == 5 || kind == 7 || kind == 8 || kind == 9 || kind == 11 || kind == 12;
}

} // namespace

// Builds only what doesn't depend on the kind; the caller sets m_style after construction, so
// showEvent() adds the rest.
CGradSetDialog::CGradSetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("グラデーション設定"));
    auto* previewLabel = new QLabel(QStringLiteral("プレビュー"), this);
    previewLabel->move(kMargin, kMargin);
    m_preview = QRect(kMargin, kMargin + 20, kPreviewSide, kPreviewSide);
    m_rowsArea = QRect(m_preview.right() + 1 + kMargin, kMargin, kRowsWidth, kRows * kRowPitch);
    auto* group = new QGroupBox(QStringLiteral("色の配置"), this);
    m_stopsArea = QRect(kMargin, m_preview.bottom() + 1 + kMargin, 380, 110);
    group->setGeometry(m_stopsArea);
    const int buttonsLeft = m_stopsArea.right() + 1 + kMargin;
    const auto place = [&](QPushButton* made, int row) {
        made->setGeometry(buttonsLeft, m_stopsArea.top() + row * 32, 100, 26);
        return made;
    };
    const auto button = [&](const QString& text, int row) { return place(new QPushButton(text, this), row); };
    m_ok = button(QStringLiteral("OK"), 0);
    m_ok->setDefault(true);
    m_cancel = button(QStringLiteral("キャンセル"), 1);
    place(AppHelp::MakeHelpButton(this, QStringLiteral("ヘルプ")), 2);
    m_reset = button(QStringLiteral("リセット(&R)"), 3);
    // Takes whichever column and row reaches furthest. The buttons decide both here: the size
    // comes to 511 by 352, with the reset button ending at row 341.
    setFixedSize(std::max(m_rowsArea.right(), buttonsLeft + 100) + 1 + kMargin,
                 std::max(m_stopsArea.bottom(), m_reset->geometry().bottom()) + 1 + kMargin);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_reset, &QPushButton::clicked, this, &CGradSetDialog::OnReset);
}

CGradSetDialog::~CGradSetDialog()
{
    // The tip is constructed without a parent, so the dialog deletes it itself; deleting null does
    // nothing.
    delete m_tip;
}

// Returns at most five codes, for example 10, 11, 20, 30, 50 for kind 12, which leaves the sixth
// row for the check box.
std::vector<int> CGradSetDialog::SlotsOfKind(int kind)
{
    std::vector<int> codes;
    if (kind != 4)
        codes.insert(codes.end(), {10, 11, 20});
    if (kind > 4)
        codes.push_back(30);
    if (kind == 4)
        codes.insert(codes.end(), {40, 41});
    if (kind == 6 || kind == 8 || kind == 12)
        codes.push_back(50);
    if (kind == 9)
        codes.push_back(60);
    else if (kind == 11)
        codes.push_back(70);
    else if (kind == 13)
        codes.push_back(80);
    return codes;
}

int CGradSetDialog::UsedRows() const
{
    int n = 0;
    while (n < kRows && m_sliders[n])
        ++n;
    return n;
}

void CGradSetDialog::showEvent(QShowEvent* event)
{
    // Runs at the first show only. A later show keeps the controls, and m_saved stays the style
    // that OnReset() returns to.
    if (!m_bOpened) {
        m_bOpened = true;
        m_saved = m_style;
        BuildSliders(m_style.kind);
        LoadSliders();
        CreateStopBar();
        update(m_preview);
    }
    QDialog::showEvent(event);
}

// Pointers are nulled as well as deleted, because UsedRows() and LoadSliders() stop at the first
// null slider.
void CGradSetDialog::ClearRows()
{
    for (int i = 0; i < kRows; ++i) {
        delete m_sliders[i];
        delete m_labels[i];
        m_sliders[i] = nullptr;
        m_labels[i] = nullptr;
        m_slots[i] = 0;
    }
    delete m_sharp;
    m_sharp = nullptr;
}

void CGradSetDialog::BuildSliders(int kind)
{
    ClearRows();
    const std::vector<int> codes = SlotsOfKind(kind);
    int row = 0;
    for (const int code : codes) {
        const int top = m_rowsArea.top() + kRowPitch * row;
        m_slots[row] = code;
        m_labels[row] = new QLabel(QString::fromUtf8(SlotOf(code, kind).label), this);
        m_labels[row]->setGeometry(m_rowsArea.left(), top + 10, kLabelWidth, 25);
        m_sliders[row] = new QSlider(Qt::Horizontal, this);
        m_sliders[row]->setGeometry(m_rowsArea.left() + kLabelWidth, top, m_rowsArea.width() - kLabelWidth,
                                    35);
        m_sliders[row]->setTickPosition(QSlider::TicksAbove);
        // A provisional range; LoadSliders() sets the real one for the slot. The signals are
        // connected after this, so these values never reach m_style.
        m_sliders[row]->setRange(-50, 50);
        m_sliders[row]->setValue(0);
        m_sliders[row]->show();
        m_labels[row]->show();
        connect(m_sliders[row], &QSlider::valueChanged, this, [this, row] { OnSlider(row); });
        // The value tip lives only as long as the drag; ShowValueTip() makes a new one next time.
        connect(m_sliders[row], &QSlider::sliderReleased, this, [this] {
            delete m_tip;
            m_tip = nullptr;
        });
        ++row;
    }
    if (HasSharpBorders(kind) && row < kRows) {
        m_sharp = new QCheckBox(QStringLiteral("色の境目をｼｬｰﾌﾟにする"), this);
        m_sharp->setGeometry(m_rowsArea.left(), m_rowsArea.top() + kRowPitch * row + 10, 200, 25);
        m_sharp->show();
        connect(m_sharp, &QCheckBox::toggled, this, [this](bool on) {
            // Changes bit 0 alone and keeps the other flags.
            m_style.flags = static_cast<WORD>(on ? m_style.flags | 1 : m_style.flags & ~1);
            update(m_preview);
        });
    }
}

void CGradSetDialog::LoadSliders()
{
    for (int row = 0; row < kRows && m_sliders[row]; ++row) {
        const Slot slot = SlotOf(m_slots[row], m_style.kind);
        // Without the blocker, setting a value would run OnSlider() and write the rounded number
        // back: a paramB of 45 under code 60 would become 40 just by being loaded.
        const QSignalBlocker blocker(m_sliders[row]);
        m_sliders[row]->setRange(0, slot.maximum);
        m_sliders[row]->setTickInterval(slot.ticks);
        m_sliders[row]->setValue(ShownValue(m_slots[row], m_style));
    }
    if (m_sharp) {
        const QSignalBlocker blocker(m_sharp);
        m_sharp->setChecked(m_style.flags & 1);
    }
}

void CGradSetDialog::StoreSlider(int row)
{
    StoreValue(m_slots[row], m_sliders[row]->value(), m_style);
}

void CGradSetDialog::ShowValueTip(int value, QSlider* slider)
{
    if (!m_tip) {
        m_tip = new CTips;
        m_tip->Create(this, 5);
    }
    // The tip sits at the slider's right end, centred on its height, in screen coordinates.
    const QPoint right = slider->mapToGlobal(QPoint(slider->width(), slider->height() / 2));
    m_tip->ShowAt(right.x(), right.y() - m_tip->height() / 2, QStringLiteral(" %1 ").arg(value, 3));
}

void CGradSetDialog::OnSlider(int row)
{
    StoreSlider(row);
    // Keyboard and wheel changes are stored too, but the tip appears only while the handle is
    // held.
    if (m_sliders[row]->isSliderDown())
        ShowValueTip(m_sliders[row]->value(), m_sliders[row]);
    update(m_preview);
}

// Makes a new bar from the current m_style, dropping the old bar with its selection. The bar's
// constructor sets its own visibility, so no show() is needed here.
void CGradSetDialog::CreateStopBar()
{
    delete m_stopBar;
    m_stopBar = new CGradColorDlg(m_style, this);
    m_stopBar->move(m_stopsArea.topLeft() + QPoint(40, 15));
    connect(m_stopBar, &CGradColorDlg::changed, this, &CGradSetDialog::OnStopsChanged);
}

// Copies the stops only. The bar's other fields date from its creation, and taking the whole style
// would undo slider changes made since.
void CGradSetDialog::OnStopsChanged()
{
    const GRADIENT_STYLE stops = m_stopBar->GetStyle();
    m_style.stopCount = stops.stopCount;
    std::copy(std::begin(stops.positions), std::end(stops.positions), std::begin(m_style.positions));
    std::copy(std::begin(stops.colors), std::end(stops.colors), std::begin(m_style.colors));
    update(m_preview);
}

// The rows are reused rather than rebuilt; only their values and the stop bar are renewed.
void CGradSetDialog::OnReset()
{
    m_style = m_saved;
    LoadSliders();
    CreateStopBar();
    update(m_preview);
}

void CGradSetDialog::paintEvent(QPaintEvent*)
{
    QImage face(m_preview.size(), QImage::Format_RGB32);
    face.fill(Qt::white);
    {
        platform::DeviceContext dc(face);
        // The sample is inset by one pixel, leaving a white edge round it.
        FillGradientSample(dc, face.rect().adjusted(1, 1, -1, -1), MakeGradientFill(m_style, 64));
    }
    QPainter(this).drawImage(m_preview.topLeft(), face);
}
