/*
 * Edits a background's frame: its switch, width and fill, with a live preview. The fill travels
 * through m_work, which the panel edits and StoreFrame converts back into the frame record. The
 * width has three controls, the edit, the spin button and the slider; a change in one is stored in
 * the background and passed to the others through MoveWidth, which keeps the slider from reporting
 * back. m_pBackground has to be set before OnInitDialog.
 */
#include "ui/BackGroundFramePage.h"

#include "parts/KxBackGround.h"
#include "ui/BackGroundFillWork.h"
#include "ui/BackGroundPreview.h"
#include "ui/DialogOpeners.h"
#include "ui/FillImageOpeners.h"
#include "ui/FillStylePanel.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Widths are whole tenths of a millimetre, so 1 to 300 stands for 0.1 to 30.0 mm.
constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 300;

FillPanelOptions PanelOptions()
{
    FillPanelOptions options;
    const int kinds[4] = {1, 2, 3, 4};
    std::copy(kinds, kinds + 4, options.page.radioKinds);
    options.cellMargin = 4;
    // The frame record keeps the pattern's colours the other way round.
    options.page.swapPatternColors = true;
    options.page.faceLabel = QStringLiteral("面色(&C)   ");
    options.page.secondLabel = QStringLiteral("パターン色(&P)");
    return options;
}

} // namespace

// Row 1 of the left column stays free for the fill panel, which OnInitDialog creates once it has a
// frame to read.
CBackGroundFramePage::CBackGroundFramePage() : CPropertyPage(QStringLiteral(" 枠線 "))
{
    auto* grid = new QGridLayout(this);
    m_frameOn = new QCheckBox(QStringLiteral("枠をつける(&F)"), this);
    SetControlId(m_frameOn, 1184);
    grid->addWidget(m_frameOn, 0, 0);
    m_widthGroup = new QGroupBox(QStringLiteral("枠線の太さ"), this);
    SetControlId(m_widthGroup, 1517);
    auto* row = new QHBoxLayout(m_widthGroup);
    m_slider = new QSlider(Qt::Horizontal, m_widthGroup);
    SetControlId(m_slider, 1515);
    row->addWidget(m_slider);
    m_width = new QLineEdit(m_widthGroup);
    SetControlId(m_width, 1516);
    row->addWidget(m_width);
    m_spin = new CSpinButtonCtrl(m_widthGroup);
    SetControlId(m_spin, 1519);
    row->addWidget(m_spin);
    auto* unit = new QLabel(QStringLiteral("mm"), m_widthGroup);
    SetControlId(unit, 1518);
    row->addWidget(unit);
    grid->addWidget(m_widthGroup, 2, 0);
    auto* previewGroup = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QHBoxLayout(previewGroup);
    m_preview = new CBackGroundPreview(previewGroup);
    previewLayout->addWidget(m_preview);
    grid->addWidget(previewGroup, 0, 1, 3, 1);

    connect(m_frameOn, &QCheckBox::clicked, this, &CBackGroundFramePage::OnFrameSwitched);
    // textEdited reports typing but not setText, so the slider and spin handlers can rewrite the
    // edit without coming back through OnWidthEdited.
    connect(m_width, &QLineEdit::textEdited, this, &CBackGroundFramePage::OnWidthEdited);
    connect(m_spin, &CSpinButtonCtrl::deltaPos, this,
            [this](int, int delta, bool* refuse) { OnSpin(delta, refuse); });
    connect(m_slider, &QSlider::valueChanged, this, &CBackGroundFramePage::OnSlider);
}

bool CBackGroundFramePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_pBackground)
        return true;
    m_work = BackGroundFillWork::FromFrame(m_pBackground->m_frame);
    m_pPanel = new CFillStylePanel(&m_work, PanelOptions(), this);
    static_cast<QGridLayout*>(layout())->addWidget(m_pPanel, 1, 0);
    connect(m_pPanel, &CFillStylePanel::changed, this, &CBackGroundFramePage::StoreFrame);
    connect(m_pPanel, &CFillStylePanel::imageRequested, this, &CBackGroundFramePage::OnChooseImage);
    m_pPanel->SetImageItem(m_pBackground->GetFrameImage());
    m_preview->m_pBackground = m_pBackground;
    m_frameOn->setChecked(m_pBackground->m_nFrameOn != 0);
    m_spin->SetRange(kMinWidth, kMaxWidth);
    {
        // Changing the range can move the slider's value, which must not reach OnSlider as if the
        // user had dragged it.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(kMinWidth, kMaxWidth);
        m_slider->setTickInterval(50);
        m_slider->setTickPosition(QSlider::TicksBelow);
    }
    // The clamped width is what the controls show, 35 as 3.5; the record itself is not changed
    // here.
    const int width = std::clamp(m_pBackground->m_frame.width, kMinWidth, kMaxWidth);
    m_width->setText(QString::asprintf("%.1f", width * 0.1));
    MoveWidth(width);
    ShowFrameControls(m_pBackground->m_nFrameOn != 0);
    return true;
}

// The panel is null until OnInitDialog has made it, hence the test.
void CBackGroundFramePage::ShowFrameControls(bool show)
{
    m_widthGroup->setVisible(show);
    if (m_pPanel)
        m_pPanel->setVisible(show);
}

void CBackGroundFramePage::StoreFrame()
{
    if (!m_pBackground)
        return;
    BackGroundFillWork::ToFrame(m_work, m_pBackground->m_frame);
    m_preview->update();
}

void CBackGroundFramePage::OnFrameSwitched(bool on)
{
    if (!m_pBackground)
        return;
    m_pBackground->m_nFrameOn = on ? 1 : 0;
    StoreFrame();
    ShowFrameControls(on);
    m_preview->update();
}

// Gives the edit's text in tenths of a millimetre, cut towards zero: 2.57 gives 25. Text that is
// not a number converts to 0, below the minimum, so editing and spinning clamp it to 1 while
// Validate refuses it.
int CBackGroundFramePage::TypedWidth() const
{
    return static_cast<int>(std::trunc(m_width->text().trimmed().toDouble() * 10));
}

// Brings the spin button and slider to a width without touching the edit or the background. The
// remembered width lets OnSlider recognise a position that is already in force.
void CBackGroundFramePage::MoveWidth(int width)
{
    m_nSliderWidth = width;
    m_spin->SetPos(width);
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(width);
}

void CBackGroundFramePage::OnWidthEdited()
{
    if (!m_pBackground)
        return;
    // The stored width is clamped; the edit keeps what was typed until the page is left.
    const int width = std::clamp(TypedWidth(), kMinWidth, kMaxWidth);
    // Typing 50 means 500 and is stored as 300. A change too small to count, such as 3.5 to 3.57,
    // leaves the record and the other controls alone.
    if (width != m_pBackground->m_frame.width) {
        m_pBackground->m_frame.width = width;
        MoveWidth(width);
    }
    m_preview->update();
}

void CBackGroundFramePage::OnSlider(int position)
{
    // Without this test a report of the same position would reformat the edit and lose extra
    // digits typed there.
    if (!m_pBackground || position == m_nSliderWidth)
        return;
    m_pBackground->m_frame.width = position;
    m_width->setText(QString::asprintf("%.1f", position * 0.1));
    MoveWidth(position);
    m_preview->update();
}

// Refuses the spin button's own move in every case, because MoveWidth sets its position from the
// clamped result.
void CBackGroundFramePage::OnSpin(int delta, bool* refuse)
{
    *refuse = true;
    if (!m_pBackground || delta == 0)
        return;
    // The step starts from the typed text rather than the spin's position: 3.57 with a delta of 1
    // is 35 plus 1 and shows as 3.6. At 30.0 a further step up stays at 300.
    const int width = std::clamp(TypedWidth() + delta, kMinWidth, kMaxWidth);
    m_pBackground->m_frame.width = width;
    m_width->setText(QString::asprintf("%.1f", width * 0.1));
    MoveWidth(width);
    m_preview->update();
}

void CBackGroundFramePage::OnChooseImage()
{
    // Nothing chosen leaves the frame's present picture in place.
    CKxImageItem* item = FillImageOpeners::ChooseImageItem(this, true);
    if (!item || !m_pBackground)
        return;
    // The panel lets go first: the part counts the picture it takes as held once.
    m_pPanel->SetImageItem(nullptr);
    m_pBackground->SetFrameImageItem(item);
    m_pPanel->SetImageItem(m_pBackground->GetFrameImage());
    m_preview->update();
}

// Writes the fill back before checking it, so that the kind tested is the one the panel shows. A
// missing picture matters just while the frame is switched on.
bool CBackGroundFramePage::Validate()
{
    if (!m_pBackground)
        return true;
    StoreFrame();
    if (m_frameOn->isChecked() && m_pBackground->m_frame.kind == BGKIND_PICTURE &&
        !m_pBackground->GetFrameImage()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("イラストを指定して下さい"));
        return false;
    }
    // Tests the typed text, not the stored width, which is already clamped and would pass: 50 is
    // stored as 300 but fails here as 500. Cutting to tenths lets 30.09 through as 300.
    const int width = TypedWidth();
    if (width < kMinWidth || width > kMaxWidth) {
        DialogOpeners::ShowMessage(this,
                                   QStringLiteral("枠線の太さは 0.1 ～ 30.0 mmまでの間で指定して下さい"));
        return false;
    }
    return true;
}

bool CBackGroundFramePage::OnKillActive()
{
    // The base class is asked just after the checks succeed; a failed check keeps the user on the
    // page with the typed text intact.
    return Validate() && CPropertyPage::OnKillActive();
}
